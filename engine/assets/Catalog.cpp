/*
 * Turns JSON text into named lists of entries and answers which entry a key leads to. LoadFolder
 * feeds files to LoadFile, which hands their text to LoadText, where each item passes through
 * ReadEntry and then Add. Lists and the key index live in one static State, and Add is the step
 * that fills both. Resolve tries the index first and scans every list for a prefix only when that
 * gives no direct entry.
 */
#include "engine/assets/Catalog.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The index holds a list name and a position, not a pointer, because a vector may move its entries
// as it grows. Positions stay right as long as lists are only appended to, or cleared together
// with the index.
struct State {
    std::map<std::string, std::vector<CatalogEntry>, std::less<>> lists;
    // key -> (list, index): the first entry of each key.
    std::map<std::string, std::pair<std::string, std::size_t>, std::less<>> byKey;
};

State& S() {
    static State state;
    return state;
}

// The match is exact and case-sensitive. On failure `kind` is left as it was.
bool ParseKind(std::string_view text, CatalogEntry::Kind& kind) {
    using K = CatalogEntry::Kind;
    static const std::pair<std::string_view, K> kinds[] = {
        {"template", K::Template}, {"scene", K::Scene},   {"text", K::Text},     {"audio", K::Audio},
        {"folder", K::Folder},     {"family", K::Family}, {"layout", K::Layout},
    };
    for (const auto& [name, k] : kinds) {
        if (name == text) {
            kind = k;
            return true;
        }
    }
    return false;
}

// Reads one entry; the reason in `error` when it cannot.
bool ReadEntry(const nlohmann::json& j, CatalogEntry& e, std::string& error) {
    if (!j.is_object()) {
        error = "not an object";
        return false;
    }
    // An absent optional field succeeds and leaves `out` at its default. A field that is present
    // must be a string, so a JSON null is refused, and a required one must also be non-empty.
    auto text = [&](const char* name, std::string& out, bool required) {
        auto it = j.find(name);
        if (it == j.end())
            return !required;
        if (!it->is_string())
            return false;
        out = it->get<std::string>();
        return !required || !out.empty();
    };
    if (!text("key", e.key, true)) {
        error = "no key";
        return false;
    }
    std::string kind = "template";
    std::string mode = "Single";
    // Remembered apart from the value, because a missing reference and an explicit "" both leave
    // e.reference empty, yet only the missing one is replaced by the key further down.
    bool hasReference = j.contains("reference");
    if (!text("group", e.group, false) || !text("reference", e.reference, false) ||
        !text("kind", kind, false) || !text("target", e.target, false) || !text("mode", mode, false)) {
        error = "a text field is not a string";
        return false;
    }
    if (!ParseKind(kind, e.kind)) {
        error = "unknown kind " + kind;
        return false;
    }
    if (mode == "Single") {
        e.mode = LoadSceneMode::Single;
    } else if (mode == "Additive") {
        e.mode = LoadSceneMode::Additive;
    } else {
        error = "unknown mode " + mode;
        return false;
    }
    // The test is on the JSON type: 10 is accepted, while 10.0 and "10" reject the whole entry.
    if (auto it = j.find("sort"); it != j.end()) {
        if (!it->is_number_integer()) {
            error = "sort is not an integer";
            return false;
        }
        e.sort = it->get<int>();
    }
    // Each pair ties a field name to the flag it fills. A missing field keeps the struct's
    // default, false for keep and true for activeOnLoad.
    for (auto [name, out] : {std::pair{"keep", &e.keep}, std::pair{"activeOnLoad", &e.activeOnLoad}}) {
        if (auto it = j.find(name); it != j.end()) {
            if (!it->is_boolean()) {
                error = std::string(name) + " is not true or false";
                return false;
            }
            *out = it->get<bool>();
        }
    }
    // Folder and family entries keep an empty target, since for a folder it is the text put before
    // the rest of the key. With key "maps/" and no target, "maps/a.lv" resolves to "a.lv"; falling
    // back to the key would give "maps/a.lv".
    if (e.target.empty() && e.kind != CatalogEntry::Kind::Folder && e.kind != CatalogEntry::Kind::Family)
        e.target = e.key;
    if (!hasReference)
        e.reference = e.key;
    return true;
}

}  // namespace

int Catalog::LoadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> files;
    // Given an error code, the iterator's constructor yields an empty range for a folder that
    // cannot be opened, where the plain form would throw.
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        if (item.is_regular_file(ec) && item.path().extension() == ".json")
            files.push_back(item.path().string());
    }
    if (ec)
        Log::Warning("Catalog folder not readable: " + folder);
    // Directory order is unspecified, and the first entry of a key wins, so sorting makes the
    // winner predictable: a key in both a.json and b.json resolves to the one in a.json.
    std::sort(files.begin(), files.end());
    int read = 0;
    for (const std::string& file : files)
        read += LoadFile(file) ? 1 : 0;
    return read;
}

bool Catalog::LoadFile(const std::string& path) {
    std::optional<std::string> text = ReadTextFile(path);
    if (!text) {
        Log::Error("Catalog file not readable: " + path);
        return false;
    }
    return LoadText(std::filesystem::path(path).stem().string(), *text, path);
}

bool Catalog::LoadText(std::string_view listName, std::string_view text, std::string_view origin) {
    // With exceptions switched off, malformed text comes back as a discarded value. The object and
    // contains tests must precede doc["entries"], which throws on an array or a plain value and
    // inserts a null when the name is absent.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) {
        Log::Error("Catalog " + std::string(origin) + ": not a catalog (an object with an \"entries\" list)");
        return false;
    }
    S().lists[std::string(listName)];  // a file without entries is still a list
    // Counts skipped items too, so the number in a log line is the item's zero-based position in
    // the file.
    std::size_t index = 0;
    for (const nlohmann::json& item : doc["entries"]) {
        CatalogEntry entry;
        std::string error;
        if (ReadEntry(item, entry, error)) {
            Add(listName, std::move(entry));
        } else {
            Log::Error("Catalog " + std::string(origin) + " entry " + std::to_string(index) + ": " + error);
        }
        ++index;
    }
    // Rejected entries do not change the result, so LoadFolder still counts the file as read.
    return true;
}

// Appends to the list, creating it if needed. The index entry is written before the push, when
// list.size() is the position the new entry will get: 2 for a list of two. A duplicate key still
// joins its list but leaves the index alone.
void Catalog::Add(std::string_view listName, CatalogEntry entry) {
    auto& list = S().lists[std::string(listName)];
    if (S().byKey.find(entry.key) == S().byKey.end())
        S().byKey[entry.key] = {std::string(listName), list.size()};
    list.push_back(std::move(entry));
}

const std::vector<CatalogEntry>& Catalog::List(std::string_view listName) {
    static const std::vector<CatalogEntry> empty;
    auto it = S().lists.find(listName);
    return it == S().lists.end() ? empty : it->second;
}

bool Catalog::HasList(std::string_view listName) {
    return S().lists.find(listName) != S().lists.end();
}

// The result points into a list's vector, so it must not be kept across an Add to that list or a
// Reset. `file` is written only when an entry is found.
const CatalogEntry* Catalog::Resolve(std::string_view key, std::string* file) {
    if (key.empty())
        return nullptr;
    if (auto it = S().byKey.find(key); it != S().byKey.end()) {
        // Neither lookup is checked, because Add stores the index and the entry together and Reset
        // clears both.
        const CatalogEntry& e = S().lists.find(it->second.first)->second[it->second.second];
        if (e.kind != CatalogEntry::Kind::Folder && e.kind != CatalogEntry::Kind::Family) {
            if (file)
                *file = e.target;
            return &e;
        }
    }
    const CatalogEntry* best = nullptr;
    for (const auto& [name, list] : S().lists) {
        for (const CatalogEntry& e : list) {
            const bool prefix = e.kind == CatalogEntry::Kind::Folder || e.kind == CatalogEntry::Kind::Family;
            // The key must be longer than the prefix, so a folder's own key does not match that
            // folder. For "map/ice/3", a folder "map/ice/" (8 characters) beats "map/" (4), and
            // with target "levels/" the file is "levels/3". On equal lengths the entry met first
            // stays.
            if (prefix && key.size() > e.key.size() && key.starts_with(e.key) &&
                (!best || e.key.size() > best->key.size()))
                best = &e;
        }
    }
    if (best && file) {
        const std::string rest(key.substr(best->key.size()));
        *file = best->kind == CatalogEntry::Kind::Family ? rest : best->target + rest;
    }
    return best;
}

void Catalog::Reset() {
    S().lists.clear();
    S().byKey.clear();
}

}  // namespace engine
