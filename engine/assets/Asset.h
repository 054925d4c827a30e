// Assets: engine objects that live outside every scene (texts, byte files, audio clips, object
// templates). The addressable loader and the built-in resource store own them by shared ownership;
// game code keeps a Ref<T> (or the shared pointer the resource store hands out). Releasing an asset
// through its loader ends its life at once (Refs test false), its memory goes when the last owner
// lets go. Object templates are builders registered by name in code: instantiating one runs its
// builder, so every instance is built fresh and its components point into their own copy. Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject;

class Asset : public Object {
  protected:
    explicit Asset(std::string name);
};

// A text or byte file (tables, level and map files).
class TextAsset final : public Asset {
  public:
    TextAsset(std::string name, std::string data) : Asset(std::move(name)), data_(std::move(data)) {}
    const std::string& text() const { return data_; }
    std::vector<std::uint8_t> bytes() const { return {data_.begin(), data_.end()}; }

  private:
    std::string data_;
};

// A sound file known by path; decoding and playing belong to the mixer.
class AudioClip final : public Asset {
  public:
    AudioClip(std::string name, std::string path, float length)
        : Asset(std::move(name)), path_(std::move(path)), length_(length) {}
    const std::string& path() const { return path_; }
    // Seconds; 0 when unknown.
    float length() const { return length_; }

  private:
    std::string path_;
    float length_;
};

// An object template. The builder makes the template's root (with its children and components)
// under the given parent, at the template's own local placement, and returns it.
class ObjectTemplate final : public Asset {
  public:
    using Builder = std::function<GameObject*(Transform* parent)>;
    ObjectTemplate(std::string name, Builder builder)
        : Asset(std::move(name)), builder_(std::move(builder)) {}

    // A new instance under `parent`. With worldSpace the template's placement is taken as a world
    // placement (as when there is no parent); otherwise it is relative to the parent.
    GameObject* Build(Transform* parent, bool worldSpace) const;

  private:
    Builder builder_;
};

// The code-side registry of object templates, by name ("UI_Start", "Prefabs/Marker" ...).
class Templates {
  public:
    // A later registration under the same name replaces the builder.
    static void Register(std::string name, ObjectTemplate::Builder builder);
    static bool Has(std::string_view name);
    // A fresh template asset of that name, or null.
    static std::shared_ptr<ObjectTemplate> Make(std::string_view name);
    static void Unregister(std::string_view name);

    // A family builds the templates of every key under one catalog prefix: given the rest of the key
    // it answers a builder, or an empty one for a name it does not know. A later registration under
    // the same name replaces the family.
    using Family = std::function<ObjectTemplate::Builder(std::string_view rest)>;
    static void RegisterFamily(std::string name, Family family);
    // A fresh template asset named `rest` from the family, or null (no family, or an unknown name).
    static std::shared_ptr<ObjectTemplate> MakeFromFamily(std::string_view family, std::string_view rest);
};

}  // namespace engine
