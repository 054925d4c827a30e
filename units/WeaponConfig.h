// WeaponConfig: the weapon rules configuration asset. Weapons clamp their experience and level to
// its ranges; the weapon workshop reads its strengthening prices and per-strengthening maxima.
//
// A configuration asset (ScriptableSingleton): Instance() reads the data file "WeaponConfig.json" under
// the content's config folder through the type description (framework/ConfigAsset.h) on first use and
// keeps the object for the run; a field the file leaves out or gets wrong stays 0 (the constructor
// sets none), and without a usable file it warns once and keeps the defaults. Main thread only.
#pragma once

#include "engine/reflect/Describe.h"
#include "framework/ScriptableSingleton.h"

class WeaponConfig : public ScriptableSingleton<WeaponConfig> {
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
};

TAVREL_DESCRIBE(WeaponConfig, "Game.WeaponConfig", intensifyWLPrice, intensifyMZPrice, intensifyBJPrice,
                intensifyDurabilityPrice, intensifyWLMaxPerLevel, intensifyMZMaxPerLevel,
                intensifyBJMaxPerLevel, intensifyDurabilityMaxPerLevel, EXPMin, EXPMax, levelMin, levelMax)
