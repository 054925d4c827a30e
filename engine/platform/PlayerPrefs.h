// The player's preference store: integers, floats and strings by string key, kept in one JSON file.
//
// `PrefsStore` is one file's worth of preferences; `PlayerPrefs` is the process-wide store that game
// code reads and writes (the settings, the volumes, the last-run version). Values change in memory;
// Save() replaces the file atomically. The frame loop saves a changed store at the end of each frame
// and at quit, so a setter's value is on disk before the next frame starts.
//
// A file that cannot be parsed logs one line and the store starts empty; the damaged file is left as
// it is until the next Save. A value of the wrong kind reads as the caller's default. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PrefsStore {
  public:
    PrefsStore();
    // Reads `path` when it exists; Save() writes there.
    explicit PrefsStore(std::string path);
    // Moving swaps the two stores: one moved into a new store is left empty, without a path.
    PrefsStore(PrefsStore&& other);
    PrefsStore& operator=(PrefsStore&& other);
    ~PrefsStore();

    const std::string& path() const { return path_; }

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value to the file (creating its folder). False, with a log line, when it fails;
    // the old file is then untouched. A store without a path keeps its values in memory only.
    bool Save();
    // True when a value changed since the last load or save.
    bool dirty() const { return dirty_; }

  private:
    std::string path_;
    // Held apart so that the JSON library stays out of the units that include this header.
    std::unique_ptr<nlohmann::json> values_;
    bool dirty_ = false;
    bool saveFailureLogged_ = false;
};

class PlayerPrefs {
  public:
    // Replaces the process-wide store by the one kept in `path` (the start-up sequence and tests).
    static void Open(const std::string& path);
    static PrefsStore& Store();

    static int GetInt(std::string_view key, int defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }
};

}  // namespace engine
