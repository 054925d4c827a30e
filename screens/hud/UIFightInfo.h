// The three hover widgets of the battle HUD: the terrain panel of the cell under the cursor
// (UIMapInfo), the panel of the unit on it, kept current while shown (UIHeroHP), and the attack
// forecast of the selected unit against an enemy (UIFightInfo). The map cursor shows and hides them;
// the battle controller flashes the forecast for a second (ShowOnce), and a flash's hide leaves a newer
// forecast standing. Each shows and hides by activating its own object and hides itself when it is
// bound. Main thread only.
#pragma once

#include <string>

#include "engine/async/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutFile.h"

class GameActor;
struct TbMapCellData;

namespace TavrelFrame::UI {

class UIMapInfo : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::GameObject> objCellType, objAddValue1, objAddValue2, objAddValue3;
    engine::Ref<engine::ui::Text> txtCellType, txtAddValue1, txtAddValue2, txtAddValue3;

    // Rows "CellType", "AddValue1" (defence), "AddValue2" (evasion), "AddValue3" (cell), each with "Text".
    void Bind(const engine::ui::BindContext& context) override;
    void Show(const TbMapCellData& data, int x, int y);
    void Hide();
};

class UIHeroHP : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::ui::Image> imgFace, imgHP, imgIcon;
    engine::Ref<engine::ui::Text> txtName, txtLevel, txtExp, txtHP;

    void Bind(const engine::ui::BindContext& context) override;
    void ShowInfo(GameActor* actor);
    void OnHpChange(float hpRate);
    void Hide();
    GameActor* nowActor() const { return nowActor_.get(); }

  protected:
    void OnDestroy() override;

  private:
    void Unfollow();
    engine::Ref<GameActor> nowActor_;
    int listener_ = 0;
};

class UIFightInfo : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::ui::Text> TxtShangHai, TxtMingZhong, TxtBaoJi, TxtZhuiJi, TxtFanJi, TxtWuQi,
        TxtWuXing;

    void Bind(const engine::ui::BindContext& context) override;
    bool IsShowing() const;
    GameActor* NowTarget() const { return nowTarget_.get(); }
    void Show(GameActor* actor, GameActor* target);
    // Shows, then hides after keepTime real milliseconds unless another Show came in between.
    void ShowOnce(GameActor* actor, GameActor* target, int keepTime);
    void Hide();

  private:
    engine::Task<void> HideAfter(int shown, int keepTime);
    engine::Ref<GameActor> nowTarget_;
    int showCount_ = 0;
};

}  // namespace TavrelFrame::UI
