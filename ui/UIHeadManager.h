// The one portrait and element-icon lookup of the UI: a hero id or a portrait icon name becomes the
// sprite key of its portrait in one of three sizes, and a five-element value the key of its icon.
// The dialogue views, the hero and battle screens, the collection screen and the story files call
// it. The pictures are generated on first use and registered with the UI's sprites under folder +
// name ("UI/HeroHead/Middle/Icon_Hero_1_1"): a portrait is a bust on the hero's colour with the
// surname written large; "Unknow" is grey with "?"; the icons are discs with 金 木 水 火 土. A name
// without a hero row gets the "Unknow" picture and one log line. An empty key stands for no
// sprite. Main thread only.
#pragma once

#include <string>

#include "units/ActorTypes.h"

enum class HeadSize { Big = 0, Middle = 1, Small = 2 };

class UIHeadManager {
  public:
    static constexpr const char* UnknowHead = "Unknow";

    // False, leaving both outputs as they were, for a hero id without a row.
    static bool GetHead(int heroId, HeadSize size, std::string& headImg, std::string& Name);
    // The portrait's sprite key; empty for a size outside the three.
    static std::string GetHead(const std::string& iconName, HeadSize size);
    // The element icon's sprite key; empty for None and values outside the five.
    static std::string GetWuXing(ActorATR wx);

    // The folder and file name of a portrait.
    static const char* Folder(HeadSize size);
    static std::string FileName(const std::string& iconName, HeadSize size);
    // Pixel size of a portrait picture.
    static int PictureWidth(HeadSize size);
    static int PictureHeight(HeadSize size);
};
