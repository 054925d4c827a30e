// Feeds arbitrary text to the XML binding, as a document of a described type with every kind of
// member it binds (numbers, booleans, texts, an enumeration, lists, nested objects): every text must
// bind or throw engine::XmlError, never crash, leak or hit undefined behaviour; what binds writes out
// and binds again.
#include "engine/core/Log.h"
#include "engine/reflect/Describe.h"
#include "engine/serial/Xml.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzxml {

enum class Mood : int { Calm = 0, Angry = 1, Sly = 2 };

struct Place {
    int x = 0;
    int y = 0;
    std::string label;
};

struct Sheet {
    int level = 0;
    std::int64_t gold = 0;
    float rate = 0;
    double ratio = 0;
    bool shown = false;
    std::string title;
    Mood mood = Mood::Calm;
    std::vector<int> ids;
    std::vector<std::string> names;
    std::vector<Place> places;
    Place home;
};

}  // namespace fuzzxml

TAVREL_ENUM(fuzzxml::Mood, "FuzzXml.Mood", Calm, Angry, Sly)
TAVREL_DESCRIBE(fuzzxml::Place, "FuzzXml.Place", x, y, label)
TAVREL_DESCRIBE(fuzzxml::Sheet, "FuzzXml.Sheet", level, gold, rate, ratio, shown, title, mood, ids, names,
                places, home)

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzzxml::Sheet sheet;
    try {
        engine::xml::ReadDocument(text, sheet);
    } catch (const engine::XmlError&) {
        return 0;
    }
    std::string written;
    try {
        written = engine::xml::WriteDocument(sheet);
    } catch (const engine::XmlError&) {
        // A value the writer refuses (an enumeration number without a name) is a clean refusal.
        return 0;
    }
    fuzzxml::Sheet again;
    try {
        engine::xml::ReadDocument(written, again);
    } catch (const engine::XmlError&) {
        __builtin_trap();
    }
    return 0;
}
