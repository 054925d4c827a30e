// The map cursor. Asking for a pointer cursor by name changes nothing: the game keeps the system's
// pointer.
#pragma once

#include <string_view>

class GameCursor {
  public:
    static void SetMouseCursor(std::string_view) {}
};
