// Feeds arbitrary text to the story reader: every input must end in a story or a clean refusal,
// never a crash, a leak or undefined behaviour. Each item of a story that loads is prepared (its
// portrait and name looked up in the campaign's hero table) and describes itself.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

#include "level/GameStory.h"

#include "ShippedContent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = LoadShippedContent();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<GameStory> story;
    try {
        story = GameStory::LoadFromText(text);
    } catch (const std::exception&) {
        return 0;
    }
    for (const auto& item : story->storyItems) {
        if (!item)
            continue;
        item->Ready();
        if (item->GetScript().empty())
            __builtin_trap();
    }
    return 0;
}
