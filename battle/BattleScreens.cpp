#include "battle/BattleScreens.h"

#include "battle/ActorLevelUp.h"

#include "engine/async/Post.h"
#include "engine/async/Scheduler.h"
#include "framework/LogUtils.h"

namespace {

struct AnimStandIn : IUIFightAnim {
    engine::Task<void> ShowRoundAsync(ActorGroupType groupType) override {
        LogUtils::Log("UIFightAnim round card " + std::to_string(static_cast<int>(groupType)));
        co_await engine::NextFrame();
    }
    bool ShowOver(std::function<void()> callBack) override {
        LogUtils::Log("UIFightAnim defeat card");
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
    bool ShowHint(const std::vector<GameAward>& awards, std::function<void()> onClose) override {
        LogUtils::Log("UIFightAwards award card, awards " + std::to_string(awards.size()));
        engine::PostNextFrame(std::move(onClose), "UIFightAwards.ShowHint");
        return true;
    }
};

// Without the copy list nothing is chosen; the line says why the big-map level waits.
struct NoCopyList : IUIFightCopy {
    void SetData(const std::vector<std::shared_ptr<GL_Copy>>& copys, std::function<void(int)>) override {
        LogUtils::Log("UIFightCopy: no copy list for " + std::to_string(copys.size()) + " copies");
    }
    void Hide() override {}
};

struct LevelUpStandIn : IUIFightLevelUp {
    void Show(GameActor* actor, std::function<void()> callBack) override {
        LogUtils::Log("UIFightLevelUp popup");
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

IUIHelthbarManager* helthbars = nullptr;
struct ReadyStandIn : IUIFightReady {
    engine::Task<void> OpenAsync() override {
        LogUtils::Log("UIFightReady open");
        co_await engine::NextFrame();
    }
};

struct SettingStandIn : IUIFightSetting {
    bool Exists() const override { return false; }
    bool IsRuning() const override { return false; }
    void Close() override {}
    engine::Task<void> Open() override {
        LogUtils::Log("UIFightSetting: no system menu");
        co_await engine::NextFrame();
    }
};

IUIFightSetting* setting = nullptr;
IUIFight* fight = nullptr;
IUIFightAnim* anim = nullptr;
IUIFightAwards* awards = nullptr;
IUIFightLevelUp* levelUp = nullptr;
IUIFightCopy* copyList = nullptr;
IUIFightOperate* operate = nullptr;
IUIFightReady* ready = nullptr;
struct MapMenuStandIn : IUIFightMap {
    bool Toggle() override { return false; }
};
IUIFightMap* mapMenu = nullptr;

}  // namespace

engine::Task<void> IUIFightAnim::ShowBlackAsync(UISceneChange::Type) {
    co_await engine::Delay(1.1);
}

engine::Task<void> IUIFightAnim::ShowStartAsync(std::string ourName, std::string enemyName) {
    LogUtils::Log("UIFightAnim start card " + ourName + " " + enemyName);
    co_await engine::NextFrame();
}

engine::Task<void> IUIFight::OpenAsync() {
    co_await engine::NextFrame();
}

engine::Task<void> IUIFightAnim::ShowLevelNameAsync(std::string name) {
    LogUtils::Log("UIFightAnim level name " + name);
    co_await engine::NextFrame();
}

engine::Task<void> IUIFightAnim::ShowMapNameAsync(std::string name) {
    LogUtils::Log("UIFightAnim map name " + name);
    co_await engine::NextFrame();
}

void UIFightStandIn::AddHintInfo(const std::string& info) {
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

UIFightStandIn& UIFightStandInHud() {
    static UIFightStandIn hud;
    return hud;
}

IUIFight& UIFight() {
    return fight ? *fight : UIFightStandInHud();
}

IUIFightAnim& UIFightAnim() {
    static AnimStandIn standIn;
    return anim ? *anim : standIn;
}

IUIFightAwards& UIFightAwards() {
    static AwardsStandIn standIn;
    return awards ? *awards : standIn;
}

IUIFightLevelUp& UIFightLevelUp() {
    static LevelUpStandIn standIn;
    return levelUp ? *levelUp : standIn;
}

IUIFightCopy& UIFightCopy() {
    static NoCopyList none;
    return copyList ? *copyList : none;
}

void InstallUIFight(IUIFight* screen) {
    fight = screen;
}
void InstallUIFightAnim(IUIFightAnim* screen) {
    anim = screen;
}
void InstallUIFightAwards(IUIFightAwards* screen) {
    awards = screen;
}
void InstallUIFightLevelUp(IUIFightLevelUp* screen) {
    levelUp = screen;
}
void InstallUIFightCopy(IUIFightCopy* screen) {
    copyList = screen;
}

void UIFightOperateStandIn::SetDefaultOperate() {
    shown = DefaultOperate;
    click = DefaultOperate;
}

void UIFightOperateStandIn::AddOperateType(OperateType t) {
    shown = shown | t;
}

void UIFightOperateStandIn::AddOperateClick(OperateType t) {
    click = click | t;
}

void UIFightOperateStandIn::RemoveOperateClick(OperateType t) {
    click = click & ~t;
}

void UIFightOperateStandIn::LimitOtherOperate(OperateType allowed) {
    click = allowed;
}

void UIFightOperateStandIn::SetOperatCallBack(OperateType t, std::function<void()> callBack,
                                              std::optional<std::string> btnName) {
    callBacks[t] = std::move(callBack);
    if (btnName)
        captions[t] = *btnName;
}

void UIFightOperateStandIn::Show() {
    if (showing)
        return;
    showing = true;
    selected = OperateType::None;
}

void UIFightOperateStandIn::Hide() {
    showing = false;
    SetDefaultOperate();
}

bool UIFightOperateStandIn::Press(OperateType entry) {
    if (!showing || !Contains(shown, entry) || !Contains(click, entry)) {
        LogUtils::Warning("UIFightOperate.Press refused " +
                          std::to_string(static_cast<std::uint32_t>(entry)));
        return false;
    }
    selected = entry;
    std::function<void()> action;
    if (auto it = callBacks.find(entry); it != callBacks.end())
        action = it->second;
    if (entry == OperateType::Info || entry == OperateType::Prop) {
        if (action)
            action();
        return true;
    }
    Hide();
    if (action)
        action();
    SetDefaultOperate();
    return true;
}

UIFightOperateStandIn& UIFightOperateStandInMenu() {
    static UIFightOperateStandIn menu;
    return menu;
}

IUIFightOperate& UIFightOperate() {
    return operate ? *operate : UIFightOperateStandInMenu();
}

void InstallUIFightOperate(IUIFightOperate* screen) {
    operate = screen;
}

IUIHelthbarManager& UIHelthbarManager() {
    static HelthbarStandIn standIn;
    return helthbars ? *helthbars : standIn;
}

void InstallUIHelthbarManager(IUIHelthbarManager* screen) {
    helthbars = screen;
}

IUIFightReady& UIFightReady() {
    static ReadyStandIn standIn;
    return ready ? *ready : standIn;
}

void InstallUIFightReady(IUIFightReady* screen) {
    ready = screen;
}

// ---- system menu ----
IUIFightSetting& FightSettingMenu() {
    static SettingStandIn standIn;
    return setting ? *setting : standIn;
}
void InstallUIFightSetting(IUIFightSetting* screen) {
    setting = screen;
}

IUIFightMap& UIFightMap() {
    static MapMenuStandIn standIn;
    return mapMenu ? *mapMenu : standIn;
}

void InstallUIFightMap(IUIFightMap* screen) {
    mapMenu = screen;
}

// ---- adviser screens ----
namespace {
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
IUIFightCounsellor* counsellor = nullptr;
IUIFightAdviser* adviserScreen = nullptr;
}  // namespace

IUIFightCounsellor& UIFightCounsellor() {
    static CounsellorStandIn standIn;
    return counsellor ? *counsellor : standIn;
}

void InstallUIFightCounsellor(IUIFightCounsellor* screen) {
    counsellor = screen;
}

IUIFightAdviser& UIFightAdviser() {
    static AdviserStandIn standIn;
    return adviserScreen ? *adviserScreen : standIn;
}

void InstallUIFightAdviser(IUIFightAdviser* screen) {
    adviserScreen = screen;
}
