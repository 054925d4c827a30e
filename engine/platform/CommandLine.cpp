/*
 * Reads argv from left to right into a CommandLine and stops at the first argument it cannot use,
 * leaving a message in `error`. Options that take a value share one lambda, which fetches the next
 * argument and moves the loop past it; the number options then parse that text strictly. Paths are
 * stored as given, without a look at the disk. The usage text is a constant separate from the
 * option chain, so a new option has to be added to both.
 */
#include "engine/platform/CommandLine.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace engine {

bool CommandLine::Parse(int argc, const char* const* argv, CommandLine& out, std::string& error) {
    // A reused `out` carries nothing over. After a failure it still holds the options read before
    // the bad one.
    out = CommandLine{};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& into) {
            // An empty argument counts as missing. Anything else is taken as it stands, even with
            // dashes: `--data --headless` sets the folder to "--headless".
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = std::string(arg) + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--data") {
            if (!value(out.dataDir))
                return false;
        } else if (arg == "--user-dir") {
            if (!value(out.userDir))
                return false;
        } else if (arg == "--screenshot") {
            if (!value(out.screenshot))
                return false;
        } else if (arg == "--input") {
            if (!value(out.input))
                return false;
        } else if (arg == "--shots") {
            if (!value(out.shots))
                return false;
        } else if (arg == "--software") {
            out.software = true;
        } else if (arg == "--seed") {
            std::string text;
            if (!value(text))
                return false;
            std::uint32_t n = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            // from_chars stops quietly at the first character that is no digit, so the end is
            // checked too: "12x" reads 12 but leaves `end` at the x. A minus sign fails for an
            // unsigned type, and 4294967296 is out of range.
            if (ec != std::errc() || end != text.data() + text.size()) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + text + "\"";
                return false;
            }
            out.seed = n;
        } else if (arg == "--frames") {
            std::string text;
            if (!value(text))
                return false;
            int n = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            // The type is signed, so "-5" parses and the lower bound turns it away; -1 stays
            // reserved for running until quit.
            if (ec != std::errc() || end != text.data() + text.size() || n < 1) {
                error = "--frames needs a whole number of at least 1, not \"" + text + "\"";
                return false;
            }
            out.frames = n;
        } else {
            error = "unknown option \"" + std::string(arg) + "\"";
            return false;
        }
    }
    return true;
}

const char* CommandLine::Usage() {
    return "usage: tavrel [--headless] [--data DIR] [--user-dir DIR] [--frames N] [--screenshot FILE] "
           "[--input FILE] [--shots DIR] [--seed N] [--software] [--help]\n"
           "  --headless         no window and no sound device; fixed 1/60 s frames as fast as possible\n"
           "  --data DIR         content root (default: assets/ beside the executable or in the source "
           "tree)\n"
           "  --user-dir DIR     saves, log and preferences all go directly under DIR\n"
           "  --frames N         stop after N frames\n"
           "  --screenshot FILE  write the last frame as a PNG\n"
           "  --input FILE       play the input script FILE (one line a step: frame, event, values)\n"
           "  --shots DIR        write the input script's `shot` pictures into DIR\n"
           "  --seed N           seed every random source with N, so a run replays alike\n"
           "  --software         draw the window with the software renderer, as headless runs do\n"
           "  --help             print this text\n";
}

}  // namespace engine
