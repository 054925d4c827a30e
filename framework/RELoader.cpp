/*
 * Holds the cache's one map and empties it, either through Unload or through the new-run hook
 * registered during static initialisation.
 */
#include "framework/RELoader.h"

#include "framework/RunReset.h"

TDic<std::string, RELoader::TAsset>& RELoader::Dic() {
    static TDic<std::string, TAsset> dic;
    return dic;
}

bool RELoader::Unload(bool isForce) {
    mKeys.clear();
    for (const std::string& path : Dic().Keys()) {
        TAsset entry = Dic()[path];
        if (entry.Unload(isForce)) {
            // entry is a copy, so the cleared one is written back; removal waits until the walk
            // over the keys is done.
            Dic().Set(path, entry);
            mKeys.push_back(path);
        }
    }
    for (const std::string& path : mKeys)
        Dic().Remove(path);
    engine::ResourceStore::UnloadUnusedAssets();
    return true;
}

void RELoader::ResetForNewRun() {
    Dic().Clear();
    mKeys.clear();
}

namespace {
[[maybe_unused]] const bool kResetRegistered = RunReset::Add(&RELoader::ResetForNewRun);
}  // namespace
