/*
 * Turns button presses into timed snapshot runs and writes each picture as a PNG. A button handler
 * sets the shared run state, and Update then advances FrameIndex by one per dtTime until it
 * reaches FrameCount. Each picture goes through SaveRenderToPng to WritePng, which gets its path
 * from SnapshotPath. Start has to load the table before a map-items run, because the row count
 * sets that run's length.
 */
#include "data/PhotoGraph.h"

#include <fmt/format.h>
#include <filesystem>

#include "engine/assets/ResourceStore.h"
#include "engine/assets/Resources.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/platform/ImageFile.h"
#include "framework/AALoader.h"

std::string PhotoGraph::OutputFolder() {
    return OutputRoot.empty() ? engine::Paths::PersistentDataPath() + "/Photo" : OutputRoot;
}

std::string PhotoGraph::SafeFileName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        // Where plain char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they
        // would count as control characters and a Chinese name would turn into underscores.
        auto u = static_cast<unsigned char>(c);
        bool bad = u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                   c == '"' || c == '<' || c == '>' || c == '|';
        out.push_back(bad ? '_' : c);
    }
    // Runs after the replacement: "../a" is ".._a" by now and becomes "_a". A name of dots and
    // blanks alone is erased whole and ends as "_".
    std::size_t first = out.find_first_not_of(". ");
    out.erase(0, first == std::string::npos ? out.size() : first);
    constexpr std::size_t kMaxBytes = 120;
    if (out.size() > kMaxBytes) {
        // out[cut] is the first byte to be dropped; while it is a UTF-8 continuation byte, the cut
        // would split a character and moves back. One letter plus 40 three-byte characters make
        // 121 bytes: bytes 120 and 119 are continuations, so the cut ends at 118.
        std::size_t cut = kMaxBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    // Comes after the cut, which can leave a blank at the end.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out.empty() ? "_" : out;
}

std::string PhotoGraph::SnapshotPath(std::string_view folderName, std::string_view name, int index) {
    // The index and extension are added after the byte limit, so a long name can't push them off.
    std::string file =
        index < 0 ? SafeFileName(name) + ".png" : fmt::format("{0}_{1}.png", SafeFileName(name), index);
    return OutputFolder() + "/" + SafeFileName(folderName) + "/" + file;
}

bool PhotoGraph::WritePng(std::string_view folderName, std::string_view name, int index,
                          const std::vector<std::uint8_t>& png) {
    std::string path = SnapshotPath(folderName, name, index);
    std::error_code ec;
    // With an error_code this reports failure instead of throwing, and a folder that already
    // exists is no error.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec || !engine::WriteFileAtomic(path, png.data(), png.size())) {
        engine::Log::Error("PhotoGraph snapshot write failed. File:" + path);
        return false;
    }
    return true;
}

bool PhotoGraph::SaveRenderToPng(const engine::RenderTexture* renderT, std::string_view folderName,
                                 std::string_view name, int index) {
    // The null test has to come first, as the pixels are read through the pointer. An empty
    // picture stops here, so it never replaces an earlier file.
    if (!renderT || renderT->ReadPixelsRGB().pixels.empty()) {
        engine::Log::Error("PhotoGraph has no rendered picture to save: " + std::string(name));
        return false;
    }
    return WritePng(folderName, name, index, engine::EncodePng(renderT->ReadPixelsRGB()));
}

void PhotoGraph::Start() {
    tbMapItems.Clear();
    if (std::optional<std::string> text = engine::Resources::LoadText("Table/map_items"))
        tbMapItems.LoadFromString(*text);
}

// A negative index, one past the end and a null row all give an empty name, which
// LoadMapItemToModel takes as nothing to load.
std::string PhotoGraph::ItemAsset(int index) const {
    if (index < 0 || index >= static_cast<int>(tbMapItems.Items.size()))
        return {};
    const auto& row = tbMapItems.Items[static_cast<std::size_t>(index)];
    return row ? row->AssetName : std::string();
}

void PhotoGraph::OnBtnClick() {
    if (Busy())
        return;
    // Counting from the click puts the first picture one dtTime later, not in the same frame.
    lastRanderTime = static_cast<float>(engine::Time::realtimeSinceStartup());
    // The cast drops any fraction. The default values, 1.0 and 0.041666668, give 24 pictures,
    // numbered 0 to 23.
    FrameCount = static_cast<int>(AnimTime / dtTime);
    FrameIndex = 0;
    renderType = RenderType::ANIMAT;
    isReadering = true;
}

void PhotoGraph::OnBtn2Click() {
    if (Busy())
        return;
    // Index -1 means no number in the file name, so pressing again for the same model replaces its
    // picture.
    SaveRenderToPng(Image.get(), "Photo", ModelName(), -1);
    engine::Log::Info("渲染完成. 目录:" + OutputFolder() + "/Photo");
}

void PhotoGraph::OnBtnRenderMapItemsClick() {
    if (Busy())
        return;
    lastRanderTime = static_cast<float>(engine::Time::realtimeSinceStartup());
    FrameIndex = 0;
    dtTime = 1;
    FrameCount = static_cast<int>(tbMapItems.Items.size());
    renderType = RenderType::MAP_ITEMS;
    isReadering = true;
    // Item 0 is requested now and photographed by Update a second later. Later items are requested
    // right after the previous picture, so each has one interval to load and be drawn.
    StartTask([this] { return LoadMapItemToModel(0); }, "PhotoGraph.LoadMapItemToModel");
}

engine::Task<void> PhotoGraph::LoadMapItemToModel(int itemIndex) {
    // The component can be destroyed while the template loads. After the await, members are
    // reached only through self, and an instance that arrives too late is destroyed because
    // nothing would own it.
    engine::Ref<PhotoGraph> self(this);
    DropModel();
    const std::string key = ItemAsset(itemIndex);
    if (key.empty())
        co_return;
    engine::GameObject* go = co_await AALoader::InstantiateTemplate(key, nullptr);
    if (!self) {
        if (go)
            engine::Destroy(go);
        co_return;
    }
    self->Model = go;
    // ModelName reads this name, so the picture file is named after the template key.
    if (go)
        go->setName(key);
}

void PhotoGraph::Update() {
    if (!isReadering)
        return;
    const auto now = static_cast<float>(engine::Time::realtimeSinceStartup());
    if (now < lastRanderTime + dtTime)
        return;
    // The next interval counts from this frame, so a slow frame delays later pictures instead of
    // bunching them up.
    lastRanderTime = now;
    if (renderType == RenderType::MAP_ITEMS) {
        SaveRenderToPng(Image.get(), "Photo", ModelName(), -1);
        ++FrameIndex;
        // After the last picture FrameIndex equals the row count, so ItemAsset gives an empty key
        // and the task only drops the Model.
        StartTask([this] { return LoadMapItemToModel(FrameIndex); }, "PhotoGraph.LoadMapItemToModel");
    } else if (renderType == RenderType::ANIMAT) {
        SaveRenderToPng(Image.get(), ModelName(), ModelName(), FrameIndex);
        ++FrameIndex;
    } else {
        ++FrameIndex;
    }
    if (FrameIndex < FrameCount)
        return;
    isReadering = false;
    const std::string name = ModelName();
    if (renderType == RenderType::MAP_ITEMS) {
        // The Model is let go first, so it no longer holds its assets when the unused ones are
        // unloaded.
        DropModel();
        engine::ResourceStore::UnloadUnusedAssets();
    }
    engine::Log::Info("渲染完成. 目录:" + OutputFolder() + "/" + name);
}

void PhotoGraph::DropModel() {
    // An instance of the loader gives its template's count back; any other model is destroyed.
    if (Model && !engine::Addressables::ReleaseInstance(Model.get()))
        engine::Destroy(Model.get());
    Model = nullptr;
}
