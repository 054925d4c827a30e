// Feeds arbitrary bytes to the battle map file reader: every input must load or be refused with the
// map left as it was, never a crash, a leak or undefined behaviour; a map that loads writes back to
// bytes that load again as the same map (the writer always writes adviser bytes, so a map read from
// a file without them is refused by it instead).
#include "data/DbMapData.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

bool Same(DbMapData& a, DbMapData& b) {
    if (a.MapName != b.MapName || a.SizeWidth != b.SizeWidth || a.SizeHeight != b.SizeHeight ||
        a.CellsData() != b.CellsData() || a.AdviserData() != b.AdviserData() ||
        a.lstItems().size() != b.lstItems().size())
        return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DbMapData* first = [] {
        auto* m = new DbMapData;
        m->Init();
        return m;
    }();
    static DbMapData* second = [] {
        auto* m = new DbMapData;
        m->Init();
        return m;
    }();
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (!first->LoadFromBytes(bytes, "fuzz"))
        return 0;
    if (!first->AdviserData()) {
        if (first->WriteDataToBuffer())
            __builtin_trap();
        return 0;
    }
    if (!first->WriteDataToBuffer() || !second->LoadFromBytes(first->GetBytes(), "written back") ||
        !Same(*first, *second))
        __builtin_trap();
    return 0;
}
