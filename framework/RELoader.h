// A cache over the built-in resources, loaded synchronously by folder and name: the game tables
// ("Table/"), icons ("Texture/Icon/"), portraits, achievement pictures and the templates of map
// markers and floating numbers. The path is the folder followed directly by the name. A path is
// opened at most once until Unload removes its entry; a path that found nothing stays cached as
// empty. An entry's kept flag is set by its first load; kept entries leave only through
// Unload(true). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ResourceStore.h"
#include "framework/TDic.h"

class RELoader {
  public:
    class TAsset {
      public:
        std::shared_ptr<engine::Object> obj;
        bool isKeep = false;

        // obj as a T; null when it is none, destroyed or not a T.
        template <class T>
        std::shared_ptr<T> Get() const {
            if (!obj || !obj->IsAlive())
                return nullptr;
            return std::dynamic_pointer_cast<T>(obj);
        }
        friend bool operator==(const TAsset&, const TAsset&) = default;
        bool Unload(bool isForce) {
            if (isKeep && !isForce)
                return false;
            obj = nullptr;
            return true;
        }
    };

    template <class T>
    static std::shared_ptr<T> Load(std::string_view key, std::string_view folder, bool isKeep) {
        const std::string path = folder.empty() ? std::string(key) : std::string(folder) + std::string(key);
        TDic<std::string, TAsset>& dic = Dic();
        if (!dic.ContainsKey(path)) {
            TAsset entry;
            entry.obj = engine::ResourceStore::Load<T>(path);
            entry.isKeep = isKeep;
            dic.Add(path, entry);
        }
        return dic[path].template Get<T>();
    }
    // Drops every entry that lets go, then asks the engine to unload what nothing references; true.
    static bool Unload(bool isForce);
    // Forgets every entry, kept or not, as a new run starts.
    static void ResetForNewRun();
    static int Count() { return static_cast<int>(Dic().Count()); }

  private:
    // Defined beside the new-run hook, so every program that loads through the cache also links the
    // hook that empties it (a static library leaves out an object file nothing refers to).
    static TDic<std::string, TAsset>& Dic();
    static inline std::vector<std::string> mKeys;
};
