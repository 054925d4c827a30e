/*
 * Checks that pointers to an abstract base class are written and read back as the right derived
 * class. TAVREL_FAMILY lists the classes that may stand for SceneItem, and the xsi:type attribute
 * in the document picks one of them by name. Sample builds a scene with one object of each listed
 * class, a null entry and an object used in two places. The tests send it through text and back,
 * vary how the xsi prefix is declared, and check that an unlisted class fails the whole read or
 * write.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/reflect/Family.h"
#include "framework/XmlSerializeObject.h"
#include "support/TempDir.h"

namespace {

// Right is the beginning of Right1, so the sample, which uses Right1, would come back wrong if
// names were matched by their start.
enum class Slot { Left = 0, Right = 1, Right1 = 2 };

// Kind is pure virtual, so no object of this class can be made; a reader has to learn the concrete
// class from the document.
class SceneItem {
  public:
    virtual ~SceneItem() = default;
    virtual int Kind() const = 0;
    // The three classes of the family each name this inherited field in their own TAVREL_DESCRIBE
    // line, which is how it gets into their XML.
    int Order = 0;
};
class ShowItem : public SceneItem {
  public:
    int Kind() const override { return 1; }
    int HeroId = 0;
    Slot Pos = Slot::Left;
};
class TalkItem : public SceneItem {
  public:
    int Kind() const override { return 2; }
    std::string Words;
    bool IsThink = false;
};
class WaitItem : public SceneItem {
  public:
    int Kind() const override { return 3; }
    float Seconds = 0;
    std::vector<int> Marks;
};
// Derives from SceneItem but is left out of TAVREL_FAMILY, so that a scene holding one cannot be
// saved.
class StrayItem : public SceneItem {
  public:
    int Kind() const override { return 9; }
};

class SceneFile : public XmlSerializeObject<SceneFile> {
  public:
    std::string Tag;
    // Entries may be null. A null entry is written as an element with xsi:nil so that the ones
    // after it keep their index, unlike a null member, which is left out.
    std::vector<std::shared_ptr<SceneItem>> Items;
    std::shared_ptr<SceneItem> Lead;
    std::shared_ptr<SceneItem> Spare;
};

}  // namespace

TAVREL_ENUM(Slot, "Game.Test.Slot", Left, Right, Right1)
TAVREL_DESCRIBE(ShowItem, "Game.Test.ShowItem", Order, HeroId, Pos)
TAVREL_DESCRIBE(TalkItem, "Game.Test.TalkItem", Order, Words, IsThink)
TAVREL_DESCRIBE(WaitItem, "Game.Test.WaitItem", Order, Seconds, Marks)
TAVREL_FAMILY(SceneItem, "Game.Test.SceneItem", ShowItem, TalkItem, WaitItem)
TAVREL_DESCRIBE(SceneFile, "Game.Test.SceneFile", Tag, Items, Lead, Spare)

namespace {

// The talk object is both the second item and the Lead, so the text must hold it under two element
// names, SceneItem and Lead, each with its own xsi:type.
SceneFile Sample() {
    SceneFile f;
    f.Tag = "序幕";
    auto show = std::make_shared<ShowItem>();
    show->Order = 1;
    show->HeroId = 12;
    show->Pos = Slot::Right1;
    auto talk = std::make_shared<TalkItem>();
    talk->Order = 2;
    talk->Words = "城门已开。";
    talk->IsThink = true;
    auto wait = std::make_shared<WaitItem>();
    wait->Order = 3;
    wait->Seconds = 0.5f;
    wait->Marks = {4, -1};
    // The null sits between two objects on purpose: after reading, index 2 must be null and the
    // wait item must still be at index 3.
    f.Items = {show, talk, nullptr, wait};
    f.Lead = talk;
    return f;
}

// The first item is valid and the second names a class outside the family, so a reader that filled
// its target while parsing would have changed it before it failed.
constexpr const char* kUnknownKind = R"(<?xml version="1.0" encoding="utf-8"?>
<SceneFile xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <Items>
    <SceneItem xsi:type="ShowItem"><HeroId>3</HeroId></SceneItem>
    <SceneItem xsi:type="JumpItem"><Order>2</Order></SceneItem>
  </Items>
</SceneFile>)";

}  // namespace

TEST(XmlFamily, DerivedClassesRoundTripByName) {
    EXPECT_TRUE(engine::reflect::FieldsFillObject<ShowItem>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<TalkItem>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<WaitItem>());

    const std::string text = engine::xml::WriteDocument(Sample());
    for (const char* expected : {"<SceneFile xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">",
                                 "<SceneItem xsi:type=\"ShowItem\">", "<SceneItem xsi:type=\"TalkItem\">",
                                 "<SceneItem xsi:type=\"WaitItem\">", "<SceneItem xsi:nil=\"true\" />",
                                 "<Lead xsi:type=\"TalkItem\">", "<Pos>Right1</Pos>"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_EQ(text.find("Spare"), std::string::npos) << "a null member is left out";

    auto back = SceneFile::LoadFromText(text);
    ASSERT_EQ(back->Items.size(), 4u);
    // The list gives back base pointers, so the cast is what proves which class was created. The
    // scene keeps ownership; these raw pointers are valid only while it lives.
    auto* show = dynamic_cast<ShowItem*>(back->Items[0].get());
    auto* talk = dynamic_cast<TalkItem*>(back->Items[1].get());
    auto* wait = dynamic_cast<WaitItem*>(back->Items[3].get());
    ASSERT_TRUE(show && talk && wait);
    EXPECT_EQ(back->Items[2], nullptr);
    EXPECT_EQ(std::tuple(show->Order, show->HeroId, show->Pos), std::tuple(1, 12, Slot::Right1));
    EXPECT_EQ(std::tuple(talk->Order, talk->Words, talk->IsThink),
              std::tuple(2, std::string("城门已开。"), true));
    EXPECT_EQ(std::tuple(wait->Order, wait->Seconds, wait->Marks),
              std::tuple(3, 0.5f, std::vector<int>{4, -1}));
    ASSERT_NE(dynamic_cast<TalkItem*>(back->Lead.get()), nullptr);
    EXPECT_EQ(back->Spare, nullptr);
    EXPECT_EQ(engine::xml::WriteDocument(*back), text);

    // A document without polymorphic elements declares nothing.
    const SceneFile empty;
    EXPECT_EQ(engine::xml::WriteDocument(empty).find("xmlns"), std::string::npos);
}

TEST(XmlFamily, ReadsAnyPrefixBoundToTheSchemaInstanceNamespace) {
    // The first text declares xsi on the root, the second binds another prefix, i, on the list
    // element, and the third uses xsi with no declaration. All three must give a TalkItem.
    const char* texts[] = {
        // The declarations the platform serialiser puts on every root.
        R"(<SceneFile xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
             <Items><SceneItem xsi:type="TalkItem"><Words>甲</Words></SceneItem></Items></SceneFile>)",
        R"(<SceneFile><Items xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
             <SceneItem i:type="TalkItem"><Words>甲</Words></SceneItem></Items></SceneFile>)",
        R"(<SceneFile><Items><SceneItem xsi:type="TalkItem"><Words>甲</Words></SceneItem></Items></SceneFile>)",
    };
    for (const char* text : texts) {
        auto scene = SceneFile::LoadFromText(text);
        ASSERT_EQ(scene->Items.size(), 1u) << text;
        auto* talk = dynamic_cast<TalkItem*>(scene->Items[0].get());
        ASSERT_NE(talk, nullptr) << text;
        EXPECT_EQ(talk->Words, "甲");
    }
    EXPECT_EQ(engine::reflect::CreateDerived<SceneItem>("WaitItem")->Kind(), 3);
    // The base heads the family but is not one of the classes that can be created, so its own name
    // gives null.
    EXPECT_EQ(engine::reflect::CreateDerived<SceneItem>("SceneItem"), nullptr);
}

TEST(XmlFamily, UnknownOrMissingClassFailsTheWholeLoad) {
    TempDir dir("xmlfamily");
    const std::string file = dir.File("scene.xml");
    ASSERT_TRUE(engine::WriteFileAtomic(file, kUnknownKind));
    {
        engine::LogCapture log;
        // Loading from a file turns the error into null and a log line with the path, while
        // LoadFromText further down lets the XmlError out.
        EXPECT_EQ(SceneFile::LoadFromFile(file), nullptr);
        EXPECT_TRUE(log.Contains("XML load error: " + file +
                                 " XML element <SceneItem>: xsi:type 'JumpItem' names no class of "
                                 "Game.Test.SceneItem"));
    }
    // The abstract base cannot stand for an element that names no class.
    EXPECT_THROW(SceneFile::LoadFromText("<SceneFile><Lead><Order>1</Order></Lead></SceneFile>"),
                 engine::XmlError);

    // A failed read leaves the object it was reading into as it was.
    SceneFile kept = Sample();
    EXPECT_THROW(engine::xml::ReadDocument(kUnknownKind, kept), engine::XmlError);
    // The sample has four items and the document two, and the document's first item has no Order,
    // so a partly replaced object would fail one of these two checks.
    EXPECT_EQ(kept.Items.size(), 4u);
    EXPECT_EQ(kept.Items[0]->Order, 1);

    // An object of a class outside the family is not written.
    SceneFile stray;
    stray.Items = {std::make_shared<StrayItem>()};
    engine::LogCapture log;
    // An object that cannot be written shows up as a false result and a log line, not as an
    // exception.
    EXPECT_FALSE(SceneFile::Save(dir.File("stray"), stray));
    EXPECT_TRUE(log.Contains("does not list"));
}
