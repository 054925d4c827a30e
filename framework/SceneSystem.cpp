/*
 * Switches between resource groups by comparing the scenes already held with those the new group
 * lists. Auto records the group, lets Screen trim mScenes, then starts the missing scenes together
 * and waits for all of them. Get shares the same list, so a scene it added is not loaded again by
 * Auto while it remains there.
 */
#include "framework/SceneSystem.h"

#include <algorithm>

#include "framework/LogUtils.h"

void SceneSystem::Run() {
    SceneEnum::Flag.Ckeck(false);
    if (Store)
        Store->Check();
}

engine::Task<void> SceneSystem::Auto(std::string group) {
    if (!Store || group.empty() || group == mGroup)
        co_return;
    // Set before the lookup, so an unknown group is remembered too, and asking for it again
    // returns at once.
    mGroup = group;
    std::optional<std::vector<SceneAddress*>> list = Screen(group);
    if (!list || list->empty())
        co_return;
    const std::vector<SceneAddress*>& scenes = *list;
    auto firstMain = std::find_if(scenes.begin(), scenes.end(), [](const SceneAddress* s) {
        return s->Mode == engine::LoadSceneMode::Single;
    });
    if (firstMain != scenes.begin())
        LogUtils::WarningFormat("加载场景：{0}，在资源组：{1}不是主场景！", scenes[0]->Key(), group);
    std::vector<engine::Task<void>> loads;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        SceneAddress* scene = scenes[i];
        if (std::find(mScenes.begin(), mScenes.end(), scene) != mScenes.end())
            continue;
        const bool single = scene->Mode == engine::LoadSceneMode::Single;
        // Only the first place may hold a single-mode scene, and only later places additive ones.
        // For single A, additive B, single C, the scenes A and B load and C is only warned about.
        if ((i == 0 && single) || (i > 0 && !single)) {
            // Captures nothing: the lambda object dies with this iteration, while parameters are
            // copied into the coroutine frame and outlast it.
            auto load = [](SceneSystem* self, SceneAddress* address) -> engine::Task<void> {
                co_await self->LoadWay(address);
            };
            loads.push_back(load(this, scene));
            mScenes.push_back(scene);
        } else {
            LogUtils::WarningFormat("加载场景：{0}，出现多余主场景：{1}，！", scenes[0]->Key(), scene->Key());
        }
    }
    co_await engine::WhenAll(std::move(loads));
}

std::optional<std::vector<SceneAddress*>> SceneSystem::Screen(const std::string& group) {
    std::vector<SceneAddress*>* wanted = Store ? Store->GetGroup(group) : nullptr;
    if (!wanted)
        return std::nullopt;
    // The front entry is taken to be the previous main scene, which the new one replaces.
    if (!mScenes.empty())
        mScenes.erase(mScenes.begin());
    return ScreenLoads(mScenes, *wanted);
}

engine::Task<engine::SceneInstance> SceneSystem::Get(std::string key) {
    if (key.empty())
        co_return engine::SceneInstance{};
    auto it =
        std::find_if(mScenes.begin(), mScenes.end(), [&](const SceneAddress* s) { return s->Key() == key; });
    SceneAddress* address = it == mScenes.end() ? nullptr : *it;
    if (!address) {
        address = Store ? Store->GetAsset(key) : nullptr;
        if (!address)
            co_return engine::SceneInstance{};
        mScenes.push_back(address);
    }
    co_return co_await LoadWay(address);
}
