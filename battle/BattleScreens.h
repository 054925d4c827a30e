// The battle screens as the engine reaches them. The screens live above the battle, so each is a small
// interface here, named after its screen and holding the members the engine calls. Each is an
// Installable (framework/Installable.h): game/GameWiring.cpp installs the screens' implementations at
// start-up and keeps them alive; the accessor below each interface answers the installed screen or
// its default, the stand-in of battle/BattleStandIns.h: a card, popup or screen stand-in logs one line
// and completes on a later frame, never inside the call; the HUD's and the menu's keep what they are
// given; the health bars, the system menu and the map menu answer that nothing shows. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GameAward.h"
#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "framework/GameTypes.h"
#include "framework/Installable.h"
#include "ui/UISceneChange.h"

class ActorData;
class GameActor;
class GL_Copy;
namespace engine {
class GameObject;
}

// The battle HUD: its battle log (HintInfo), its menu and cancel buttons.
class IUIFight : public Installable<IUIFight> {
  public:
    virtual ~IUIFight() = default;
    static IUIFight& Default();
    // The newest line goes on top of the battle log.
    virtual void AddHintInfo(const std::string& info) = 0;
    virtual void ShowHintInfo() = 0;
    virtual void SetBtnsVisible(bool menuV, bool cancelV) = 0;
    virtual void HideAll() = 0;
    // ---- controller ----
    // Opens the HUD (the push the battle awaits before its title cards).
    virtual engine::Task<void> OpenAsync();
    virtual void ClearHintInfo() {}
    // Shows or hides the root object of the HUD's buttons.
    virtual void SetBtnsRootActive(bool) {}
    // False while the operate menu is the top panel; otherwise closes the top panel above the HUD
    // and answers whether one was closed.
    virtual bool OnCancel() { return false; }
    // The attack forecast for keepTime milliseconds, unless it already shows this target; nothing
    // without a forecast panel.
    virtual void ShowFightInfoOnce(GameActor*, GameActor*, int) {}
};

// The title cards: the round banner of a side and the defeat card.
class IUIFightAnim : public Installable<IUIFightAnim> {
  public:
    virtual ~IUIFightAnim() = default;
    static IUIFightAnim& Default();
    // Shows the banner, waits its time divided by the time scale, hides it.
    virtual engine::Task<void> ShowRoundAsync(ActorGroupType groupType) = 0;
    // Shows the defeat card; a click invokes callBack. False when the card is missing.
    virtual bool ShowOver(std::function<void()> callBack) = 0;

    // ---- battle set-up ----
    // The window's black overlay (blackAnim, a UISceneChange) fades; it stays until HideBlack. Without
    // a screen the fade is only waited for (1.1 s divided by the time scale).
    virtual engine::Task<void> ShowBlackAsync(UISceneChange::Type type);
    virtual void HideBlack() {}
    // The start card (startAnim) with the two camp names, waited for; then the window closes. Without
    // a screen it logs both names and completes on the next frame.
    virtual engine::Task<void> ShowStartAsync(std::string ourName, std::string enemyName);
    // ---- controller ----
    // The level-name and map-name cards; each completes when it is hidden.
    virtual engine::Task<void> ShowLevelNameAsync(std::string name);
    virtual engine::Task<void> ShowMapNameAsync(std::string name);
};

// The award window's victory card.
class IUIFightAwards : public Installable<IUIFightAwards> {
  public:
    virtual ~IUIFightAwards() = default;
    static IUIFightAwards& Default();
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
class IUIFightLevelUp : public Installable<IUIFightLevelUp> {
  public:
    virtual ~IUIFightLevelUp() = default;
    static IUIFightLevelUp& Default();
    virtual void Show(GameActor* actor, std::function<void()> callBack) = 0;
};

// The copy list of a big-map level: one entry per enabled copy in level order, showing its name and
// text; choosing one invokes callBack with the copy's Guid.
class IUIFightCopy : public Installable<IUIFightCopy> {
  public:
    virtual ~IUIFightCopy() = default;
    static IUIFightCopy& Default();
    virtual void SetData(const std::vector<std::shared_ptr<GL_Copy>>& copys,
                         std::function<void(int)> callBack) = 0;
    virtual void Hide() = 0;
};

// ---- operate menu ----
// The operate menu's entries, a flag set; a set contains a flag when their AND is not zero.
enum class OperateType : std::uint32_t {
    None = 0,
    LookFor = 1,
    Summon = 2,
    Pluck = 4,
    Shu = 8,
    Box = 16,
    Steal = 32,
    Talk = 64,
    Attack = 128,
    Prop = 256,
    Info = 512,
    Wait = 1024,
    Cancel = 2048
};
constexpr OperateType operator|(OperateType a, OperateType b) {
    return static_cast<OperateType>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr OperateType operator&(OperateType a, OperateType b) {
    return static_cast<OperateType>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr OperateType operator~(OperateType a) {
    return static_cast<OperateType>(~static_cast<std::uint32_t>(a));
}
constexpr bool Contains(OperateType set, OperateType flag) {
    return (set & flag) != OperateType::None;
}
// Prop | Info | Wait | Cancel.
inline constexpr OperateType DefaultOperate = static_cast<OperateType>(3840);

// The operate menu beside the selected unit: the controller decides which entries are shown and which
// may be pressed and gives each its action; the menu keeps both sets and runs the pressed entry.
class IUIFightOperate : public Installable<IUIFightOperate> {
  public:
    virtual ~IUIFightOperate() = default;
    static IUIFightOperate& Default();
    // Both sets back to DefaultOperate.
    virtual void SetDefaultOperate() = 0;
    // Adds t to the shown set.
    virtual void AddOperateType(OperateType t) = 0;
    // Adds t to, or removes it from, the clickable set.
    virtual void AddOperateClick(OperateType t) = 0;
    virtual void RemoveOperateClick(OperateType t) = 0;
    // Only the entries of allowed stay clickable; an allowed entry becomes clickable even when it
    // was not.
    virtual void LimitOtherOperate(OperateType allowed) = 0;
    // The entry's action and, when btnName is given, its caption.
    virtual void SetOperatCallBack(OperateType t, std::function<void()> callBack,
                                   std::optional<std::string> btnName) = 0;
    // Pushes the menu with the sets it holds; while it is shown, nothing changes.
    virtual void Show() = 0;
    // Pops the menu; its sets go back to DefaultOperate.
    virtual void Hide() = 0;
    virtual bool IsShowing() const = 0;
    // The press rule: an entry other than Info and Prop closes the menu, runs its action and resets
    // the menu to the default sets; Info and Prop only run their action. False, logged, when the
    // menu is not shown or the entry is not shown and clickable.
    virtual bool Press(OperateType entry) = 0;
    virtual OperateType CurOperateType() const = 0;
    virtual OperateType CurOperateClick() const = 0;
};

inline IUIFightOperate& UIFightOperate() {
    return IUIFightOperate::Get();
}

// ---- health bars ----
// The layer of floating unit bars, keyed by the unit's object. Add answers false (and makes no bar)
// while the layer is hidden; the setters and Remove do nothing for an object without a bar.
class IUIHelthbarManager : public Installable<IUIHelthbarManager> {
  public:
    virtual ~IUIHelthbarManager() = default;
    static IUIHelthbarManager& Default();
    virtual bool Add(engine::GameObject* actorObj, ActorGroupType camp, int level, float hpRate) = 0;
    virtual void Remove(engine::GameObject* bindObj) = 0;
    virtual void Clear() = 0;
    virtual void OnActorChangeCamp(engine::GameObject* actorObj, ActorGroupType camp) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetHp(engine::GameObject* actorObj, float hpRate) = 0;
    virtual void SetExp(engine::GameObject* actorObj, float expRate) = 0;
    virtual void SetLevel(engine::GameObject* actorObj, int level) = 0;
    virtual void SetWeaponDurable(engine::GameObject* actorObj, int value) = 0;
    virtual void SetEnemyAttackPower(engine::GameObject* actorObj, int value) = 0;
};

inline IUIHelthbarManager& UIHelthbarManager() {
    return IUIHelthbarManager::Get();
}

// The ready hub: opened when the ready phase starts; its buttons call ViewMap and ReadyBackFight.
class IUIFightReady : public Installable<IUIFightReady> {
  public:
    virtual ~IUIFightReady() = default;
    static IUIFightReady& Default();
    virtual engine::Task<void> OpenAsync() = 0;
};

// ---- system menu ----
// The in-battle system menu panel. Exists answers whether the panel has been made (nothing opens
// without it); IsRuning whether it is shown and active. Close pops it when it is the top panel; Open
// pushes it and completes once it is open.
class IUIFightSetting : public Installable<IUIFightSetting> {
  public:
    virtual ~IUIFightSetting() = default;
    static IUIFightSetting& Default();
    virtual bool Exists() const = 0;
    virtual bool IsRuning() const = 0;
    virtual void Close() = 0;
    virtual engine::Task<void> Open() = 0;
};

// ---- the screens' accessors ----
inline IUIFight& UIFight() {
    return IUIFight::Get();
}
inline IUIFightAnim& UIFightAnim() {
    return IUIFightAnim::Get();
}
inline IUIFightAwards& UIFightAwards() {
    return IUIFightAwards::Get();
}
inline IUIFightLevelUp& UIFightLevelUp() {
    return IUIFightLevelUp::Get();
}
inline IUIFightCopy& UIFightCopy() {
    return IUIFightCopy::Get();
}
inline IUIFightReady& UIFightReady() {
    return IUIFightReady::Get();
}
// ---- ready map menu ----
// The map menu floating over the battlefield in the ready phase, as the menu command reaches it:
// Toggle pops the menu when it is running and pushes it when it is not; false, doing nothing, while
// the menu was never created.
class IUIFightMap : public Installable<IUIFightMap> {
  public:
    virtual ~IUIFightMap() = default;
    static IUIFightMap& Default();
    virtual bool Toggle() = 0;
};
inline IUIFightMap& UIFightMap() {
    return IUIFightMap::Get();
}
// ---- adviser screens ----
// The adviser appointment screen and the stratagem planning panel of the ready phase. OpenAsync
// pushes the screen and completes once it is open. The planning panel and the battle talk through
// MyEventSystem (the chosen stratagem, the round box, the SP line, the way back to the map menu).
class IUIFightCounsellor : public Installable<IUIFightCounsellor> {
  public:
    virtual ~IUIFightCounsellor() = default;
    static IUIFightCounsellor& Default();
    virtual engine::Task<void> OpenAsync() = 0;
};
class IUIFightAdviser : public Installable<IUIFightAdviser> {
  public:
    virtual ~IUIFightAdviser() = default;
    static IUIFightAdviser& Default();
    virtual engine::Task<void> OpenAsync() = 0;
};
inline IUIFightCounsellor& UIFightCounsellor() {
    return IUIFightCounsellor::Get();
}
inline IUIFightAdviser& UIFightAdviser() {
    return IUIFightAdviser::Get();
}
// Without an installed menu the stand-in has no panel, so the menu toggle does nothing.
inline IUIFightSetting& FightSettingMenu() {
    return IUIFightSetting::Get();
}

// ---- hero details and medicine ----
// The hero detail panel and the medicine dialog as the controller reaches them; the detail stand-in
// keeps what it was given, and without a medicine screen the entry logs one line.
class IUIFightHeroInfo : public Installable<IUIFightHeroInfo> {
  public:
    virtual ~IUIFightHeroInfo() = default;
    static IUIFightHeroInfo& Default();
    virtual void SetHeroInfo(std::shared_ptr<ActorData> record) = 0;
    virtual void CheckActor(const std::vector<engine::Ref<GameActor>>& list, GameActor* actor) = 0;
    virtual void CheckActor(const std::vector<std::shared_ptr<ActorData>>& list,
                            std::shared_ptr<ActorData> record) = 0;
    virtual void ShowArrowView(bool show) = 0;
    // Takes the panel off the screen (the record and the list it keeps stay).
    virtual void Close() = 0;
};
class IUIFightProp : public Installable<IUIFightProp> {
  public:
    virtual ~IUIFightProp() = default;
    static IUIFightProp& Default();
    virtual void SetActor(GameActor* actor) = 0;
};
inline IUIFightHeroInfo& UIFightHeroInfo() {
    return IUIFightHeroInfo::Get();
}
inline IUIFightProp& UIFightProp() {
    return IUIFightProp::Get();
}
