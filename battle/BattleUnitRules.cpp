#include "battle/BattleUnitRules.h"

#include <map>

#include <fmt/format.h>

#include "data/UnitTables.h"
#include "engine/async/Scheduler.h"
#include "framework/LogUtils.h"
#include "units/ActorController.h"
#include "units/ActorHelp.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/PassiveSkillManager.h"

namespace {

std::map<int, engine::Ref<engine::GameObject>>& Objects() {
    static std::map<int, engine::Ref<engine::GameObject>> objects;
    return objects;
}

engine::Task<void> ArriveNextFrame(engine::Ref<GameActor> actor,
                                   std::function<void(engine::GameObject*)> onArrive) {
    co_await engine::NextFrame();
    // A unit destroyed on its way arrives as null, so the walk's end still runs.
    if (onArrive)
        onArrive(actor ? actor->gameObject() : nullptr);
}

}  // namespace

BattleUnitRules BattleUnitRules::Defaults() {
    BattleUnitRules rules;
    rules.AttackLogicAsync = [](GameActor& striker, GameActor& target, bool activeAttackFlag) {
        return striker.AttackLogicAsync(&target, nullptr, activeAttackFlag);
    };
    rules.Attack = [](GameActor& striker, GameActor& target, int damage) {
        return striker.Attack(&target, damage, nullptr);
    };
    rules.CanDoubleAttack = [](const GameActor& a, bool active) {
        return ActorHelp::CanDoubleAttack(&a, active);
    };
    rules.CanAttackBack = [](const GameActor& a, const GameActor& t) {
        return ActorHelp::CanAttackBack(&a, &t);
    };
    rules.CanAttackAgain = [](const GameActor& a, const GameActor& t, bool active) {
        return ActorHelp::CanAttackAgain(&a, &t, true, active);
    };
    rules.TargetInAttackRange = [](const GameActor& a, const GameActor& t) {
        return ActorHelp::TargetInAttackRange(&a, t.gameObject());
    };
    rules.StateCanAttack = [](const GameActor& a) { return a.StateCanAttack(); };
    rules.StateCanAttackBack = [](const GameActor& a) { return a.StateCanAttackBack(); };
    rules.CanUseOtherTypeSkill = [](const GameActor& a, SkillOtherType type, bool active) {
        return PassiveSkillManager::CanUseOtherTypeSkill(*a.OwnActorData(), type, active, false);
    };
    rules.EatMedicine = [](GameActor& actor, int propId) { actor.EatMedicine(propId); };
    rules.Move = [](GameActor& actor, MovePath<GamePos> path, std::function<void(bool)> onStep,
                    std::function<void(engine::GameObject*)> onArrive) {
        if (!path.Nodes.empty() && actor.MyController())
            actor.MyController()->SetActorPosition(MapItemManager::GetLandPos(path.Nodes.front().Pos));
        if (onStep)
            onStep(true);
        engine::Start(ArriveNextFrame(&actor, std::move(onArrive)), "GameEngine.ActorMove");
    };
    rules.AddActorObject = [](int guid, const TbActorModelData& model, const std::string&,
                              engine::Vector3 pos) -> engine::GameObject* {
        auto found = Objects().find(guid);
        if (found != Objects().end() && found->second) {
            LogUtils::Warning(fmt::format("角色重复！Guid:{0} Name:{1}", guid, model.Name));
            return nullptr;
        }
        engine::GameObject* obj = engine::GameObject::Create(model.Name);
        obj->transform()->setPosition(pos);
        obj->AddComponent<ActorController>();
        Objects()[guid] = obj;
        return obj;
    };
    rules.FindActorObject = [](int guid) -> engine::GameObject* {
        auto found = Objects().find(guid);
        return found == Objects().end() ? nullptr : found->second.get();
    };
    rules.RemoveActorObject = [](int guid, bool destroy) {
        auto found = Objects().find(guid);
        if (found == Objects().end())
            return;
        if (destroy && found->second)
            engine::DestroyImmediate(found->second.get());
        Objects().erase(found);
    };
    rules.RegisterActorObject = [](int guid, engine::GameObject* obj) { Objects()[guid] = obj; };
    rules.ClearActorObjects = [] {
        for (auto& [guid, obj] : Objects())
            if (obj)
                engine::DestroyImmediate(obj.get());
        Objects().clear();
    };
    return rules;
}

BattleUnitRules& BattleUnitRules::Current() {
    static BattleUnitRules rules = Defaults();
    return rules;
}

void BattleUnitRules::Reset() {
    Current() = Defaults();
}
