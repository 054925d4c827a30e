// The short notices of the title screens ("存档失败！" ...).
// not yet complete: the toasts panel comes with the toolkit's widgets; until then a notice is one
// log line, so nothing the player is told is lost.
#pragma once

#include <string>

class TitleToast {
  public:
    static void Show(const std::string& message);
};
