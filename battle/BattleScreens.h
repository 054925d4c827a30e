// The battle screens as the engine reaches them. The screens live above the battle, so each is a small
// interface here, named after its screen and holding the members the engine calls; game/ installs the
// screens' implementations at start-up (Install..., null to take one away) and keeps them alive while
// installed. Until a screen is installed, its accessor answers a stand-in that logs one line and
// completes on a later frame, never inside the call; the HUD's stand-in keeps its log lines and button
// flags so the battle can be followed without panels. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/GameRecordManager.h"
#include "engine/async/Task.h"
#include "framework/GameTypes.h"

class GameActor;
class GL_Copy;

// The battle HUD: its battle log (HintInfo), its menu and cancel buttons.
class IUIFight {
  public:
    virtual ~IUIFight() = default;
    // The newest line goes on top of the battle log.
    virtual void AddHintInfo(const std::string& info) = 0;
    virtual void ShowHintInfo() = 0;
    virtual void SetBtnsVisible(bool menuV, bool cancelV) = 0;
    virtual void HideAll() = 0;
};

// The title cards: the round banner of a side and the defeat card.
class IUIFightAnim {
  public:
    virtual ~IUIFightAnim() = default;
    // Shows the banner, waits its time divided by the time scale, hides it.
    virtual engine::Task<void> ShowRoundAsync(ActorGroupType groupType) = 0;
    // Shows the defeat card; a click invokes callBack. False when the card is missing.
    virtual bool ShowOver(std::function<void()> callBack) = 0;
};

// The award window's victory card.
class IUIFightAwards {
  public:
    virtual ~IUIFightAwards() = default;
    // One slot per award; a click invokes callBack. False when the card is missing.
    virtual bool ShowVictory(const std::vector<GameAward>& awards, std::function<void()> callBack) = 0;

    // ---- award card (the level script's awards) ----
    // One slot per award up to the card's slots; closing the card invokes onClose. False when the
    // window has no card: the script then goes on without one.
    virtual bool ShowHint(const std::vector<GameAward>& awards, std::function<void()> onClose) {
        (void)awards;
        (void)onClose;
        return false;
    }
    virtual void Hide() {}
};

// The level-up popup: applies and shows the unit's experience gain, then invokes callBack.
class IUIFightLevelUp {
  public:
    virtual ~IUIFightLevelUp() = default;
    virtual void Show(GameActor* actor, std::function<void()> callBack) = 0;
};

// The copy list of a big-map level: one entry per enabled copy in level order, showing its name and
// text; choosing one invokes callBack with the copy's Guid.
class IUIFightCopy {
  public:
    virtual ~IUIFightCopy() = default;
    virtual void SetData(const std::vector<std::shared_ptr<GL_Copy>>& copys,
                         std::function<void(int)> callBack) = 0;
    virtual void Hide() = 0;
};

// ---- system menu ----
// The in-battle system menu panel. Exists answers whether the panel has been made (nothing opens
// without it); IsRuning whether it is shown and active. Close pops it when it is the top panel; Open
// pushes it and completes once it is open.
class IUIFightSetting {
  public:
    virtual ~IUIFightSetting() = default;
    virtual bool Exists() const = 0;
    virtual bool IsRuning() const = 0;
    virtual void Close() = 0;
    virtual engine::Task<void> Open() = 0;
};

// The stand-in HUD's log and buttons; the first line is the newest.
struct UIFightStandIn : IUIFight {
    std::vector<std::string> lines;
    bool menuVisible = false;
    bool cancelVisible = false;
    void AddHintInfo(const std::string& info) override;
    void ShowHintInfo() override {}
    void SetBtnsVisible(bool menuV, bool cancelV) override;
    void HideAll() override;
};

IUIFight& UIFight();
IUIFightAnim& UIFightAnim();
IUIFightAwards& UIFightAwards();
IUIFightLevelUp& UIFightLevelUp();
IUIFightCopy& UIFightCopy();
// The stand-in HUD, whether or not a screen is installed.
UIFightStandIn& UIFightStandInHud();

void InstallUIFight(IUIFight* screen);
void InstallUIFightAnim(IUIFightAnim* screen);
void InstallUIFightAwards(IUIFightAwards* screen);
void InstallUIFightLevelUp(IUIFightLevelUp* screen);
void InstallUIFightCopy(IUIFightCopy* screen);
// ---- system menu ----
// Without an installed menu the stand-in has no panel, so the menu toggle does nothing.
IUIFightSetting& FightSettingMenu();
void InstallUIFightSetting(IUIFightSetting* screen);
