// The standard sounds by meaning: the seven interface one-shots (AudioGloble), the marching sound of
// an arm class (AudioConfig), and the further sound keys battle code plays directly (AudioName).
// Every shortcut is a fire-and-forget one-shot through the audio system (Game::Audio()); without one
// nothing plays. Main thread only; no state.
#pragma once

#include <string>
#include <string_view>

#include "framework/GameTypes.h"

struct AudioName {
    static constexpr std::string_view AudioGuangBiao = "UI-GuangBiao";
    static constexpr std::string_view AudioRunQB = "Run_QiBing";
    static constexpr std::string_view AudioRunBB = "Run_BuBing";
    static constexpr std::string_view AudioRunTSC = "Run_TouShiChe";
    static constexpr std::string_view AudioRunZJB = "Run_ZhongJiaBing";
    static constexpr std::string_view AudioShuBiaoDianJi = "UI-ShuBiaoDianJi";
    static constexpr std::string_view AudioUIWrong = "UI-Wrong";
    static constexpr std::string_view AudioChiYao = "Effect_ChiYao";
};

class AudioGloble {
  public:
    static void PlayGold();
    static void PlayViewClose();
    static void PlayBtnEnter();
    static void PlayBtnClick();
    static void PlayWeaponRepair();
    static void PlayWeaponReplace();
    static void PlayBtnAddOrDel();
};

class AudioConfig {
  public:
    // The looping sound of a walking unit of the arm class; empty for any other value.
    static std::string GetRunAudioNameByActorType(ActorArmClass armClass);
};
