// Feeds arbitrary text to the JSON readers of outside files: the weapon and unit configuration
// assets, an asset catalog list and the preferences file (prefs.json). Every text must load or be
// refused with a log line, never crash, leak or hit undefined behaviour.
#include "engine/assets/Catalog.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "framework/ConfigAsset.h"
#include "units/ActorConfig.h"
#include "units/WeaponConfig.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

std::string PrefsPath() {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("tavrel_fuzz_prefs_" + std::to_string(::getpid()) + ".json"))
                                        .string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    WeaponConfig weapons;
    ReadConfigAsset(weapons, text, "fuzz input");
    ActorConfig actors;
    ReadConfigAsset(actors, text, "fuzz input");
    engine::Catalog::LoadText("fuzz", text, "fuzz input");
    for (const std::string& key : {"a", "Volume", "Language"})
        engine::Catalog::Resolve(key);
    engine::Catalog::Reset();
    // A plain write: the atomic one's flushes would take most of every run.
    if (std::ofstream file(PrefsPath(), std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(size))) {
        file.close();
        engine::PrefsStore prefs(PrefsPath());
        prefs.GetInt("Volume");
        prefs.GetFloat("Volume");
        prefs.GetString("Language");
        prefs.HasKey("a");
        prefs.SetInt("Volume", 3);
        prefs.DeleteKey("Language");
    }
    return 0;
}
