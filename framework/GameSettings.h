// The player's settings for the whole run, kept in the preference store.
//
// The launcher calls Load() first thing; on the first run (no "Have" key) it chooses frame limit,
// quality and phone resolution from the hardware and saves them without applying anything. The
// settings screen reads the properties and calls the setters, which store the value, write it to the
// preference store and apply it to the engine. Enumerations are stored by member name under their
// full type name ("Game.Quality" = "High"); a stored name that is no member keeps the current value.
// Static state for the whole run; main thread only.
#pragma once

#include "engine/reflect/Describe.h"
#include "framework/Installable.h"
#include "framework/UserPrefs.h"

#include <functional>
#include <string>
#include <utility>

enum class FrameLimit { Free = 0, _30 = 1, _60 = 2 };
enum class PhoneResolution { _720P = 0, _1080P = 1 };
enum class Quality { Low = 0, Middle = 1, High = 2 };
enum class GameSpeed { One = 0, OnePointFive = 1, Two = 2 };

TAVREL_ENUM(FrameLimit, "Game.FrameLimit", Free, _30, _60)
TAVREL_ENUM(PhoneResolution, "Game.PhoneResolution", _720P, _1080P)
TAVREL_ENUM(Quality, "Game.Quality", Low, Middle, High)
TAVREL_ENUM(GameSpeed, "Game.GameSpeed", One, OnePointFive, Two)

// Told of every quality change: the battle camera, a layer above, switches its image effects. The
// default has no camera to tell and says so once.
class IQualityListener : public Installable<IQualityListener> {
  public:
    virtual ~IQualityListener() = default;
    static IQualityListener& Default();
    virtual void OnQualityChange(Quality quality) = 0;
};

class GameSettings {
  public:
    using Size = std::pair<int, int>;  // width, height

    // Typed preferences, not loaded until Load().
    static inline UserPrefs_Str LastRunVersion{"LastRunVersion", "0.0.0"};
    static inline UserPrefs_Float AudioMaster{"AudioMaster", 1.0f, false};
    static inline UserPrefs_Float AudioMusic{"AudioMusic", 1.0f, false};
    static inline UserPrefs_Float AudioSound{"AudioSound", 1.0f, false};

    static void Load();
    static void Save();
    // First-run choice from the hardware figures (engine::SystemInfo); sets the fields directly.
    static void AutoSetting();
    // Applies the game speed to the engine's time scale.
    static void UpdateSpeed();

    // Properties: the getter returns the value, the one-argument form is the setter.
    static FrameLimit frameLimit() { return _frameLimit; }
    static void frameLimit(FrameLimit value);
    static PhoneResolution phoneResolution() { return _phoneResolution; }
    static void phoneResolution(PhoneResolution value);
    static Size Resolution() { return _resolution; }
    static void Resolution(Size value);
    static bool FullScreen() { return _fullScreen; }
    static void FullScreen(bool value);
    static Quality quality() { return _quality; }
    static void quality(Quality value);
    static GameSpeed speed() { return _speed; }
    static void speed(GameSpeed value);
    static bool AddSpeedOnOtherRound() { return _addSpeedOnOtherRound; }
    static void AddSpeedOnOtherRound(bool value);
    static bool AutoChangeRound() { return _autoChangeRound; }
    static void AutoChangeRound(bool value);
    static bool AutoLookMainActor() { return _autoLookMainActor; }
    static void AutoLookMainActor(bool value);

    // Width of a screen of this size scaled to 720 lines, rounded down (exact integer arithmetic).
    static int WidthAt720(int width, int height);

    // The static initialiser's values, as at the start of a run; one of the hooks of
    // RunReset::ResetForNewRun.
    static void ResetForNewRun();

  private:
    static inline bool _haveSetting = false;
    static inline FrameLimit _frameLimit = FrameLimit::Free;
    static inline PhoneResolution _phoneResolution = PhoneResolution::_720P;
    static inline Size _resolution{0, 0};
    static inline bool _fullScreen = true;
    static inline Quality _quality = Quality::Middle;
    static inline GameSpeed _speed = GameSpeed::OnePointFive;
    static inline bool _addSpeedOnOtherRound = false;
    static inline bool _autoChangeRound = true;
    static inline bool _autoLookMainActor = true;
};
