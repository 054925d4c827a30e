#include "framework/RELoader.h"

#include "framework/RunReset.h"

bool RELoader::Unload(bool isForce) {
    mKeys.clear();
    for (const std::string& path : mDic.Keys()) {
        TAsset entry = mDic[path];
        if (entry.Unload(isForce)) {
            mDic.Set(path, entry);
            mKeys.push_back(path);
        }
    }
    for (const std::string& path : mKeys)
        mDic.Remove(path);
    engine::ResourceStore::UnloadUnusedAssets();
    return true;
}

void RELoader::ResetForNewRun() {
    mDic.Clear();
    mKeys.clear();
}

namespace {
[[maybe_unused]] const bool kResetRegistered = RunReset::Add(&RELoader::ResetForNewRun);
}  // namespace
