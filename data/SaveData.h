// A placeholder save type that nothing uses: it has no fields, so its text form is an empty JSON
// object and reading one changes nothing.
#pragma once

#include <string>
#include <string_view>

#include "engine/reflect/Describe.h"

class SaveData {
  public:
    std::string ToJson() const { return "{}"; }
    void FromJson(std::string_view json) { (void)json; }
};
TAVREL_DESCRIBE(SaveData, "Game.SaveData")
