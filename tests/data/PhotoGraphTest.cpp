// The authoring snapshot tool: safe file names under its output folder, an animation run's numbered
// pictures, one picture per map item, and the map-item table it reads when it starts.
#include "data/PhotoGraph.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Addressables.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Paths.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "support/ScreenShots.h"
#include "support/TempDir.h"

// Separators, reserved characters and line breaks each become one underscore, then leading dots
// and outer spaces go. So "../../etc/passwd" turns into ".._.._etc_passwd" and loses its first two
// dots. When nothing is left, as with "..", the name is a single underscore.
TEST(PhotoGraph, SnapshotNamesStayOneComponentInsideTheOutputFolder) {
    const std::pair<std::string, std::string> cases[] = {
        {"Block_Grass", "Block_Grass"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"/abs/path", "_abs_path"},
        {"..", "_"},
        {"", "_"},
        {"a\\b:c*d?\"<>|", "a_b_c_d_____"},
        {"  .hidden ", "hidden"},
        {"line\nbreak", "line_break"},
        {"石墙", "石墙"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(PhotoGraph::SafeFileName(in), out) << in;
    // A long name is cut on a character boundary.
    std::string longName;
    for (int i = 0; i < 50; ++i)
        longName += "草";
    // The input is 50 characters of 3 bytes, 150 in all, so it must be cut to fit 120. A length
    // divisible by 3 shows that no character was split, which would leave invalid UTF-8.
    std::string cut = PhotoGraph::SafeFileName(longName);
    EXPECT_LE(cut.size(), 120u);
    EXPECT_EQ(cut.size() % 3, 0u);
}

TEST(PhotoGraph, WritesPngBytesUnderTheConfiguredFolder) {
    TempDir dir("photograph");
    PhotoGraph::OutputRoot = dir.File("shots");
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
    // A number of -1 leaves the suffix out, giving tree_01.png, while 23 gives Hero_23.png. The
    // folder argument goes through the same cleaning as the name, so "../Photo" becomes "_Photo".
    ASSERT_TRUE(PhotoGraph::WritePng("../Photo", "tree/01", -1, png));
    ASSERT_TRUE(PhotoGraph::WritePng("Hero", "Hero", 23, png));
    EXPECT_EQ(engine::ReadBinaryFile(dir.File("shots/_Photo/tree_01.png")), png);
    EXPECT_EQ(engine::ReadBinaryFile(dir.File("shots/Hero/Hero_23.png")), png);
    PhotoGraph::OutputRoot.clear();
}

namespace {

// Sets up a scene with a camera that draws into a small texture, and hands that same texture to
// the PhotoGraph as its Image, so the saved pictures hold what the camera drew. Engine, catalog
// and output root are global state, so they are reset on both sides of each test.
class PhotoGraphRun : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Catalog::Reset();
        PhotoGraph::OutputRoot = folder.path().string();
        backend = testsupport::HeadlessBackend();
        ASSERT_TRUE(backend);
        engine::GameObject* camGo = engine::GameObject::Create("PhotoCamera");
        camGo->transform()->setPosition({0, 0.5f, -3});
        auto* cam = camGo->AddComponent<engine::Camera>();
        image = std::make_shared<engine::RenderTexture>(64, 64);
        cam->targetTexture = image;
        photo = engine::GameObject::Create("PhotoGraph")->AddComponent<PhotoGraph>();
        photo->Image = image;
    }
    void TearDown() override {
        PhotoGraph::OutputRoot.clear();
        engine::Engine::Reset();
        engine::Catalog::Reset();
    }
    // Frames of a 24th of a second, each drawn into the picture.
    void Run(int frames, double dt = 1.0 / 24) {
        for (int i = 0; i < frames; ++i) {
            // The step comes first, so the picture shows the state after this frame's updates.
            engine::Engine::Step(dt);
            engine::Graphics::Render(*backend);
        }
    }
    int Files(const std::string& sub) const {
        int n = 0;
        std::error_code ec;
        // With the error code overload a folder that does not exist gives an empty iteration
        // instead of an exception, so the count is 0 when nothing was written there.
        for (const auto& f : std::filesystem::directory_iterator(folder.path() / sub, ec))
            n += f.path().extension() == ".png" ? 1 : 0;
        return n;
    }
    TempDir folder{"photograph"};
    std::unique_ptr<engine::Backend> backend;
    std::shared_ptr<engine::RenderTexture> image;
    PhotoGraph* photo = nullptr;
};

TEST_F(PhotoGraphRun, AnAnimationRunTakesTwentyFourNumberedPictures) {
    engine::GameObject* model = engine::GameObject::Create("Hero");
    model->AddComponent<engine::MeshRenderer>()->mesh = engine::Mesh::Cube();
    photo->Model = model;
    // A component's start runs in the first step, so one frame passes before a button is pressed.
    Run(1);
    photo->OnBtnClick();
    photo->OnBtn2Click();  // ignored during a run
    EXPECT_EQ(photo->FrameCount, 24);
    // Thirty frames are more than the 24 needed, so the count below also shows that the run stops
    // by itself.
    Run(30);
    EXPECT_FALSE(photo->isReadering);
    EXPECT_EQ(Files("Hero"), 24);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Hero" / "Hero_23.png"));
    // No file here proves that the second button was ignored during the run. Pressed again
    // afterwards, it writes its picture at once, without another frame.
    EXPECT_EQ(Files("Photo"), 0);
    photo->OnBtn2Click();
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Photo" / "Hero.png"));
}

TEST_F(PhotoGraphRun, AMapItemRunPhotographsEveryItemOnce) {
    for (const char* key : {"Item/A", "Item/B"}) {
        engine::Templates::Register(key, [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::Create("item", parent);
            go->AddComponent<engine::MeshRenderer>()->mesh = engine::Mesh::Cube();
            return go;
        });
        // The catalog entry lets the item be loaded by the same key that the table's AssetName
        // column holds. The slash in that key becomes an underscore in the file name.
        engine::Catalog::Add("Items", {key, "", 0, false, engine::CatalogEntry::Kind::Template, key, key});
    }
    Run(1);  // its start has read whatever table the content holds
    // This has to follow the first frame, or the component's start would load its own table over
    // these two rows.
    photo->tbMapItems.Clear();
    photo->tbMapItems.LoadFromString(
        "ID,Name,Class,SubClass,CanOptimize,HaveCollider,Icon,AssetName\n"
        "1,甲,1,1,1,1,i,Item/A\n"
        "2,乙,1,1,1,1,i,Item/B\n");
    photo->OnBtnRenderMapItemsClick();
    // Four long steps, 2.4 seconds in all, are enough for both items.
    Run(4, 0.6);
    EXPECT_FALSE(photo->isReadering);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Photo" / "Item_A.png"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Photo" / "Item_B.png"));
    // The run cleans up after itself: the last item is gone from Model and its asset is no longer
    // counted as loaded.
    EXPECT_FALSE(photo->Model);
    EXPECT_EQ(engine::Addressables::LoadCount("Item/A"), 0);
}

TEST_F(PhotoGraphRun, ItsStartReadsTheMapItemTableOfTheBuiltInResources) {
    // The content root is shared by the whole process, so it is kept here and put back at the end
    // for later tests.
    const std::string content = engine::Paths::ContentRoot();
    engine::Paths::SetContentRoot(std::string(TAVREL_SOURCE_DIR) + "/assets");
    PhotoGraph* fresh = engine::GameObject::Create("Fresh")->AddComponent<PhotoGraph>();
    // Adding the component reads nothing yet; the table is filled in the next step, so the root
    // must be set before that step.
    EXPECT_TRUE(fresh->tbMapItems.Items.empty());
    engine::Engine::Step();
    EXPECT_EQ(fresh->tbMapItems.TableName(), "map_items");
    ASSERT_FALSE(fresh->tbMapItems.Items.empty());
    EXPECT_EQ(fresh->tbMapItems.Items.front()->AssetName, "MapItem/Block_Grass");
    engine::Paths::SetContentRoot("/nonexistent");
    PhotoGraph* none = engine::GameObject::Create("None")->AddComponent<PhotoGraph>();
    engine::Engine::Step();
    EXPECT_TRUE(none->tbMapItems.Items.empty()) << "no resource: an empty table";
    engine::Paths::SetContentRoot(content);
}

}  // namespace
