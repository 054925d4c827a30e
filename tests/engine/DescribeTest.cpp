/*
 * Describes a struct and an enum with the macros and reads them back: fields by visiting, enum
 * members by name and value. The macros stand at global scope, after the types they describe and
 * before the tests that use them.
 */
#include "engine/reflect/Describe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Sample {
    int id = 0;
    std::string name;
    float rate = 0;
};
enum class Colour { Red, _Green = 5, Blue };
}  // namespace

TAVREL_DESCRIBE(Sample, "Test.Sample", id, name, rate)
TAVREL_ENUM(Colour, "Test.Colour", Red, _Green, Blue)

TEST(Describe, FieldsInDeclarationOrderWithNames) {
    Sample s;
    std::vector<std::string> names;
    engine::reflect::ForEachField<Sample>([&](const auto& f) {
        names.emplace_back(f.name);
        // The visitor is compiled once for each field, so the int assignment must be discarded for
        // the string, where 42 would be stored as a character.
        if constexpr (std::is_same_v<typename std::decay_t<decltype(f)>::Type, int>)
            f.Get(s) = 42;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"id", "name", "rate"}));
    EXPECT_EQ(s.id, 42);
    EXPECT_EQ(engine::reflect::FieldCount<Sample>(), 3u);
    EXPECT_EQ(engine::reflect::Describe<Sample>::FullName, "Test.Sample");
}

TEST(Describe, EnumNamesAndParse) {
    using engine::reflect::EnumName;
    using engine::reflect::EnumParse;
    EXPECT_EQ(EnumName(Colour::_Green), "_Green");
    EXPECT_EQ(EnumName(static_cast<Colour>(9)), "");
    EXPECT_EQ(EnumParse<Colour>("Blue"), Colour::Blue);
    EXPECT_FALSE(EnumParse<Colour>("blue").has_value());
}
