/*
 * Passes each notice a store channel receives to its modules, and creates the player's local id.
 * AddModule ties a module to its channel, which lets the module log under the channel's name
 * through PrintLog.
 */
#include "data/SdkChannel.h"

#include <random>

#include <fmt/format.h>

#include "data/SdkManager.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"

namespace SDK {

void SdkUserInfo::Load() {
    LocalUserId = engine::PlayerPrefs::GetString("LocalUserId", "");
    if (!LocalUserId.empty())
        return;
    std::random_device device;
    std::string id;
    // Each draw is padded to eight digits, so 0x2a becomes "0000002a"; without the padding the
    // id's length would vary.
    for (int i = 0; i < 4; ++i)
        id += fmt::format("{:08x}", static_cast<std::uint32_t>(device()));
    LocalUserId = id;
    engine::PlayerPrefs::SetString("LocalUserId", LocalUserId);
}

void SdkModule_Base::PrintLog(std::string_view log, bool isError) const {
    // A module that has not been added to a channel yet logs nothing.
    if (OwnerChannel)
        OwnerChannel->PrintLog(log, isError);
}

void SdkChannel::Init(const std::string& appVersion) {
    PrintLog("Init Version:" + appVersion);
    for (const auto& module : _modules)
        module->Init(appVersion);
}

void SdkChannel::OnLogin(const std::string& userId) {
    PrintLog("OnLogin:" + userId);
    for (const auto& module : _modules)
        module->OnLogin(userId);
}

void SdkChannel::OnLogout() {
    PrintLog("OnLogout");
    for (const auto& module : _modules)
        module->OnLogout();
}

void SdkChannel::OnPause(bool pause) {
    PrintLog(fmt::format("OnPause:{}", pause ? "True" : "False"));
    for (const auto& module : _modules)
        module->OnPause(pause);
}

SdkModule_Base* SdkChannel::operator[](std::size_t index) const {
    return index < _modules.size() ? _modules[index].get() : nullptr;
}

void SdkChannel::AddModule(std::unique_ptr<SdkModule_Base> module) {
    // The module must not be null, as it is written to before it is stored. The back pointer is
    // plain because the channel owns the module from here on.
    module->OwnerChannel = this;
    _modules.push_back(std::move(module));
}

void SdkChannel::PrintLog(std::string_view log, bool isError) const {
    const std::string line = fmt::format("[{0}] {1}", FullName(), log);
    if (isError) {
        engine::Log::Error(line);
        return;
    }
    // Without a manager, non-error lines are dropped as well.
    const SdkManager* manager = SdkManager::Instance();
    if (manager && manager->DebugLog)
        engine::Log::Info(line);
}

}  // namespace SDK
