/*
 * Caches resources under their path and requested kind, and opens the ones it lacks. LoadObject
 * returns a stored object that is still alive, or lets Open try the sources that fit the kind and
 * stores the result. A failed load is not stored, so the next request looks again.
 * UnloadUnusedAssets and Reset end an object's life before letting go of it.
 */
#include "engine/assets/ResourceStore.h"

#include <array>
#include <filesystem>
#include <map>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/audio/MediaProbe.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

// The kind is part of the identity, so one path loaded as Text and as Any gives two entries and
// two separate objects.
struct Key {
    std::string path;
    ResourceStore::Kind kind;
    bool operator<(const Key& o) const { return kind != o.kind ? kind < o.kind : path < o.path; }
};

std::map<Key, std::shared_ptr<Object>>& Stored() {
    static std::map<Key, std::shared_ptr<Object>> stored;
    return stored;
}

std::shared_ptr<Object> Open(std::string_view path, ResourceStore::Kind kind) {
    using Kind = ResourceStore::Kind;
    const std::string name(path);
    // Each source is tried if its kind or Any was asked for, and the first success wins, so with
    // Any a template hides a text file of the same path.
    if (kind == Kind::Template || kind == Kind::Any) {
        if (auto t = Templates::Make(path))
            return t;
    }
    if (kind == Kind::Text || kind == Kind::Any) {
        if (auto text = Resources::LoadText(path))
            return std::make_shared<TextAsset>(name, std::move(*text));
    }
    if (kind == Kind::Audio || kind == Kind::Any) {
        if (auto clip = OpenAudioClip(name, Paths::ResourcesPath() + "/" + name))
            return clip;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<AudioClip> OpenAudioClip(std::string name, const std::string& pathWithoutExtension) {
    namespace fs = std::filesystem;
    // The empty extension comes first, so a path that already ends in ".ogg" is found as it
    // stands.
    constexpr std::array<std::string_view, 4> kinds = {"", ".ogg", ".wav", ".mp3"};
    std::error_code ec;
    for (std::string_view ext : kinds) {
        const std::string candidate = pathWithoutExtension + std::string(ext);
        if (!fs::is_regular_file(candidate, ec))
            continue;
        const auto info = ProbeMedia(candidate);
        // A file that exists but has no usable audio ends the search: a bad hit.ogg gives null
        // even if hit.wav is there.
        if (!info || !info->hasAudio) {
            Log::Warning("[Error] AudioClip cannot decode " + candidate);
            return nullptr;
        }
        return std::make_shared<AudioClip>(std::move(name), candidate, info->seconds);
    }
    return nullptr;
}

std::shared_ptr<Object> ResourceStore::LoadObject(std::string_view path, Kind kind) {
    Key key{std::string(path), kind};
    auto it = Stored().find(key);
    // An object whose life was ended elsewhere may still be stored. It counts as missing, and the
    // fresh load replaces it under the same key.
    if (it != Stored().end() && it->second->IsAlive())
        return it->second;
    std::shared_ptr<Object> loaded = Open(path, kind);
    if (!loaded)
        return nullptr;
    Stored()[std::move(key)] = loaded;
    return loaded;
}

int ResourceStore::UnloadUnusedAssets() {
    int dropped = 0;
    for (auto it = Stored().begin(); it != Stored().end();) {
        // A count of 1 means the map is the sole owner. The life must end before the erase, which
        // may free the object.
        if (it->second.use_count() == 1 || !it->second->IsAlive()) {
            EndAssetLife(it->second.get());
            it = Stored().erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

int ResourceStore::Count() {
    return static_cast<int>(Stored().size());
}

void ResourceStore::Reset() {
    // Unlike UnloadUnusedAssets, this ignores the use count: objects held elsewhere lose their
    // life too, though their memory stays until those owners let go.
    for (auto& [key, object] : Stored())
        EndAssetLife(object.get());
    Stored().clear();
}

}  // namespace engine
