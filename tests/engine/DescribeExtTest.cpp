// Annotations, constants, fields by name, the type registry and the drift check of type descriptions.
#include "engine/reflect/Describe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {
// An annotation kind: GetAttribute<Label> picks it out by its type, so a field may carry other
// kinds beside it.
struct Label {
    std::string_view text;
};
struct Panel {
    int layer;
};
struct Record {
    int id = 0;
    std::string name;
    float rate = 0;
    bool active = false;
    long long cache = 0;
};
// The jump from On = 1 to Auto = 5 leaves values such as 3 without a name, which the tests below
// use.
enum class Mode { Off, On, Auto = 5 };
// Has no TAVREL_ENUM line, so it shows what parsing does for an enum without a description.
enum class Plain { A = 1 };

struct Keys {
    static constexpr std::string_view FIRST = "First";
    static constexpr std::string_view SECOND = "Second";
    static constexpr int COUNT = 2;
};

// The private members make this no aggregate, so its fields cannot be counted by brace
// initialisation. The friend line lets the description form &Locked::value_; without it
// TAVREL_DESCRIBE(Locked, ...) would not compile. The char after the int leaves padding at the end
// that must not be taken for a forgotten field.
struct Locked {
  public:
    int Value() const { return value_; }

  private:
    friend struct engine::reflect::Describe<Locked>;
    int value_ = 0;
    char tag_ = 0;
};
}  // namespace

TAVREL_DESCRIBE(Record, "Test.Record", id, (name, Label{"名字"}), rate, active,
                (cache, engine::reflect::NonSerialized{}, Label{"cache"}))
TAVREL_ENUM(Mode, "Test.Mode", (Off, Label{"关"}), On, Auto)
TAVREL_CONSTANTS(Keys, (FIRST, Label{"1"}), SECOND, COUNT)
TAVREL_DESCRIBE(Locked, "Test.Locked", value_, tag_)
TAVREL_REGISTER_TYPE(Record, "Test.Record", Panel{3})
TAVREL_REGISTER_TYPE(Keys, "Test.Keys", Label{"keys"})

namespace reflect = engine::reflect;

TEST(DescribeAnnotations, FieldAnnotationsAreFoundByKind) {
    std::vector<std::string> labels, skipped;
    reflect::ForEachField<Record>([&](const auto& f) {
        if (auto label = reflect::GetAttribute<Label>(f))
            labels.emplace_back(label->text);
        if (reflect::HasAttribute<reflect::NonSerialized>(f))
            skipped.emplace_back(f.name);
    });
    // Labels come in the order of the description, and cache yields its Label although
    // NonSerialized stands before it.
    EXPECT_EQ(labels, (std::vector<std::string>{"名字", "cache"}));
    EXPECT_EQ(skipped, (std::vector<std::string>{"cache"}));
    // A field marked NonSerialized is still a field: it is visited and counted.
    EXPECT_EQ(reflect::FieldCount<Record>(), 5u);
}

TEST(DescribeAnnotations, EnumMemberAnnotationsAndPlainNames) {
    EXPECT_EQ(reflect::EnumAttribute<Label>(Mode::Off)->text, "关");
    EXPECT_FALSE(reflect::EnumAttribute<Label>(Mode::On).has_value());
    // 3 lies between On and Auto and is no member, so the answer is empty.
    EXPECT_FALSE(reflect::EnumAttribute<Label>(static_cast<Mode>(3)).has_value());
    EXPECT_EQ(reflect::EnumName(Mode::Auto), "Auto");
    EXPECT_EQ(reflect::EnumName(Mode::Off), "Off");
}

TEST(DescribeAnnotations, ConstantsWithValuesAndAnnotations) {
    std::vector<std::string> names;
    std::vector<std::string> texts;
    reflect::ForEachConstant<Keys>([&](const auto& c) {
        names.emplace_back(c.name);
        // Must be if constexpr: COUNT is an int, from which no std::string can be built, and a
        // plain if would still compile that branch for it.
        if constexpr (std::is_same_v<typename std::decay_t<decltype(c)>::Type, std::string_view>) {
            texts.emplace_back(c.Get());
        }
        if (auto label = reflect::GetAttribute<Label>(c)) {
            EXPECT_EQ(label->text, "1");
        }
    });
    EXPECT_EQ(names, (std::vector<std::string>{"FIRST", "SECOND", "COUNT"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(reflect::ConstantCount<Keys>(), 3u);
    // A type without TAVREL_CONSTANTS counts zero instead of failing the build.
    EXPECT_EQ(reflect::ConstantCount<Record>(), 0u);
}

TEST(DescribeByName, SetFieldParsesTextByFieldType) {
    struct Case {
        const char* field;
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"id", " 42 ", true},     {"id", "+7", true},     {"id", "4x", false},
        {"id", "", false},        {"rate", "2.5", true},  {"active", "TRUE", true},
        {"active", "yes", false}, {"name", "关羽", true}, {"missing", "1", false},
    };
    // One record runs through all cases, so the checks after the loop see the last text accepted
    // for each field.
    Record r;
    for (const Case& c : cases) {
        // A refused text must leave the old value. "4x" comes when id is 7, so a parser that
        // stored the leading digit before failing would show here as 4.
        Record before = r;
        EXPECT_EQ(reflect::SetField(r, c.field, c.text), c.ok) << c.field << "=" << c.text;
        if (!c.ok) {
            EXPECT_EQ(r.id, before.id) << c.field << "=" << c.text;
        }
    }
    // id went 0, 42 (blanks around the number are allowed), then 7 from "+7"; "4x" and the empty
    // text changed nothing.
    EXPECT_EQ(r.id, 7);
    EXPECT_FLOAT_EQ(r.rate, 2.5f);
    EXPECT_TRUE(r.active);
    EXPECT_EQ(r.name, "关羽");
    EXPECT_EQ(reflect::FieldIndex<Record>("rate"), 2);
    EXPECT_EQ(reflect::FieldIndex<Record>("Rate"), -1);
}

TEST(DescribeByName, EnumsParseByNameOrNumber) {
    EXPECT_EQ(reflect::ParseText<Mode>("Auto"), Mode::Auto);
    EXPECT_EQ(reflect::ParseText<Mode>("1"), Mode::On);
    // Enum names are matched with their case, unlike the bool text "TRUE" above.
    EXPECT_FALSE(reflect::ParseText<Mode>("auto").has_value());
    EXPECT_EQ(reflect::ParseText<Plain>("1"), Plain::A);
    // A type that has no text form gives an empty result at run time, not a build error, so
    // generic code may ask for any field type.
    EXPECT_FALSE(reflect::ParseText<std::vector<int>>("1").has_value());
}

TEST(DescribeRegistry, ScansFindRegisteredTypesByAnnotation) {
    auto panels = reflect::TypesWithAttribute<Panel>();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].first->fullName, "Test.Record");
    EXPECT_EQ(panels[0].second->layer, 3);
    // Only Keys was registered with a Label. The Labels on Record's fields and on the constant
    // FIRST belong to those members and do not count for the type. Both annotation types live in
    // this file's unnamed namespace, so registrations elsewhere cannot change these counts.
    EXPECT_EQ(reflect::TypesWithAttribute<Label>().size(), 1u);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((reflect::GetTypeAttribute<Panel, Record>()->layer), 3);
    EXPECT_FALSE((reflect::GetTypeAttribute<Panel, Keys>().has_value()));
}

// The drift check itself is a static_assert in TAVREL_DESCRIBE; here its two measures are shown to see
// a missing field.
namespace {
struct Three {
    int a;
    std::string b;
    std::optional<int> c;
};
// An aggregate of three fields whose description below lists two, so the count of fields gives it
// away.
struct ThreeMissing {
    int a;
    double b;
    int c;
};
// Not an aggregate, so only its size can tell: one described double covers 8 of 16 bytes, and the
// 8 left over are more than padding could explain.
class Hidden {
    friend struct engine::reflect::Describe<Hidden>;
    double x_ = 0;
    double y_ = 0;
};
}  // namespace
TAVREL_DESCRIBE(Three, "Test.Three", a, b, c)
// Describing only part of a type must be possible to state here without failing the build, so these
// two lists are written as the macro would write them, without its assertion.
template <>
struct engine::reflect::Describe<ThreeMissing> {
    using Self = ThreeMissing;
    static constexpr std::string_view FullName = "Test.ThreeMissing";
    static constexpr auto Fields() {
        return std::make_tuple(MakeField("a", &Self::a), MakeField("b", &Self::b));
    }
};
// &Self::x_ is allowed here because Hidden names this specialisation a friend.
template <>
struct engine::reflect::Describe<Hidden> {
    using Self = Hidden;
    static constexpr std::string_view FullName = "Test.Hidden";
    static constexpr auto Fields() { return std::make_tuple(MakeField("x_", &Self::x_)); }
};

TEST(DescribeDrift, MissingFieldsAreSeen) {
    static_assert(reflect::detail::TakesExactly<Three, 3>());
    // Two values in braces would also initialise Three, the last field getting its default, so
    // accepting two is not enough: the check must find that a third fits and a fourth does not.
    static_assert(!reflect::detail::TakesExactly<Three, 2>() && !reflect::detail::TakesExactly<Three, 4>());
    static_assert(reflect::detail::DescriptionCoversType<Three>());
    static_assert(!reflect::detail::DescriptionCoversType<ThreeMissing>());
    static_assert(!reflect::detail::DescriptionCoversType<Hidden>());
    static_assert(reflect::detail::DescriptionCoversType<Locked>());
    Locked l;
    // The write goes through the description's pointer to a private member; Value() is the only
    // way to read it back here.
    EXPECT_TRUE(reflect::SetField(l, "value_", "9"));
    EXPECT_EQ(l.Value(), 9);
}

namespace {
struct Empty {};
struct Base {
    int a = 0;
};
// An aggregate with a base takes an initialiser for that base too, even an empty one: {{}, 1, 2}
// has three parts for two fields. The check has to take the base off the count.
struct FromEmpty : Empty {
    int x = 0;
    int y = 0;
};
// The base is one part of the aggregate and b the other, while the description names the inherited
// a directly.
struct FromBase : Base {
    std::string b;
};
}  // namespace
TAVREL_DESCRIBE(FromEmpty, "Test.FromEmpty", x, y)
TAVREL_DESCRIBE(FromBase, "Test.FromBase", a, b)

TEST(DescribeDrift, BasesOfAnAggregateAreNotFields) {
    static_assert(reflect::detail::AggregateBaseCount<FromEmpty>() == 1);
    static_assert(reflect::detail::AggregateBaseCount<FromBase>() == 1);
    static_assert(reflect::detail::AggregateBaseCount<Three>() == 0);
    FromBase f;
    EXPECT_TRUE(reflect::SetField(f, "a", "5"));
    EXPECT_EQ(f.a, 5);
}

namespace {
// The virtual destructor makes this no aggregate and adds a hidden pointer that no description
// lists, so bytes not covered by fields are normal here and must be allowed for.
class Shape {
  public:
    virtual ~Shape() = default;
    double area = 0;
    int sides = 0;
};
class Square : public Shape {
  public:
    int colour = 0;
    std::string name;
};
}  // namespace
TAVREL_DESCRIBE(Shape, "Test.Shape", area, sides)
TAVREL_DESCRIBE(Square, "Test.Square", area, sides, colour, name)
namespace {
// Leaves out a field in the middle: weight's 8 bytes open a gap between sides and name wider than
// alignment needs.
class SquareMissing : public Shape {
  public:
    double weight = 0;  // a missing int here would hide in the alignment gap before name
    std::string name;
};
// Leaves out the last field. With 8-byte alignment colour and its padding take 8 bytes after name,
// while padding alone would be at most 7.
class SquareTailMissing : public Shape {
  public:
    std::string name;
    int colour = 0;
};
}  // namespace
template <>
struct engine::reflect::Describe<SquareMissing> {
    using Self = SquareMissing;
    static constexpr std::string_view FullName = "Test.SquareMissing";
    static constexpr auto Fields() {
        return std::make_tuple(MakeField("area", &Self::area), MakeField("sides", &Self::sides),
                               MakeField("name", &Self::name));
    }
};
template <>
struct engine::reflect::Describe<SquareTailMissing> {
    using Self = SquareTailMissing;
    static constexpr std::string_view FullName = "Test.SquareTailMissing";
    static constexpr auto Fields() {
        return std::make_tuple(MakeField("area", &Self::area), MakeField("sides", &Self::sides),
                               MakeField("name", &Self::name));
    }
};

TEST(DescribeDrift, PolymorphicClassesAreCheckedOnAnObject) {
    // These are run-time checks, unlike the static_asserts above, because the test looks at where
    // the fields lie in a real object.
    EXPECT_TRUE(reflect::FieldsFillObject<Shape>());
    EXPECT_TRUE(reflect::FieldsFillObject<Square>());
    EXPECT_FALSE(reflect::FieldsFillObject<SquareMissing>());
    EXPECT_FALSE(reflect::FieldsFillObject<SquareTailMissing>());
    // The same check also holds for a plain struct with small gaps between its fields.
    EXPECT_TRUE(reflect::FieldsFillObject<Record>());
}
