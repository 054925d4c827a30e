// Feeds arbitrary text to the three auxiliary lists' header-mapped reader: every text must end in a
// list or a logged refusal, never a crash, a leak or undefined behaviour.
#include "data/AuxLists.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    AuxList<TbActorJoinInfo>::LoadFromText(text);
    AuxList<TbActorStrings>::LoadFromText(text);
    AuxList<TbPropertyHint>::LoadFromText(text);
    return 0;
}
