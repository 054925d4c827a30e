// StoreStandIn: the local stand-in for the store's three SDKs (sign-in, real-name and play-time kit,
// analytics) behind the store channel's modules (TapTapSdk.h). There is no store connection in this
// build, so the stand-in answers only what it was told to: a sign-in with no scripted answer fails,
// and a verification with no scripted codes reports nothing; it never reports a sign-in or a check
// that did not happen. Tests script its answers (a sign-in with an open id, the player cancelling
// (80002), another error; the profile fetch ok or failing; the kit's result codes, delivered in order)
// and read what it was asked (the analytics events, the analytics user, the kit's enter and leave
// calls). It logs nothing, so no client id or token reaches the log. Reached only through the store
// channel, which exists only while the SDK switch is on. One per process; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/Task.h"

namespace SDK {

// An error of the store's SDKs, with the store's code.
class StoreError : public std::runtime_error {
  public:
    StoreError(int code, const std::string& message) : std::runtime_error(message), code(code) {}
    int code;
};

// The signed-in player's profile.
struct StoreProfile {
    std::string openid;
    std::string name;
};

class StoreStandIn {
  public:
    static constexpr int kCancelCode = 80002;

    static StoreStandIn& Instance();

    // ---- answers (tests) ----
    // Forgets every answer and every record.
    void Reset();
    void AnswerLogin(std::string openId);
    void AnswerLoginCancel();
    void AnswerLoginError(int code, std::string message);
    void AnswerProfile(bool ok);
    // The kit's result codes for the next verification, in order.
    void AnswerVerification(std::vector<int> codes);

    // ---- what it was asked (tests) ----
    struct TrackedEvent {
        std::string name;
        std::string values;
        friend bool operator==(const TrackedEvent&, const TrackedEvent&) = default;
    };
    std::vector<TrackedEvent> trackedEvents;
    // The ids the kit was started with, in order.
    std::vector<std::string> verifiedIds;
    std::string analyticsUser;
    int enteredGame = 0;
    int leftGame = 0;
    int logins = 0;
    int logouts = 0;
    int kitLogouts = 0;
    bool analyticsLogging = true;
    // Whether each SDK was initialised with a client id.
    bool loginReady = false;
    bool antiReady = false;
    bool dbReady = false;

    // ---- the sign-in SDK ----
    void LoginInit(const std::string& clientId);
    // The access token; throws StoreError. Answers on the next frame.
    engine::Task<std::string> Login();
    engine::Task<StoreProfile> FetchProfile();
    void LoginLogout();

    // ---- the real-name and play-time kit ----
    void AntiInit(const std::string& clientId, bool useTimeLimit, bool usePaymentLimit,
                  bool showSwitchAccount, std::function<void(int code)> onResult,
                  std::function<void(const std::string&)> onError);
    // Forgets the handlers (their module is going).
    void AntiRelease();
    void AntiStartup(bool useTapLogin, const std::string& userId);
    void AntiEnterGame() { ++enteredGame; }
    void AntiLeaveGame() { ++leftGame; }
    void AntiLogout();
    // No age range is known without a check.
    int AntiAgeRange() const { return -1; }

    // ---- analytics ----
    void DbEnableLog(bool on) { analyticsLogging = on; }
    void DbInit(const std::string& clientId, const std::string& channel, const std::string& version,
                bool flag);
    void DbSetUser(const std::string& userId) { analyticsUser = userId; }
    void DbTrackEvent(const std::string& name, const std::string& values);

  private:
    enum class LoginKind { Unset, Ok, Error };
    LoginKind loginKind_ = LoginKind::Unset;
    std::string openId_;
    int errorCode_ = 0;
    std::string errorMessage_;
    bool profileOk_ = true;
    std::vector<int> codes_;
    std::function<void(int)> onResult_;
    std::function<void(const std::string&)> onError_;
};

}  // namespace SDK
