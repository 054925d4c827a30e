#include "framework/WWWLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include "engine/assets/Asset.h"

#include "engine/assets/Addressables.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "framework/PhotoGraph.h"
#include "support/TempDir.h"

TEST(WWWLoader, ReadsLocalFilesByPath) {
    TempDir dir("wwwloader");
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("a.xml"), "<a>关</a>"));
    EXPECT_EQ(WWWLoader::Load(dir.File("a.xml")).value_or(""), "<a>关</a>");
    auto bytes = WWWLoader::LoadBytes(dir.File("a.xml"));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), 10u);
    // An empty file is an empty text, not a failure.
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("empty"), ""));
    EXPECT_EQ(WWWLoader::Load(dir.File("empty")).value_or("x"), "");
}

TEST(WWWLoader, UnreadableFilesLogAndGiveNothing) {
    TempDir dir("wwwloader_missing");
    const std::string missing = dir.File("missing.bytes");
    for (const std::string& path : {missing, dir.path().string()}) {
        engine::LogCapture log;
        EXPECT_FALSE(WWWLoader::Load(path).has_value()) << path;
        EXPECT_FALSE(WWWLoader::LoadBytes(path).has_value()) << path;
        EXPECT_TRUE(log.Contains("Load file error: " + path));
        EXPECT_TRUE(log.Contains("Load bytes error: " + path));
        EXPECT_EQ(log.Lines().size(), 4u);
    }
}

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
    std::string cut = PhotoGraph::SafeFileName(longName);
    EXPECT_LE(cut.size(), 120u);
    EXPECT_EQ(cut.size() % 3, 0u);
}

TEST(PhotoGraph, WritesPngBytesUnderTheConfiguredFolder) {
    TempDir dir("photograph");
    PhotoGraph::OutputRoot = dir.File("shots");
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
    ASSERT_TRUE(PhotoGraph::WritePng("../Photo", "tree/01", -1, png));
    ASSERT_TRUE(PhotoGraph::WritePng("Hero", "Hero", 23, png));
    EXPECT_EQ(engine::ReadBinaryFile(dir.File("shots/_Photo/tree_01.png")), png);
    EXPECT_EQ(engine::ReadBinaryFile(dir.File("shots/Hero/Hero_23.png")), png);
    PhotoGraph::OutputRoot.clear();
}

TEST(WWWLoader, StreamedSoundsAndPicturesCompleteWithTheAssetOrNone) {
    const std::string audio = std::string(TAVREL_FIXTURES_DIR) + "/audio/";
    std::shared_ptr<engine::AudioClip> clip;
    WWWLoader::LoadAudio(audio + "one_second.wav", [&](auto c) { clip = c; });
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 1.0f, 0.01f);
    engine::LogCapture log;
    bool called = false;
    for (const std::string& bad : {audio + "broken.mp3", audio + "missing.mp3", audio}) {
        WWWLoader::LoadAudio(bad, [&](auto c) {
            called = true;
            EXPECT_FALSE(c) << bad;
        });
    }
    EXPECT_TRUE(called);
    EXPECT_EQ(log.Count("broken.mp3"), 1);
    EXPECT_EQ(log.Count("Load audio error: " + audio + "missing.mp3"), 1);
    std::shared_ptr<engine::Picture> picture;
    WWWLoader::LoadTexture(audio + "broken.mp3", [&](auto p) { picture = p; });
    EXPECT_FALSE(picture);
    EXPECT_EQ(log.Count("Picture cannot decode " + audio + "broken.mp3"), 1);
}

namespace {

class PhotoGraphRun : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Catalog::Reset();
        PhotoGraph::OutputRoot = folder.path().string();
        engine::BackendOptions options;
        options.headless = true;
        backend = engine::Backend::Create(options);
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
            engine::Engine::Step(dt);
            engine::Graphics::Render(*backend);
        }
    }
    int Files(const std::string& sub) const {
        int n = 0;
        std::error_code ec;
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
    Run(1);
    photo->OnBtnClick();
    photo->OnBtn2Click();  // ignored during a run
    EXPECT_EQ(photo->FrameCount, 24);
    Run(30);
    EXPECT_FALSE(photo->isReadering);
    EXPECT_EQ(Files("Hero"), 24);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Hero" / "Hero_23.png"));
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
        engine::Catalog::Add("Items", {key, "", 0, false, engine::CatalogEntry::Kind::Template, key, key});
    }
    photo->MapItemAssets = {"Item/A", "Item/B"};
    photo->OnBtnRenderMapItemsClick();
    Run(4, 0.6);
    EXPECT_FALSE(photo->isReadering);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Photo" / "Item_A.png"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Photo" / "Item_B.png"));
    EXPECT_FALSE(photo->Model);
    EXPECT_EQ(engine::Addressables::LoadCount("Item/A"), 0);
}

}  // namespace
