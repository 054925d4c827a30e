// uikit: shows the authoring widget kit at work on the sample tables.
//
//   uikit [--headless] [--software] [--frames N] [--screenshot FILE] [--input FILE] [--data DIR]
//
// Every widget callback logs one line "[uikit] …"; nothing is written anywhere. The right mouse
// button drags the editor canvas; Esc leaves. Without --frames a window runs until it is closed;
// headless or with --screenshot, one frame, or with --input until the script presses Esc.
#include <charconv>
#include <cstdio>
#include <string>

#include "engine/core/Paths.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/UserFolders.h"
#include "ui/commonui/CommonUIKit.h"

namespace {

const char* kUsage =
    "usage: uikit [--headless] [--software] [--frames N] [--screenshot FILE] [--input FILE] [--data DIR]\n";

bool ToInt(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
    CommonUIKit::Options options;
    std::string data;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        const bool hasValue = a + 1 < argc;
        if (arg == "--frames" && hasValue && ToInt(argv[a + 1], options.frames) && options.frames >= 1) {
            ++a;
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++a];
        } else if (arg == "--input" && hasValue) {
            options.input = argv[++a];
        } else if (arg == "--data" && hasValue) {
            data = argv[++a];
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--software") {
            options.software = true;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    engine::CommandLine cmd;
    cmd.dataDir = data;
    engine::Paths::SetContentRoot(engine::UserFolders::Resolve(cmd, engine::ExecutableDir()).contentRoot);
    return CommonUIKit::Run(options);
}
