/*
 * Maps each address to a builder and, from the first Find on, to the one object it built. Register
 * has to come before Find, which otherwise warns and returns null.
 */
#include "units/MapItemTemplates.h"

#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace {

struct Entry {
    MapItemTemplates::Builder builder;
    engine::Ref<engine::GameObject> built;
};

struct Registry {
    std::unordered_map<std::string, Entry> entries;
    // Inactive parent of every template, so that a template's own components never run.
    engine::Ref<engine::GameObject> root;
};

Registry& R() {
    static Registry registry;
    return registry;
}

}  // namespace

void MapItemTemplates::Register(const std::string& address, Builder builder) {
    Entry& entry = R().entries[address];
    // The object built by the former builder goes at once, so pointers that Find gave for this
    // address end here.
    if (entry.built)
        engine::DestroyImmediate(entry.built.get());
    entry = {std::move(builder), nullptr};
}

const engine::GameObject* MapItemTemplates::Find(const std::string& address) {
    Registry& r = R();
    auto it = r.entries.find(address);
    // An entry with an empty builder counts as missing.
    if (it == r.entries.end() || !it->second.builder) {
        engine::Log::Warning(fmt::format("[Error] MapItemTemplates no template for {0}", address));
        return nullptr;
    }
    Entry& entry = it->second;
    // Also true once the built object was destroyed elsewhere; the builder then runs again.
    if (!entry.built) {
        if (!r.root) {
            r.root = engine::GameObject::Create("MapItemTemplates");
            // Switched off before the first child is created, so no template is ever active under
            // it.
            r.root->SetActive(false);
            engine::DontDestroyOnLoad(r.root.get());
        }
        engine::GameObject* item = engine::GameObject::Create(address, r.root->transform());
        entry.builder(*item);
        entry.built = item;
    }
    return entry.built.get();
}
