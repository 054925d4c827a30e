/*
 * Restores, applies and stores the player's settings. Load either passes stored values on, mostly
 * through the setters so that the engine follows, or on a first run picks values with AutoSetting
 * and saves them. A setter updates the static field, writes its preference and then calls the
 * engine; quality also drives the frame limit and the shader detail, and tells the installed
 * listener last.
 */
#include "framework/GameSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "framework/RunReset.h"

#include <fmt/format.h>

#include <cstdint>

using engine::PlayerPrefs;
using engine::reflect::DescribeEnum;
using engine::reflect::EnumName;
using engine::reflect::EnumParse;

namespace {

// The key is the type's name, so each enumeration type has room for one setting. Renaming a member
// makes a stored choice unreadable, while renumbering does not.
template <class E>
void WriteEnum(E value) {
    PlayerPrefs::SetString(DescribeEnum<E>::FullName, EnumName(value));
}

// A name that is no member (an older build's, or a hand edit) must not take the game down.
template <class E>
E ReadEnum(E current) {
    const std::string_view key = DescribeEnum<E>::FullName;
    // A missing key yields the current value's own name, which parses back to that value, so only
    // a bad stored name reaches the warning.
    std::string name = PlayerPrefs::GetString(key, EnumName(current));
    if (auto value = EnumParse<E>(name))
        return *value;
    engine::Log::Warning(
        fmt::format("Setting {} has unknown value \"{}\"; keeping {}", key, name, EnumName(current)));
    return current;
}

void WriteSwitch(std::string_view key, bool on) {
    PlayerPrefs::SetInt(key, on ? 1 : 0);
}

}  // namespace

void GameSettings::Load() {
    _fullScreen = engine::Screen::fullScreen();
    // Taken from the engine, because phoneResolution scales from this size.
    _resolution = {engine::Screen::width(), engine::Screen::height()};
    LastRunVersion.Load();
    AudioMaster.Load();
    AudioMusic.Load();
    AudioSound.Load();
    _haveSetting = PlayerPrefs::GetInt("Have", 0) > 0;
    if (!_haveSetting) {
        AutoSetting();
        Save();
        return;
    }
    frameLimit(ReadEnum(_frameLimit));
    // Assigned to the field and not through the setter, so loading does not resize the screen.
    _phoneResolution = ReadEnum(_phoneResolution);
    quality(ReadEnum(_quality));
    speed(ReadEnum(_speed));
    // A missing key reads as 1, so these three switches come up on.
    _addSpeedOnOtherRound = PlayerPrefs::GetInt("AddSpeedOnOtherRound", 1) > 0;
    _autoChangeRound = PlayerPrefs::GetInt("AutoChangeRound", 1) > 0;
    _autoLookMainActor = PlayerPrefs::GetInt("AutoLookMainActor", 1) > 0;
}

void GameSettings::Save() {
    // This mark makes the next Load restore the stored values instead of choosing them again.
    PlayerPrefs::SetInt("Have", 1);
    WriteEnum(_frameLimit);
    WriteEnum(_phoneResolution);
    WriteEnum(_quality);
    LastRunVersion.Save();
    AudioMaster.Save();
    AudioMusic.Save();
    AudioSound.Save();
    PlayerPrefs::Save();
}

void GameSettings::AutoSetting() {
    const engine::HardwareInfo hw = engine::SystemInfo::Read();
    _phoneResolution = PhoneResolution::_720P;
    // Tiers are tested from the strongest down and the first match wins. Eight processors with
    // memory 8000 and graphics memory 3000 miss the first tier and get High at 30 from the second.
    // Exactly four processors go to the last branch, whatever the memory.
    if (hw.processorCount > 4) {
        if (hw.systemMemorySize >= 8000 && hw.graphicsMemorySize >= 4000) {
            _frameLimit = FrameLimit::_60;
            _quality = Quality::High;
            _phoneResolution = PhoneResolution::_1080P;
        } else if (hw.systemMemorySize >= 6000 && hw.graphicsMemorySize >= 2000) {
            _frameLimit = FrameLimit::_30;
            _quality = Quality::High;
        } else if (hw.systemMemorySize >= 6000) {
            _frameLimit = FrameLimit::_30;
            _quality = Quality::Middle;
        } else {
            _frameLimit = FrameLimit::_30;
            _quality = Quality::Low;
        }
    } else {
        _frameLimit = FrameLimit::_30;
        _quality = Quality::Low;
    }
    engine::Log::Info("AutoSetting");
}

void GameSettings::UpdateSpeed() {
    float scale = 1.0f;
    if (_speed == GameSpeed::Two) {
        scale = 2.0f;
    } else if (_speed == GameSpeed::OnePointFive) {
        scale = 1.5f;
    }
    engine::Time::setTimeScale(scale);
}

void GameSettings::frameLimit(FrameLimit value) {
    if (value == _frameLimit)
        return;
    _frameLimit = value;
    WriteEnum(value);
    // The rate the player chose; Free leaves it to the platform.
    int fps = -1;
    if (value == FrameLimit::_30) {
        fps = 30;
    } else if (value == FrameLimit::_60) {
        fps = 60;
    }
    engine::Application::setTargetFrameRate(fps);
}

void GameSettings::phoneResolution(PhoneResolution value) {
    if (value == _phoneResolution)
        return;
    _phoneResolution = value;
    WriteEnum(value);
    // _resolution keeps the full size and is not changed here, so going back to _1080P can restore
    // it. From 1920x1080, _720P sets 1280x720; a screen of 720 lines or fewer is never scaled up.
    const auto [width, height] = _resolution;
    if (value == PhoneResolution::_1080P || height <= 720) {
        engine::Screen::SetResolution(width, height, true);
    } else {
        engine::Screen::SetResolution(WidthAt720(width, height), 720, true);
    }
}

void GameSettings::Resolution(Size value) {
    if (value == _resolution)
        return;
    _resolution = value;
    // Passes the engine's present window mode, so a change of size does not alter it.
    engine::Screen::SetResolution(value.first, value.second, engine::Screen::fullScreen());
    PlayerPrefs::SetString("Resolution", fmt::format("{0}x{1}", value.first, value.second));
    engine::Log::Warning(fmt::format("({0}, {1})", value.first, value.second));
}

void GameSettings::FullScreen(bool value) {
    _fullScreen = value;
    engine::Screen::SetFullScreen(value);
    WriteSwitch("FullScreen", value);
}

// Has no equality test, unlike frameLimit: Load may pass the value the field already holds, such
// as Middle, and the engine must still receive it. The frame limit is replaced as well, so _60
// followed by Middle ends at _30.
void GameSettings::quality(Quality value) {
    _quality = value;
    WriteEnum(value);
    // The member's number is the engine's level index, so the two orders must agree.
    engine::QualitySettings::SetQualityLevel(static_cast<int>(value));
    switch (value) {
        case Quality::Low:
            frameLimit(FrameLimit::_30);
            engine::Shader::setGlobalMaximumLOD(1000);
            break;
        case Quality::Middle:
            frameLimit(FrameLimit::_30);
            engine::Shader::setGlobalMaximumLOD(2000);
            break;
        case Quality::High:
            frameLimit(FrameLimit::_60);
            engine::Shader::setGlobalMaximumLOD(3000);
            break;
    }
    // Comes last, so a listener that reads the settings finds the new quality and frame limit in
    // place.
    IQualityListener::Get().OnQualityChange(value);
}

void GameSettings::speed(GameSpeed value) {
    if (value == _speed)
        return;
    _speed = value;
    WriteEnum(value);
    UpdateSpeed();
}

void GameSettings::AddSpeedOnOtherRound(bool value) {
    _addSpeedOnOtherRound = value;
    WriteSwitch("AddSpeedOnOtherRound", value);
}

void GameSettings::AutoChangeRound(bool value) {
    _autoChangeRound = value;
    WriteSwitch("AutoChangeRound", value);
}

void GameSettings::AutoLookMainActor(bool value) {
    _autoLookMainActor = value;
    WriteSwitch("AutoLookMainActor", value);
}

int GameSettings::WidthAt720(int width, int height) {
    if (height <= 0)
        return width;
    // The product is taken in 64 bits because width * 720 overflows an int above about 2.98
    // million. 1366x768 gives 983520 / 768 = 1280.625, cut to 1280. A height of zero or less has
    // returned the width unchanged, which avoids dividing by zero.
    return static_cast<int>(static_cast<std::int64_t>(width) * 720 / height);
}

// Assigns the fields directly, so neither the engine nor the stored enumerations and switches are
// touched. The values repeat the initialisers in the class; change both together.
void GameSettings::ResetForNewRun() {
    _haveSetting = false;
    _frameLimit = FrameLimit::Free;
    _phoneResolution = PhoneResolution::_720P;
    _resolution = {0, 0};
    _fullScreen = true;
    _quality = Quality::Middle;
    _speed = GameSpeed::OnePointFive;
    _addSpeedOnOtherRound = false;
    _autoChangeRound = true;
    _autoLookMainActor = true;
    LastRunVersion = UserPrefs_Str("LastRunVersion", "0.0.0");
    AudioMaster = UserPrefs_Float("AudioMaster", 1.0f, false);
    AudioMusic = UserPrefs_Float("AudioMusic", 1.0f, false);
    AudioSound = UserPrefs_Float("AudioSound", 1.0f, false);
}

namespace {
// Registers the reset hook as a side effect of initialising the constant.
[[maybe_unused]] const bool kResetRegistered = RunReset::Add(&GameSettings::ResetForNewRun);
}  // namespace

namespace {

// Settings changed without the battle camera (the title menu's settings, the settings' own tests).
class NoCamera final : public IQualityListener {
  public:
    void OnQualityChange(Quality) override { NoteDefault("IQualityListener", "no camera to switch"); }
};

}  // namespace

IQualityListener& IQualityListener::Default() {
    static NoCamera none;
    return none;
}
