/*
 * Shows engine errors as red text on a panel that opens itself, and offers a button that clears
 * cache folders. Awake subscribes to the log and OnDestroy unsubscribes; in between, LogCallback
 * filters each entry, opens the panel and appends the text. The clear button starts ClearCatch,
 * which just sets up the question; ClearCache does the deleting when the player agrees.
 */
#include "ui/UIDebug.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "data/GameRecordPath.h"
#include "engine/core/Paths.h"
#include "engine/platform/UserFolders.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "framework/Utf16.h"
#include "ui/UIMsgBox.h"

namespace fs = std::filesystem;

void UIDebug::Awake() {
    UIPanel::Awake();
    listener_ = engine::Log::AddListener([this](engine::LogType type, std::string_view text) {
        // An exception's text may carry its task chain on the lines after the first.
        const std::string line(text);
        // An exception "E\nA\nB" is split into condition "E" and trace "A\nB"; text of other types
        // goes through whole.
        const std::size_t nl = type == engine::LogType::Exception ? line.find('\n') : std::string::npos;
        if (nl == std::string::npos)
            LogCallback(line, "", type);
        else
            LogCallback(line.substr(0, nl), line.substr(nl + 1), type);
    });
}

void UIDebug::OnDestroy() {
    // The listener captures this panel, so it must not outlive it.
    if (listener_)
        engine::Log::RemoveListener(listener_);
    listener_ = 0;
}

void UIDebug::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    mDebugInfo = c.Get<engine::ui::Text>("Scroll/Info", "mDebugInfo");
    mBtnClose = c.Get<engine::ui::Button>("Buttons/btnClose", "mBtnClose");
    mBtnClear = c.Get<engine::ui::Button>("Buttons/btnClear", "mBtnClear");
    mBtnBackup = c.Get<engine::ui::Button>("Buttons/btnBackup", "mBtnBackup");
    SetInfo("");
    if (mBtnClose)
        mBtnClose->onClick.AddListener([this] { Exit(); });
    if (mBtnBackup)
        mBtnBackup->gameObject()->SetActive(false);
    if (mBtnClear)
        mBtnClear->onClick.AddListener([this] { StartTask([this] { return ClearCatch(); }); });
}

void UIDebug::SetInfo(std::string text) {
    if (mDebugInfo)
        mDebugInfo->text = std::move(text);
}

void UIDebug::AddDebugInfo(const std::string& msg) {
    if (mDebugInfo)
        mDebugInfo->text += msg;
}

void UIDebug::LogCallback(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    // Opening the panel may itself log; without the flag that line would enter here again before
    // the first is finished.
    if (handling_)
        return;
    const std::string current = mDebugInfo ? mDebugInfo->text : std::string();
    // Tested before appending, so the last message may run over the limit: at 990 units a 300-unit
    // error is still added, and the next one is dropped without opening the panel.
    if (!current.empty() && ToUtf16(current).size() > kMaxLength)
        return;
    if (condition.find("GLSL") != std::string::npos || condition.find("IDXGIResource") != std::string::npos)
        return;
    if (type == engine::LogType::Warning || type == engine::LogType::Log)
        return;
    handling_ = true;
    Enter();
    AddDebugInfo("<color=" + std::string("red") + ">" + condition + "\n" + stackTrace + "\n</color>");
    handling_ = false;
}

engine::Task<void> UIDebug::ClearCatch() {
    const engine::Ref<UIDebug> self = this;
    UISystem* ui = Game::UI();
    UIMsgBox* box = ui ? co_await ui->Push<UIMsgBox>() : nullptr;
    // The panel may be destroyed while the box is being opened, so self is tested before any
    // member is used.
    if (!self)
        co_return;
    if (!box) {
        engine::Log::Warning("UIDebug ClearCatch: no message box; nothing is deleted");
        co_return;
    }
    // The box lies below this panel's layer: step aside while it asks.
    Exit();
    const std::optional<std::string> title = "温馨提示";
    box->SetBox("是否清理缓存？存档不会删除。", title);
    box->SetEvent(
        [self] {
            if (!self)
                return;
            // Opened first, so the player sees the result text or the error the clearing logs.
            self->Enter();
            self->ClearCache();
        },
        [self] {
            if (self)
                self->Enter();
        });
}

bool UIDebug::ClearCache() {
    const std::string root = engine::Paths::PersistentDataPath();
    if (root.empty() || !engine::UserFolders::IsGameOwned(root)) {
        engine::Log::Error("UIDebug ClearCatch: " + root +
                           " is not a folder the game made; nothing is deleted");
        return false;
    }
    // The loop compares bare folder names, so the record folder has to lie directly under root to
    // be kept.
    const std::string record = fs::path(GameRecordPath::GetRecordRootPath()).filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code kind;
        // Links are ruled out first because is_directory follows them and would report a linked
        // folder as a real one.
        if (entry.is_symlink(kind) || !entry.is_directory(kind))
            continue;
        if (entry.path().filename().string() == record)
            continue;
        std::error_code rm;
        fs::remove_all(entry.path(), rm);
        if (rm) {
            engine::Log::Error(
                fmt::format("UIDebug ClearCatch: cannot delete {}: {}", entry.path().string(), rm.message()));
            // Folders removed before this one stay removed.
            return false;
        }
    }
    if (ec) {
        engine::Log::Error(fmt::format("UIDebug ClearCatch: cannot list {}: {}", root, ec.message()));
        return false;
    }
    SetInfo("清理完成，请重启游戏!");
    return true;
}
