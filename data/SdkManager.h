// The platform services (store sign-in, real-name verification, analytics) as the game calls them.
//
// SDK::SdkManager is made once per run by the start-up when the SDK switch (Game.isSDK) is on, on the
// persistent object "SdkManager", and lives until quit; without it analytics events are dropped and
// the start menu's store button does nothing. Init loads the player's ids and adds the store channel
// (TapTapSdk.h) when the build has a store client id; without one it warns once and runs with no
// channel. The manager fans every notice (start, sign-in, sign-out, pause) out to its channels.
// Answers never claim what did not happen: without a sign-in module Login and LoginAndVerify answer
// (false, "登录服务不可用"), without a verification module AntiVerify answers (false,
// "实名认证服务不可用"), and every failure calls back exactly once. Pause and resume follow the
// window's focus; quit signs out. A sign-in in flight ends with the manager. Main thread only.
//
// SDKManager reports the build version when it starts. SdkTest is the services' test scene component.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/DotHelper.h"
#include "data/SdkChannel.h"
#include "engine/ui/Widgets.h"
#include "framework/SingletonBehaviour.h"

namespace SDK {

class SdkManager : public SingletonMono<SdkManager>,
                   public ISdkNormal,
                   public ISdkLoginModule,
                   public ISdkAntiModule {
  public:
    SdkManager() = default;
    // The channels own modules bound to this manager, so it is never copied.
    SdkManager(const SdkManager&) = delete;
    SdkManager& operator=(const SdkManager&) = delete;

    SdkUserInfo userInfo;
    // The last sign-in succeeded.
    bool Logined = false;
    // Non-error lines of the channels are written only while it is on; nothing in the game sets it.
    bool DebugLog = false;

    static std::string UserId();

    void Init(const std::string& version) override;
    void OnLogin(const std::string& userId) override;
    void OnLogout() override;
    void OnPause(bool pause) override;
    void Login(SdkCallback callback) override;
    void Logout() override;
    // Answers (false, "开始实名认证...") and starts the module's check, which answers again.
    void AntiVerify(const std::string& userId, SdkCallback callback) override;
    // Signs in, then verifies the id signed in; a failed sign-in calls back with its message.
    void LoginAndVerify(SdkCallback callback);

    void _DotEvent(std::string_view eventName, const DotValues& dotValues, bool isCustom);
    // Passes the event to every analytics module in order; nothing without a manager.
    static void DotEvent(std::string_view eventName, const DotValues& dotValues = std::nullopt,
                         bool isCustom = true);
    template <engine::reflect::Described D>
    static void DotEvent(std::string_view eventName, const D& dot, bool isCustom = true) {
        DotEvent(eventName, DotHelper::Values(dot), isCustom);
    }
    // No caller; always false.
    bool CheckVersion(const std::string& version) const;

    const std::vector<std::unique_ptr<SdkChannel>>& Channels() const { return _channels; }

  protected:
    void OnCreated() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

  private:
    // Signs in through the chosen module, notes the answer and hands it to `answered`; without a
    // module `callback` hears that the service is not available.
    void SignIn(const SdkCallback& callback, SdkCallback answered);

    std::vector<std::unique_ptr<SdkChannel>> _channels;
    SdkModule_Login* _nowLoginModule = nullptr;
    SdkModule_Anti* _nowAntiModule = nullptr;
    std::vector<SdkModule_Login*> _loginModules;
    std::vector<SdkModule_Db*> _dbModules;
    int pauseListener_ = 0;
};

class SDKConst {
  public:
    static constexpr std::string_view STEAM_TEST = "STEAM_TEST";
    static constexpr std::string_view STEAM_NORMAL = "STEAM_NORMAL";
    // The desktop store's application id; this build has none.
    static constexpr unsigned AppId = 0;
};

}  // namespace SDK

// Writes "Version:" + the build version when it starts; the desktop store's set-up does nothing.
class SDKManager : public SingletonBehaviour<SDKManager> {
  public:
    void Init() {}
    void InitSteam() {}
    bool Initialized() const { return true; }
    std::string GetBuildVersion() const;

  protected:
    void Start() override;
};

// The services' test scene: adds its own SdkManager and signs in or out from two buttons; a failed
// sign-in hides the sign-in button, a good one shows the sign-out button.
class SdkTest : public engine::Behaviour {
  public:
    SDK::SdkManager* sdkManager = nullptr;
    engine::Ref<engine::ui::Button> btnLogin;
    engine::Ref<engine::ui::Button> btnQuit;

    void OnLoginClicked();
    void OnQuitClicked();

  protected:
    void Awake() override;
    // The buttons are set after the component is added; they are wired once it starts.
    void Start() override;
};
