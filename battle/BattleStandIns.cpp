#include "battle/BattleStandIns.h"

#include "battle/ActorLevelUp.h"
#include "engine/async/Post.h"
#include "engine/async/Scheduler.h"
#include "framework/LogUtils.h"
#include "units/GameActor.h"

namespace {

// Overrides only the two pure card calls; the fade, start, level-name and map-name cards use the
// interface's own bodies.
struct AnimStandIn : IUIFightAnim {
    engine::Task<void> ShowRoundAsync(ActorGroupType groupType) override {
        LogUtils::Log("UIFightAnim round card " + std::to_string(static_cast<int>(groupType)));
        co_await engine::NextFrame();
    }
    bool ShowOver(std::function<void()> callBack) override {
        LogUtils::Log("UIFightAnim defeat card");
        // Posted instead of called, so the caller finishes its own work after ShowOver before the
        // callback runs.
        engine::PostNextFrame(std::move(callBack), "UIFightAnim.ShowOver");
        return true;
    }
};

struct AwardsStandIn : IUIFightAwards {
    bool ShowVictory(const std::vector<GameAward>& awards, std::function<void()> callBack) override {
        LogUtils::Log("UIFightAwards victory card, awards " + std::to_string(awards.size()));
        engine::PostNextFrame(std::move(callBack), "UIFightAwards.ShowVictory");
        return true;
    }
    // Answers true, unlike the interface's own body, because onClose will follow; a script that
    // waits for the card to close is therefore resumed.
    bool ShowHint(const std::vector<GameAward>& awards, std::function<void()> onClose) override {
        LogUtils::Log("UIFightAwards award card, awards " + std::to_string(awards.size()));
        engine::PostNextFrame(std::move(onClose), "UIFightAwards.ShowHint");
        return true;
    }
};

// Without the copy list nothing is chosen; the line says why the big-map level waits.
struct NoCopyList : IUIFightCopy {
    // The callback is dropped, so no copy Guid is ever reported from here.
    void SetData(const std::vector<std::shared_ptr<GL_Copy>>& copys, std::function<void(int)>) override {
        LogUtils::Log("UIFightCopy: no copy list for " + std::to_string(copys.size()) + " copies");
    }
    void Hide() override {}
};

struct LevelUpStandIn : IUIFightLevelUp {
    void Show(GameActor* actor, std::function<void()> callBack) override {
        LogUtils::Log("UIFightLevelUp popup");
        // The gain is applied before the callback is posted, so whatever continues next frame
        // already sees the new values. A null actor skips the gain, but the callback is still
        // posted and the battle does not stall.
        if (actor)
            ActorLevelUp::ApplyAll(*actor);
        engine::PostNextFrame(std::move(callBack), "UIFightLevelUp.Show");
    }
};

// Without the HUD there is no bar layer: no unit gets a bar.
struct HelthbarStandIn : IUIHelthbarManager {
    bool Add(engine::GameObject*, ActorGroupType, int, float) override { return false; }
    void Remove(engine::GameObject*) override {}
    void Clear() override {}
    void OnActorChangeCamp(engine::GameObject*, ActorGroupType) override {}
    void Show() override {}
    void Hide() override {}
    void SetHp(engine::GameObject*, float) override {}
    void SetExp(engine::GameObject*, float) override {}
    void SetLevel(engine::GameObject*, int) override {}
    void SetWeaponDurable(engine::GameObject*, int) override {}
    void SetEnemyAttackPower(engine::GameObject*, int) override {}
};

struct ReadyStandIn : IUIFightReady {
    engine::Task<void> OpenAsync() override {
        LogUtils::Log("UIFightReady open");
        co_await engine::NextFrame();
    }
};

// Exists and IsRuning both answer false, so a caller that asks first has nothing to open or close;
// a direct Open still completes after a frame.
struct SettingStandIn : IUIFightSetting {
    bool Exists() const override { return false; }
    bool IsRuning() const override { return false; }
    void Close() override {}
    engine::Task<void> Open() override {
        LogUtils::Log("UIFightSetting: no system menu");
        co_await engine::NextFrame();
    }
};

struct MapMenuStandIn : IUIFightMap {
    bool Toggle() override { return false; }
};

struct CounsellorStandIn : IUIFightCounsellor {
    engine::Task<void> OpenAsync() override {
        LogUtils::Log("UIFightCounsellor: no adviser appointment screen");
        co_await engine::NextFrame();
    }
};

struct AdviserStandIn : IUIFightAdviser {
    engine::Task<void> OpenAsync() override {
        LogUtils::Log("UIFightAdviser: no stratagem planning screen");
        co_await engine::NextFrame();
    }
};

struct NoPropScreen : IUIFightProp {
    void SetActor(GameActor*) override { LogUtils::Log("UIFightProp: no medicine screen"); }
};

}  // namespace

// ---- the defaults ----

IUIFight& IUIFight::Default() {
    // Returns the same object as the concrete accessor, so what the battle writes through IUIFight
    // can be read back as lines and button flags.
    return UIFightStandInHud();
}

IUIFightAnim& IUIFightAnim::Default() {
    static AnimStandIn standIn;
    return standIn;
}

IUIFightAwards& IUIFightAwards::Default() {
    static AwardsStandIn standIn;
    return standIn;
}

IUIFightLevelUp& IUIFightLevelUp::Default() {
    static LevelUpStandIn standIn;
    return standIn;
}

IUIFightCopy& IUIFightCopy::Default() {
    static NoCopyList none;
    return none;
}

IUIFightOperate& IUIFightOperate::Default() {
    return UIFightOperateStandInMenu();
}

IUIHelthbarManager& IUIHelthbarManager::Default() {
    static HelthbarStandIn standIn;
    return standIn;
}

IUIFightReady& IUIFightReady::Default() {
    static ReadyStandIn standIn;
    return standIn;
}

IUIFightSetting& IUIFightSetting::Default() {
    static SettingStandIn standIn;
    return standIn;
}

IUIFightMap& IUIFightMap::Default() {
    static MapMenuStandIn standIn;
    return standIn;
}

IUIFightCounsellor& IUIFightCounsellor::Default() {
    static CounsellorStandIn standIn;
    return standIn;
}

IUIFightAdviser& IUIFightAdviser::Default() {
    static AdviserStandIn standIn;
    return standIn;
}

IUIFightHeroInfo& IUIFightHeroInfo::Default() {
    return UIFightHeroInfoStandInPanel();
}

IUIFightProp& IUIFightProp::Default() {
    static NoPropScreen none;
    return none;
}

// ---- the HUD stand-in ----

UIFightStandIn& UIFightStandInHud() {
    static UIFightStandIn hud;
    return hud;
}

void UIFightStandIn::AddHintInfo(const std::string& info) {
    // Inserting at the front keeps lines[0] the newest: adding A and then B leaves B, A. The list
    // is not trimmed here; ClearHintInfo empties it.
    lines.insert(lines.begin(), info);
}

void UIFightStandIn::SetBtnsVisible(bool menuV, bool cancelV) {
    menuVisible = menuV;
    cancelVisible = cancelV;
}

void UIFightStandIn::HideAll() {
    menuVisible = false;
    cancelVisible = false;
}

// ---- the operate menu stand-in ----

UIFightOperateStandIn& UIFightOperateStandInMenu() {
    static UIFightOperateStandIn menu;
    return menu;
}

void UIFightOperateStandIn::SetDefaultOperate() {
    // Both sets restart at 3840, which is 256 + 512 + 1024 + 2048. Actions and captions are left
    // as they are.
    shown = DefaultOperate;
    click = DefaultOperate;
}

void UIFightOperateStandIn::AddOperateType(OperateType t) {
    // Showing an entry does not make it clickable. Adding Attack gives 3840 | 128 = 3968 here, yet
    // Press refuses it until AddOperateClick adds it to the other set.
    shown = shown | t;
}

void UIFightOperateStandIn::AddOperateClick(OperateType t) {
    click = click | t;
}

void UIFightOperateStandIn::RemoveOperateClick(OperateType t) {
    // Clears only the bits of t: removing Wait from the default set gives 3840 - 1024 = 2816. An
    // entry already absent changes nothing.
    click = click & ~t;
}

void UIFightOperateStandIn::LimitOtherOperate(OperateType allowed) {
    // Replaces the clickable set outright instead of intersecting it, which is how an entry that
    // was not clickable becomes so. The shown set is untouched, so an allowed entry that is not
    // shown is still refused by Press.
    click = allowed;
}

void UIFightOperateStandIn::SetOperatCallBack(OperateType t, std::function<void()> callBack,
                                              std::optional<std::string> btnName) {
    // The map is keyed by the exact value, so each entry has to be registered under its own single
    // flag for Press to find it. A later call replaces the action; without a name the earlier
    // caption stays.
    callBacks[t] = std::move(callBack);
    if (btnName)
        captions[t] = *btnName;
}

void UIFightOperateStandIn::Show() {
    // A repeated Show must not clear the last selection of a menu that is already open.
    if (showing)
        return;
    showing = true;
    selected = OperateType::None;
}

void UIFightOperateStandIn::Hide() {
    showing = false;
    // The sets go back to the defaults on closing, so entries added for one unit do not carry over
    // to the next. They have to be added again before the next Show.
    SetDefaultOperate();
}

bool UIFightOperateStandIn::Press(OperateType entry) {
    // All three conditions are needed, and None is refused as well because it shares no bit with
    // either set.
    if (!showing || !Contains(shown, entry) || !Contains(click, entry)) {
        LogUtils::Warning("UIFightOperate.Press refused " +
                          std::to_string(static_cast<std::uint32_t>(entry)));
        return false;
    }
    selected = entry;
    // The action is copied out of the map because running it may register a new action for the
    // same entry, which would destroy the function while it is still executing.
    std::function<void()> action;
    if (auto it = callBacks.find(entry); it != callBacks.end())
        action = it->second;
    // These two entries leave the menu open with its sets unchanged, so the player can return to
    // it.
    if (entry == OperateType::Info || entry == OperateType::Prop) {
        if (action)
            action();
        return true;
    }
    // Closing comes before the action, so the action sees IsShowing as false and can open the menu
    // or another screen itself.
    Hide();
    if (action)
        action();
    // Sets the action changed are dropped here, since Hide did its reset before the action ran.
    SetDefaultOperate();
    return true;
}

// ---- the hero detail stand-in ----

UIFightHeroInfoStandIn& UIFightHeroInfoStandInPanel() {
    static UIFightHeroInfoStandIn panel;
    return panel;
}

void UIFightHeroInfoStandIn::SetHeroInfo(std::shared_ptr<ActorData> value) {
    record = std::move(value);
    // Counts every way of opening the panel; comparing it with openedAtClose tells whether the
    // panel was opened again after the last Close.
    ++opened;
}

void UIFightHeroInfoStandIn::CheckActor(const std::vector<std::shared_ptr<ActorData>>& value,
                                        std::shared_ptr<ActorData> data) {
    // Fills records only; list and actor keep what the overload for live units last gave them.
    records = value;
    record = std::move(data);
    ++opened;
}

void UIFightHeroInfoStandIn::CheckActor(const std::vector<engine::Ref<GameActor>>& value, GameActor* unit) {
    list = value;
    actor = unit;
    // The record follows the unit, so a reader can use record whichever overload was called; a
    // null unit clears it.
    record = unit ? unit->OwnActorData() : nullptr;
    ++opened;
}
