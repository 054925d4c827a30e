// The short notices of the title screens ("存档失败！" ...): a toast of the toasts panel when it is
// open, and always one log line, so nothing the player is told is lost.
#pragma once

#include <string>

class TitleToast {
  public:
    static void Show(const std::string& message);
};
