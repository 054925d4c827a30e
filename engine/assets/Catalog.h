// The addressable catalog: what each addressable key resolves to, read from the JSON files of the
// catalog folder (assets/catalog). Each file holds one list of entries under "entries"; the file's
// name without extension names the list, so a store asset reads its own list ("UIStoreSO") while
// every entry of every list is also reachable by key. An entry:
//
//   {"key": "UI_Start", "group": "Start", "sort": 10, "keep": false,
//    "kind": "template", "target": "UI_Start", "reference": "UI_Start"}
//
// kinds: "template" (an object template registered in code under `target`), "scene" (a scene builder
// registered under `target`, with "mode" "Single" or "Additive" and "activeOnLoad"), "layout" (an
// object template built from the interface layout file `target`, engine/ui/LayoutFile.h), "text" and
// "audio" (a file, `target` relative to the content root), "folder" (every key that begins with the
// entry's key names the file `target` + the rest of the key), "family" (every key that begins with the
// entry's key is an object template built by the template family registered under `target`, given
// the rest of the key; see Templates::RegisterFamily). "group", "sort", "keep" and "reference"
// (the asset id the store address holds; the entry's own key when left out, none when "") are what
// the store addresses take; the loader itself reads only key, kind and target. An entry that cannot be
// read is logged with its file and index and skipped; the first entry of a key wins. Main thread
// only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

struct CatalogEntry {
    enum class Kind { Template, Scene, Text, Audio, Folder, Family, Layout };

    std::string key;
    std::string group;
    int sort = 0;
    bool keep = false;
    Kind kind = Kind::Template;
    std::string target;
    std::string reference;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool activeOnLoad = true;
};

class Catalog {
  public:
    // Reads every *.json file of the folder, in name order; the number of files read.
    static int LoadFolder(const std::string& folder);
    // Reads one file into the list named after it; false (with a log line) when it cannot be read.
    static bool LoadFile(const std::string& path);
    // Reads catalog text into the named list; false when it is not a catalog.
    static bool LoadText(std::string_view listName, std::string_view text, std::string_view origin);
    static void Add(std::string_view listName, CatalogEntry entry);

    // The entries of a list in file order; empty for a list that was not read.
    static const std::vector<CatalogEntry>& List(std::string_view listName);
    static bool HasList(std::string_view listName);
    // The entry of a key: its own entry, else the folder or family entry with the longest matching
    // prefix (then `file` gets a folder's target + the rest of the key, a family's the rest alone);
    // null when none.
    static const CatalogEntry* Resolve(std::string_view key, std::string* file = nullptr);

    // Forgets every list (tests).
    static void Reset();
};

}  // namespace engine
