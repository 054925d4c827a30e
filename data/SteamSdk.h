// The desktop store's stubs: a channel without modules (SDK::Steam::SteamSdk), the achievement
// service SteamSDK and its records. Nothing in the game creates the channel or the service; the
// achievement unlock calls SteamSDK::UnlockAchievement when an instance exists, and it does nothing.
// Main thread only.
#pragma once

#include <map>
#include <string>

#include "data/SdkChannel.h"
#include "framework/SingletonBehaviour.h"

namespace SDK::Steam {

class SteamSdk : public SdkChannel {
  public:
    std::string FullName() const override { return "SDK.Steam.SteamSdk"; }
};

}  // namespace SDK::Steam

class SteamAchievementData {
  public:
    explicit SteamAchievementData(int id) : id(id) {}

    int id = 0;
    std::string name;
    std::string des;
    bool achieved = false;

    // "ACH_" + the id.
    std::string GetAPIName() const;
};

class SteamStatistics {};

class SteamSDK : public SingletonMono<SteamSDK> {
  public:
    std::map<int, SteamAchievementData> allAchievementDatas;
    bool m_bRequestedStats = false;
    bool m_bStatsValid = false;

    void Init() {}
    void UnlockAchievement(int) {}

  protected:
    // Logs "SteamSDK....".
    void Start() override;
};
