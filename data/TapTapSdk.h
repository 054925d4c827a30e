// The store channel TapTapSdk and its three modules: sign-in (TapTapLogin), real-name and play-time
// verification (TapTapAnti) and analytics (TapTapDb), each passing its calls to the store's SDK, here
// the local stand-in (StoreStandIn.h). The channel exists only with a client id: ClientId comes from
// the environment variable TAVREL_STORE_CLIENT_ID (18 ASCII letters or digits) and is never logged;
// LoadClientId answers false without one, and the manager then runs without a store channel. The
// access token of a sign-in stays with the SDK; the success line names no profile. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "data/SdkChannel.h"
#include "engine/async/Task.h"

namespace SDK::TapTap {

class TapTapSdk : public SdkChannel {
  public:
    static inline std::string ClientId;
    // Takes ClientId from the environment; false (ClientId empty) when it is missing or malformed.
    static bool LoadClientId();

    // Adds a TapTapLogin, a TapTapAnti and a TapTapDb, in that order.
    TapTapSdk();
    std::string ChannelName() const override { return "TapTap"; }
    std::string FullName() const override { return "SDK.TapTap.TapTapSdk"; }
};

class TapTapLogin : public SdkModule_Login {
  public:
    void Init(const std::string& appVersion) override;
    void OnLogin(const std::string&) override {}
    void OnLogout() override {}
    // Signs in, then fetches the profile; calls back once: (true, open id), or (false, "登陆取消")
    // when the player cancelled, or (false, "") for any other failure, the profile's included.
    void Login(SdkCallback callback) override;
    void Logout() override;

  private:
    engine::Task<void> LoginAsync(SdkCallback callback);
};

class TapTapAnti : public SdkModule_Anti {
  public:
    bool useTapLogin = true;
    bool useTimeLimit = false;
    bool usePaymentLimit = false;
    bool showSwitchAccount = false;
    // The callback of the last verification; the kit may answer it more than once.
    SdkCallback verifyCallback;

    ~TapTapAnti() override;
    void Init(const std::string& appVersion) override;
    void OnLogin(const std::string&) override {}
    // Leaves the game in the kit and signs the kit out.
    void OnLogout() override;
    // Leaves the game in the kit on pause, enters it again on resume.
    void OnPause(bool pause) override;
    void AntiVerify(const std::string& userId, SdkCallback callback) override;
    int GetAgeRange() const;

  private:
    void OnResult(int code);
};

class TapTapDb : public SdkModule_Db {
  public:
    void Init(const std::string& appVersion) override;
    // Sets the analytics user.
    void OnLogin(const std::string& userId) override;
    void OnLogout() override {}
    // A custom event goes as "#" + name with the store's values text, another as its name with JSON.
    void DotEvent(std::string_view eventName, const DotValues& dotValues, bool isCustom) override;
    void TrackEvent(const std::string& eventName, const std::string& values);
};

}  // namespace SDK::TapTap
