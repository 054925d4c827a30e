// mapbuild: builds battle map files (.bytes) from their text descriptions.
//
//   mapbuild [--tables DIR] [--out DIR] DESCRIPTION.txt...
//
// DIR of --tables holds map_cells.csv and map_items.csv (default assets/resources/Table); the maps
// are written into --out (default assets/streaming/Data/Maps) under the description's file name
// with ".bytes". Run from the source root. The text format is described in tools/maps/README.md.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/DbMapData.h"
#include "data/MapTextFormat.h"
#include "engine/core/Files.h"

int main(int argc, char** argv) {
    std::string tables = "assets/resources/Table";
    std::string out = "assets/streaming/Data/Maps";
    std::vector<std::string> inputs;
    for (int a = 1; a < argc; ++a) {
        std::string arg = argv[a];
        if ((arg == "--tables" || arg == "--out") && a + 1 < argc) {
            (arg == "--tables" ? tables : out) = argv[++a];
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "usage: mapbuild [--tables DIR] [--out DIR] DESCRIPTION.txt...\n");
            return 2;
        } else {
            inputs.push_back(arg);
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: mapbuild [--tables DIR] [--out DIR] DESCRIPTION.txt...\n");
        return 2;
    }

    auto cellsCsv = engine::ReadTextFile(tables + "/map_cells.csv");
    auto itemsCsv = engine::ReadTextFile(tables + "/map_items.csv");
    if (!cellsCsv || !itemsCsv) {
        std::fprintf(stderr, "mapbuild: cannot read map_cells.csv and map_items.csv in %s\n", tables.c_str());
        return 1;
    }
    MapTableIds ids;
    std::string error;
    if (!ReadMapTableIds(*cellsCsv, *itemsCsv, ids, error)) {
        std::fprintf(stderr, "mapbuild: %s\n", error.c_str());
        return 1;
    }

    int failures = 0;
    for (const std::string& input : inputs) {
        auto text = engine::ReadTextFile(input);
        DbMapData map;
        map.Init();
        if (!text) {
            std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
            ++failures;
            continue;
        }
        if (!BuildMapFromText(*text, ids, map, error)) {
            std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
            ++failures;
            continue;
        }
        std::string target = out + "/" + std::filesystem::path(input).stem().string() + DbMapData::FileExt;
        if (!map.SaveToFile(target)) {
            ++failures;
            continue;
        }
        std::printf("%s: %s %dx%d, %zu items -> %s\n", input.c_str(), map.MapName.c_str(), map.SizeWidth,
                    map.SizeHeight, map.lstItems().size(), target.c_str());
    }
    return failures == 0 ? 0 : 1;
}
