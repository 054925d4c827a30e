/*
 * Connects the game to the store channels and their services. Init builds the channels and sorts
 * their modules by service; it has to run before a sign-in, because until then no module is
 * chosen. Login and LoginAndVerify share SignIn, and a successful answer goes through OnLogin to
 * the channels. The components at the end log the build version and drive a small test scene.
 */
#include "data/SdkManager.h"

#include "data/TapTapSdk.h"
#include "engine/core/Log.h"
#include "engine/platform/ApplicationFocus.h"
#include "framework/BuildConfig.h"

namespace SDK {

std::string SdkManager::UserId() {
    SdkManager* manager = Instance();
    return manager ? manager->userInfo.UserId() : std::string();
}

void SdkManager::OnCreated() {
    SingletonMono<SdkManager>::OnCreated();
    // The listener captures this, so the returned id is kept and OnDestroy uses it to remove the
    // listener before the manager is gone.
    pauseListener_ = engine::ApplicationFocus::AddPauseListener([this](bool pause) { OnPause(pause); });
}

void SdkManager::OnDestroy() {
    engine::ApplicationFocus::RemovePauseListener(pauseListener_);
}

void SdkManager::OnApplicationQuit() {
    Logout();
}

void SdkManager::Init(const std::string& version) {
    // A fresh object also clears the store's id, so UserId gives the local id until a sign-in
    // succeeds.
    userInfo = SdkUserInfo();
    userInfo.Load();
    if (TapTap::TapTapSdk::LoadClientId())
        _channels.push_back(std::make_unique<TapTap::TapTapSdk>());
    else
        engine::Log::Warning("SdkManager: store client id not set, store channel off");
    // Sorting happens before the channels' Init, so a module added during that Init would miss
    // these lists. The stored pointers are plain; the channels keep ownership.
    for (const auto& channel : _channels) {
        for (std::size_t i = 0; i < channel->Count(); ++i) {
            SdkModule_Base* module = (*channel)[i];
            if (auto* login = dynamic_cast<SdkModule_Login*>(module))
                _loginModules.push_back(login);
            else if (auto* db = dynamic_cast<SdkModule_Db*>(module))
                _dbModules.push_back(db);
            else if (auto* anti = dynamic_cast<SdkModule_Anti*>(module))
                _nowAntiModule = anti;
        }
    }
    for (const auto& channel : _channels)
        channel->Init(version);
    // The first sign-in module found is used, whereas the loop above keeps the last verification
    // module found.
    if (!_loginModules.empty())
        _nowLoginModule = _loginModules.front();
}

void SdkManager::OnLogin(const std::string& userId) {
    userInfo.ServerUserId = userId;
    // Channels are given UserId() rather than the argument, so an empty store id reaches them as
    // the local id.
    for (const auto& channel : _channels)
        channel->OnLogin(userInfo.UserId());
}

void SdkManager::OnLogout() {
    for (const auto& channel : _channels)
        channel->OnLogout();
}

void SdkManager::OnPause(bool pause) {
    for (const auto& channel : _channels)
        channel->OnPause(pause);
}

void SdkManager::SignIn(const SdkCallback& callback, SdkCallback answered) {
    if (!_nowLoginModule) {
        if (callback)
            callback(false, "登录服务不可用");
        return;
    }
    // Ties the sign-in started here to the manager's lifetime, which the callback needs because it
    // captures this.
    engine::TokenScope scope(destroyCancellationToken());
    _nowLoginModule->Login([this, answered = std::move(answered)](bool isOk, const std::string& msg) {
        // Set before the answer is passed on, so the receiver already sees the new state.
        // `answered` is called without a test and must not be empty; both callers pass a lambda.
        Logined = isOk;
        answered(isOk, msg);
    });
}

void SdkManager::Login(SdkCallback callback) {
    SignIn(callback, [this, callback](bool isOk, const std::string& msg) {
        // The caller hears first, so inside its callback UserId() does not reflect this sign-in
        // yet. On success the message is the store's user id, which OnLogin then records.
        if (callback)
            callback(isOk, msg);
        if (isOk)
            OnLogin(msg);
    });
}

void SdkManager::LoginAndVerify(SdkCallback callback) {
    SignIn(callback, [this, callback](bool isOk, const std::string& msg) {
        if (!isOk) {
            if (callback)
                callback(false, msg);
            return;
        }
        // Here OnLogin comes first, because it stores the id that UserId() returns for the
        // verification on the next line.
        OnLogin(msg);
        AntiVerify(userInfo.UserId(), callback);
    });
}

void SdkManager::Logout() {
    Logined = false;
    if (_nowLoginModule)
        _nowLoginModule->Logout();
    // The channels are told even when there is no sign-in module.
    OnLogout();
}

void SdkManager::AntiVerify(const std::string& userId, SdkCallback callback) {
    if (!_nowAntiModule) {
        if (callback)
            callback(false, "实名认证服务不可用");
        return;
    }
    // This false is a progress notice, not a result, so the callback must cope with being called
    // again. It has to be used here, before it is moved into the module's call.
    if (callback)
        callback(false, "开始实名认证...");
    _nowAntiModule->AntiVerify(userId, std::move(callback));
}

void SdkManager::_DotEvent(std::string_view eventName, const DotValues& dotValues, bool isCustom) {
    for (SdkModule_Db* module : _dbModules)
        module->DotEvent(eventName, dotValues, isCustom);
}

void SdkManager::DotEvent(std::string_view eventName, const DotValues& dotValues, bool isCustom) {
    if (SdkManager* manager = Instance())
        manager->_DotEvent(eventName, dotValues, isCustom);
}

bool SdkManager::CheckVersion(const std::string&) const {
    return false;
}

}  // namespace SDK

std::string SDKManager::GetBuildVersion() const {
    return BuildConfig::Instance()->BuildVersion();
}

void SDKManager::Start() {
    engine::Log::Info("Version:" + GetBuildVersion());
}

void SdkTest::Awake() {
    sdkManager = gameObject()->AddComponent<SDK::SdkManager>();
    sdkManager->Init(BuildConfig::Instance()->BuildVersion());
}

void SdkTest::Start() {
    // The listeners hold a Ref instead of this and test it on each click, since a button can
    // outlive this component.
    engine::Ref<SdkTest> self(this);
    if (btnLogin)
        btnLogin->onClick.AddListener([self] {
            if (self)
                self->OnLoginClicked();
        });
    if (btnQuit)
        btnQuit->onClick.AddListener([self] {
            if (self)
                self->OnQuitClicked();
        });
}

void SdkTest::OnLoginClicked() {
    if (!sdkManager)
        return;
    // The answer can arrive after the component is gone, so self is tested before the buttons are
    // touched.
    sdkManager->Login([self = engine::Ref<SdkTest>(this)](bool ok, const std::string&) {
        if (!self)
            return;
        engine::ui::Button* button = ok ? self->btnQuit.get() : self->btnLogin.get();
        if (button)
            button->gameObject()->SetActive(ok);
    });
}

void SdkTest::OnQuitClicked() {
    if (sdkManager)
        sdkManager->Logout();
}
