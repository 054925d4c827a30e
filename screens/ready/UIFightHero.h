// The hero sortie screen (key "UI_FightHero") of the ready phase: every hero of the current record who
// has not left the army, one entry each ("Hero_" + index, copies of the first entry), marked as in the
// sortie or forced to fight; the selected hero's numbers; the count against the level's limit; a
// toggle in or out of the sortie roster of the battle engine, the hero details and the medicines.
// Refusals are toasts and change nothing. The pooled panel keeps its entries; every entry rebuilds
// the list and selects the first. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/MathTypes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"

class ActorData;

namespace TavrelFrame::UI {

enum class GoToFightType { Idle = 0, Fight = 1, Must = 2 };

class HeroItem {
  public:
    HeroItem(int index, engine::GameObject* obj);

    engine::Ref<engine::GameObject> obj;
    int index = 0;
    std::shared_ptr<ActorData> data;
    engine::Ref<engine::GameObject> objSelect;
    engine::Ref<engine::GameObject> objKeep;
    engine::Ref<engine::ui::Image> imageHead;
    engine::Ref<engine::ui::Button> btnClick;
    engine::Ref<engine::GameObject> objFight;
    engine::Ref<engine::ui::Text> textName;
    engine::Ref<engine::ui::Image> ImageProperty;

    void SetFight(GoToFightType type);
    void SetData(std::shared_ptr<ActorData> actor, GoToFightType type);
    void SetActive(bool active);
    void SetSelect(bool selected);
    void SetListener(std::function<void()> callback);
};

class UIFightHero : public UIPanel {
  public:
    engine::Ref<engine::ui::Button> btnBack;
    engine::Ref<engine::ui::Button> btnFight;
    engine::Ref<engine::ui::Button> btnLook;
    engine::Ref<engine::ui::Button> btnProp;
    engine::Ref<engine::ui::Text> textFight;
    engine::Ref<engine::ui::ScrollRect> scrollRectHero;
    engine::Ref<engine::ui::RectTransform> rectTranArrow;
    engine::Ref<engine::GameObject> heroTemplate;
    engine::Ref<engine::ui::Text> textName, textType, textLevel, textExp, textHP, textPower, textMove;
    engine::Ref<engine::ui::Image> barExp, barHP, barPower, barMove;
    engine::Ref<engine::ui::Text> textPeople;

    std::vector<std::shared_ptr<ActorData>> ActorList;
    std::vector<std::shared_ptr<HeroItem>> heroList;
    HeroItem* nowSelected = nullptr;
    engine::Vector3 vectorEnd{0, 0, 180};

    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void OnSelectHeroBtnClick(HeroItem* item);
    void OnFightClick();
    engine::Task<void> OnLookClick();
    engine::Task<void> OnPropClick();
    void OnScrollRectChanged(engine::Vector2 position);

  private:
    void RebuildList();
    void UpdatePeople();
    void SetCaption(bool inSortie);
};

}  // namespace TavrelFrame::UI
