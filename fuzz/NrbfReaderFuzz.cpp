// Feeds arbitrary bytes to the binary object reader, as record files of the game's own record types
// (the save record, the record index, the statistics) and of the test fixture shapes: every input
// must end in a graph or a clean refusal, never a crash, a leak or undefined behaviour, and what was
// read must write and read again.
#include "data/GameRecordData.h"
#include "engine/core/Log.h"
#include "engine/serial/Nrbf.h"
#include "support/RecordFixtures.h"

#include <cstddef>
#include <cstdint>

namespace {

template <class T>
void ReadBack(std::span<const std::uint8_t> bytes) {
    std::string error;
    if (auto object = engine::nrbf::Deserialize<T>(bytes, &error)) {
        auto again = engine::nrbf::Serialize(*object);
        if (!again || !engine::nrbf::Deserialize<T>(*again))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    ReadBack<GameRecordData>(bytes);
    ReadBack<GameRecordGlobalInfo>(bytes);
    ReadBack<GameStatData>(bytes);
    ReadBack<Fixture::Record>(bytes);
    ReadBack<Fixture::Summary>(bytes);
    return 0;
}
