// The widget kit's layout types, and the developer tool `uikit` that shows every kit widget at work
// on the sample tables: a list of our heroes, a tabbed list of the items (class tabs by category,
// type tabs 可买 / 不可买), an editor canvas with a few nodes (dragged with the right button), a
// property sheet with one row of each kind on two pages, the input, list and tabbed-list dialogs and
// the context menu. Every callback logs one line "[uikit] …"; the tool writes nothing anywhere. The
// tool's program (app/tools/uikit.cpp) and its tests call Run. Needs the game tables
// (GameGloble::LoadTable). Main thread only.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "ui/commonui/PropertiesWindow.h"

// The two pages of the tool's property sheet: extensions with no behaviour of their own.
class UIKitNodePage : public CommonUI::PropertiesWindowEx {};
class UIKitGroundPage : public CommonUI::PropertiesWindowEx {};

class CommonUIKit {
  public:
    // The kit's components by their layout names; runs once.
    static void RegisterLayoutTypes();

    struct Options {
        bool headless = false;
        bool software = false;
        std::string input;       // input script; empty: none
        std::string screenshot;  // PNG of the last frame; empty: none
        int frames = -1;         // -1: a window runs until closed or Esc; headless, one frame
    };
    // The tool: the content root must be set. Headless with an input script, frames run until the
    // script presses Esc (at most a minute of frames). The App's exit code; 1 when the layout or
    // the backend does not start.
    static int Run(const Options& options);

    // Builds "ui/dev/CommonUIKit.xml" under a new canvas and fills it from the tables; null (logged)
    // when the layout does not load. Script `ui` paths resolve under its root ("CommonUIKit/...").
    static engine::GameObject* Show();
};
