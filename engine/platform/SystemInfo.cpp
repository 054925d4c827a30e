/*
 * Answers with the override when one is set, otherwise asks SDL and the environment afresh on each
 * call.
 */
#include "engine/platform/SystemInfo.h"

#include <SDL2/SDL_cpuinfo.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace engine {

HardwareInfo SystemInfo::Read() {
    if (override_)
        return *override_;
    HardwareInfo info;
    info.processorCount = SDL_GetCPUCount();
    info.systemMemorySize = SDL_GetSystemRAM();
    info.graphicsMemorySize = kDefaultGraphicsMemoryMB;
    if (const char* text = std::getenv("TAVREL_GRAPHICS_MEMORY_MB")) {
        int value = 0;
        auto [end, ec] = std::from_chars(text, text + std::strlen(text), value);
        // The whole text must be a positive int: "2048" counts, while "2048MB", "0" or an
        // overflowing number keeps the default.
        if (ec == std::errc() && *end == '\0' && value > 0)
            info.graphicsMemorySize = value;
    }
    return info;
}

}  // namespace engine
