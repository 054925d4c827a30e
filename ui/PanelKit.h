// What every panel does with its own tree once it is built: take a part by its child path, set a
// text, show or hide an object, tell the player something in a toast. A lookup that finds nothing
// logs one warning naming the panel and the path (the same line a layout's `Bind` writes), so a
// renamed child in a layout file shows up in the log instead of as a silently blank field; a part
// that may be absent by design is taken through the `Optional` forms, which stay silent. Every setter
// skips a null target. Main thread only; the pointers are for the current call (hold an
// `engine::Ref` across a wait).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/TypeName.h"
#include "engine/ui/Graphic.h"

namespace PanelKit {

// ---- lookups under a root object ----
// The panel (the nearest object carrying a UIPanel, else the top of the tree) and the root's path
// below it: the name the warnings of the lookups under `root` carry.
std::string Where(const engine::GameObject& root);
// The warning of a child that lacks the component wanted of it.
void NoComponent(const engine::GameObject& root, std::string_view type, std::string_view path,
                 std::string_view field);

// The object at the slash-separated path under root (root itself for ""); null, with one warning,
// when there is none. A null root gives null without a line: whoever lost it has said so. `field`,
// when given, names what the part was wanted for in the warning.
engine::GameObject* Object(engine::GameObject* root, std::string_view path, std::string_view field = {});
// The T on that object; null, with one warning, when the child or its T is missing.
template <class T>
T* Get(engine::GameObject* root, std::string_view path, std::string_view field = {}) {
    engine::GameObject* go = Object(root, path, field);
    T* part = go ? go->GetComponent<T>() : nullptr;
    if (go && !part)
        NoComponent(*root, engine::ShortTypeName<T>(), path, field);
    return part;
}

// The same for a part a layout may leave out: null without a line.
engine::GameObject* OptionalObject(engine::GameObject* root, std::string_view path);
template <class T>
T* Optional(engine::GameObject* root, std::string_view path) {
    engine::GameObject* go = OptionalObject(root, path);
    return go ? go->GetComponent<T>() : nullptr;
}

// ---- setters that skip a missing target ----
void SetText(engine::ui::Text* text, std::string value);
void SetActive(engine::GameObject* go, bool active);
// The component's object.
void SetActive(engine::Component* part, bool active);

// ---- notices ----
// A toast of the toast strip when it is open, and always the log line "Toast: " + text, so what the
// player is told is never lost and a scripted run can wait for any toast.
void Toast(const std::string& text);

}  // namespace PanelKit
