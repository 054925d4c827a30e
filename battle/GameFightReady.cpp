// The clicks and cancels of the ready phase: the map menu's buttons, looking at units, swapping
// deployed heroes and placing stratagems and traps.
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "data/GameGloble.h"
#include "framework/LogUtils.h"
#include "units/AreaManager.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace {

std::vector<engine::Vector2Int> ToCells(const std::optional<std::vector<GamePos>>& area) {
    std::vector<engine::Vector2Int> cells;
    if (area)
        for (const GamePos& cell : *area)
            cells.push_back(cell.GetVector2Int());
    return cells;
}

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
    engine::GameObject* marker = engine::GameObject::Create("JiaoHuan");
    marker->transform()->setPosition(pos);
    return marker;
}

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

void GameFight::Ready_Adviser_SetPlot() {
    // not yet complete: placing stratagems and traps comes with the adviser's planning.
    if (!GameEngine::Instance()->NowPlotData)
        return;
    LogUtils::Log("GameFight.Ready_Adviser_SetPlot waits for the adviser");
}
