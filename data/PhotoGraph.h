// PhotoGraph: the authoring tool component that saves PNG snapshots of what a camera draws into its
// render picture (Image): a single picture of the Model, an animation sequence (AnimTime / dtTime
// pictures, dtTime real seconds apart) or one picture per map item, each instantiated in turn from
// its template key as the Model. Three buttons start the runs; a run in progress or a missing Image
// ignores them. No game scene uses it: the content tool `photograph` (app/tools) drives it. When it
// starts it reads its own map-item table (tbMapItems, "map_items") from the built-in resource
// "Table/map_items"; without that resource the table stays empty.
//
// Snapshots go into one configured output folder (OutputRoot, by default "Photo" under the
// persistent data folder); the folder and file names made from model names are reduced to one safe
// path component each, so a name can never leave that folder. Files are replaced atomically.
// Snapshot timing uses real time, not the game's time scale. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/MapTables.h"
#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"

class PhotoGraph : public engine::Behaviour {
  public:
    enum class RenderType { NONE = 0, ANIMAT = 1, MAP_ITEMS = 2 };

    engine::Ref<engine::GameObject> Model;
    std::shared_ptr<engine::RenderTexture> Image;
    // The map-item rows photographed by a map-items run, in table order.
    TbMapItems tbMapItems{"map_items"};

    float AnimTime = 1.0f;
    int FrameCount = 0;
    int FrameIndex = 0;
    float dtTime = 0.041666668f;
    RenderType renderType = RenderType::NONE;
    bool isReadering = false;
    float lastRanderTime = 0;

    // The folder every snapshot is written under; empty means "Photo" in the persistent data folder.
    static inline std::string OutputRoot;
    static std::string OutputFolder();

    // `name` reduced to one file-name component: separators, control characters and characters
    // that are not allowed in file names become '_', leading dots and blanks are dropped, the result
    // is cut to 120 bytes on a character boundary; an empty result is "_".
    static std::string SafeFileName(std::string_view name);

    // <OutputFolder>/<folder>/<name>.png, or <name>_<index>.png when index >= 0.
    static std::string SnapshotPath(std::string_view folderName, std::string_view name, int index);

    // The animation button: starts a run of AnimTime / dtTime pictures of the Model.
    void OnBtnClick();
    // The single-picture button: saves one picture at once.
    void OnBtn2Click();
    // The map-items button: one picture per map item, a second apart.
    void OnBtnRenderMapItemsClick();
    // Replaces the Model by an instance of the item's template (none past the last item).
    engine::Task<void> LoadMapItemToModel(int itemIndex);
    // The render picture's last frame as a PNG under SnapshotPath; false (logged) when it fails.
    static bool SaveRenderToPng(const engine::RenderTexture* renderT, std::string_view folderName,
                                std::string_view name, int index);

    // Writes already-encoded PNG bytes to SnapshotPath, creating the folder; false with a log line
    // when it fails.
    static bool WritePng(std::string_view folderName, std::string_view name, int index,
                         const std::vector<std::uint8_t>& png);

  protected:
    void Start() override;
    void Update() override;

  private:
    // The asset name of the row at `index`; empty past the end.
    std::string ItemAsset(int index) const;
    void DropModel();
    std::string ModelName() const { return Model ? Model->name() : std::string("Model"); }
    bool Busy() const { return !Image || isReadering; }
};
