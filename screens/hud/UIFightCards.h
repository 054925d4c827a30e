// The battle's story cards and their two panels. UIFightAnim holds the fade overlay, the level-name,
// map-name and start cards, the round banner (three looks chosen by the animator integer "ZhenYing")
// and the defeat card; UIFightAwards holds the victory card and the award hint card. Timed cards show,
// animate, sound, wait their time divided by the time scale and hide; click cards wait for a click and
// run their callback exactly once, however many clicks arrive. The battle engine pushes a card's
// panel for the time of one card (through the screens installed from game/). Main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/GameAward.h"
#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/Widgets.h"
#include "framework/GameTypes.h"
#include "framework/SingletonBehaviour.h"
#include "framework/UIPanel.h"

class UISceneChange;

namespace TavrelFrame::UI {

// The parts every card takes from its own object: its animator, its sound and its "Text" child.
struct CardParts {
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::AudioSource> audio;
    void Take(engine::GameObject* card);
    void PlayAnim() const;
    void PlayAudio() const;
};

class UIShowLevelName : public SingletonBehaviour<UIShowLevelName>, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::GameObject> ObjText;
    engine::Ref<engine::ui::Text> txtName;
    float KeepTime = 2;
    CardParts parts;

    void Bind(const engine::ui::BindContext& context) override;
    // The title on a plain background: the interface camera clears to it over the battlefield and the
    // bar layer is off while it shows; the main camera stays on.
    engine::Task<void> ShowAsync(std::string name);
};

class UIShowMapName : public SingletonBehaviour<UIShowMapName>, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::GameObject> ObjText;
    engine::Ref<engine::ui::Text> txtName;
    float KeepTime = 2;
    CardParts parts;

    void Bind(const engine::ui::BindContext& context) override;
    engine::Task<void> ShowAsync(std::string name);
    void Show(const std::string& name, std::function<void()> onFinish);

  private:
    engine::Task<void> FinishAfter(std::function<void()> onFinish);
};

class UIFightStart : public SingletonBehaviour<UIFightStart>, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::ui::Text> txtOurName, txtEnemyName;
    float KeepTime = 3;
    CardParts parts;

    void Bind(const engine::ui::BindContext& context) override;
    engine::Task<void> ShowAsync(std::string ourName, std::string enemyName);
};

class UIRoundHint : public SingletonMono<UIRoundHint>, public engine::ui::LayoutBound {
  public:
    float AminTime = 1.2f;
    CardParts parts;

    void Bind(const engine::ui::BindContext& context) override;
    bool Showing() const { return gameObject()->activeSelf(); }
    engine::Task<void> ShowAsync(ActorGroupType groupType);
};

// A card that waits for one click; the callback is taken and cleared before it runs.
class UIClickCard : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    std::function<void()> CallBack;
    engine::Ref<engine::ui::Button> button;

    void Bind(const engine::ui::BindContext& context) override;
    virtual void Close();
};

class UIGameOver : public UIClickCard {
  public:
    void Show(std::function<void()> callBack);
};

class UIAwardItem : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::ui::Image> imgIcon;
    engine::Ref<engine::ui::Text> txtName, txtCount;

    void Bind(const engine::ui::BindContext& context) override;
    void SetInfo(const GameAward& award);
};

// The victory card and the award hint card: up to three award slots "Award1".."Award3".
class UIAwardsCard : public UIClickCard {
  public:
    std::array<engine::Ref<UIAwardItem>, 3> uiAwards;
    engine::Ref<engine::AudioSource> Audio;

    void Bind(const engine::ui::BindContext& context) override;
    void Show(const std::vector<GameAward>* awards, std::function<void()> callBack);
};

class UIVictory : public UIAwardsCard {};
class UIHintAwards : public UIAwardsCard {};

class UIFightAnim : public UIPanel {
  public:
    engine::Ref<UISceneChange> blackAnim;
    engine::Ref<UIShowMapName> mapNameAnim;
    engine::Ref<UIShowLevelName> mapLevelAnim;
    engine::Ref<UIRoundHint> roundAnim;
    engine::Ref<UIFightStart> startAnim;
    engine::Ref<UIGameOver> overAnim;

    static UIFightAnim* Instance() { return instance_.get(); }
    static UIRoundHint* RoundAnim() { return instance_ ? instance_->roundAnim.get() : nullptr; }

    void Bind(const engine::ui::BindContext& context) override;

  private:
    static inline engine::Ref<UIFightAnim> instance_;
};

class UIFightAwards : public UIPanel {
  public:
    engine::Ref<UIHintAwards> mHit;
    engine::Ref<UIVictory> mVictory;

    void Bind(const engine::ui::BindContext& context) override;
};

}  // namespace TavrelFrame::UI
