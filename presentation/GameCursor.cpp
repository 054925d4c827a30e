/*
 * Keeps the hovered cell and unit in static state and brings the selection frame and the hover
 * panels in line with it. Both Show overloads end in the cell version, which looks up the cell,
 * moves the frame and then updates the panels; Hide resets the same state and clears them. The
 * panels are reached through GameCursorPanels::Get.
 */
#include "presentation/GameCursor.h"

#include "presentation/OperateHelper.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

GamePos GameCursor::CurrMapPos;
bool GameCursor::IsShowing = false;
engine::Ref<GameActor> GameCursor::NowActor;

namespace {

// Without the HUD (a headless battle, the presentation's own tests) the cursor only moves its frame.
class NoPanels final : public GameCursorPanels {
  public:
    void ShowMapInfo(const TbMapCellData&, GamePos) override { Skip(); }
    void HideMapInfo() override {}
    void ShowHeroHP(GameActor&) override { Skip(); }
    void HideHeroHP() override {}
    void ShowFightInfo(GameActor&, GameActor&) override { Skip(); }
    bool IsFightInfoShowing() const override { return false; }
    void HideFightInfo() override {}
    // With no selected unit and no forecast showing, Show and Hide never reach the forecast calls.
    GameActor* SelectedActor() const override { return nullptr; }

  private:
    static void Skip() { NoteDefault("GameCursorPanels", "the hover panels are skipped"); }
};

}  // namespace

GameCursorPanels& GameCursorPanels::Default() {
    static NoPanels panels;
    return panels;
}

bool GameCursor::Show(engine::Vector3 pos, bool showFightInfo) {
    return Show(MapItemManager::ToMapPos(pos), showFightInfo);
}

bool GameCursor::Show(GamePos mapPos, bool showFightInfo) {
    // IsShowing has to be tested too: Hide leaves CurrMapPos at {0, 0}, so by position alone a
    // first move to that cell would be dropped. A repeat refreshes nothing, even with another
    // showFightInfo.
    if (IsShowing && mapPos == CurrMapPos)
        return false;
    CurrMapPos = mapPos;
    // Both pointers start as null, so whatever the lookup does not set counts as no unit or no
    // terrain.
    engine::GameObject* actorObj = nullptr;
    const TbMapCellData* cellData = nullptr;
    MapNodeManager::FindMapNodeActorAndCellData(mapPos, actorObj, cellData);
    GameActor* actor = actorObj ? actorObj->GetComponent<GameActor>() : nullptr;
    if (OperateHelper* helper = OperateHelper::Instance())
        helper->ShowSelect(MapItemManager::ToWorldPos(mapPos), true, actor != nullptr);
    IsShowing = true;
    GameCursorPanels& panels = GameCursorPanels::Get();
    if (cellData)
        panels.ShowMapInfo(*cellData, mapPos);
    else
        panels.HideMapInfo();
    NowActor = actor;
    if (actor)
        panels.ShowHeroHP(*actor);
    else
        panels.HideHeroHP();
    GameActor* selected = panels.SelectedActor();
    // The forecast needs an enemy on the cell and a selected unit; any other move takes down one
    // left from the last cell.
    if (showFightInfo && actor && selected && actor->Camp() == ActorGroupType::Enemy)
        panels.ShowFightInfo(*selected, *actor);
    else if (panels.IsFightInfoShowing())
        panels.HideFightInfo();
    return true;
}

void GameCursor::Hide() {
    CurrMapPos = {0, 0};
    IsShowing = false;
    NowActor = nullptr;
    if (OperateHelper* helper = OperateHelper::Instance())
        helper->HideSelect(true);
    GameCursorPanels& panels = GameCursorPanels::Get();
    panels.HideHeroHP();
    panels.HideMapInfo();
    if (panels.IsFightInfoShowing())
        panels.HideFightInfo();
    SetMouseCursor(MouseCursorType::Default);
}

void GameCursor::SetMouseCursor(MouseCursorType cursorType) {
    if (cursorType != _cursorType)
        _cursorType = cursorType;
}
