// Feeds arbitrary text to the table splitter and to the row reader of each of the 21 game tables:
// every text must end in rows or logged refusals, never a crash, a leak or undefined behaviour, and
// the splitter's block scan must cut it exactly as its byte-at-a-time path does.
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TbLevelList.h"
#include "data/TextTables.h"
#include "data/UnitTables.h"
#include "engine/core/Log.h"
#include "framework/CSVUtil.h"
#include "support/TableSet.h"
#include "units/WeaponManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testsupport::MakeTables;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string byteWise;
    try {
        const CsvGrid grid = CSVUtil::SplitCSVByteWise(text);
        for (std::size_t r = 0; r < grid.RowCount(); ++r) {
            for (std::size_t c = 0; c < grid.Width(); ++c)
                byteWise.append(grid.Cell(r, c)).push_back('\x1f');
            byteWise.push_back('\x1e');
        }
    } catch (const CsvSplitError& e) {
        byteWise = e.what();
    }
    std::string blocks;
    try {
        const CsvGrid grid = CSVUtil::SplitCSV(text);
        // Every cell lies inside the text or the grid's own copies, within the widest row.
        std::size_t total = 0;
        for (std::size_t r = 0; r < grid.RowCount(); ++r) {
            for (std::size_t c = 0; c < grid.Width(); ++c) {
                total += grid.Cell(r, c).size();
                blocks.append(grid.Cell(r, c)).push_back('\x1f');
            }
            blocks.push_back('\x1e');
        }
        if (total > size)
            __builtin_trap();
    } catch (const CsvSplitError& e) {
        blocks = e.what();
    }
    // The block scanner and the byte-at-a-time splitter give the same cells or the same error.
    if (blocks != byteWise)
        __builtin_trap();
    for (auto& table : MakeTables())
        table->LoadFromString(text);
    WeaponManager::WeaponSmiltResultInfo.clear();
    return 0;
}
