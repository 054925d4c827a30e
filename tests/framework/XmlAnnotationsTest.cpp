/*
 * Checks how annotations on described fields shape the XML of an object, and how a read reports
 * bad input. Each field can be given as an attribute, under another name, with an item name, as a
 * flat list, as a key, or be skipped. One test writes a filled Board, looks for pieces of the text
 * and reads it back; the other feeds bad documents and checks the message and the untouched
 * target. Note also converts its number to text before a write and back after a read through the
 * serialization callbacks.
 */
#include "engine/serial/XmlAnnotations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SerializationCallbacks.h"
#include "engine/serial/Xml.h"

namespace {

enum class Mood { Calm = 0, Angry = 1 };

struct Badge {
    int Id = 0;
    int Rank = 0;
};

// Stores its live number as text, as the level scripts do.
class Note : public engine::SerializationCallbacks {
  public:
    // Live itself is marked NonSerialized, so Text is its only way into the document: 40 is
    // written as n=40.
    void OnBeforeSerialize() override { Text = "n=" + std::to_string(Live); }
    void OnAfterDeserialize() override {
        // A search from the back that may start no later than position 0 is a test for the prefix.
        // The exception leaves through the reader, which puts the key of the element in front of
        // it.
        if (Text.rfind("n=", 0) != 0)
            throw engine::XmlError("text '" + Text + "' has no number");
        // Skips the two characters of the prefix, so n=-2 gives -2.
        Live = std::stoi(Text.substr(2));
    }
    // Marked as the key below, so errors inside a note name it by this value, as in Note Guid=5.
    int Guid = 0;
    int Live = 0;
    std::string Text;
};

struct Board {
    int Size = 0;
    Mood Temper = Mood::Calm;
    std::string Title;
    // The default differs from the 9 set before writing, so reading 7 back shows that the field
    // was neither written nor overwritten.
    int Hidden = 7;
    std::vector<int> Links;
    std::vector<int> Marks;
    Badge Medal;
    std::shared_ptr<Badge> Spare;
    std::vector<Note> Notes;
};

}  // namespace

// With the names registered, Temper is written as Angry rather than 1, and a word outside the list
// is refused with the type's registered name.
TAVREL_ENUM(Mood, "Test.Mood", Calm, Angry)
TAVREL_DESCRIBE(Badge, "Test.Badge", (Id, engine::xml::XmlAttribute{}), (Rank, engine::xml::XmlAttribute{}))
TAVREL_DESCRIBE(Note, "Test.Note", (Guid, engine::xml::XmlAttribute{}, engine::xml::XmlKey{}),
                (Live, engine::reflect::NonSerialized{}), (Text, engine::xml::XmlAttribute{}))
TAVREL_DESCRIBE(Board, "Test.Board", (Size, engine::xml::XmlAttribute{}, engine::xml::XmlName{"W"}),
                (Temper, engine::xml::XmlAttribute{}), Title, (Hidden, engine::reflect::NonSerialized{}),
                (Links, engine::xml::XmlItem{"Guid"}), (Marks, engine::xml::XmlFlat{}), Medal, Spare,
                (Notes, engine::xml::XmlItem{"Note"}))

TEST(XmlAnnotationsTest, LayoutAnnotationsWriteAndReadBack) {
    Board board;
    board.Size = 12;
    board.Temper = Mood::Angry;
    board.Title = "渡口";
    board.Hidden = 9;
    board.Links = {3, -4};
    board.Marks = {5, 6};
    board.Medal = {2, 1};
    board.Notes.resize(2);
    board.Notes[0].Guid = 1;
    board.Notes[0].Live = 40;
    board.Notes[1].Guid = 2;
    board.Notes[1].Live = -2;
    const std::string text = engine::xml::WriteDocument(board);
    EXPECT_NE(text.find("<Board W=\"12\" Temper=\"Angry\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<Guid>-4</Guid>"), std::string::npos);
    // A flat list repeats an element named after the field, one for each number, while the items
    // of Links take the name Guid from their annotation.
    EXPECT_NE(text.find("<Marks>6</Marks>"), std::string::npos);
    EXPECT_NE(text.find("<Medal Id=\"2\" Rank=\"1\" />"), std::string::npos);
    EXPECT_NE(text.find("<Note Guid=\"1\" Text=\"n=40\" />"), std::string::npos);
    EXPECT_EQ(text.find("Hidden"), std::string::npos);
    EXPECT_EQ(text.find("Spare"), std::string::npos);

    Board read;
    engine::xml::ReadDocument(text, read);
    EXPECT_EQ(read.Size, 12);
    EXPECT_EQ(read.Temper, Mood::Angry);
    EXPECT_EQ(read.Hidden, 7) << "a skipped field keeps its value";
    EXPECT_EQ(read.Links, (std::vector<int>{3, -4}));
    EXPECT_EQ(read.Marks, (std::vector<int>{5, 6}));
    EXPECT_EQ(read.Medal.Rank, 1);
    EXPECT_EQ(read.Spare, nullptr);
    ASSERT_EQ(read.Notes.size(), 2u);
    EXPECT_EQ(read.Notes[1].Live, -2) << "the stored text was parsed after the element";
    // Comparing the whole text again also covers fields not checked one by one above, such as
    // Title.
    EXPECT_EQ(engine::xml::WriteDocument(read), text);
}

TEST(XmlAnnotationsTest, ReadFaultsNameTheKeyedElement) {
    struct Case {
        const char* text;
        const char* error;
    };
    // In the last case the key itself is not a number. The message still names the note by the raw
    // text q, so the key is reported even where it cannot be converted.
    const Case cases[] = {
        {"<Board W=\"x\" />", "XML element <Board>: attribute W: 'x' is not a number of this field"},
        {"<Board Temper=\"Sad\" />", "attribute Temper: 'Sad' is not a member of Test.Mood"},
        {"<Board><Notes><Note Guid=\"5\" Text=\"oops\" /></Notes></Board>",
         "Note Guid=5: text 'oops' has no number"},
        {"<Board><Notes><Note Guid=\"q\" /></Notes></Board>",
         "Note Guid=q: XML element <Note>: attribute Guid: 'q'"},
    };
    for (const Case& c : cases) {
        Board board;
        // Differs from the default 0, so resetting the board before a failing read would show as
        // well.
        board.Size = 3;
        try {
            engine::xml::ReadDocument(c.text, board);
            ADD_FAILURE() << c.text;
        } catch (const engine::XmlError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(board.Size, 3) << "a failed read leaves the object as it was";
    }
}
