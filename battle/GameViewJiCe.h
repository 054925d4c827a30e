// GameViewJiCe: the plan marker's component on the template "JiCe": a text with the plot's name, a
// text with the round the plan fires in, and the plan it shows. Planning and the resume create the
// marker and call Init; the marker is the plan's GameView from then on and is destroyed with the plan.
// Texts left unset by the template are taken from the children "Sprite/Text" and "Sprite/Round" when
// the component is created. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "battle/GameEngine.h"
#include "engine/core/Component.h"

namespace engine::ui {
class Text;
}

class GameViewJiCe : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Text> Text;
    engine::Ref<engine::ui::Text> Round;
    std::shared_ptr<GameEngine::AdviserPlan> AdviserPlan;

    // Shows the text and the plan's round, remembers the plan and makes this object its GameView.
    void Init(const std::string& text, const std::shared_ptr<GameEngine::AdviserPlan>& plan);

  protected:
    void Awake() override;
};
