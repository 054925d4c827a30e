/*
 * Tests saving and loading through XmlSerializeObject with a fixture class that has a field of
 * each basic kind, lists and a nested object. LoadFromText throws XmlError on bad input, while
 * LoadFromFile and LoadFromAA catch the failure, log it and give null. Save reports failure by its
 * result and leaves an existing file as it was. Most tests compare against Sample, whose values
 * are picked to be hard to carry through XML.
 */
#include "framework/XmlSerializeObject.h"

#include <gtest/gtest.h>

#include "engine/assets/Catalog.h"

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "support/TempDir.h"

namespace {

enum class FixtureKind { None = 0, Plain = 1, Special = 2 };

struct FixtureNode {
    int Guid = 0;
    std::string Name;
    // FixtureFile's comparison needs this for both Nodes and Main.
    bool operator==(const FixtureNode&) const = default;
};

class FixtureFile : public XmlSerializeObject<FixtureFile> {
  public:
    int Id = 0;
    std::string Title;
    float Scale = 0;
    double Ratio = 0;
    bool Enabled = false;
    FixtureKind Kind = FixtureKind::None;
    std::vector<int> Numbers;
    std::vector<std::string> Lines;
    std::vector<FixtureNode> Nodes;
    FixtureNode Main;

    // Covers all ten described fields. A field added to the description has to be added here too,
    // or its loss in a round trip would go unnoticed. The floating-point fields are compared
    // exactly on purpose.
    bool operator==(const FixtureFile& o) const {
        return Id == o.Id && Title == o.Title && Scale == o.Scale && Ratio == o.Ratio &&
               Enabled == o.Enabled && Kind == o.Kind && Numbers == o.Numbers && Lines == o.Lines &&
               Nodes == o.Nodes && Main == o.Main;
    }
};

}  // namespace

TAVREL_ENUM(FixtureKind, "Game.Test.FixtureKind", None, Plain, Special)
TAVREL_DESCRIBE(FixtureNode, "Game.Test.FixtureNode", Guid, Name)
TAVREL_DESCRIBE(FixtureFile, "Game.Test.FixtureFile", Id, Title, Scale, Ratio, Enabled, Kind, Numbers, Lines,
                Nodes, Main)

namespace {

FixtureFile Sample() {
    FixtureFile f;
    f.Id = -12;
    // Holds the characters that XML gives a meaning to, so the text comes back equal only if they
    // are escaped on writing.
    f.Title = "第一关 <柳溪> & \"会盟\"";
    // Neither 0.1 nor a third has an exact binary form, so equality after reading needs enough
    // digits in the text: 0.333333 would come back as another double.
    f.Scale = 0.1f;
    f.Ratio = 1.0 / 3.0;
    f.Enabled = true;
    f.Kind = FixtureKind::Special;
    f.Numbers = {3, -1, 0};
    f.Lines = {"甲", "", "  空格  ", "   ", "\n", "上\r\n下\r"};  // blanks and line ends read back as written
    f.Nodes = {{1, "石磊"}, {2, "林远"}};
    f.Main = {9, "白川"};
    return f;
}

}  // namespace

TEST(XmlSerializeObject, SaveAndLoadFromFileRoundTrip) {
    TempDir dir("xmlobject");
    const std::string base = dir.File("lv");
    // The target already exists, filled with 5000 blanks, so Save must replace the content. Blanks
    // left at the front would fail the check below that the text starts with the XML declaration.
    ASSERT_TRUE(engine::WriteFileAtomic(base + ".xml", std::string(5000, ' ')));
    // The base name has no extension; the file read back on the next line shows that Save added
    // it.
    ASSERT_TRUE(FixtureFile::Save(base, Sample()));
    auto text = engine::ReadTextFile(base + ".xml");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    EXPECT_NE(text->find("<Kind>Special</Kind>"), std::string::npos);
    EXPECT_NE(text->find("<FixtureNode>"), std::string::npos);

    auto back = FixtureFile::LoadFromFile(base);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, Sample());
    // The text read from the file reads the same.
    auto fromText = FixtureFile::LoadFromText(*text);
    EXPECT_EQ(*fromText, Sample());
}

TEST(XmlSerializeObject, UnwritableObjectKeepsTheOldFile) {
    TempDir dir("xmlobject_unwritable");
    const std::string file = dir.File("lv.xml");
    ASSERT_TRUE(FixtureFile::Save(file, Sample()));
    FixtureFile bad = Sample();
    // The cast is legal because the enum's underlying type is int, but 7 has no registered name
    // and so cannot be written.
    bad.Kind = static_cast<FixtureKind>(7);
    engine::LogCapture log;
    EXPECT_FALSE(FixtureFile::Save(file, bad));
    EXPECT_TRUE(log.Contains("7 is not a member of Game.Test.FixtureKind"));
    // The earlier content must still load in full, so a failing Save may not empty or half write
    // the file.
    EXPECT_EQ(*FixtureFile::LoadFromFile(file), Sample());
}

TEST(XmlSerializeObject, AutoExtLooksForTheExtensionAnywhere) {
    // The third name has .xml in the middle and gets nothing added: the rule is whether the name
    // contains the extension, not whether it ends with it.
    const std::pair<std::string, std::string> cases[] = {
        {"001", "001.xml"}, {"001.xml", "001.xml"}, {"a.xml.bak", "a.xml.bak"}};
    for (auto [in, out] : cases)
        EXPECT_EQ(FixtureFile::AutoExt(in), out);
}

TEST(XmlSerializeObject, MissingElementsKeepDefaultsAndBadValuesFail) {
    // The element Unknown matches no field and is passed over, and Kind, which has no element,
    // keeps its default.
    auto partial = FixtureFile::LoadFromText("<FixtureFile><Id>5</Id><Unknown>x</Unknown></FixtureFile>");
    EXPECT_EQ(partial->Id, 5);
    EXPECT_EQ(partial->Kind, FixtureKind::None);
    // In order: a wrong root name, a word for a number, an unclosed root, a name outside the enum,
    // a word that is no boolean, and empty text.
    const char* bad[] = {
        "<Other><Id>5</Id></Other>",
        "<FixtureFile><Id>five</Id></FixtureFile>",
        "<FixtureFile><Id>5</Id>",
        "<FixtureFile><Kind>Unknown</Kind></FixtureFile>",
        "<FixtureFile><Enabled>yes</Enabled></FixtureFile>",
        "",
    };
    for (const char* text : bad)
        EXPECT_THROW(FixtureFile::LoadFromText(text), engine::XmlError) << text;
}

TEST(XmlSerializeObject, LoadersCatchFailuresAndGiveNull) {
    TempDir dir("xmlobject_fail");
    // The content root is shared by the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const std::string saved = engine::Paths::ContentRoot();
    engine::Paths::SetContentRoot(dir.path().string());
    // Entries are found through the campaign catalog, whose "Data/" folder rule names these files.
    engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
    std::filesystem::create_directories(dir.path() / "streaming/Data/Levels");
    // Well-formed XML with the wrong root name, so the failure comes from matching the class and
    // not from parsing.
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("streaming/Data/Levels/bad.xml"), "<Other/>"));
    ASSERT_TRUE(FixtureFile::Save(dir.File("streaming/Data/Levels/good.xml"), Sample()));

    engine::LogCapture log;
    EXPECT_EQ(FixtureFile::LoadFromFile(dir.File("missing")), nullptr);
    EXPECT_TRUE(log.Contains("Load file error: " + dir.File("missing.xml")));
    EXPECT_EQ(FixtureFile::LoadFromAA("Data/Levels/missing.xml"), nullptr);
    EXPECT_EQ(FixtureFile::LoadFromAA("Data/Levels/bad.xml"), nullptr);
    EXPECT_TRUE(log.Contains("root element <Other>"));
    // Loading a good entry the same way shows that the two nulls above come from the files and not
    // from a wrong root folder or catalog.
    auto good = FixtureFile::LoadFromAA("Data/Levels/good.xml");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(*good, Sample());
    engine::Paths::SetContentRoot(saved);
}

TEST(XmlSerializeObject, DocumentTypeDeclarationsAreRefused) {
    TempDir dir("xmlobject_dtd");
    const std::string secret = dir.File("secret.txt");
    ASSERT_TRUE(engine::WriteFileAtomic(secret, "hidden"));
    // An external entity, an entity defined inside the document, and an external subset with no
    // entity used. Each is refused for the declaration itself, whatever it would expand to.
    const std::string texts[] = {
        "<!DOCTYPE FixtureFile [<!ENTITY x SYSTEM \"file://" + secret +
            "\">]><FixtureFile><Title>&x;</Title></FixtureFile>",
        "<!DOCTYPE FixtureFile [<!ENTITY x \"inner\">]><FixtureFile><Title>&x;</Title></FixtureFile>",
        "<?xml version=\"1.0\"?><!DOCTYPE FixtureFile SYSTEM \"" + secret + "\"><FixtureFile/>",
    };
    for (const std::string& text : texts) {
        EXPECT_THROW(FixtureFile::LoadFromText(text), engine::XmlError) << text;
        ASSERT_TRUE(engine::WriteFileAtomic(dir.File("dtd.xml"), text));
        engine::LogCapture log;
        EXPECT_EQ(FixtureFile::LoadFromFile(dir.File("dtd.xml")), nullptr);
        EXPECT_TRUE(log.Contains("document type declarations are not allowed"));
    }
    // Without a declaration an unknown entity is never resolved into file contents.
    auto plain = FixtureFile::LoadFromText("<FixtureFile><Title>&x;</Title></FixtureFile>");
    // The load succeeds here. The check fixes only what the title must not contain, not how the
    // unresolved entity is kept.
    EXPECT_EQ(plain->Title.find("hidden"), std::string::npos);
}
