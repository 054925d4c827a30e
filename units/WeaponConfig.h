// WeaponConfig: the weapon rules configuration asset. Weapons clamp their experience and level to
// its ranges; the weapon workshop reads its strengthening prices and per-strengthening maxima.
//
// The values live in the data file "WeaponConfig.json" under the content's config folder; a field the
// file leaves out stays 0 (the constructor sets none). Instance() loads the file on first use and
// keeps the object for the run; without a usable file it warns once and keeps the defaults.
// not yet complete: becomes a ScriptableSingleton<WeaponConfig> when that base lands; until then it
// loads its file itself. Main thread only.
#pragma once

#include <string_view>

#include "engine/reflect/Describe.h"

class WeaponConfig {
  public:
    int intensifyWLPrice = 0;
    int intensifyMZPrice = 0;
    int intensifyBJPrice = 0;
    int intensifyDurabilityPrice = 0;
    int intensifyWLMaxPerLevel = 0;
    int intensifyMZMaxPerLevel = 0;
    int intensifyBJMaxPerLevel = 0;
    int intensifyDurabilityMaxPerLevel = 0;
    int EXPMin = 0;
    int EXPMax = 0;
    int levelMin = 0;
    int levelMax = 0;

    static WeaponConfig& Instance();

    // The asset's values from JSON text; false (and this object unchanged) when the text is not a
    // JSON object or a present field is not an integer.
    bool LoadFromJson(std::string_view text);
};

TAVREL_DESCRIBE(WeaponConfig, "Game.WeaponConfig", intensifyWLPrice, intensifyMZPrice, intensifyBJPrice,
                intensifyDurabilityPrice, intensifyWLMaxPerLevel, intensifyMZMaxPerLevel,
                intensifyBJMaxPerLevel, intensifyDurabilityMaxPerLevel, EXPMin, EXPMax, levelMin, levelMax)
