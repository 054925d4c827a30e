// Names of folders, suffixes and the namespace that the content tools file their generated assets under.
#pragma once

#include <string_view>

class TFolder {
  public:
    static constexpr std::string_view Setting_Enum = "Game/Setting/Enums";
    static constexpr std::string_view Setting_Enum_Editor = "Game/Setting/Enums/Editor";
    static constexpr std::string_view Setting_Enum_Auto = "Game/Setting/Enums/Auto";
    static constexpr std::string_view Setting_Store = "Game/Setting/Stores";
    static constexpr std::string_view Setting_Store_Auto = "Game/Setting/Stores/Auto";
};

class TSpace {
  public:
    static constexpr std::string_view TavrelFrame = "TavrelFrame";
};

class TSuffix {
  public:
    static constexpr std::string_view Txt = ".txt";
    static constexpr std::string_view Asset = ".asset";
    static constexpr std::string_view CS = ".cs";
};
