/*
 * Holds preferences as one JSON object in memory, read once when a store is built from a path and
 * written back whole by Save. Setters and deletions change only that object and raise the dirty
 * flag, which a successful Save lowers. The static PlayerPrefs calls all reach a single store
 * created on first use, and opening a path swaps new contents into it.
 */
#include "engine/platform/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <charconv>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// Preferences are one flat object; anything nested deeper than this is a damaged file (writing a
// deeply nested value back would recurse once per level).
constexpr int kMaxPrefsDepth = 32;

// Scans the raw text without recursion, before the parser sees it. With a limit of 1, {"a":[1]}
// reaches depth 2 at the bracket and returns true, while {"a":"[["} stays at 1 because brackets
// inside strings are not counted. Malformed text is left for the parser to reject.
bool NestedDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit)
                return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

}  // namespace

PrefsStore::PrefsStore() : values_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}
// Builds an empty object first, so the swap leaves the source with a usable one; the other methods
// dereference values_ without a null check.
PrefsStore::PrefsStore(PrefsStore&& other) : PrefsStore() {
    *this = std::move(other);
}
PrefsStore& PrefsStore::operator=(PrefsStore&& other) {
    std::swap(path_, other.path_);
    std::swap(values_, other.values_);
    std::swap(dirty_, other.dirty_);
    std::swap(saveFailureLogged_, other.saveFailureLogged_);
    return *this;
}
PrefsStore::~PrefsStore() = default;

PrefsStore::PrefsStore(std::string path) : PrefsStore() {
    path_ = std::move(path);
    auto text = ReadTextFile(path_);
    // A missing file is no error: the path is kept and a later Save creates it.
    if (!text)
        return;
    nlohmann::json parsed;
    if (!NestedDeeperThan(*text, kMaxPrefsDepth))
        parsed = nlohmann::json::parse(*text, nullptr, false);
    // Text nested too deeply skips the parse and leaves parsed as JSON null, so it fails the
    // object test here. Broken syntax gives a discarded value, as exceptions are switched off.
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Warning(fmt::format("Preferences file {} is damaged; starting with no preferences", path_));
        return;
    }
    *values_ = std::move(parsed);
}

// Strict about kind: a stored 1.0 is a floating-point value and returns the default.
int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_->find(key);
    if (it == values_->end() || !it->is_number_integer())
        return defaultValue;
    return it->get<int>();
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_->find(key);
    // A hand-edited "1" is as good a float as "1.0".
    if (it == values_->end() || !it->is_number())
        return defaultValue;
    return it->get<float>();
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_->find(key);
    if (it == values_->end() || !it->is_string())
        return std::string(defaultValue);
    return it->get<std::string>();
}

void PrefsStore::SetInt(std::string_view key, int value) {
    (*values_)[std::string(key)] = value;
    dirty_ = true;
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    // The float's shortest text read as a double: the file shows 0.1, not 0.10000000149011612, and it
    // reads back as the same float.
    const std::string text = fmt::format("{}", value);
    // from_chars leaves its target untouched when it cannot parse, so the plainly widened float is
    // the fallback.
    double shortest = value;
    std::from_chars(text.data(), text.data() + text.size(), shortest);
    (*values_)[std::string(key)] = shortest;
    dirty_ = true;
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    (*values_)[std::string(key)] = std::string(value);
    dirty_ = true;
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values_->contains(key);
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_->find(key);
    // Deleting an absent key does not mark the store dirty, which avoids a pointless write.
    if (it == values_->end())
        return;
    values_->erase(it);
    dirty_ = true;
}

void PrefsStore::DeleteAll() {
    *values_ = nlohmann::json::object();
    dirty_ = true;
}

bool PrefsStore::Save() {
    if (path_.empty()) {
        // Nothing to write, but the flag is cleared so that a caller polling dirty() does not keep
        // asking.
        dirty_ = false;
        return true;
    }
    std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    // The error code keeps create_directories from throwing; a folder that could not be made shows
    // up as a failed write below.
    std::error_code ec;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    // The replace handler swaps invalid UTF-8 for the replacement character, where the default
    // would throw.
    std::string text = values_->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!WriteFileAtomic(path_, text)) {
        // Saves are retried every frame: one line until a save succeeds again.
        if (!saveFailureLogged_)
            Log::Error(fmt::format("Preferences could not be saved to {}", path_));
        saveFailureLogged_ = true;
        // dirty_ stays true, so the next attempt still knows there is something to write.
        return false;
    }
    saveFailureLogged_ = false;
    dirty_ = false;
    return true;
}

namespace {
PrefsStore& Current() {
    static PrefsStore store;
    return store;
}
}  // namespace

// Unsaved changes in the previous store are dropped, not written. References from Store() stay
// valid, since only the contents are swapped.
void PlayerPrefs::Open(const std::string& path) {
    Current() = PrefsStore(path);
}

PrefsStore& PlayerPrefs::Store() {
    return Current();
}

}  // namespace engine
