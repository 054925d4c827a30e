// Feeds arbitrary text to the level loader as a level file of the campaign: every input must end in a
// level or a clean refusal, never a crash, a leak or undefined behaviour. A level that loads is
// numbered again, checked against the campaign's tables and maps, and what it writes loads again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/serial/Xml.h"
#include "level/LevelCheck.h"

namespace {

bool Setup() {
    engine::Log::SetStderr(false);
    engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
    engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
    GameGloble::LoadTable();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = Setup();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto level = GameLevel::LoadText(text, "fuzz.xml");
    if (!level)
        return 0;
    if (!level->UpdateGameInfo())
        __builtin_trap();
    LevelCheck::Check(*level);
    if (!GameLevel::LoadText(engine::xml::WriteDocument(*level), "again.xml"))
        __builtin_trap();
    return 0;
}
