// The benchmark battle map: a square of grass blocks with a river, woods, hills and a village, the
// same pattern at every size, so a bigger map only adds scenery outside a view of its middle.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "data/DbMapData.h"

inline DbMapData BenchMap(int size) {
    DbMapData map;
    map.Init();
    map.MapName = "bench";
    map.SizeWidth = map.SizeHeight = size;
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(size) * size, 1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool river = std::abs(x - 40 - static_cast<int>(4 * std::sin(y * 0.2))) < 2;
            const bool wood = !river && ((x * 7 + y * 13) % 11 == 0 || (x > 8 && x < 16 && y > 30 && y < 40));
            const bool hill = !river && !wood && x > 50 && y < 14;
            const bool house = !river && !wood && !hill && x > 20 && x < 26 && y > 10 && y < 14;
            cells[static_cast<std::size_t>(x + y * size)] = river ? 7 : wood ? 4 : hill ? 5 : house ? 10 : 1;
            map.AddMapItem(river ? 8 : 1, static_cast<float>(x), 0, static_cast<float>(y), 0);
            if (wood)
                map.AddMapItem(15 + (x + y) % 2, static_cast<float>(x), 1, static_cast<float>(y), 0);
            if (hill)
                map.AddMapItem(19, static_cast<float>(x), 1, static_cast<float>(y), 0);
            if (house)
                map.AddMapItem(13, static_cast<float>(x), 1, static_cast<float>(y), 0);
        }
    }
    map.AddMapCells(std::move(cells));
    return map;
}
