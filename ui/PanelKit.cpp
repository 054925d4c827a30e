/*
 * Small helpers for finding a panel's objects, changing them and showing messages. The setters
 * ignore a null target, so a lookup result can be passed straight in. OptionalObject misses
 * silently, while Object repeats a failed lookup through BindContext to get the warning.
 */
#include "ui/PanelKit.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutFile.h"
#include "framework/UIPanel.h"
#include "ui/UIMsgTips.h"

namespace PanelKit {

std::string Where(const engine::GameObject& root) {
    std::string where = root.name();
    // Climbs until an object with a UIPanel has been added or the parents run out: Icon in Row in
    // panel Bag gives "Bag/Row/Icon". A root that is itself the panel gives just its own name.
    for (engine::Transform* t = root.transform(); !t->gameObject()->GetComponent<UIPanel>();) {
        t = t->parent();
        if (!t)
            break;
        where = t->gameObject()->name() + "/" + where;
    }
    return where;
}

void NoComponent(const engine::GameObject& root, std::string_view type, std::string_view path,
                 std::string_view field) {
    engine::Log::Warning(
        fmt::format("{}: no {} on {}{}{}", Where(root), type, path, field.empty() ? "" : " for ", field));
}

engine::GameObject* Object(engine::GameObject* root, std::string_view path, std::string_view field) {
    if (engine::GameObject* found = OptionalObject(root, path))
        return found;
    // The panel's name is made only for the warning: rows look up their parts by the dozen.
    return root ? engine::ui::BindContext(Where(*root), root).Child(path, field) : nullptr;
}

engine::GameObject* OptionalObject(engine::GameObject* root, std::string_view path) {
    if (!root)
        return nullptr;
    // An empty path means the root itself.
    if (path.empty())
        return root;
    engine::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

void SetText(engine::ui::Text* text, std::string value) {
    if (text)
        text->text = std::move(value);
}

void SetActive(engine::GameObject* go, bool active) {
    if (go)
        go->SetActive(active);
}

void SetActive(engine::Component* part, bool active) {
    if (part)
        part->gameObject()->SetActive(active);
}

void Toast(const std::string& text) {
    // Logged first, so the message leaves a trace even when no UIMsgTips exists to show it.
    engine::Log::Info("Toast: " + text);
    if (UIMsgTips* tips = UIMsgTips::Instance())
        tips->AddMsg(text);
}

}  // namespace PanelKit
