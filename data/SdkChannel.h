// The parts of the platform services: the notices every part receives (ISdkNormal), the three
// service interfaces (sign-in, real-name verification, analytics), the player's ids (SdkUserInfo),
// a store's channel (SdkChannel) and the modules a channel owns, one per service (SdkModule_Base and
// its three kinds). SdkManager (SdkManager.h) owns the channels and fans every notice out to them in
// order; a channel passes it on to its modules in the order they were added. Every answer is a
// callback of (ok, message). Log lines of a channel and its modules go through PrintLog: errors
// always, the others only while the manager's DebugLog is on. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/DotHelper.h"

namespace SDK {

using SdkCallback = std::function<void(bool ok, const std::string& message)>;

class ISdkNormal {
  public:
    virtual ~ISdkNormal() = default;
    virtual void Init(const std::string& appVersion) = 0;
    virtual void OnLogin(const std::string& userId) = 0;
    virtual void OnLogout() = 0;
    virtual void OnPause(bool pause) = 0;
};

class ISdkLoginModule {
  public:
    virtual ~ISdkLoginModule() = default;
    virtual void Login(SdkCallback callback) = 0;
    virtual void Logout() = 0;
};

class ISdkAntiModule {
  public:
    virtual ~ISdkAntiModule() = default;
    virtual void AntiVerify(const std::string& userId, SdkCallback callback) = 0;
};

class ISdkDbModule {
  public:
    virtual ~ISdkDbModule() = default;
    virtual void DotEvent(std::string_view eventName, const DotValues& dotValues, bool isCustom) = 0;
};

// The player's ids: the local id made on the first run and kept in the preference store, and the
// store's id once a sign-in succeeded.
class SdkUserInfo {
  public:
    std::string LocalUserId;
    std::string ServerUserId;

    // The store's id when there is one, else the local id.
    const std::string& UserId() const { return ServerUserId.empty() ? LocalUserId : ServerUserId; }
    // Reads "LocalUserId"; when it is empty, makes 32 random lower-case hexadecimal digits and keeps
    // them under that key.
    void Load();
};

class SdkChannel;

class SdkModule_Base : public ISdkNormal {
  public:
    // The channel that added it.
    SdkChannel* OwnerChannel = nullptr;

    void OnPause(bool) override {}
    void PrintLog(std::string_view log, bool isError = false) const;
};

class SdkModule_Login : public SdkModule_Base, public ISdkLoginModule {};
class SdkModule_Anti : public SdkModule_Base, public ISdkAntiModule {};
class SdkModule_Db : public SdkModule_Base, public ISdkDbModule {};

class SdkChannel : public ISdkNormal {
  public:
    ~SdkChannel() override = default;

    virtual std::string ChannelName() const { return "unknow"; }
    // The class's full name, which starts its log lines.
    virtual std::string FullName() const { return "SDK.SdkChannel"; }

    // Logs "Init Version:" + the version and initialises each module.
    void Init(const std::string& appVersion) override;
    void OnLogin(const std::string& userId) override;
    void OnLogout() override;
    void OnPause(bool pause) override;

    // The module at `index`, or null past the end.
    SdkModule_Base* operator[](std::size_t index) const;
    std::size_t Count() const { return _modules.size(); }
    void AddModule(std::unique_ptr<SdkModule_Base> module);
    // "[" + FullName() + "] " + log.
    void PrintLog(std::string_view log, bool isError = false) const;

  protected:
    std::vector<std::unique_ptr<SdkModule_Base>> _modules;
};

}  // namespace SDK
