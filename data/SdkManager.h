// The platform services (store login, real-name verification, analytics) as the rest of the game
// calls them. Not yet complete: the services themselves come later; until then `Init` only records
// the version and `DotEvent` does nothing, as it does whenever no services manager exists.
#pragma once

#include <string>
#include <string_view>

#include "framework/SingletonBehaviour.h"

// Analytics event names.
struct DotConst {
    static constexpr std::string_view Evn_SceneLauncher = "scene_luancher";
    static constexpr std::string_view Evn_SceneLogo = "scene_logo";
    static constexpr std::string_view Evn_SceneStart = "scene_start";
};

class SdkManager : public SingletonMono<SdkManager> {
  public:
    void Init(const std::string& version) { this->version = version; }
    // Sends a custom analytics event; nothing without a services manager.
    static void DotEvent(std::string_view eventName, std::string_view values = {}, bool isCustom = true);

    std::string version;
};

// Reports the build version to the services.
class SDKManager : public SingletonBehaviour<SDKManager> {};
