// Feeds arbitrary bytes to the slot-screenshot decoder: every input must decode to a picture within
// the size limit or be refused, never crash, leak or hit undefined behaviour.
#include "engine/core/Log.h"
#include "engine/image/RgbImage.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = engine::DecodeImage(std::span<const std::uint8_t>(data, size));
    if (image && (image->width <= 0 || image->height <= 0 ||
                  static_cast<std::int64_t>(image->width) * image->height > engine::kMaxDecodedPixels ||
                  image->pixels.size() != static_cast<std::size_t>(image->width) * image->height * 3))
        __builtin_trap();
    return 0;
}
