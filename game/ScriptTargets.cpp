/*
 * Turns the names and cells of an input script into points and answers about the running game.
 * Nothing is cached: every question looks the objects up again, so the answer follows panels that
 * open, move or close. The UI questions build on each other, UiText on UiShown and all of them on
 * UiTarget.
 */
#include "game/ScriptTargets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/UIPanel.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace ScriptTargets {

std::optional<engine::Vector2> CellPoint(int x, int y) {
    const GamePos cell{x, y};
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !MapNodeManager::GetNode(cell))
        return std::nullopt;
    // A depth of zero or less means the point lies behind the camera, where x and y would mislead.
    const engine::Vector3 p = camera->WorldToScreenPoint(MapItemManager::GetLandPos(cell));
    const float height = static_cast<float>(camera->pixelHeight());
    if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= static_cast<float>(camera->pixelWidth()) || p.y >= height)
        return std::nullopt;
    // Screen points count from the bottom, script points from the top: at a height of 720, y 700
    // becomes 20.
    return engine::Vector2{p.x, height - p.y};
}

namespace {

// The active object at the path (panel key, then child path); null when there is none.
engine::GameObject* UiTarget(std::string_view path, engine::GameObject** panelOut = nullptr) {
    // "UI_Key/a/b" gives the object "UI_Key" and the child path "a/b"; without a slash the whole
    // text is the key and the panel itself is the target.
    const std::size_t slash = path.find('/');
    engine::GameObject* panel = engine::GameObject::Find(path.substr(0, slash));
    if (!panel)
        return nullptr;
    engine::GameObject* target = panel;
    if (slash != std::string_view::npos) {
        engine::Transform* child = panel->transform()->Find(path.substr(slash + 1));
        target = child ? child->gameObject() : nullptr;
    }
    // Set even if the child is missing or hidden, so only the return value tells whether the
    // target was found.
    if (panelOut)
        *panelOut = panel;
    return target && target->activeInHierarchy() ? target : nullptr;
}

}  // namespace

std::optional<engine::Vector2> UiPoint(std::string_view path) {
    engine::GameObject* target = UiTarget(path);
    if (!target)
        return std::nullopt;
    auto* rect = target->GetComponent<engine::ui::RectTransform>();
    if (!rect)
        return std::nullopt;
    const engine::ui::Rect r = rect->worldRect();
    const engine::Vector2 centre = engine::ui::CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    return engine::Vector2{centre.x, static_cast<float>(engine::Screen::height()) - centre.y};
}

bool UiShown(std::string_view path) {
    engine::GameObject* panel = nullptr;
    engine::GameObject* target = UiTarget(path, &panel);
    if (!target || !target->GetComponent<engine::ui::RectTransform>())
        return false;
    // Entered, or paused beneath another panel but still drawn; an exited panel is transparent.
    const UIPanel* shown = panel->GetComponent<UIPanel>();
    return shown && shown->Alpha() > 0;
}

std::optional<std::string> UiText(std::string_view path) {
    if (!UiShown(path))
        return std::nullopt;
    engine::GameObject* target = UiTarget(path);
    auto* text = target ? target->GetComponentInChildren<engine::ui::Text>() : nullptr;
    if (!text)
        return std::nullopt;
    // An empty text comes back as an empty string, distinct from none.
    return text->text;
}

}  // namespace ScriptTargets
