/*
 * Takes units out of the battle, lets them use a prop and moves them between camps. A unit's camp
 * shows in its data, its camp list, its model, its health bar and its map node, and the methods
 * here change these together. When units change camp, CheckCampFallen is then told which camp they
 * left. Using a prop runs as a coroutine that normally ends the unit's operation after a short
 * wait.
 */
#include <fmt/format.h>

#include "battle/BattleScreens.h"
#include "battle/BattleUnitRules.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "engine/async/Scheduler.h"
#include "framework/LogUtils.h"
#include "presentation/EffectManager.h"
#include "units/ActorController.h"
#include "units/ActorManager.h"
#include "units/GameActor.h"
#include "units/MapNodeManager.h"

// Finds the camp list through the unit's data, so it has to run before the camp is changed or the
// unit is removed from the registry.
void GameEngine::RemoveFromLists(GameActor* actor) {
    const engine::Ref<GameActor> ref(actor);
    std::erase(AllActors, ref);
    UIHelthbarManager().Remove(actor->gameObject());
    if (ActorList* list = ListOf(actor->OwnActorData()->actorGroupType))
        std::erase(*list, ref);
}

// The unit leaves the lists and its map cell at once, even if its body still fades out. A second
// call for the same guid therefore finds nothing and just logs.
void GameEngine::ActorRetreat(int actorGuid, bool deleteNow) {
    GameActor* actor = FindActor(actorGuid);
    if (!actor) {
        LogUtils::Warning(fmt::format("ActorRetreat: no living unit. GUID:{0}", actorGuid));
        return;
    }
    RemoveFromLists(actor);
    MapNodeManager::RemoveMapNodeActorInfo(actor->gameObject());
    if (deleteNow || !actor->MyController()) {
        actorManager->Remove(actorGuid, true);
        return;
    }
    // The callback holds the registry and the guid and neither the engine nor the unit, so it does
    // not depend on either still being there when the fade ends.
    actor->MyController()->BlendOut(
        0, [registry = actorManager, actorGuid] { registry->Remove(actorGuid, true); });
}

void GameEngine::ActorUseProp(GameActor* actor, int propId, bool isLogic) {
    if (!actor)
        return;
    engine::Start(UseProp(actor, propId, isLogic), "GameEngine.ActorUseProp");
}

engine::Task<void> GameEngine::UseProp(engine::Ref<GameActor> actor, int propId, bool isLogic) {
    actor->SetActorOPTypeInfo(ActorOPType::FinishAll);
    BattleUnitRules::Current().EatMedicine(*actor, propId);
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayEffect("Effect_ChiYao1", actor->transform(), {}, 2000);
    // Our units draw on the medicine in the game record. Units of other camps carry their own,
    // which is used up just when its id matches the prop.
    if (actor->Camp() == ActorGroupType::Our) {
        if (GameRecordManager* records = GameRecordManager::Instance())
            records->RemoveMedicine(propId, 1);
    } else if (actor->WuZi().Id == propId) {
        actor->UseProp();
    }
    // With isLogic set, the effect is applied but the operation is not ended here; that is left to
    // the caller.
    if (isLogic)
        co_return;
    // Nothing after this wait touches the unit, so it may be gone by then.
    co_await engine::Delay(1);
    // Without a controller (a battle run headless) the engine ends the operation itself, as the
    // controller would; otherwise a computer unit's medicine would stall its side's turn.
    if (GameFight* fight = GameFight::Instance())
        fight->SelectActorFinishOperate();
    else
        OnSelectedActorFinishOperate();
}

void GameEngine::ActorChangeCamp(int actorGuid, ActorGroupType group) {
    GameActor* actor = FindActor(actorGuid);
    if (!actor) {
        LogUtils::Warning(fmt::format("找不到要改变阵营的角色。GUID:{0}", actorGuid));
        return;
    }
    ActorData& data = *actor->OwnActorData();
    ActorList* source = ListOf(data.actorGroupType);
    ActorList* destination = ListOf(group);
    // Both camps are checked before anything is written, so a refused change leaves the unit as it
    // was.
    if (!source || !destination)
        return;
    // Kept aside because data refers to the unit's own record, and the next line overwrites the
    // old camp.
    const ActorGroupType from = data.actorGroupType;
    data.actorGroupType = group;
    if (const TbActorData* row = actor->OwnTbActorData())
        ChangeActorModel(actor, *row, group, data.IsHighProfession());
    UIHelthbarManager().OnActorChangeCamp(actor->gameObject(), group);
    MapNodeManager::RefreshMapNodeActorInfo(actor->MapPos(), actor->gameObject(), group);
    // Erased before it is added: if both camps were the same, the other order would erase the new
    // entry as well.
    std::erase(*source, engine::Ref<GameActor>(actor));
    destination->emplace_back(actor);
    if (group == ActorGroupType::Our && NowOpGroup == ActorGroupType::Our) {
        // Joining in the middle of our own turn makes the unit Waiting, and in a fight level it
        // also enters the roster. A unit that joins during another side's turn gets neither here.
        if (levelFacts.IsFight)
            if (GameRecordManager* records = GameRecordManager::Instance())
                records->AddOwnHero(actor->OwnActorData());
        actor->SetActorOPTypeInfo(ActorOPType::Waiting);
    }
    // The unit left its camp without dying: the last of a camp leaving it ends that camp as a death
    // would, or the level waits for a fall that never comes.
    CheckCampFallen(from);
}

// Turns the friends over one by one but empties their list in a single step after the loop. The
// list is thus already empty when the fall of the friend camp is checked, and that check is
// skipped if nobody turned.
void GameEngine::AllFriendsMutiny() {
    bool turned = false;
    for (GameActor* actor : Living(FriendActors)) {
        ActorData& data = *actor->OwnActorData();
        data.actorGroupType = ActorGroupType::Enemy;
        if (const TbActorData* row = actor->OwnTbActorData())
            ChangeActorModel(actor, *row, ActorGroupType::Enemy, data.IsHighProfession());
        MapNodeManager::RefreshMapNodeActorInfo(actor->MapPos(), actor->gameObject(), ActorGroupType::Enemy);
        UIHelthbarManager().OnActorChangeCamp(actor->gameObject(), ActorGroupType::Enemy);
        EnemyActors.emplace_back(actor);
        turned = true;
    }
    FriendActors.clear();
    if (turned)
        CheckCampFallen(ActorGroupType::Friend);
}
