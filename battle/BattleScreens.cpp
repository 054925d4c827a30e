#include "battle/BattleScreens.h"

#include "engine/async/Scheduler.h"
#include "framework/LogUtils.h"
#include "level/GL_Nodes.h"

namespace {

engine::Task<void> CallNextFrame(std::function<void()> callBack) {
    co_await engine::NextFrame();
    if (callBack)
        callBack();
}

struct AnimStandIn : IUIFightAnim {
    engine::Task<void> ShowRoundAsync(ActorGroupType groupType) override {
        LogUtils::Log("UIFightAnim round card " + std::to_string(static_cast<int>(groupType)));
        co_await engine::NextFrame();
    }
    bool ShowOver(std::function<void()> callBack) override {
        LogUtils::Log("UIFightAnim defeat card");
        engine::Start(CallNextFrame(std::move(callBack)), "UIFightAnim.ShowOver");
        return true;
    }
};

struct AwardsStandIn : IUIFightAwards {
    bool ShowVictory(const std::vector<GameAward>& awards, std::function<void()> callBack) override {
        LogUtils::Log("UIFightAwards victory card, awards " + std::to_string(awards.size()));
        engine::Start(CallNextFrame(std::move(callBack)), "UIFightAwards.ShowVictory");
        return true;
    }
    bool ShowHint(const std::vector<GameAward>& awards, std::function<void()> onClose) override {
        LogUtils::Log("UIFightAwards award card, awards " + std::to_string(awards.size()));
        engine::Start(CallNextFrame(std::move(onClose)), "UIFightAwards.ShowHint");
        return true;
    }
};

// Chooses the first enabled copy.
struct CopyStandIn : IUIFightCopy {
    void SetData(const std::vector<std::shared_ptr<GL_Copy>>& copys,
                 std::function<void(int)> callBack) override {
        for (const auto& copy : copys) {
            if (!copy || !copy->Enabled)
                continue;
            LogUtils::Log("[Copy] " + copy->Name + " → " + std::to_string(copy->Guid) +
                          " (no copy list: first copy)");
            const int guid = copy->Guid;
            engine::Start(CallNextFrame([callBack, guid] {
                              if (callBack)
                                  callBack(guid);
                          }),
                          "UIFightCopy.SetData");
            return;
        }
        LogUtils::Log("[Copy] no enabled copy");
    }
    void Hide() override {}
};

struct LevelUpStandIn : IUIFightLevelUp {
    void Show(GameActor*, std::function<void()> callBack) override {
        LogUtils::Log("UIFightLevelUp popup");
        engine::Start(CallNextFrame(std::move(callBack)), "UIFightLevelUp.Show");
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

}  // namespace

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
    static CopyStandIn standIn;
    return copyList ? *copyList : standIn;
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

// ---- system menu ----
IUIFightSetting& FightSettingMenu() {
    static SettingStandIn standIn;
    return setting ? *setting : standIn;
}
void InstallUIFightSetting(IUIFightSetting* screen) {
    setting = screen;
}
