// The scene keys, which are also the names of the resource groups. Addresses list their groups as one
// comma-separated text of these keys; Flag converts between keys and group bits.
#pragma once

#include <string_view>

#include "engine/reflect/Describe.h"
#include "framework/EnumAttributes.h"
#include "framework/EnumFlag.h"

class SceneEnum : public EnumSO {
  public:
    static constexpr std::string_view NONE = "None";
    static constexpr std::string_view LOGO = "Logo";
    static constexpr std::string_view START = "Start";
    static constexpr std::string_view HALL = "Hall";
    static constexpr std::string_view FIGHT = "Fight";
    static constexpr std::string_view END = "End";

    static EnumFlag Flag;
};

TAVREL_CONSTANTS(SceneEnum, (NONE, EnumConstAttribute(1)), (LOGO, EnumConstAttribute(2)),
                 (START, EnumConstAttribute(4)), (HALL, EnumConstAttribute(8)),
                 (FIGHT, EnumConstAttribute(16)), (END, EnumConstAttribute(32)))
