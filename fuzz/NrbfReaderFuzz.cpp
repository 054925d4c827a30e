// Feeds arbitrary bytes to the binary object reader, as record files of the record shapes: every
// input must end in a graph or a clean refusal, never a crash, a leak or undefined behaviour.
#include "engine/serial/Nrbf.h"
#include "support/RecordFixtures.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    std::string error;
    if (auto record = engine::nrbf::Deserialize<Fixture::Record>(bytes, &error)) {
        // What was read writes again and reads back.
        auto again = engine::nrbf::Serialize(*record);
        if (!again || !engine::nrbf::Deserialize<Fixture::Record>(*again)) __builtin_trap();
    }
    engine::nrbf::Deserialize<Fixture::Summary>(bytes, &error);
    return 0;
}
