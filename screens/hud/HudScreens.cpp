#include "screens/hud/HudScreens.h"

#include "screens/UIAreaMove.h"

#include <memory>
#include <utility>

#include "battle/ActorLevelUp.h"
#include "battle/BattleScreens.h"
#include "battle/BattleStandIns.h"
#include "battle/GameEngine.h"
#include "engine/async/Post.h"
#include "engine/async/Scheduler.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutFile.h"
#include "framework/Game.h"
#include "framework/UIConst.h"
#include "framework/UISystem.h"
#include "presentation/GameCursor.h"
#include "presentation/NumberAnimationManager.h"
#include "screens/bars/UIBaseBar.h"
#include "screens/hud/UIFight.h"
#include "screens/hud/UIFightCards.h"
#include "screens/hud/UIFightHintInfo.h"
#include "screens/hud/UIFightInfo.h"
#include "screens/hud/UIFightLevelUp.h"
#include "screens/hud/UIFightOperate.h"
#include "screens/hud/UIHelthbarManager.h"
#include "ui/UISceneChange.h"
#include "ui/UiArt.h"
#include "units/GameActor.h"

namespace HudScreens {

namespace {

using namespace TavrelFrame::UI;
// The screens' classes, not the battle's accessors of the same names.
using TavrelFrame::UI::UIAwardsCard;
using TavrelFrame::UI::UIFight;
using TavrelFrame::UI::UIFightAnim;
using TavrelFrame::UI::UIFightAwards;
using TavrelFrame::UI::UIFightLevelUp;
using TavrelFrame::UI::UIFightOperate;
using TavrelFrame::UI::UIHelthbarManager;

// Gives null when there is no UI system, so callers have one test for every way the panel can be
// missing. The result is a plain pointer; the callers below do not read it again after a further
// await.
template <class T>
engine::Task<T*> PushPanel() {
    UISystem* ui = Game::UI();
    T* panel = ui ? co_await ui->Push<T>() : nullptr;
    co_return panel;
}

// Works by type and needs no panel pointer, which lets it run from callbacks long after the push.
template <class T>
void PopPanel() {
    if (UISystem* ui = Game::UI())
        ui->Pop<T>();
}

struct FightScreen : IUIFight {
    void AddHintInfo(const std::string& info) override {
        if (UIFightHintInfo* log = UIFight::HintInfo())
            log->AddHintInfo(info);
        else
            UIFightStandInHud().AddHintInfo(info);
    }
    void ShowHintInfo() override {
        if (UIFightHintInfo* log = UIFight::HintInfo())
            log->Show();
    }
    void SetBtnsVisible(bool menuV, bool cancelV) override {
        if (UIFight* hud = UIFight::Instance())
            hud->SetBtnsVisible(menuV, cancelV);
        else
            UIFightStandInHud().SetBtnsVisible(menuV, cancelV);
    }
    void HideAll() override {
        if (UIFight* hud = UIFight::Instance())
            hud->HideAll();
        else
            UIFightStandInHud().HideAll();
    }
    engine::Task<void> OpenAsync() override {
        UIFight* hud = co_await PushPanel<UIFight>();
        if (!hud) {
            engine::Log::Warning("UIFight: no battle HUD");
            // Even a failed open takes a frame, so a caller that awaits it in a loop still lets
            // the game run.
            co_await engine::NextFrame();
        }
    }
    void ClearHintInfo() override {
        if (UIFightHintInfo* log = UIFight::HintInfo())
            log->Clear();
        else
            UIFightStandInHud().ClearHintInfo();
    }
    void SetBtnsRootActive(bool active) override {
        if (engine::GameObject* root = UIFight::BtnsRoot())
            root->SetActive(active);
    }
    // False without a HUD, which tells the caller that the cancel was not consumed here.
    bool OnCancel() override {
        UIFight* hud = UIFight::Instance();
        return hud && hud->OnCancel();
    }
    void ShowFightInfoOnce(GameActor* actor, GameActor* target, int keepTime) override {
        UIFightInfo* info = UIFight::FightInfo();
        // A repeated request for the target already shown is dropped, so the panel is not started
        // again for it.
        if (info && info->NowTarget() != target)
            info->ShowOnce(actor, target, keepTime);
    }
};

// The awaitable cards share one pattern: push the panel, play one of its parts, pop the panel. The
// fade differs, because its panel must stay up between ShowBlackAsync and HideBlack.
struct AnimScreen : IUIFightAnim {
    engine::Task<void> ShowRoundAsync(ActorGroupType groupType) override {
        UIFightAnim* panel = co_await PushPanel<UIFightAnim>();
        if (!panel || !panel->roundAnim) {
            engine::Log::Warning("UIFightAnim: no round banner");
            // A panel that loaded without its banner is taken down again; otherwise it would
            // remain on the stack with nothing to show.
            if (panel)
                PopPanel<UIFightAnim>();
            co_await engine::NextFrame();
            co_return;
        }
        // The part is taken out of the panel before the long await, so nothing after it depends on
        // `panel`, which may be gone by then. The other cards do the same.
        engine::Ref<UIRoundHint> banner = panel->roundAnim;
        co_await banner->ShowAsync(groupType);
        PopPanel<UIFightAnim>();
    }
    engine::Task<void> ShowBlackAsync(UISceneChange::Type type) override {
        UIFightAnim* panel = co_await PushPanel<UIFightAnim>();
        if (!panel || !panel->blackAnim) {
            engine::Log::Warning("UIFightAnim: no fade overlay");
            // The wait stands in for the fade, so the caller's scene change keeps a similar pace
            // without the overlay. The panel is not popped here, as HideBlack does that in either
            // case.
            co_await engine::Delay(1.1);
            co_return;
        }
        engine::Ref<UISceneChange> black = panel->blackAnim;
        // No pop follows: the screen has to stay covered until HideBlack is called.
        co_await black->ShowAsync(type);
    }
    // Uses Instance instead of a push, so hiding never loads the panel just to close it. The pop
    // runs even when the overlay is missing, which matches a ShowBlackAsync that found none.
    void HideBlack() override {
        UIFightAnim* panel = UIFightAnim::Instance();
        if (panel && panel->blackAnim)
            panel->blackAnim->Hide();
        PopPanel<UIFightAnim>();
    }
    // The names are taken by value because the coroutine outlives the call that starts it; its
    // frame keeps them valid until the card has finished.
    engine::Task<void> ShowStartAsync(std::string ourName, std::string enemyName) override {
        UIFightAnim* panel = co_await PushPanel<UIFightAnim>();
        if (!panel || !panel->startAnim) {
            engine::Log::Warning("UIFightAnim: no start card");
            if (panel)
                PopPanel<UIFightAnim>();
            co_await engine::NextFrame();
            co_return;
        }
        engine::Ref<UIFightStart> card = panel->startAnim;
        co_await card->ShowAsync(ourName, enemyName);
        PopPanel<UIFightAnim>();
    }
    engine::Task<void> ShowLevelNameAsync(std::string name) override {
        UIFightAnim* panel = co_await PushPanel<UIFightAnim>();
        if (!panel || !panel->mapLevelAnim) {
            engine::Log::Warning("UIFightAnim: no level-name card");
            if (panel)
                PopPanel<UIFightAnim>();
            co_await engine::NextFrame();
            co_return;
        }
        engine::Ref<UIShowLevelName> card = panel->mapLevelAnim;
        co_await card->ShowAsync(name);
        PopPanel<UIFightAnim>();
    }
    engine::Task<void> ShowMapNameAsync(std::string name) override {
        UIFightAnim* panel = co_await PushPanel<UIFightAnim>();
        if (!panel || !panel->mapNameAnim) {
            engine::Log::Warning("UIFightAnim: no map-name card");
            if (panel)
                PopPanel<UIFightAnim>();
            co_await engine::NextFrame();
            co_return;
        }
        engine::Ref<UIShowMapName> card = panel->mapNameAnim;
        co_await card->ShowAsync(name);
        PopPanel<UIFightAnim>();
    }
    // Returns before the panel has loaded. True means that the callback is on its way, from the
    // card or, without one, from the next frame.
    bool ShowOver(std::function<void()> callBack) override {
        engine::Start(ShowOverAsync(std::move(callBack)), "UIFightAnim.ShowOver");
        return true;
    }
    // Static, with the callback as a parameter, so the running task owns all it needs and holds no
    // pointer to the adapter.
    static engine::Task<void> ShowOverAsync(std::function<void()> callBack) {
        UIFightAnim* panel = co_await PushPanel<UIFightAnim>();
        if (!panel || !panel->overAnim) {
            engine::Log::Warning("UIFightAnim: no defeat card");
            if (panel)
                PopPanel<UIFightAnim>();
            // Posted and not called directly, so the callback runs outside this task, as it does
            // when the card calls it.
            engine::PostNextFrame(std::move(callBack), "UIFightAnim.ShowOver");
            co_return;
        }
        // The panel is popped before the callback runs, so whatever the callback opens is not
        // affected by this pop.
        panel->overAnim->Show([callBack = std::move(callBack)] {
            PopPanel<UIFightAnim>();
            if (callBack)
                callBack();
        });
    }
};

struct AwardsScreen : IUIFightAwards {
    bool ShowVictory(const std::vector<GameAward>& awards, std::function<void()> callBack) override {
        // Victory closes its own window first and then continues the battle, unlike ShowHint,
        // whose caller does the closing.
        auto popThen = [callBack = std::move(callBack)] {
            PopPanel<UIFightAwards>();
            if (callBack)
                callBack();
        };
        // The card is passed as a function because the panel it belongs to does not exist until
        // the push inside ShowCardAsync is done. The awards are copied into the task for the same
        // reason: the caller's list may be gone by then.
        engine::Start(ShowCardAsync(&VictoryCard, "UIFightAwards: no victory card",
                                    "UIFightAwards.ShowVictory", awards, std::move(popThen)),
                      "UIFightAwards.ShowVictory");
        return true;
    }
    // True even before the panel has loaded: the script waits on onClose, which a missing card runs a
    // frame later. The script's onClose hides the window itself.
    bool ShowHint(const std::vector<GameAward>& awards, std::function<void()> onClose) override {
        engine::Start(ShowCardAsync(&HintCard, "UIFightAwards: no award card", "UIFightAwards.ShowHint",
                                    awards, std::move(onClose)),
                      "UIFightAwards.ShowHint");
        return true;
    }
    void Hide() override { PopPanel<UIFightAwards>(); }

    static UIAwardsCard* VictoryCard(UIFightAwards& panel) { return panel.mVictory.get(); }
    static UIAwardsCard* HintCard(UIFightAwards& panel) { return panel.mHit.get(); }
    // The award window with the card `pick` chooses for `awards`; a click runs onClose. Without the
    // card the window goes and onClose runs a frame later.
    static engine::Task<void> ShowCardAsync(UIAwardsCard* (*pick)(UIFightAwards&), const char* missing,
                                            const char* name, std::vector<GameAward> awards,
                                            std::function<void()> onClose) {
        UIFightAwards* panel = co_await PushPanel<UIFightAwards>();
        UIAwardsCard* card = panel ? pick(*panel) : nullptr;
        if (!card) {
            engine::Log::Warning(missing);
            if (panel)
                PopPanel<UIFightAwards>();
            engine::PostNextFrame(std::move(onClose), name);
            co_return;
        }
        // The card gets a pointer to this task's own copy of the awards. The task ends right after
        // the call, so Show has to read the list before it returns.
        card->Show(&awards, std::move(onClose));
    }
};

// Runs the level-up popup as a task of its own, so Show returns at once and the battle continues
// from the callback.
struct LevelUpScreen : IUIFightLevelUp {
    void Show(GameActor* actor, std::function<void()> callBack) override {
        // The raw pointer is wrapped in a Ref before the task starts, since the panel may take
        // frames to load and the actor is needed after that.
        engine::Start(ShowAsync(engine::Ref<GameActor>(actor), std::move(callBack)), "UIFightLevelUp.Show");
    }
    static engine::Task<void> ShowAsync(engine::Ref<GameActor> actor, std::function<void()> callBack) {
        UIFightLevelUp* panel = co_await PushPanel<UIFightLevelUp>();
        if (!panel) {
            engine::Log::Warning("UIFightLevelUp: no popup");
            // Without the popup the level-up is applied here directly, so the actor does not miss
            // it, and the callback still lets the battle go on.
            if (actor)
                ActorLevelUp::ApplyAll(*actor);
            engine::PostNextFrame(std::move(callBack), "UIFightLevelUp.Show");
            co_return;
        }
        panel->Show(actor.get(), std::move(callBack));
    }
};

struct HelthbarScreen : IUIHelthbarManager {
    static UIHelthbarManager* Bars() { return UIHelthbarManager::Instance(); }
    // Null both when there is no manager and when the object has no bar, so the setters below need
    // a single test.
    static UIHelthbar* Bar(engine::GameObject* obj) { return Bars() ? Bars()->Find(obj) : nullptr; }
    bool Add(engine::GameObject* actorObj, ActorGroupType camp, int level, float hpRate) override {
        return Bars() && Bars()->Add(actorObj, camp, level, hpRate);
    }
    void Remove(engine::GameObject* bindObj) override {
        if (Bars())
            Bars()->Remove(bindObj);
    }
    void Clear() override {
        if (Bars())
            Bars()->Clear();
    }
    void OnActorChangeCamp(engine::GameObject* actorObj, ActorGroupType camp) override {
        if (Bars())
            Bars()->OnActorChangeCamp(actorObj, camp);
    }
    void Show() override {
        if (Bars())
            Bars()->Show();
    }
    void Hide() override {
        if (Bars())
            Bars()->Hide();
    }
    void SetHp(engine::GameObject* obj, float hpRate) override {
        if (UIHelthbar* bar = Bar(obj))
            bar->SetHp(hpRate);
    }
    void SetExp(engine::GameObject* obj, float expRate) override {
        if (UIHelthbar* bar = Bar(obj))
            bar->SetExp(expRate);
    }
    void SetLevel(engine::GameObject* obj, int level) override {
        if (UIHelthbar* bar = Bar(obj))
            bar->SetLevel(level);
    }
    void SetWeaponDurable(engine::GameObject* obj, int value) override {
        if (UIHelthbar* bar = Bar(obj))
            bar->SetWeaponDurable(value);
    }
    void SetEnemyAttackPower(engine::GameObject* obj, int value) override {
        if (UIHelthbar* bar = Bar(obj))
            bar->SetEnemyAttackPower(value);
    }
};

// The menu panel once the HUD has loaded it; before that the engine's stand-in menu answers.
struct OperateScreen : IUIFightOperate {
    static UIFightOperate* Menu() { return UIFightOperate::Instance(); }
    void SetDefaultOperate() override {
        if (UIFightOperate* menu = Menu())
            menu->SetDefaultOperate();
        else
            UIFightOperateStandInMenu().SetDefaultOperate();
    }
    void AddOperateType(OperateType t) override {
        if (UIFightOperate* menu = Menu())
            menu->AddOperateType(t);
        else
            UIFightOperateStandInMenu().AddOperateType(t);
    }
    void AddOperateClick(OperateType t) override {
        if (UIFightOperate* menu = Menu())
            menu->AddOperateClick(t);
        else
            UIFightOperateStandInMenu().AddOperateClick(t);
    }
    void RemoveOperateClick(OperateType t) override {
        if (UIFightOperate* menu = Menu())
            menu->RemoveOperateClick(t);
        else
            UIFightOperateStandInMenu().RemoveOperateClick(t);
    }
    void LimitOtherOperate(OperateType allowed) override {
        if (UIFightOperate* menu = Menu())
            menu->LimitOtherOperate(allowed);
        else
            UIFightOperateStandInMenu().LimitOtherOperate(allowed);
    }
    void SetOperatCallBack(OperateType t, std::function<void()> callBack,
                           std::optional<std::string> btnName) override {
        // Callback and name are moved in whichever branch runs, so just one of the two menus
        // receives them.
        if (UIFightOperate* menu = Menu())
            menu->SetOperatCallBack(t, std::move(callBack), std::move(btnName));
        else
            UIFightOperateStandInMenu().SetOperatCallBack(t, std::move(callBack), std::move(btnName));
    }
    void Show() override {
        UISystem* ui = Game::UI();
        if (!Menu() || !ui) {
            UIFightOperateStandInMenu().Show();
            return;
        }
        // The menu can exist without being on the stack, so existence alone does not tell whether
        // it is open. The test keeps a second Show from pushing it again.
        if (!IsShowing())
            engine::Start(ui->Push<UIFightOperate>(), "UIFightOperate.Show");
    }
    void Hide() override {
        UIFightOperate* menu = Menu();
        UISystem* ui = Game::UI();
        if (!menu || !ui) {
            UIFightOperateStandInMenu().Hide();
            return;
        }
        // The typed pop only goes ahead when the panel returned by PopPanel is the menu itself, so
        // hiding the menu does not go on to pop it while another panel is returned.
        if (ui->PopPanel() == menu)
            ui->Pop<UIFightOperate>();
        // Runs whether or not the menu was popped, so the next Show starts from the default
        // entries and not from those of the last unit.
        menu->SetDefaultOperate();
    }
    bool IsShowing() const override {
        UIFightOperate* menu = Menu();
        UISystem* ui = Game::UI();
        if (!menu || !ui)
            return UIFightOperateStandInMenu().IsShowing();
        // Looks through the whole stack: a menu covered by another panel still counts as showing.
        for (const auto& panel : ui->Stack())
            if (panel.get() == menu)
                return true;
        return false;
    }
    // Performs a menu entry from code under the conditions checked here: the menu is on the stack,
    // the entry is among those offered, and it is among those that may be clicked. An entry that
    // is offered but missing from CurOperateClick is refused with a warning and false, and nothing
    // is run.
    bool Press(OperateType entry) override {
        UIFightOperate* menu = Menu();
        if (!menu || !Game::UI())
            return UIFightOperateStandInMenu().Press(entry);
        if (!IsShowing() || !Contains(menu->CurOperateType, entry) ||
            !Contains(menu->CurOperateClick, entry)) {
            // The entry is logged as its number, since the enum has no text form here.
            engine::Log::Warning("UIFightOperate.Press refused " +
                                 std::to_string(static_cast<std::uint32_t>(entry)));
            return false;
        }
        menu->DoOperate(entry);
        return true;
    }
    // This and CurOperateClick read the same sets that Press tests, so a caller can check an entry
    // beforehand; the menu must also be showing for Press to accept it.
    OperateType CurOperateType() const override {
        return Menu() ? Menu()->CurOperateType : UIFightOperateStandInMenu().CurOperateType();
    }
    OperateType CurOperateClick() const override {
        return Menu() ? Menu()->CurOperateClick : UIFightOperateStandInMenu().CurOperateClick();
    }
};

// The hover panels the map cursor drives, and the battle's selected unit.
struct CursorPanelScreen : GameCursorPanels {
    void ShowMapInfo(const TbMapCellData& cellData, GamePos cell) override {
        // The cell is handed over as separate X and Y together with its table data.
        if (UIMapInfo* info = UIFight::MapInfo())
            info->Show(cellData, cell.X, cell.Y);
    }
    void HideMapInfo() override {
        if (UIMapInfo* info = UIFight::MapInfo())
            info->Hide();
    }
    void ShowHeroHP(GameActor& actor) override {
        if (UIHeroHP* hp = UIFight::HeroHP())
            hp->ShowInfo(&actor);
    }
    void HideHeroHP() override {
        if (UIHeroHP* hp = UIFight::HeroHP())
            hp->Hide();
    }
    void ShowFightInfo(GameActor& selected, GameActor& target) override {
        // The interface takes references, so both actors exist here; the panel receives their
        // addresses, not copies.
        if (UIFightInfo* info = UIFight::FightInfo())
            info->Show(&selected, &target);
    }
    bool IsFightInfoShowing() const override {
        UIFightInfo* info = UIFight::FightInfo();
        return info && info->IsShowing();
    }
    void HideFightInfo() override {
        if (UIFightInfo* info = UIFight::FightInfo())
            info->Hide();
    }
    // A borrowed pointer to the battle's current selection, null when no unit is selected. It
    // needs the GameEngine instance to exist, and callers should ask again instead of keeping the
    // result.
    GameActor* SelectedActor() const override { return GameEngine::Instance()->SelectedActor.get(); }
};

// Holds one adapter for each interface, so they are built together and live equally long.
struct Screens {
    FightScreen fight;
    AnimScreen anim;
    AwardsScreen awards;
    LevelUpScreen levelUp;
    HelthbarScreen helthbars;
    OperateScreen operate;
    CursorPanelScreen cursor;
};

Screens& TheScreens() {
    // Built on the first call and kept until the program ends, so references from the accessors
    // stay valid and do not depend on the order in which other static objects are built.
    static Screens screens;
    return screens;
}

}  // namespace

// Ties names to classes and creates no panel. It must run before the first push or layout load,
// because those resolve panels and components by what is declared here.
void Register() {
    // The pictures the layouts name, before any of them loads.
    UiArt::RegisterAll();
    // Each panel class pushed by type in this code is declared with its UIConst name.
    UIFlagAttribute::Declare(UIConst::UI_FIGHT, typeid(UIFight));
    UIFlagAttribute::Declare(UIConst::UI_FIGHTOPERATE, typeid(UIFightOperate));
    UIFlagAttribute::Declare(UIConst::UI_FIGHTLEVELUP, typeid(UIFightLevelUp));
    UIFlagAttribute::Declare(UIConst::UI_FIGHTANIM, typeid(UIFightAnim));
    UIFlagAttribute::Declare(UIConst::UI_FIGHTAWARDS, typeid(UIFightAwards));
    using engine::ui::LayoutTypes;
    // The strings are the names by which layouts refer to component types, so a renamed class must
    // keep its string unless the layouts change too.
    LayoutTypes::Add<engine::AudioSource>("AudioSource");
    LayoutTypes::Add<NumberAnimationManager>("NumberAnimationManager");
    LayoutTypes::Add<UIFight>("UIFight");
    LayoutTypes::Add<UIAreaMove>("UIAreaMove");
    LayoutTypes::Add<UIFightOperate>("UIFightOperate");
    LayoutTypes::Add<UIFightLevelUp>("UIFightLevelUp");
    LayoutTypes::Add<UIFightAnim>("UIFightAnim");
    LayoutTypes::Add<UIFightAwards>("UIFightAwards");
    LayoutTypes::Add<UIMapInfo>("UIMapInfo");
    LayoutTypes::Add<UIHeroHP>("UIHeroHP");
    LayoutTypes::Add<UIFightInfo>("UIFightInfo");
    LayoutTypes::Add<UIFightHintInfo>("UIFightHintInfo");
    LayoutTypes::Add<UIHelthbarManager>("UIHelthbarManager");
    LayoutTypes::Add<UIBaseBar>("UIBaseBar");
    // Value exposes a field under a key, so a layout can set the timing of the card without a
    // change in code.
    LayoutTypes::Add<UIShowLevelName>("UIShowLevelName").Value("KeepTime", &UIShowLevelName::KeepTime);
    LayoutTypes::Add<UIShowMapName>("UIShowMapName").Value("KeepTime", &UIShowMapName::KeepTime);
    LayoutTypes::Add<UIFightStart>("UIFightStart").Value("KeepTime", &UIFightStart::KeepTime);
    // The key is spelled like the field, "AminTime"; a layout has to use the same spelling to
    // reach it.
    LayoutTypes::Add<UIRoundHint>("UIRoundHint").Value("AminTime", &UIRoundHint::AminTime);
    LayoutTypes::Add<UIGameOver>("UIGameOver");
    LayoutTypes::Add<UIVictory>("UIVictory");
    LayoutTypes::Add<UIHintAwards>("UIHintAwards");
    LayoutTypes::Add<UIAwardItem>("UIAwardItem");
}

// The accessors can be called before any panel has loaded, since the adapters look for their panel
// at each call and not when the reference is taken.
IUIFight& Fight() {
    return TheScreens().fight;
}
IUIFightAnim& Anim() {
    return TheScreens().anim;
}
IUIFightAwards& Awards() {
    return TheScreens().awards;
}
IUIFightLevelUp& LevelUp() {
    return TheScreens().levelUp;
}
IUIHelthbarManager& Helthbars() {
    return TheScreens().helthbars;
}
IUIFightOperate& Operate() {
    return TheScreens().operate;
}
GameCursorPanels& CursorPanels() {
    return TheScreens().cursor;
}

}  // namespace HudScreens
