/*
 * Ends asset lives, runs template builders and keeps two tables by name, one of template builders
 * and one of families that make builders from the rest of a key. Both tables are function-local
 * statics, built on first use, so registration during static initialisation in another file finds
 * them ready. Make and MakeFromFamily put a builder into a new ObjectTemplate, and Build runs it
 * once for each instance.
 */
#include "engine/assets/Asset.h"

#include <map>

#include "engine/core/GameObject.h"

namespace engine {

// Clears the pointer in the life record and frees nothing, so the memory stays with the shared
// owners. Null is accepted and a repeated call changes nothing.
void EndAssetLife(Object* asset) {
    if (asset)
        asset->life_->object = nullptr;
}

Asset::Asset(std::string name) {
    setName(std::move(name));
}

GameObject* ObjectTemplate::Build(Transform* parent, bool worldSpace) const {
    // Make passes on whatever was registered, so the builder can be empty, and calling an empty
    // std::function throws.
    if (!builder_)
        return nullptr;
    GameObject* root = builder_(parent);
    if (!root)
        return nullptr;
    if (worldSpace && parent) {
        // The builder placed the root relative to the parent; a world placement takes the same
        // numbers as world values.
        Transform* t = root->transform();
        // Both values are read before either is written, since a world placement changes the local
        // one. With an unrotated, unscaled parent at x = 10 and a root built at local x = 1, the
        // root moves from world x = 11 to 1.
        const Vector3 position = t->localPosition();
        const Quaternion rotation = t->localRotation();
        t->setPosition(position);
        t->setRotation(rotation);
    }
    return root;
}

namespace {
std::map<std::string, ObjectTemplate::Builder, std::less<>>& Registry() {
    static std::map<std::string, ObjectTemplate::Builder, std::less<>> builders;
    return builders;
}
}  // namespace

void Templates::Register(std::string name, ObjectTemplate::Builder builder) {
    Registry()[std::move(name)] = std::move(builder);
}

bool Templates::Has(std::string_view name) {
    return Registry().find(name) != Registry().end();
}

std::shared_ptr<ObjectTemplate> Templates::Make(std::string_view name) {
    auto it = Registry().find(name);
    if (it == Registry().end())
        return nullptr;
    // The builder is copied, so a template made earlier still works after its name is unregistered
    // or replaced.
    return std::make_shared<ObjectTemplate>(std::string(name), it->second);
}

namespace {
std::map<std::string, Templates::Family, std::less<>>& Families() {
    static std::map<std::string, Templates::Family, std::less<>> families;
    return families;
}
}  // namespace

void Templates::RegisterFamily(std::string name, Family family) {
    Families()[std::move(name)] = std::move(family);
}

std::shared_ptr<ObjectTemplate> Templates::MakeFromFamily(std::string_view family, std::string_view rest) {
    auto it = Families().find(family);
    if (it == Families().end() || !it->second)
        return nullptr;
    ObjectTemplate::Builder builder = it->second(rest);
    if (!builder)
        return nullptr;
    return std::make_shared<ObjectTemplate>(std::string(rest), std::move(builder));
}

void Templates::Unregister(std::string_view name) {
    auto it = Registry().find(name);
    if (it != Registry().end())
        Registry().erase(it);
}

}  // namespace engine
