// Registers the panels of ui/ with the toolkit and the panel system: their layout type names, the UI
// keys of the panels the key class cannot name (message box, toasts), and the fade overlay's
// animator controller. The launcher calls it before the systems run; tests call it too.
#pragma once

namespace UiContent {
void Register();
}  // namespace UiContent
