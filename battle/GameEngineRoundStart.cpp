/*
 * Plays what happens to units at the start of a round, one step after another so that the player
 * can follow each on screen. DoMapNodeChangeHP drives it: terrain first, then treasures, passive
 * skills, unit states and adviser plans, and at the end the action queue, which holds the round
 * card and the OnRoundChange call behind it. Units may go away during the waits, so the steps walk
 * copied lists of references and test them again after waiting. HP changes share ShowHPChange,
 * which moves the camera, plays the effect and then applies the value.
 */
#include "battle/GameEngine.h"
#include "data/GameGloble.h"
#include "engine/async/Scheduler.h"
#include "framework/LogUtils.h"
#include "presentation/CameraControler.h"
#include "presentation/EffectManager.h"
#include "units/ActorHelp.h"
#include "units/GameActor.h"
#include "units/MapNodeManager.h"
#include "units/PassiveSkillManager.h"

namespace {

void LookAt(GameActor& actor) {
    if (CameraControler* camera = CameraControler::Instance())
        camera->LookAtTarget(actor.transform()->position(), -1);
}

void PlayEffect(const char* name, GameActor& actor) {
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayEffect(name, actor.transform(), {}, 2000);
}

// A copy, because AllActors may change while a step waits, and that would break a loop running
// over the list itself.
std::vector<engine::Ref<GameActor>> Snapshot(const GameEngine::ActorList& list) {
    return {list.begin(), list.end()};
}

}  // namespace

engine::Task<void> GameEngine::ShowHPChange(engine::Ref<GameActor> actor, int value) {
    // The caller passes a live unit; only after the first wait is it tested again.
    LookAt(*actor);
    PlayEffect("Effect_DiXingHuiFu", *actor);
    co_await engine::Delay(0.3);
    if (!actor)
        co_return;
    actor->ChangeHP(value);
    // The first argument tells gain from loss, so the sign of value matters: negative is damage.
    actor->ShowChangeHPAnim(value > 0, value, false, false);
    co_await engine::Delay(1);
}

engine::Task<void> GameEngine::DoMapNodeChangeHP() {
    co_await engine::Delay(1);
    // Queued before the steps below; this method itself runs the queue only at its very end, when
    // they have all finished.
    PushAction([this] { PlayFightRound(NowOpGroup, [this] { OnRoundChange(); }); }, "PlayFightRound");

    // The affected units are gathered before any of them changes, so the waits in the second loop
    // do not disturb the walk over the map nodes.
    std::vector<std::pair<engine::Ref<GameActor>, int>> terrain;
    for (MapNode* node : MapNodeManager::HpChangeNodes()) {
        if (!node->Actor || !node->CellData)
            continue;
        GameActor* actor = node->Actor->GetComponent<GameActor>();
        if (!actor)
            continue;
        // HPOffset is a percentage, and the product is divided by 100 only when used. Max HP 250
        // with offset 10 gives 2500, a gain of 25; offset -10 gives a loss of 25.
        const int product = actor->OwnActorData()->ActorMaxHP() * node->CellData->HPOffset;
        terrain.emplace_back(actor, product);
    }
    for (auto& [actor, product] : terrain) {
        if (!actor)
            continue;
        // Healing is skipped on a full unit, while negative products pass and still hurt it.
        if (product >= 100 && actor->OwnActorData()->HPIsFull())
            continue;
        co_await ShowHPChange(actor, product / 100);
        // Terrain that brings a unit to 0 HP is a death like poison's.
        if (actor && actor->ActorDieFlag())
            actor->ActorDead(nullptr);
    }
    co_await DoActorTreasureLogicAsync();
    co_await DoPassiveSkillLogicAsync();
    co_await DoActorStateLogicAsync();
    co_await DoAdviserPlanAsync();
    DoActionQueue();
}

engine::Task<void> GameEngine::DoActorTreasureLogicAsync() {
    for (engine::Ref<GameActor> actor : Snapshot(AllActors)) {
        if (!actor || !actor->OwnActorData()->IsTreasureRecoverHPRoundBegin())
            continue;
        // A full unit is skipped, which also saves the camera move and the waits.
        if (actor->OwnActorData()->HPIsFull())
            continue;
        co_await ShowHPChange(actor, actor->OwnActorData()->GetTreasureRecoverHPRoundBeginValue());
    }
}

engine::Task<void> GameEngine::DoPassiveSkillLogicAsync() {
    for (engine::Ref<GameActor> a : Snapshot(AllActors)) {
        if (!a || !a->OwnActorData()->HasPassiveSkill())
            continue;
        // This reference is used only before the first wait. Later lines fetch the data from the
        // unit again, since it may be gone by then.
        const ActorData& data = *a->OwnActorData();
        if (PassiveSkillManager::CanTriggerChangeHPSkill(data, SkillChangeHPWay::BeginRoundNearFriend,
                                                         false)) {
            std::vector<engine::Ref<GameActor>> near;
            for (GameActor* f : ActorHelp::GetNear9RangeActorsByGroup(a->MapPos(), a->Camp(), true, false))
                near.emplace_back(f);
            // Both ends are tested on each pass: the friend may have gone during an earlier wait,
            // and so may the skill's owner.
            for (engine::Ref<GameActor> f : near) {
                if (!f || !a || f->OwnActorData()->HPIsFull())
                    continue;
                // Worked out for each friend from that friend's own max HP, so one skill can heal
                // two units by different amounts.
                const int v = PassiveSkillManager::GetHPOffsetSumAfterTrigger(
                    *a->OwnActorData(), SkillChangeHPWay::BeginRoundNearFriend,
                    f->OwnActorData()->ActorMaxHP());
                if (v > 0)
                    co_await ShowHPChange(f, v);
            }
        }
        if (!a)
            continue;
        if (!a->OwnActorData()->HPIsFull()) {
            const int v = PassiveSkillManager::GetHPOffsetSum(
                *a->OwnActorData(), SkillChangeHPWay::BeginRound, a->OwnActorData()->ActorMaxHP(), false);
            if (v > 0)
                co_await ShowHPChange(a, v);
        }
        if (!a)
            continue;
        if (PassiveSkillManager::CanTriggerGetStateSkill(*a->OwnActorData(), SkillStateType::NearFriend,
                                                         false)) {
            std::vector<engine::Ref<GameActor>> near;
            for (GameActor* f : ActorHelp::GetNear9RangeActorsByGroup(a->MapPos(), a->Camp(), true, false))
                near.emplace_back(f);
            // Fetched once before the loop, so the friends all get the same state.
            const ActorState s =
                PassiveSkillManager::GetStateAfterTrigger(*a->OwnActorData(), SkillStateType::NearFriend);
            for (engine::Ref<GameActor> f : near) {
                if (!f || s == ActorState::None)
                    continue;
                LookAt(*f);
                // A skill's state has no giver: the giver is saved with the state, and a poison
                // death names its giver as the killer.
                f->SetActorState(s, 0, nullptr);
                co_await engine::Delay(0.3);
            }
        }
        if (!a)
            continue;
        const ActorState own =
            PassiveSkillManager::GetState(*a->OwnActorData(), SkillStateType::Oneself, false);
        if (own != ActorState::None) {
            LookAt(*a);
            a->SetActorState(own, 0, nullptr);
            co_await engine::Delay(0.3);
        }
    }
}

engine::Task<void> GameEngine::DoActorStateLogicAsync() {
    for (engine::Ref<GameActor> actor : Snapshot(AllActors)) {
        if (!actor || actor->InTargetState(ActorState::ZhengChang))
            continue;
        // Decided before the check below runs. A unit whose state neither changes nor is ZhongDu
        // is still checked, but without camera move or waits, which keeps the round start short.
        const bool shown = actor->StateWillChange() || actor->InTargetState(ActorState::ZhongDu);
        if (shown) {
            LookAt(*actor);
            co_await engine::Delay(0.5);
            if (!actor)
                continue;
        }
        // The unit is not used after this call, so the wait that follows needs no new test.
        actor->CheckActorStateRoundBegin();
        if (shown)
            co_await engine::Delay(1);
    }
}
