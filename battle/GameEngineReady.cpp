// The ready phase: opening it, the map view with the chosen heroes on their slots, swapping two of
// them, leaving the view, starting the battle, and the counts the hero selection shows.
#include <algorithm>

#include <fmt/format.h>

#include "battle/ArmyAdviserSystem.h"
#include "battle/BattleMarkers.h"
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "battle/GoToFightSystem.h"
#include "data/GameRecordManager.h"
#include "engine/async/Scheduler.h"
#include "framework/LogUtils.h"
#include "level/GL_Nodes.h"
#include "level/GameLevel.h"
#include "presentation/OperateHelper.h"
#include "units/ActorController.h"
#include "units/ActorManager.h"
#include "units/AreaManager.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace {

// Without a record manager no hero counts as owned, so fixed level heroes are then neither placed
// nor counted.
bool IsOwned(int actorId) {
    GameRecordManager* records = GameRecordManager::Instance();
    return records && records->IsOwnActor(actorId);
}

// Only living units are compared, so a fallen unit of the same hero does not count as present.
bool HasUnitOfHero(const GameEngine::ActorList& list, int actorId) {
    for (GameActor* actor : GameEngine::Living(list))
        if (actor->ActorId() == actorId)
            return true;
    return false;
}

engine::Vector3 LandPos(engine::Vector2Int cell) {
    return MapItemManager::GetLandPos(GamePos(cell));
}

}  // namespace

void GameEngine::ShowReadyUI() {
    GameState = ::GameState::Ready;
    if (GameRecordManager* records = GameRecordManager::Instance())
        records->ResetAllOwnActorsData();
    // The ready music and screen wait for the blend's callback, while the state change and the
    // record reset above have already happened.
    PlayFightBlack(UISceneChange::Type::BlendToBlack, [this] {
        PlayReadyBgm(true);
        UIFightAnim().HideBlack();
        engine::Start(UIFightReady().OpenAsync(), "UIFightReady.Open");
    });
}

// Nothing is recorded if AddOurActor yields no unit. The marker may be null, as it is for heroes
// the level itself names.
void GameEngine::ReadyViewAddActor(int actorId, const GL_Actor& node, engine::GameObject* marker) {
    if (GameActor* unit = AddOurActor(actorId, node.Guid, LandPos(node.Pos), node.Dir))
        _readyActors.emplace_back(unit, marker);
}

// Rebuilds the preview from two sources: the slots kept by GoToFightSystem, then the level's own
// actor nodes. Clearing first keeps a repeated call from stacking units and markers.
void GameEngine::ViewMap() {
    ArmyAdviserSystem::Instance()->Refresh();
    ClearReadyActors();
    // n carries on as the index of the next chosen hero to be placed on an open level slot.
    int n = GoToFightSystem::AddActorsToView([this](GoToFightPos& slot) {
        if (GameActor* unit = AddOurActor(slot.ActorId, slot.Guid, LandPos(slot.Pos), slot.Dir))
            _readyActors.emplace_back(unit, slot.Obj.get());
    });
    if (NowLevel) {
        for (const std::shared_ptr<GL_Actor>& node : NowLevel->Actors) {
            if (!node || node->Camp != ActorGroupType::Our || node->Init)
                continue;
            // A positive id is a hero fixed by the level, shown only if owned and not already on
            // the field. Other nodes are open slots unless they are marked IsPlan.
            if (node->ActorId > 0) {
                if (!HasUnitOfHero(OurActors, node->ActorId) && IsOwned(node->ActorId))
                    ReadyViewAddActor(node->ActorId, *node, nullptr);
            } else if (!node->IsPlan) {
                engine::GameObject* marker = battle_markers::MakeSlotMarker(node->Pos, node->Dir);
                if (marker)
                    _readyShowPos.emplace_back(marker);
                // Open slots beyond the chosen heroes keep just their marker. If n starts at 2 and
                // ActorCount() is 3, the first open slot takes hero index 2, n becomes 3, and
                // later slots stay empty.
                if (n < GoToFightSystem::ActorCount()) {
                    const int actorId = GoToFightSystem::AddStoryFightPos(node->Guid, n);
                    ReadyViewAddActor(actorId, *node, marker);
                    ++n;
                }
            }
        }
    }
    RegisterAdviserEvents();
    if (GameFight* fight = GameFight::Instance())
        fight->GameOpType(GameOperateType::ReadyView);
}

// Guids are gathered before any retreat, so the loop that removes units does not walk
// _readyActors. Only markers held in _readyShowPos are destroyed; those that came with a
// GoToFightPos are merely dropped from the list.
void GameEngine::ClearReadyActors() {
    std::vector<int> guids;
    for (const auto& [actor, marker] : _readyActors)
        if (actor)
            guids.push_back(actor->Guid());
    for (int guid : guids)
        ActorRetreat(guid, true);
    _readyActors.clear();
    for (const engine::Ref<engine::GameObject>& marker : _readyShowPos)
        if (marker)
            engine::DestroyImmediate(marker.get());
    _readyShowPos.clear();
    if (AreaManager* areas = AreaManager::Instance())
        areas->ClearAdviserArea();
}

void GameEngine::ViewBackToReady() {
    Adviser_ClearAll();
    ClearReadyActors();
    if (OperateHelper* markers = OperateHelper::Instance())
        markers->HideAll();
}

// Swaps everything that ties two units to their places: position, map node, facing, fight slot and
// guid. Both must be non-null and different, otherwise nothing changes.
void GameEngine::ChangeReadyActor(GameActor* source, GameActor* target) {
    if (!source || !target || source == target) {
        LogUtils::Warning("ChangeReadyActor: two different units are needed");
        return;
    }
    engine::Transform* sourceT = source->transform();
    engine::Transform* targetT = target->transform();
    const engine::Vector3 sourcePos = sourceT->position();
    sourceT->setPosition(targetT->position());
    targetT->setPosition(sourcePos);
    MapNodeManager::RemoveMapNodeActorInfo(source->gameObject());
    // The transforms are already swapped here. With source first on A and target on B, target is
    // now registered on A and source on B.
    MapNodeManager::RefreshMapNodeActorInfo(GamePos(targetT->position()), target->gameObject(),
                                            target->Camp());
    MapNodeManager::RefreshMapNodeActorInfo(GamePos(sourceT->position()), source->gameObject(),
                                            source->Camp());
    ActorController* sourceCtr = source->MyController();
    ActorController* targetCtr = target->MyController();
    // Facing is exchanged only when both units have a controller, so neither ends up with a
    // half-done swap.
    if (sourceCtr && targetCtr) {
        const ActorDir sourceDir = sourceCtr->OwnActorDir();
        sourceCtr->SetDir(targetCtr->OwnActorDir());
        targetCtr->SetDir(sourceDir);
    }
    GoToFightSystem::ChangeFightPos(source->ActorId(), target->ActorId());
    const int sourceGuid = source->Guid();
    const int targetGuid = target->Guid();
    // Both entries are removed before either is added back, since each unit returns under the
    // other's guid. With source 5 and target 9, source is re-added as 9 and target as 5.
    actorManager->Remove(sourceGuid, false);
    actorManager->Remove(targetGuid, false);
    source->SetGuid(targetGuid);
    target->SetGuid(sourceGuid);
    actorManager->Add(targetGuid, source->gameObject());
    actorManager->Add(sourceGuid, target->gameObject());
}

// Replaces the preview units with the ones that will fight. Ambushers are taken while the preview
// still stands, because ClearReadyActors retreats its units and clears the adviser area.
void GameEngine::ReadyBackFight() {
    Adviser_TakeAmbushers();
    ClearReadyActors();
    PlayReadyBgm(false);
    GoToFightSystem::AddAllActors([this](GoToFightPos& slot) {
        // A hero claimed by an ambush gets no ordinary unit on its slot.
        if (AmbushTakesHero(slot.Guid, slot.ActorId))
            return;
        AddOurActor(slot.ActorId, slot.Guid, LandPos(slot.Pos), slot.Dir);
    });
    Adviser_OnStartGame();
    if (GameFight* fight = GameFight::Instance())
        fight->GameOpType(GameOperateType::None);
    PlayFightBlack(UISceneChange::Type::BlendToBlack, [this] {
        UIFightAnim().HideBlack();
        if (GameFight* fight = GameFight::Instance())
            fight->GameOpType(GameOperateType::Idle);
        // The level run begins from its Ready node, or from null without a level or such a node;
        // DoNextNode continues from there, so this must be set first.
        NowLevelNode = NowLevel ? NowLevel->Ready.get() : nullptr;
        DoNextNode();
    });
}

// A hero counts as going to fight if it has a living unit or if any of the level's own-side nodes
// names it, whether or not it is owned.
bool GameEngine::CheckOurActorGoToFight(int actorId) const {
    if (HasUnitOfHero(OurActors, actorId))
        return true;
    if (!NowLevel)
        return false;
    return std::any_of(NowLevel->Actors.begin(), NowLevel->Actors.end(), [actorId](const auto& node) {
        return node && node->Camp == ActorGroupType::Our && node->ActorId == actorId;
    });
}

// Adds living units, chosen heroes and owned fixed heroes still without a unit. For example, 2
// living, 3 chosen and 1 such fixed hero give 6.
int GameEngine::GetGtfCount() const {
    int count = static_cast<int>(Living(OurActors).size()) + GoToFightSystem::ActorCount();
    if (NowLevel)
        for (const std::shared_ptr<GL_Actor>& node : NowLevel->Actors)
            if (node && node->Camp == ActorGroupType::Our && !node->Init && node->ActorId > 0 &&
                IsOwned(node->ActorId) && !HasUnitOfHero(OurActors, node->ActorId))
                ++count;
    return count;
}

// Counts places rather than chosen heroes, so open slots count even while empty. With 1 living
// unit, 4 fight positions, 1 further open slot and AddFightingHeros of 2, the result is 8.
int GameEngine::GetCanGtfCount() const {
    int count = static_cast<int>(Living(OurActors).size()) + GoToFightSystem::PosCount();
    if (!NowLevel)
        return count;
    for (const std::shared_ptr<GL_Actor>& node : NowLevel->Actors) {
        if (!node || node->Camp != ActorGroupType::Our || node->Init || node->IsPlan)
            continue;
        // An open slot that already has a fight position is part of PosCount(), so the guid test
        // keeps it from being counted twice.
        if (node->ActorId == 0 && !GoToFightSystem::HaveFightPos(node->Guid))
            ++count;
        else if (node->ActorId > 0 && IsOwned(node->ActorId) && !HasUnitOfHero(OurActors, node->ActorId))
            ++count;
    }
    if (NowLevel->Ready)
        count += NowLevel->Ready->AddFightingHeros;
    return count;
}
