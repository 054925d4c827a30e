// Hardware figures for the first-run choice of settings. Processor count and system memory come from
// the system; there is no portable source of graphics memory, so it comes from the environment
// variable TAVREL_GRAPHICS_MEMORY_MB (default 1024). Tests replace all three with an override.
#pragma once

#include <optional>

namespace engine {

struct HardwareInfo {
    int processorCount = 1;
    int systemMemorySize = 0;    // MB
    int graphicsMemorySize = 0;  // MB
};

class SystemInfo {
  public:
    static constexpr int kDefaultGraphicsMemoryMB = 1024;

    static HardwareInfo Read();
    static int processorCount() { return Read().processorCount; }
    static int systemMemorySize() { return Read().systemMemorySize; }
    static int graphicsMemorySize() { return Read().graphicsMemorySize; }

    // Figures to answer instead of the machine's; nullopt goes back to the machine.
    static void SetOverride(std::optional<HardwareInfo> figures) { override_ = figures; }

  private:
    static inline std::optional<HardwareInfo> override_;
};

}  // namespace engine
