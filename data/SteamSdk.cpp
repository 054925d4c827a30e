/*
 * Formats an achievement's API name, ACH_7 for id 7, and logs a line at start.
 */
#include "data/SteamSdk.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

std::string SteamAchievementData::GetAPIName() const {
    return fmt::format("ACH_{0}", id);
}

void SteamSDK::Start() {
    engine::Log::Info("SteamSDK....");
}
