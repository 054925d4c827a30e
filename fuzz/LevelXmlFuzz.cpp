// Feeds arbitrary text to the level loader as a level file of the campaign: every input must end in a
// level or a clean refusal, never a crash, a leak or undefined behaviour. A level that loads is
// numbered again, checked against the campaign's tables and maps, and what it writes loads again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/serial/Xml.h"
#include "level/LevelCheck.h"

#include "ShippedContent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = LoadShippedContent();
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
