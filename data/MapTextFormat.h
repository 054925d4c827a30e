// The readable text description of a battle map, from which the map tool builds ".bytes" map files
// (the format is documented in tools/maps/README.md). Content tool code: the game itself only reads
// the built files.
//
// Every terrain id and map-item id a description uses is checked against the two map tables, and a
// terrain row of the trap kinds (Type 11 to 19) is refused as a map cell. Errors name the line.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "data/DbMapData.h"

struct MapTableIds {
    std::set<int> terrainCells;  // map_cells rows that are terrain (Type below 11 or above 19)
    std::set<int> trapCells;     // map_cells rows of the trap kinds
    std::set<int> items;         // map_items rows
};

// The ids of the two tables' texts (header row first, id in column 0, Type in column 3 of the
// terrain table). False with the reason in `error` when a row is not of that shape.
bool ReadMapTableIds(std::string_view mapCellsCsv, std::string_view mapItemsCsv, MapTableIds& ids,
                     std::string& error);

// Fills `map` (which must have been Init-ed) from a description. False with "line N: reason" in
// `error` when the description is not valid; `map` is then left half filled.
bool BuildMapFromText(std::string_view text, const MapTableIds& ids, DbMapData& map, std::string& error);
