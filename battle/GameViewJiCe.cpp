#include "battle/GameViewJiCe.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace {

engine::ui::Text* ChildText(const engine::GameObject& root, std::string_view path) {
    engine::Transform* child = root.transform()->Find(path);
    return child ? child->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
}

}  // namespace

void GameViewJiCe::Awake() {
    if (!Text)
        Text = ChildText(*gameObject(), "Sprite/Text");
    if (!Round)
        Round = ChildText(*gameObject(), "Sprite/Round");
}

void GameViewJiCe::Init(const std::string& text, const std::shared_ptr<GameEngine::AdviserPlan>& plan) {
    if (Text)
        Text->text = text;
    if (Round && plan)
        Round->text = std::to_string(plan->RoundNum);
    AdviserPlan = plan;
    if (plan)
        plan->GameView = gameObject();
}
