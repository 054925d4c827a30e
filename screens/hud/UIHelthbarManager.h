// The floating unit bars of the battle HUD: one bar per unit, its hit points as a green (our side and
// friends) or red (enemies) fill, its level on a plate of the side's colour, and for our units an experience
// line and a worn-weapon warning, for the others a shield coloured by attack power. The manager is a
// component of the HUD's tree and a singleton; the battle engine reaches it through IUIHelthbarManager
// (installed from game/) and drives it by unit object. Each bar follows its unit every frame. Main thread
// only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/Widgets.h"
#include "framework/GameTypes.h"
#include "framework/SingletonBehaviour.h"

namespace TavrelFrame::UI {

class UIHelthbar : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Image> Helth;
    engine::Ref<engine::ui::Slider> Exp;
    engine::Ref<engine::ui::Text> txtLevel;
    engine::Ref<engine::ui::Image> Weapon;
    engine::Ref<engine::ui::Image> Dun;
    // The plate under the level text, in the side's colour.
    engine::Ref<engine::ui::Image> levelPlate;

    engine::GameObject* bindObj() const { return bindObj_.get(); }
    bool Bound() const { return bound_; }

    void Init(engine::GameObject* obj, const std::string& img, int level, float hpRate);
    void SetHp(float hpRate);
    void SetExp(float expRate);
    void SetLevel(int level);
    void SetWeaponDurable(int value);
    void SetEnemyAttackPower(int value);
    void OnChangeCamp(const std::string& sprite, ActorGroupType camp);
    // The side's look that the fill sprite does not carry: the level plate's colour.
    void ShowCamp(ActorGroupType camp);

  protected:
    void Awake() override;
    void Update() override;

  private:
    engine::Ref<engine::GameObject> bindObj_;
    bool bound_ = false;
};

class UIHelthbarManager : public SingletonBehaviour<UIHelthbarManager>, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::GameObject> bar;
    std::string spriteGreen = "UI/Fight/hp_green";
    std::string spriteRed = "UI/Fight/hp_red";
    std::vector<engine::Ref<UIHelthbar>> uiHelthbars;

    // The template is the child "Bar", kept inactive.
    void Bind(const engine::ui::BindContext& context) override;

    const std::string& SpriteOf(ActorGroupType camp) const;
    UIHelthbar* Add(engine::GameObject* actorObj, ActorGroupType camp, int level, float hpRate);
    void Remove(engine::GameObject* bindObj);
    void Clear();
    void OnActorChangeCamp(engine::GameObject* actorObj, ActorGroupType camp);
    void Show();
    void Hide();
    UIHelthbar* Find(engine::GameObject* bindObj) const;

  protected:
    void Update() override;
};

namespace HudColors {
inline constexpr engine::ColorF White{1, 1, 1, 1};
inline constexpr engine::ColorF Yellow{1, 0.92f, 0.016f, 1};
inline constexpr engine::ColorF Red{1, 0, 0, 1};
// The level plate's colour by side: the hues of the side's selection ring, dark enough for the white
// level to read on it. Friends share our green fill, so the plate (and their shield) tells them
// apart from our own units.
inline constexpr engine::ColorF PlateOf(ActorGroupType camp) {
    switch (camp) {
        case ActorGroupType::Our:
            return {0.05f, 0.36f, 0.42f, 1};
        case ActorGroupType::Friend:
            return {0.10f, 0.40f, 0.12f, 1};
        case ActorGroupType::Enemy:
            return {0.50f, 0.10f, 0.08f, 1};
        default:
            return {0.11f, 0.14f, 0.19f, 1};
    }
}
}  // namespace HudColors

}  // namespace TavrelFrame::UI
