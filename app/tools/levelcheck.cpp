// levelcheck: loads level files and checks that they name only existing heroes, maps, cells, nodes
// and table rows, that their scripts can reach the ready phase, a victory and a defeat, and that no
// ring of nodes runs for ever (level/LevelCheck.h).
//
//   levelcheck [--data DIR] [LEVEL...]
//
// DIR is the content root (default assets, run from the source root); without LEVEL names every
// level file of DIR/streaming/Data/Levels is checked. One line per finding, then
// "levelcheck: N files, M errors"; exit status 1 when there is an error, 2 on a usage error.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "level/LevelCheck.h"

int main(int argc, char** argv) {
    std::string data = "assets";
    std::vector<std::string> names;
    for (int a = 1; a < argc; ++a) {
        std::string arg = argv[a];
        if (arg == "--data" && a + 1 < argc) {
            data = argv[++a];
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "usage: levelcheck [--data DIR] [LEVEL...]\n");
            return 2;
        } else {
            names.push_back(arg);
        }
    }
    engine::Log::SetStderr(false);
    engine::Paths::SetContentRoot(data);
    engine::Catalog::LoadFolder(engine::Paths::CatalogPath());
    GameGloble::LoadTable();
    if (names.empty()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(GameGloble::LevelPath(), ec)) {
            if (entry.path().extension() == ".xml")
                names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
    }
    int errors = 0;
    for (const std::string& name : names) {
        for (const LevelCheck::Finding& finding : LevelCheck::CheckFile(name)) {
            std::printf("%s\n", finding.Line().c_str());
            errors += finding.warning ? 0 : 1;
        }
    }
    std::printf("levelcheck: %zu files, %d errors\n", names.size(), errors);
    return errors > 0 ? 1 : 0;
}
