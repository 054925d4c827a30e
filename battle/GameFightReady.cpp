// The clicks and cancels of the ready phase: the map menu's buttons, looking at units, swapping
// deployed heroes and placing stratagems and traps.
#include "battle/ArmyAdviserSystem.h"
#include "battle/BattleEvents.h"
#include "battle/BattleMarkers.h"
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "battle/MyEventSystem.h"
#include "data/BattleRecordTypes.h"
#include "data/GameGloble.h"
#include "data/MapTables.h"
#include "level/GameLevel.h"
#include "ui/PanelKit.h"
#include "ui/UIMsgTips.h"
#include "units/AreaManager.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace {

// No area at all gives an empty list, so callers can pass the result on without a check.
std::vector<engine::Vector2Int> ToCells(const std::optional<std::vector<GamePos>>& area) {
    std::vector<engine::Vector2Int> cells;
    if (area)
        for (const GamePos& cell : *area)
            cells.push_back(cell.GetVector2Int());
    return cells;
}

// A unit counts only when ReadyActors lists it together with a marker that is set; both the hero
// swap and the FuBing plot refuse other units.
bool IsReadyUnitWithMarker(GameActor* unit) {
    for (const auto& [actor, marker] : GameEngine::Instance()->ReadyActors())
        if (actor.get() == unit && marker)
            return true;
    return false;
}

}  // namespace

void GameFight::Ready_ShowMenu() {
    GameOpType(GameOperateType::ReadyView);
    UIFight().SetBtnsRootActive(false);
}

void GameFight::Ready_ViewInfo() {
    GameOpType(GameOperateType::ViewInfo);
    UIFight().SetBtnsRootActive(true);
}

void GameFight::Ready_ChangePos() {
    GameOpType(GameOperateType::ChangePos);
    UIFight().SetBtnsRootActive(true);
}

// A mode with no case here, such as ReadyView, ignores left clicks.
void GameFight::ClickLeft_Ready() {
    switch (_gameOpType) {
        case GameOperateType::SetPlot:
            Ready_Adviser_SetPlot();
            break;
        case GameOperateType::ViewInfo:
            Ready_CheckSelectHero();
            break;
        case GameOperateType::ChangePos:
            Ready_ChangePos_SelectHero();
            break;
        default:
            break;
    }
}

// A click on no unit drops the selection, a second click on the selected unit goes to
// CheckActorInfo, and any other unit becomes the selection with its move and attack areas shown.
void GameFight::Ready_CheckSelectHero() {
    GameActor* unit = CheckClickActor();
    if (!unit) {
        Ready_CancelSelectedActor();
        return;
    }
    if (selectedActor.get() == unit) {
        CheckActorInfo(unit);
        return;
    }
    // Cancelling first hides the former unit's areas and destroys a leftover swap marker, so
    // nothing of it stays beside the new unit's areas.
    if (selectedActor)
        Ready_CancelSelectedActor();
    selectedActor = unit;
    if (AreaManager* areas = AreaManager::Instance()) {
        areas->ShowMoveArea(MapItemManager::GetLandPos(unit->transform()->position()),
                            ToCells(MapNodeManager::GetMoveArea(unit, false)),
                            unit->Camp() == ActorGroupType::Our);
        const std::vector<engine::Vector3> reach = GetMoveBorderAttackList(unit);
        areas->ShowAttackArea(&reach, false);
    }
}

// The swap takes two clicks: unit A is remembered and marked, then a click on B exchanges the two
// and clears the selection. Clicks on empty ground, on A again or on a unit without a ready marker
// change nothing, so A stays chosen.
void GameFight::Ready_ChangePos_SelectHero() {
    GameActor* unit = CheckClickActor();
    if (!unit || !IsReadyUnitWithMarker(unit) || selectedActor.get() == unit)
        return;
    if (!selectedActor) {
        selectedActor = unit;
        changePosView = MakeJiaoHuan(unit->transform()->position());
        return;
    }
    GameEngine::Instance()->ChangeReadyActor(selectedActor.get(), unit);
    selectedActor = nullptr;
    if (changePosView)
        engine::Destroy(changePosView.get());
    changePosView = nullptr;
}

engine::GameObject* GameFight::MakeJiaoHuan(engine::Vector3 pos) {
    return battle_markers::MakeAt("JiaoHuan", pos);
}

// ChangePos cancels at once, without asking the UI. In ViewInfo the UI goes first, and the
// selection is dropped only when its OnCancel returns false.
void GameFight::Ready_OnCancel(InputType) {
    if (_gameOpType == GameOperateType::ChangePos ||
        (_gameOpType == GameOperateType::ViewInfo && !UIFight().OnCancel()))
        Ready_CancelSelectedActor();
}

void GameFight::Ready_CancelSelectedActor() {
    if (!selectedActor)
        return;
    selectedActor = nullptr;
    if (AreaManager* areas = AreaManager::Instance())
        areas->HideAll();
    if (changePosView)
        engine::Destroy(changePosView.get());
    changePosView = nullptr;
}

// A trap plot places or removes traps; a plan plot settles a unit and a cell and hands over to
// Ready_RoundChoice. Other plot types do nothing.
void GameFight::Ready_Adviser_SetPlot() {
    GameEngine* engine = GameEngine::Instance();
    const TbArmyAdviserPlotData* plot = engine->NowPlotData;
    if (!plot)
        return;
    if (plot->type == ArmyAdviserPlotType::Trap) {
        // Areas are tried before level objects. A hit on an area ends the click even when the trap
        // is refused, so a trap is removed only where no area is hit.
        if (engine::GameObject* area = Pick(pointerPos, GameGloble::LayerMask_Area)) {
            if (engine->Adviser_SetTrap(area->transform()->position()))
                area->SetActive(false);
            return;
        }
        engine::GameObject* hit = Pick(pointerPos, GameGloble::LayerMask_LevelObj);
        if (hit && hit->name() == "Trap")
            engine->Adviser_RemoveTrap(hit);
        return;
    }
    if (plot->type != ArmyAdviserPlotType::Plan)
        return;
    const int id = plot->plotID;
    // FuBing needs two clicks, a ready unit and then an area cell. One pick covers both layers,
    // and the layer of the hit tells which step this is.
    if (id == static_cast<int>(AdviserPlanType::FuBing)) {
        engine::GameObject* hit = Pick(pointerPos, GameGloble::LayerMask_Actor | GameGloble::LayerMask_Area);
        if (!hit)
            return;
        if (hit->layer() == GameGloble::Layer_Actor) {
            // The component is looked for on the hit object and then on its direct parent, no
            // higher.
            GameActor* unit = hit->GetComponent<GameActor>();
            if (!unit && hit->transform()->parent())
                unit = hit->transform()->parent()->gameObject()->GetComponent<GameActor>();
            if (!unit || !IsReadyUnitWithMarker(unit))
                return;
            if (ArmyAdviserSystem::Instance()->CanUsePlot(plot)) {
                engine->NowPlanSelectActor = unit;
                engine->NowPlaneSelectPos = unit->MapPos();
            } else {
                PanelKit::Toast("行动力不够!");
            }
            return;
        }
        if (hit->layer() != GameGloble::Layer_Area || !engine->NowPlanSelectActor)
            return;
        const GamePos cell(hit->transform()->position());
        // A cell that already has a plan loses it instead of getting a second one, so clicking it
        // again undoes the placement.
        if (std::shared_ptr<GameEngine::AdviserPlan> plan = engine->CheckMapHavePlan(cell)) {
            engine->Adviser_RemovePlan(plan);
            return;
        }
        Ready_RoundChoice(cell);
        return;
    }
    // The range test relies on the numeric order of AdviserPlanType: every id from JiJiang to
    // CeFan, both included, counts as aimed.
    const bool aimed =
        id == static_cast<int>(AdviserPlanType::ChaoFeng) ||
        id == static_cast<int>(AdviserPlanType::LiJian) ||
        (id >= static_cast<int>(AdviserPlanType::JiJiang) && id <= static_cast<int>(AdviserPlanType::CeFan));
    if (!aimed)
        return;
    engine::GameObject* area = Pick(pointerPos, GameGloble::LayerMask_Area);
    if (!area)
        return;
    const GamePos cell(area->transform()->position());
    if (std::shared_ptr<GameEngine::AdviserPlan> plan = engine->CheckMapHavePlan(cell)) {
        engine->Adviser_RemovePlan(plan);
        return;
    }
    // Aimed plots take the unit standing on the clicked cell. An empty cell also overwrites the
    // field, which clears an earlier choice.
    engine->NowPlanSelectActor = engine->GetActorOnMapPos(cell);
    if (!engine->NowPlanSelectActor)
        return;
    Ready_RoundChoice(cell);
}

void GameFight::Ready_RoundChoice(GamePos cell) {
    GameEngine* engine = GameEngine::Instance();
    if (!ArmyAdviserSystem::Instance()->CanUsePlot(engine->NowPlotData)) {
        PanelKit::Toast("行动力不够!");
        return;
    }
    engine->NowPlaneSelectPos = cell;
    Event_AdviserUIShowRoundSet ask;
    // Without a level or its Init, the event keeps its own default limit.
    ask.Max = engine->NowLevel && engine->NowLevel->Init ? engine->NowLevel->Init->MaxRound : ask.Max;
    // Only the round comes back through the callback, so the unit and the cell must already be in
    // the engine's fields when the event goes out.
    ask.CallBack = [](int round) { GameEngine::Instance()->Adviser_SetPlan(round); };
    MyEventSystem::DoEvent(ask);
}
