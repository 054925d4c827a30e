/*
 * Plays back scripted answers and records the calls made to it, all in one process-wide object, so
 * an Answer call has to come before the request it is meant for. Login and FetchProfile wait a
 * frame before they read the script, and an answer set during that wait still counts. Verification
 * codes are instead delivered inside AntiStartup itself, through the handlers that AntiInit
 * stored.
 */
#include "data/StoreStandIn.h"

#include "engine/async/Scheduler.h"

namespace SDK {

StoreStandIn& StoreStandIn::Instance() {
    static StoreStandIn instance;
    return instance;
}

// Also drops the three ready flags and the kit's handlers, so the Init calls must run again before
// the SDKs respond as ready.
void StoreStandIn::Reset() {
    *this = StoreStandIn();
}

// The answer is not used up: it holds for later sign-ins until another Answer call or Reset
// replaces it.
void StoreStandIn::AnswerLogin(std::string openId) {
    loginKind_ = LoginKind::Ok;
    openId_ = std::move(openId);
}

void StoreStandIn::AnswerLoginCancel() {
    AnswerLoginError(kCancelCode, "login cancelled by the player");
}

void StoreStandIn::AnswerLoginError(int code, std::string message) {
    loginKind_ = LoginKind::Error;
    errorCode_ = code;
    errorMessage_ = std::move(message);
}

void StoreStandIn::AnswerProfile(bool ok) {
    profileOk_ = ok;
}

void StoreStandIn::AnswerVerification(std::vector<int> codes) {
    codes_ = std::move(codes);
}

void StoreStandIn::LoginInit(const std::string& clientId) {
    loginReady = !clientId.empty();
}

engine::Task<std::string> StoreStandIn::Login() {
    ++logins;
    co_await engine::NextFrame();
    // Checked ahead of the script, so an uninitialised SDK fails even with an open id scripted.
    if (!loginReady)
        throw StoreError(-1, "the sign-in SDK was not initialised");
    if (loginKind_ == LoginKind::Unset)
        throw StoreError(-1, "no store connection in this build");
    if (loginKind_ == LoginKind::Error)
        throw StoreError(errorCode_, errorMessage_);
    co_return "stand-in access token";
}

engine::Task<StoreProfile> StoreStandIn::FetchProfile() {
    co_await engine::NextFrame();
    // AnswerProfile(true) alone is not enough; the sign-in must be scripted as successful too.
    if (loginKind_ != LoginKind::Ok || !profileOk_)
        throw StoreError(-2, "the profile could not be fetched");
    co_return StoreProfile{openId_, "player"};
}

void StoreStandIn::LoginLogout() {
    ++logouts;
}

void StoreStandIn::AntiInit(const std::string& clientId, bool, bool, bool, std::function<void(int)> onResult,
                            std::function<void(const std::string&)> onError) {
    antiReady = !clientId.empty();
    onResult_ = std::move(onResult);
    onError_ = std::move(onError);
}

void StoreStandIn::AntiRelease() {
    onResult_ = nullptr;
    onError_ = nullptr;
}

void StoreStandIn::AntiStartup(bool, const std::string& userId) {
    // Recorded before the ready check, so an attempt that ends in the error handler is listed as
    // well.
    verifiedIds.push_back(userId);
    if (!antiReady) {
        if (onError_)
            onError_("the verification kit was not initialised");
        return;
    }
    // Taking the codes out first delivers each set once, and lets a handler script new codes
    // without disturbing the loop.
    const std::vector<int> codes = std::move(codes_);
    codes_.clear();
    for (int code : codes) {
        if (onResult_)
            onResult_(code);
    }
}

void StoreStandIn::AntiLogout() {
    ++kitLogouts;
}

void StoreStandIn::DbInit(const std::string& clientId, const std::string&, const std::string&, bool) {
    dbReady = !clientId.empty();
}

void StoreStandIn::DbTrackEvent(const std::string& name, const std::string& values) {
    if (dbReady)
        trackedEvents.push_back({name, values});
}

}  // namespace SDK
