// The orders for the selected own unit (move, attack, tactic, pluck, summon), the menu entries that
// switch to target choice, and the can-attack markers.
#include <fmt/format.h>

#include <algorithm>

#include "battle/BattleMarkers.h"
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "data/MapTables.h"
#include "engine/async/Scheduler.h"
#include "framework/LogUtils.h"
#include "level/GameLevel.h"
#include "presentation/EffectManager.h"
#include "ui/PanelKit.h"
#include "ui/UIMsgTips.h"
#include "units/ActorController.h"
#include "units/ActorData.h"
#include "units/AreaManager.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"
#include "units/PassiveSkillManager.h"
#include "units/WeaponBase.h"

namespace {

void PlayEffectAt(const std::string& name, engine::Vector3 pos) {
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayEffect(name, pos, 2000);
}

// Dereferences the unit and its ActorData without a check, so callers test the unit for null
// first.
const std::string& NameOf(const GameActor* unit) {
    return unit->OwnActorData()->ActorName();
}

}  // namespace

// Finds the target in two steps: the tap picks an area marker, then the marker's own position, not
// the tap, looks up the unit on that node. A tap outside the shown area therefore yields no
// marker, and a marker over an empty cell yields a marker with a null unit. Callers need to tell
// these two cases apart.
GameFight::AreaTarget GameFight::PickAreaTarget(engine::Vector2 screenPos) {
    AreaTarget at;
    at.marker = Pick(screenPos, GameGloble::LayerMask_Area);
    if (!at.marker)
        return at;
    engine::GameObject* obj = MapNodeManager::FindMapNodeActorObj(at.marker->transform()->position());
    at.unit = obj ? obj->GetComponent<GameActor>() : nullptr;
    return at;
}

// Decides by what stands on the tapped cell. The unit itself means stay and open the menu, another
// own unit that can still act takes over the selection, an enemy is attacked if in reach, and
// anyone else blocks the move. Only an empty cell leads on to the walk at the end.
void GameFight::SelectedActorMove(GamePos cell, GameActor* onCell) {
    GameEngine* engine = GameEngine::Instance();
    GameActor* unit = engine->SelectedActor.get();
    if (!unit)
        return;
    const engine::Vector3 land = MapItemManager::GetLandPos(MapItemManager::ToWorldPos(cell));
    if (GameActor* other = onCell) {
        if (engine->MoveLimit)
            return;
        // Tapping the unit's own cell counts as a move of zero steps: no walk is queued, and the
        // operate menu opens at once with its entries pressable.
        if (other == unit) {
            if (ActorController* controller = unit->MyController())
                controller->StandHere();
            ShowOperateUI(true);
            return;
        }
        if (other->Camp() == ActorGroupType::Our && other->CanOperate()) {
            // The old selection is cancelled while SelectedActor still holds it. Only then is the
            // new unit stored, so OnSelectedActor runs with the engine already pointing at it.
            CancelSelectActor();
            engine->SelectedActor = other;
            OnSelectedActor(other);
            return;
        }
        if (other->Camp() == ActorGroupType::Enemy) {
            // The fight info appears even for an enemy out of reach. The attack itself also needs
            // an area marker on the enemy's cell; without one the tap ends here and the unit keeps
            // its order open.
            UIFight().ShowFightInfoOnce(unit, other, 1000);
            if (Pick(other->MapPos(), GameGloble::LayerMask_Area)) {
                GameOpType(GameOperateType::Attacking);
                engine->ActorAttack(unit, other, [] {
                    if (GameFight* fight = GameFight::Instance())
                        fight->SelectActorFinishOperate();
                });
            }
            return;
        }
        // Reached by units that are neither the selected one, nor an own unit able to act, nor an
        // enemy: for example a friend, or an own unit that can no longer operate.
        PlaySound("UI-Wrong");
        PanelKit::Toast("因为有其他部队，这里不能移动");
        return;
    }
    // An empty cell without an area marker is out of range, and the tap is ignored without a
    // message.
    if (!Pick(cell, GameGloble::LayerMask_Area))
        return;
    GameOpType(GameOperateType::Moving);
    PlayEffectAt("Effect_Map_ClickMove", land);
    // AfterMove is queued before the walk starts because the walk's end callback runs the action
    // queue. Pushed afterwards, it could be missed by a walk that ends at once, and the menu would
    // not open.
    engine->PushAction(
        [] {
            if (GameFight* fight = GameFight::Instance())
                fight->AfterMove();
        },
        "GameFight.AfterMove");
    engine->ActorMove(unit, land, true, [] { GameEngine::Instance()->DoActionQueue(); });
    unit->SetActorOPTypeInfo(ActorOPType::Moving);
}

// Second half of a move order, run from the action queue once the walk is over. The selection may
// be gone or the unit dead by then, in which case the order is closed instead of opening a menu
// for it.
void GameFight::AfterMove() {
    GameActor* unit = GameEngine::Instance()->SelectedActor.get();
    if (!unit || unit->ActorDieFlag()) {
        SelectActorFinishOperate();
        return;
    }
    ShowOperateUI(true);
    if (AreaManager* areas = AreaManager::Instance()) {
        const auto attack = unit->GetAttackAreas(false);
        // The pointer refers to the local result and is good only until this block ends; a unit
        // without attack areas passes null.
        areas->ShowAttackArea(attack ? &*attack : nullptr, true);
    }
}

// Attack on a target picked after the menu's attack entry. Own, friendly and other non-enemy
// groups are refused with a log line, and the operate type stays as it was, so the player can pick
// again.
void GameFight::SelectedActorAttack(GameActor* target) {
    GameEngine* engine = GameEngine::Instance();
    GameActor* unit = engine->SelectedActor.get();
    if (!unit || !target || target == unit)
        return;
    if (target->OwnActorData()->actorGroupType != ActorGroupType::Enemy) {
        LogUtils::Log("不能攻击我军部队,name:" + NameOf(target));
        return;
    }
    GameOpType(GameOperateType::Attacking);
    // The attack ends later, so the callback looks the fight up again instead of capturing this,
    // which may be gone by then.
    engine->ActorAttack(unit, target, [] {
        if (GameFight* fight = GameFight::Instance())
            fight->SelectActorFinishOperate();
    });
}

// Like SelectedActorAttack, but the weapon decides which side may be targeted. A weapon for our
// side accepts Our and Friend, while any other weapon, or none at all, accepts only Enemy.
void GameFight::SelectedActorDoShu(GameActor* target) {
    GameEngine* engine = GameEngine::Instance();
    GameActor* unit = engine->SelectedActor.get();
    if (!unit || !target)
        return;
    const WeaponBase* weapon = unit->OwnActorData()->Weapon.get();
    const ActorGroupType camp = target->OwnActorData()->actorGroupType;
    const bool ourSide = weapon && weapon->TargetIsOurOrFriend();
    const bool suits = ourSide ? camp == ActorGroupType::Our || camp == ActorGroupType::Friend
                               : camp == ActorGroupType::Enemy;
    if (!suits) {
        LogUtils::Log(NameOf(unit) + " 不能攻击,name:" + NameOf(target));
        return;
    }
    // A healing weapon is not spent on a full target. A friend at full HP passes the side check
    // above and is still refused here, leaving the target choice open.
    if (weapon && weapon->CanAddHP() && target->OwnActorData()->HPIsFull()) {
        LogUtils::Log(NameOf(unit) + " 不能给,name:" + NameOf(target) + "，加血，因为他满血");
        return;
    }
    GameOpType(GameOperateType::Attacking);
    engine->ActorAttack(unit, target, [] {
        if (GameFight* fight = GameFight::Instance())
            fight->SelectActorFinishOperate();
    });
}

// Pluck gives a unit another turn, so it accepts only an own unit whose state is FinishAll. One
// that has yet to finish its turn gains nothing from it and is refused, and so is an empty cell.
void GameFight::SelectedActorDoPluck(const AreaTarget& at) {
    GameEngine* engine = GameEngine::Instance();
    GameActor* unit = engine->SelectedActor.get();
    GameActor* target = at.unit;
    if (!at.marker || !unit)
        return;
    LogUtils::Log("SelectedActorDoPluck obj name:" + at.marker->name());
    if (!target)
        return;
    if (target->OwnActorData()->actorGroupType != ActorGroupType::Our ||
        target->ActorOPTypeInfo() != ActorOPType::FinishAll) {
        LogUtils::Log(NameOf(unit) + " 不能对,name:" + NameOf(target) + " 使用弹奏");
        return;
    }
    GameOpType(GameOperateType::Attacking);
    engine::Start(PluckAsync(unit, target), "GameFight.SelectedActorDoPluck");
}

// Plays the pluck and settles it after a pause. Both units come in as Ref values that live in the
// coroutine, and no member of this is touched, so the fight object may disappear during the delay
// without harm to the task.
engine::Task<void> GameFight::PluckAsync(engine::Ref<GameActor> unit, engine::Ref<GameActor> target) {
    if (ActorController* controller = unit->MyController()) {
        controller->SetDirByPos(target->transform()->position());
        controller->PlayAnim("Skill");
    }
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayEffect("Effect_Attack_TanZou", target->transform(), {0, 0, 0}, 2000);
    unit->FuZhuAddExp();
    // The extra turn is granted before the delay, so the target has it even if the task stops
    // early below.
    target->ActorRoundAgainLogic();
    PanelKit::Toast(fmt::format("弹奏成功，{0}可以再行动一次", NameOf(target.get())));
    co_await engine::Delay(1.5);
    // Either unit may have been destroyed during the 1.5 seconds, and both are dereferenced from
    // here on.
    if (!unit || !target)
        co_return;
    GameEngine* engine = GameEngine::Instance();
    // The order is closed from the level-up callback, so the next selection waits until that
    // display reports back.
    engine->ShowLevelUp(unit.get(), [] {
        if (GameFight* fight = GameFight::Instance())
            fight->SelectActorFinishOperate();
    });
    engine->OnAttackEnd(unit.get(), target.get());
    unit->AttackAddWeaponProficiency();
}

// Takes the highest Guid among the level's own and those of the live units, then adds one. With a
// level maximum of 40 and units 12 and 43 on the field, the result is 44; with no level and no
// units it is 1. Asking the level as well as the field keeps the number clear of Guids the level
// knows but which have no unit in AllActors.
int GameFight::NextSummonGuid() const {
    GameEngine* engine = GameEngine::Instance();
    int top = 0;
    if (engine->NowLevel)
        top = std::max(top, engine->NowLevel->GetMaxGuid());
    for (const engine::Ref<GameActor>& actor : engine->AllActors)
        if (actor)
            top = std::max(top, actor->Guid());
    return top + 1;
}

// Summons the skill's unit onto the marked cell. A cell held by another unit is refused before the
// operate type changes, so the player can choose again. Past that check the order is always
// finished, even when the skill conditions fail and no unit appears.
void GameFight::SelectActorDoSummon(const AreaTarget& at) {
    GameEngine* engine = GameEngine::Instance();
    GameActor* unit = engine->SelectedActor.get();
    engine::GameObject* marker = at.marker;
    GameActor* onCell = at.unit;
    if (!marker || !unit)
        return;
    if (onCell && onCell != unit) {
        const engine::Vector3 p = marker->transform()->position();
        LogUtils::Log(
            fmt::format("SelectActorDoSummon targetPoint has actor, pos:({0}, {1}, {2}),nodeObj:{3}", p.x,
                        p.y, p.z, onCell->gameObject()->name()));
        PanelKit::Toast("因为有其他部队，无法在这里进行召唤");
        return;
    }
    GameOpType(GameOperateType::Attacking);
    const engine::Vector3 land = MapItemManager::GetLandPos(marker->transform()->position());
    const TbPassiveSkillData* skill = nullptr;
    GameRecordManager* records = GameRecordManager::Instance();
    // The order of the tests matters: PassiveSkillManager receives the skill pointer to fill in,
    // and it is tested for null before use. A unit whose id is already in the player's roster is
    // not summoned a second time.
    if (PassiveSkillManager::CanSummon(*unit->OwnActorData(), skill) && skill && skill->CanSummon() &&
        records && !records->IsOwnActor(skill->summonTargetActorID)) {
        const int childId = skill->summonTargetActorID;
        auto record = std::make_shared<ActorData>();
        // The summoned unit starts at the level of its summoner.
        record->Init(childId, unit->OwnActorData()->actorLevel, ActorGroupType::Our, false);
        records->AddOwnHero(record);
        // The Guid comes from above every Guid of the level and the field, so no two units share one.
        engine->AddOurActor(childId, NextSummonGuid(), land, ActorDir::Up);
        PlayEffectAt("Effect_Map_ZhaoHuan", land);
        const int fatherId = unit->OwnActorData()->actorID;
        // The same father and child ids are written to both records, so the bond can be read from
        // either side.
        record->SetSummonInfo(fatherId, childId);
        unit->OwnActorData()->SetSummonInfo(fatherId, childId);
    }
    SelectActorFinishOperate();
}

// ---- target choice ----

void GameFight::ReadyForTarget(ActorOPType type) {
    // Shared path of the four menu entries that wait for a target. It uses the selected unit
    // unchecked, so each caller tests SelectedActor first. SelectedActorMove does not pass through
    // here.
    GameEngine* engine = GameEngine::Instance();
    GameActor* unit = engine->SelectedActor.get();
    GameOpType(GameOperateType::SelectTarget);
    // The limit is saved before it is cleared; swapping the two lines would lose the level's limit
    // and store None instead.
    lastOpLimit = engine->OpLimitType;
    engine->OpLimitType = GL_OpLimitType::None;
    unit->SetActorOPTypeInfo(type);
    // Markers from an earlier choice go back to the pool first, otherwise they would stay on
    // screen beside the new ones.
    HideCanAttackAnim();
    AreaManager* areas = AreaManager::Instance();
    const engine::Vector3 position = unit->transform()->position();
    switch (type) {
        case ActorOPType::OperatePluck: {
            std::vector<engine::Vector3> cells;
            GameGloble::CheckActorTanZouFlag(unit, position, cells);
            if (areas)
                areas->ShowAttackArea(&cells, true);
            ShowAllCanAttackAnim();
            break;
        }
        case ActorOPType::OperateSummon: {
            // Summoning aims at cells, not at units, so the area is shown without can-attack
            // markers.
            const std::vector<engine::Vector3> cells = GameGloble::GetSummonPointList(position);
            if (areas)
                areas->ShowAttackArea(&cells, true);
            break;
        }
        default: {
            // Attack and Shu both land here, as both take their reach from the unit's attack
            // areas.
            const auto attack = unit->GetAttackAreas(false);
            if (areas)
                areas->ShowAttackArea(attack ? &*attack : nullptr, true);
            ShowAllCanAttackAnim();
            break;
        }
    }
}

// Guards ReadyForTarget, which would dereference the missing unit.
void GameFight::ReadyAttack() {
    if (!GameEngine::Instance()->SelectedActor) {
        LogUtils::Warning("SelectedActor is null. on ReadyAttack()");
        return;
    }
    ReadyForTarget(ActorOPType::OperateAttack);
}

void GameFight::ShuLogic() {
    if (GameEngine::Instance()->SelectedActor)
        ReadyForTarget(ActorOPType::OperateShu);
}

void GameFight::PluckLogic() {
    if (GameEngine::Instance()->SelectedActor)
        ReadyForTarget(ActorOPType::OperatePluck);
}

void GameFight::SummonLogic() {
    if (GameEngine::Instance()->SelectedActor)
        ReadyForTarget(ActorOPType::OperateSummon);
}

// ---- can-attack markers ----

engine::GameObject* GameFight::MakeCanAttackAnim() {
    return battle_markers::MakeCanAttackMarker();
}

// Reads canAttackPointList as ShowOperateUI left it. Each marker floats 1.5 above its point, so
// (3, 0, 5) puts one at (3, 1.5, 5).
void GameFight::ShowAllCanAttackAnim() {
    for (const engine::Vector3& point : canAttackPointList)
        ShowCanAttackAnim(point + engine::Vector3{0, 1.5f, 0});
}

// Takes a marker from the pool, attackAnimObjs, and creates one only when the pool has none left.
// A shown marker sits in showAttackAnimObjs until HideCanAttackAnim returns it, so it is in one
// list at a time.
void GameFight::ShowCanAttackAnim(engine::Vector3 position) {
    if (!canAttackAnimObj)
        return;
    // The parent is taken from the template on first use, which makes every new marker a sibling
    // of the template.
    if (!attackAnimRoot)
        attackAnimRoot = canAttackAnimObj->transform()->parent();
    engine::GameObject* marker = nullptr;
    // Pooled markers may have been destroyed meanwhile; their references read as null and are
    // dropped here. With a dead one in front of a live one, the loop discards the first and stops
    // at the second.
    while (!attackAnimObjs.empty() && !marker) {
        marker = attackAnimObjs.front().get();
        attackAnimObjs.pop_front();
    }
    if (!marker)
        marker = engine::Instantiate(canAttackAnimObj.get(), attackAnimRoot.get());
    marker->transform()->setPosition(position);
    marker->SetActive(true);
    showAttackAnimObjs.push_back(marker);
}

// Switches markers off instead of destroying them, ready for reuse. Destroyed ones are skipped,
// and clearing the list then forgets them.
void GameFight::HideCanAttackAnim() {
    for (const engine::Ref<engine::GameObject>& marker : showAttackAnimObjs) {
        if (!marker)
            continue;
        marker->SetActive(false);
        attackAnimObjs.push_back(marker);
    }
    showAttackAnimObjs.clear();
}
