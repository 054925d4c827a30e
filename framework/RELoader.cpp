#include "framework/RELoader.h"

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
