// The command line of tavrel. Parse() never exits the process: main decides what a result means
// (usage on stdout for --help, usage on stderr and exit code 2 for a bad option).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct CommandLine {
    bool headless = false;
    bool help = false;
    std::string dataDir;                // empty: look for assets/ beside the executable, then up the tree
    std::string userDir;                // empty: $XDG_DATA_HOME/tavrel
    int frames = -1;                    // stop after this many frames; -1 runs until quit
    std::string screenshot;             // PNG of the last frame; empty: none
    std::string input;                  // input script played from the first frame; empty: none
    std::string shots;                  // folder of the input script's `shot` pictures; empty: none
    std::optional<std::uint32_t> seed;  // every random source's seed; none: each source's own
    bool software = false;              // a window drawn by the software renderer

    // False with a message in `error` for an unknown option, a missing or bad value.
    static bool Parse(int argc, const char* const* argv, CommandLine& out, std::string& error);
    static const char* Usage();
};

}  // namespace engine
