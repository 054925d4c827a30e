// The start menu (login, start, exit).
// not yet complete: its buttons and screens come with the title menu; this is the panel the scene
// switch opens for "Start". Main thread only.
#pragma once

#include "framework/UIPanel.h"

class UIStart : public UIPanel {};
