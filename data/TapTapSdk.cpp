#include "data/TapTapSdk.h"

#include <cctype>
#include <cstdlib>

#include <fmt/format.h>

#include "data/StoreStandIn.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Scheduler.h"

namespace SDK::TapTap {

namespace {
StoreStandIn& Store() {
    return StoreStandIn::Instance();
}
}  // namespace

bool TapTapSdk::LoadClientId() {
    // Cleared first, so a failed load leaves no id from an earlier one.
    ClientId.clear();
    const char* value = std::getenv("TAVREL_STORE_CLIENT_ID");
    if (!value)
        return false;
    const std::string id = value;
    if (id.size() != 18)
        return false;
    for (const char c : id) {
        // The cast matters because isalnum is undefined for negative char values, which non-ASCII
        // bytes can give.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    }
    ClientId = id;
    return true;
}

TapTapSdk::TapTapSdk() {
    AddModule(std::make_unique<TapTapLogin>());
    AddModule(std::make_unique<TapTapAnti>());
    AddModule(std::make_unique<TapTapDb>());
}

// ---- sign-in ----

void TapTapLogin::Init(const std::string&) {
    Store().LoginInit(TapTapSdk::ClientId);
}

void TapTapLogin::Login(SdkCallback callback) {
    engine::Start(LoginAsync(std::move(callback)), "TapTapLogin.Login");
}

// Reports success only when both the sign-in and the profile fetch succeed, with the open id as
// the message. A cancel by the player gives false with a text; other store errors give false with
// an empty message.
engine::Task<void> TapTapLogin::LoginAsync(SdkCallback callback) {
    bool result = false;
    std::string msg;
    try {
        co_await Store().Login();
        result = true;
    } catch (const StoreError& e) {
        PrintLog(fmt::format("encounter exception:{0} message:{1}", e.code, e.what()));
        if (e.code == StoreStandIn::kCancelCode) {
            PrintLog("登录取消");
            msg = "登陆取消";
        }
    } catch (const engine::OperationCanceledException&) {
        // Cancellation of the task leaves here without running the callback, so it is not reported
        // as a failed sign-in.
        throw;
    } catch (const std::exception&) {
        // Any other error is a failed sign-in with no message.
    }
    if (result) {
        // Stays empty when the fetch throws, which turns the successful sign-in back into a
        // failure below.
        std::optional<StoreProfile> profile;
        try {
            profile = co_await Store().FetchProfile();
        } catch (const engine::OperationCanceledException&) {
            throw;
        } catch (const std::exception& e) {
            PrintLog(std::string("TapTap profile fetch failed: ") + e.what(), true);
        }
        if (profile) {
            PrintLog("TapTap 登录成功");
            msg = profile->openid;
        } else {
            result = false;
        }
    }
    if (callback)
        callback(result, msg);
}

void TapTapLogin::Logout() {
    Store().LoginLogout();
}

// ---- verification ----

TapTapAnti::~TapTapAnti() {
    // The handlers given to AntiInit capture this module, so they must be gone before it is.
    Store().AntiRelease();
}

void TapTapAnti::Init(const std::string&) {
    Store().AntiInit(
        TapTapSdk::ClientId, useTimeLimit, usePaymentLimit, showSwitchAccount,
        [this](int code) { OnResult(code); },
        [this](const std::string& message) { PrintLog(message, true); });
}

void TapTapAnti::OnLogout() {
    Store().AntiLeaveGame();
    Store().AntiLogout();
}

void TapTapAnti::OnPause(bool pause) {
    if (pause)
        Store().AntiLeaveGame();
    else
        Store().AntiEnterGame();
}

void TapTapAnti::AntiVerify(const std::string& userId, SdkCallback callback) {
    PrintLog("开始防沉迷验证，UserId：" + userId);
    // Stored before AntiStartup, which delivers its codes before it returns; set afterwards, the
    // callback would miss them.
    verifyCallback = std::move(callback);
    Store().AntiStartup(useTapLogin, userId);
}

int TapTapAnti::GetAgeRange() const {
    return Store().AntiAgeRange();
}

// Code 500 passes and 1030 refuses with a message; any other code refuses with an empty one. The
// callback is kept after use, so codes 1030 and then 500 call it twice, first with false and then
// with true.
void TapTapAnti::OnResult(int code) {
    bool ok = false;
    std::string message;
    if (code == 1030) {
        message = "未成年玩家当前无法进行游戏";
    } else if (code == 500) {
        Store().AntiEnterGame();
        ok = true;
        message = "验证成功，当前可以进行游戏";
    }
    PrintLog(fmt::format("Code:{0}", code));
    if (verifyCallback)
        verifyCallback(ok, message);
}

// ---- analytics ----

void TapTapDb::Init(const std::string& appVersion) {
    Store().DbEnableLog(false);
    // A module without an owner channel sends an empty channel name.
    Store().DbInit(TapTapSdk::ClientId, OwnerChannel ? OwnerChannel->ChannelName() : "", appVersion, true);
}

void TapTapDb::OnLogin(const std::string& userId) {
    Store().DbSetUser(userId);
}

// The flag changes both name and format: a custom Level_Pass goes out as #Level_Pass with
// DotToString_TapTap values, otherwise the name is unchanged and the values are JSON.
void TapTapDb::DotEvent(std::string_view eventName, const DotValues& dotValues, bool isCustom) {
    if (isCustom)
        TrackEvent("#" + std::string(eventName), DotHelper::DotToString_TapTap(dotValues));
    else
        TrackEvent(std::string(eventName), DotHelper::DotToJson(dotValues));
}

void TapTapDb::TrackEvent(const std::string& eventName, const std::string& values) {
    // Logged even when the store is not ready and drops the event.
    PrintLog("Event:" + eventName + " Values:" + values);
    Store().DbTrackEvent(eventName, values);
}

}  // namespace SDK::TapTap
