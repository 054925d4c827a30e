/*
 * Fills a plan marker's texts and links the marker and its plan in both directions.
 */
#include "battle/GameViewJiCe.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "ui/PanelKit.h"

void GameViewJiCe::Awake() {
    if (!Text)
        Text = PanelKit::Get<engine::ui::Text>(gameObject(), "Sprite/Text");
    if (!Round)
        Round = PanelKit::Get<engine::ui::Text>(gameObject(), "Sprite/Round");
}

void GameViewJiCe::Init(const std::string& text, const std::shared_ptr<GameEngine::AdviserPlan>& plan) {
    if (Text)
        Text->text = text;
    // A null plan leaves the round text unchanged but still replaces the remembered plan.
    if (Round && plan)
        Round->text = std::to_string(plan->RoundNum);
    AdviserPlan = plan;
    if (plan)
        plan->GameView = gameObject();
}
