// The operate menu of the selected unit (which entries are offered and pressable, their actions, the
// level's operation limit) and the hero detail panel calls.
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "data/GameGloble.h"
#include "engine/async/Scheduler.h"
#include "framework/LogUtils.h"
#include "presentation/CameraControler.h"
#include "units/ActorData.h"
#include "units/GameActor.h"
#include "units/WeaponBase.h"

namespace {

void Finish() {
    if (GameFight* fight = GameFight::Instance())
        fight->SelectActorFinishOperate();
}

// Turns a GameFight method into a menu callback. The fight is looked up at each press, so a menu
// that outlives it does nothing.
template <class F>
std::function<void()> OnFight(F f) {
    return [f] {
        if (GameFight* fight = GameFight::Instance())
            (fight->*f)();
    };
}

}  // namespace

// Rebuilds the menu for the selected unit. The checks decide which entries are listed, and
// isCanAction decides whether those can be pressed. With it false the listed entries stay
// inactive, and Prop and Wait are made pressable instead.
void GameFight::ShowOperateUI(bool isCanAction) {
    GameEngine* engine = GameEngine::Instance();
    if (!engine || engine->GameState != ::GameState::Playing)
        return;
    GameActor* unit = engine->SelectedActor.get();
    // A missing or dead unit cannot take an order, so the order is closed rather than leaving the
    // player without a menu.
    if (!unit || unit->ActorDieFlag()) {
        SelectActorFinishOperate();
        return;
    }
    GameOpType(GameOperateType::SelectOperate);
    unit->SetActorOPTypeInfo(ActorOPType::WaitOperate);
    const engine::Vector3 position = unit->transform()->position();
    const bool search = engine->CheckSelectedActorCanSearchPoint();
    const bool talk = engine->CheckSelectedActorTalkFlag();
    const bool shu = GameGloble::CheckActorShuFlag(unit, position, canAttackPointList);
    const bool pluck = GameGloble::CheckActorTanZouFlag(unit, position, canAttackPointList);
    const bool summon = GameGloble::CheckActorSummonFlag(unit->OwnActorData().get());
    // The checks above are handed this same list. It is emptied so that the points left for the
    // can-attack markers come from the attack check alone.
    canAttackPointList.clear();
    bool attack =
        GameGloble::CheckActorAttackFlag(unit, position, {ActorGroupType::Enemy}, canAttackPointList);
    // With such a weapon, enemies in reach are not enough; the unit's state must allow its use
    // too.
    if (attack && unit->OwnActorData()->WeaponIsJiOrShu())
        attack = unit->StateCanUseJiOrShu();

    IUIFightOperate& menu = UIFightOperate();
    menu.Show();
    auto offer = [&](bool offered, OperateType t) {
        if (!offered)
            return;
        menu.AddOperateType(t);
        if (isCanAction)
            menu.AddOperateClick(t);
    };
    offer(summon, OperateType::Summon);
    offer(pluck, OperateType::Pluck);
    // Shu takes the place of Attack: when both checks succeed, only Shu is listed.
    if (shu)
        offer(true, OperateType::Shu);
    else
        offer(attack, OperateType::Attack);
    offer(talk, OperateType::Talk);
    offer(search, OperateType::LookFor);
    if (!isCanAction) {
        menu.AddOperateClick(OperateType::Prop);
        menu.AddOperateClick(OperateType::Wait);
    }

    // Callbacks are set for entries that were not offered as well; being listed and pressable is
    // settled separately. They read the engine's selection at the press, not the unit seen here.
    menu.SetOperatCallBack(
        OperateType::Talk, [] { GameEngine::Instance()->OnActorTalk(Finish); }, std::nullopt);
    menu.SetOperatCallBack(
        OperateType::LookFor, [] { GameEngine::Instance()->OnActorSearchPoint(Finish); }, std::nullopt);
    menu.SetOperatCallBack(OperateType::Summon, OnFight(&GameFight::SummonLogic), std::nullopt);
    menu.SetOperatCallBack(OperateType::Pluck, OnFight(&GameFight::PluckLogic), std::nullopt);
    // Stays empty for a unit without a weapon, so no name is passed for the Shu entry.
    std::optional<std::string> shuName;
    if (const WeaponBase* weapon = unit->OwnActorData()->Weapon.get())
        shuName = weapon->GetWeaponNameShort();
    menu.SetOperatCallBack(OperateType::Shu, OnFight(&GameFight::ShuLogic), shuName);
    menu.SetOperatCallBack(OperateType::Attack, OnFight(&GameFight::ReadyAttack), std::nullopt);
    menu.SetOperatCallBack(
        OperateType::Prop, [] { UIFightProp().SetActor(GameEngine::Instance()->SelectedActor.get()); },
        std::nullopt);
    menu.SetOperatCallBack(
        OperateType::Info,
        [] {
            GameActor* selected = GameEngine::Instance()->SelectedActor.get();
            UIFightHeroInfo().SetHeroInfo(selected ? selected->OwnActorData() : nullptr);
            UIFightHeroInfo().ShowArrowView(false);
        },
        std::nullopt);
    menu.SetOperatCallBack(OperateType::Wait, Finish, std::nullopt);
    menu.SetOperatCallBack(OperateType::Cancel, OnFight(&GameFight::CancelSelectActor), std::nullopt);
    // Comes last because it narrows the entries added above; called earlier, it would miss them.
    ApplyOpLimit();
}

// Applies the level's limit to the finished menu. The Only types leave a single entry usable,
// CantCancel takes away just Cancel, and None changes nothing.
void GameFight::ApplyOpLimit() {
    IUIFightOperate& menu = UIFightOperate();
    switch (GameEngine::Instance()->OpLimitType) {
        case GL_OpLimitType::OnlyTalk:
            menu.LimitOtherOperate(OperateType::Talk);
            break;
        case GL_OpLimitType::OnlySearch:
            menu.LimitOtherOperate(OperateType::LookFor);
            break;
        case GL_OpLimitType::OnlyAttack:
            menu.LimitOtherOperate(OperateType::Attack);
            break;
        case GL_OpLimitType::OnlyWait:
            menu.LimitOtherOperate(OperateType::Wait);
            break;
        case GL_OpLimitType::CantCancel:
            menu.RemoveOperateClick(OperateType::Cancel);
            break;
        default:
            break;
    }
}

// Resets the menu even when no unit is selected. With one, it is built again, and the unit's
// current state decides whether the entries can be pressed.
void GameFight::RefreshOperateUI() {
    UIFightOperate().SetDefaultOperate();
    if (GameActor* unit = GameEngine::Instance()->SelectedActor.get())
        ShowOperateUI(unit->StateCanAction());
}

// Opens the detail panel for a unit, along with the units of its side that can be paged through.
// The list is rebuilt on each call and stays empty if the engine has no list for that group.
void GameFight::CheckActorInfo(GameActor* actor) {
    GameEngine* engine = GameEngine::Instance();
    if (!engine || !actor || actor->IsSceneObj())
        return;
    GameEngine::ActorList* side = engine->ListOf(actor->OwnActorData()->actorGroupType);
    ActorGroups.clear();
    if (side) {
        for (const engine::Ref<GameActor>& unit : *side) {
            if (!unit)
                continue;
            const TbActorData* row = unit->OwnTbActorData();
            // A unit without a table row counts as country 0 and is left out. Countries 1 to 4 and
            // 6 are kept; 5 is not.
            const int country = row ? row->country : 0;
            if ((country >= 1 && country <= 4) || country == 6)
                ActorGroups.push_back(unit);
        }
    }
    // The panel opens after the camera's glide, during which the unit may be destroyed, so a Ref
    // is captured and tested again. Without a camera the panel opens at once.
    engine::Ref<GameActor> target(actor);
    auto show = [target] {
        GameFight* fight = GameFight::Instance();
        if (fight && target)
            UIFightHeroInfo().CheckActor(fight->ActorGroups, target.get());
    };
    if (CameraControler* camera = CameraControler::Instance())
        camera->AutoMoveTo(actor->transform()->position(), 5, show);
    else
        show();
}

// Moves the open panel on to another unit: close, glide, then show again with the arrows visible.
// If the unit disappears on the way, the panel stays closed.
void GameFight::ChangerActorInfo(const std::vector<engine::Ref<GameActor>>&, GameActor* actor) {
    if (!actor)
        return;
    // The panel leaves while the camera glides, so the player sees where the next unit stands.
    UIFightHeroInfo().Close();
    engine::Ref<GameActor> target(actor);
    auto show = [target] {
        if (!target)
            return;
        UIFightHeroInfo().SetHeroInfo(target->OwnActorData());
        UIFightHeroInfo().ShowArrowView(true);
    };
    if (CameraControler* camera = CameraControler::Instance())
        camera->AutoMoveTo(actor->transform()->position(), 5, show);
    else
        show();
}
