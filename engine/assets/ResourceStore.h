// Built-in resources as engine objects, loaded synchronously by path ("Table/tb_actors",
// "Texture/Icon/gold", "Prefabs/MapMarker"): texts and byte files from the resources folder
// (Resources.h), object templates from the code-side template registry under their path, audio clips
// from sound files in the resources folder. The store keeps what it loaded, so a second load of a
// path gives the same object, until UnloadUnusedAssets drops every resource that nothing but the
// store holds any more. Main thread only.
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/assets/Asset.h"

namespace engine {

class ResourceStore {
  public:
    enum class Kind { Any, Text, Template, Audio };

    // The resource at `path` of T's kind, or null when there is none. Object (or Asset) asks for
    // any kind: a template of that path first, then a text file, then a sound file.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadObject(path, KindOf<T>()));
    }
    static std::shared_ptr<Object> LoadObject(std::string_view path, Kind kind);

    // Ends the life of every stored resource that nothing outside the store holds, and forgets it;
    // the number dropped.
    static int UnloadUnusedAssets();
    // Number of resources the store holds.
    static int Count();
    // Forgets every resource (tests, shutdown).
    static void Reset();

  private:
    template <class T>
    static constexpr Kind KindOf() {
        if constexpr (std::is_same_v<T, TextAsset>)
            return Kind::Text;
        else if constexpr (std::is_same_v<T, ObjectTemplate>)
            return Kind::Template;
        else if constexpr (std::is_same_v<T, AudioClip>)
            return Kind::Audio;
        else
            return Kind::Any;
    }
};

// The sound file for a path without extension (.ogg, .wav, .mp3 tried in turn), and its length in
// seconds when the file tells it (0 otherwise); nothing when there is no such file.
std::shared_ptr<AudioClip> OpenAudioClip(std::string name, const std::string& pathWithoutExtension);

}  // namespace engine
