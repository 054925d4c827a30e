// tavrel run inside the test's process as its executable runs it.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "framework/RunReset.h"
#include "game/TavrelMain.h"

namespace testsupport {

// tavrel with `args` after the program name, on the clean state a new process would start from; its
// exit code.
inline int RunTavrel(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"tavrel"};
    for (const auto& a : args)
        argv.push_back(a.c_str());
    RunReset::ResetForNewRun();
    engine::Screen::Reset();
    return TavrelMain(static_cast<int>(argv.size()), argv.data());
}

}  // namespace testsupport
