/*
 * Fills addresses from catalog entries, resolves their group text into names, and starts and ends
 * scene loads. Configure comes first, since CheckGroup reads the group text and kept flag it
 * stores; Load and Unload then work through the one stored reference.
 */
#include "framework/TAddress.h"

const std::vector<std::string>& TAddress::CheckGroup() {
    std::vector<std::string> names;
    if (_Group.find(',') != std::string::npos) {
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = _Group.find(',', start);
            names.push_back(
                _Group.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    } else {
        names.push_back(_Group);
    }
    SceneEnum::Flag.EnumNums(&names);
    // A flag changed by SetKeep reaches IsKeep only here.
    _IsKeep = _Keep;
    _Groups = std::move(names);
    return _Groups;
}

void TAddress::Configure(const engine::CatalogEntry& entry) {
    _Key = entry.key;
    _Group = entry.group;
    _Sort = entry.sort;
    _Keep = entry.keep;
    _IsKeep = entry.keep;
}

void SceneAddress::Configure(const engine::CatalogEntry& entry) {
    TAddress::Configure(entry);
    Mode = entry.mode;
    ActiveOnLoad = entry.activeOnLoad;
    _Reference = engine::AssetReference(entry.reference);
}

engine::Task<engine::SceneInstance> SceneAddress::Load() {
    engine::AssetReference* ref = Reference();
    if (!ref)
        co_return engine::SceneInstance{};
    // A reference already in use is not loaded again; a further call awaits the same scene handle.
    // Sort 30 gives priority 70, so lower sort numbers get higher priorities.
    if (!ref->IsValid())
        ref->LoadSceneAsync(Mode, ActiveOnLoad, 100 - Sort());
    co_return co_await ref->SceneHandle().GetTask();
}

bool SceneAddress::Unload(bool isForce) {
    if (IsKeep() && !isForce)
        return false;
    if (engine::AssetReference* ref = Reference())
        engine::Start(ref->UnLoadScene(), "SceneAddress.Unload " + Key());
    // True means the unload was not refused, even when there was no reference to unload.
    return true;
}
