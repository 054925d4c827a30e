// What an input script's `cell X Y`, `ui "UI_Key/child/path"`, `waitui` and `waittext` lines point
// at, answered from the running game: the grid cell's land position through the main camera, the
// centre of a visible UI object's rectangle, whether that object shows on a running panel, and the
// text it shows. game/GameWiring.cpp sets the four on engine::ScriptedInput for the run.
// Points are frame pixels from the top left, as the script writes them. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace ScriptTargets {

// None when the grid has no such cell or no main camera shows it on screen.
std::optional<engine::Vector2> CellPoint(int x, int y);
// None when no active object carries the key's name, the path names no child, or the object or an
// object above it is hidden.
std::optional<engine::Vector2> UiPoint(std::string_view path);
// As UiPoint finds the object, and the panel it hangs under (the key's object) is shown: entered, or
// paused beneath another panel, and not exited.
bool UiShown(std::string_view path);
// The text of the object UiShown finds shown: its own text component's, or the first one below it.
std::optional<std::string> UiText(std::string_view path);

}  // namespace ScriptTargets
