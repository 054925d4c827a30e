// The story file model: the shipped opening story, the file-name rules, defaults of attributes left
// out, refused documents and the editing operations.
#include "level/GameStory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/GameGloble.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "level/GameLevel.h"

#include "ShippedTables.h"

namespace {

class GameStoryTest : public ShippedTablesTest {};

// The cast gives null when the item is of another kind, so the tests use it both to reach a kind's
// own fields and to ask which kind an item is. The pointer is only borrowed: the story's shared
// pointer keeps the item alive.
template <class T>
T* As(const std::shared_ptr<StoryItem>& item) {
    return dynamic_cast<T*>(item.get());
}

}  // namespace

TEST_F(GameStoryTest, TheOpeningThatLevel001NamesLoadsWithItsPortraitsSpeechAndNarration) {
    // The story name is read from the level and not just written down here, so the test covers the
    // link between the two files. The list is asserted non-empty first, because front() on an
    // empty list is undefined.
    std::shared_ptr<GameLevel> level = GameLevel::Load("", "001");
    ASSERT_NE(level, nullptr);
    ASSERT_FALSE(level->Storys.empty());
    const std::string name = level->Storys.front()->FileName;
    ASSERT_EQ(name, "001_Opening");

    // The capture begins after the level has loaded, so the check for no log lines below judges
    // the story load alone.
    engine::LogCapture log;
    std::shared_ptr<GameStory> story = GameStory::Load("", name);
    ASSERT_NE(story, nullptr);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(story->FileName, "001_Opening.xml");
    ASSERT_EQ(story->storyItems.size(), 6u);
    auto* narrator = As<StoryNarrator>(story->storyItems[0]);
    auto* fade = As<StoryHeadShow>(story->storyItems[1]);
    auto* slide = As<StoryHeadShow>(story->storyItems[2]);
    auto* speech = As<StoryHeadTalk>(story->storyItems[3]);
    // This has to be a fatal check: a wrong kind leaves a null pointer, and the lines below
    // dereference these four.
    ASSERT_TRUE(narrator && fade && slide && speech);
    EXPECT_EQ(narrator->Pos, NarratorPos::Center);
    // Comparing tuples checks hero, slot and show type in one statement, and the test goes on to
    // the other items if one of the three differs.
    EXPECT_EQ(std::tuple(fade->HeroId, fade->ShowPos, fade->ShowType),
              std::tuple(1, HeadShowPos::Left, HeadShowType::BlendIn));
    EXPECT_EQ(std::tuple(slide->HeroId, slide->ShowPos, slide->ShowType),
              std::tuple(2, HeadShowPos::Right, HeadShowType::MoveIn));
    // Both ways of writing colour markup must still be in the words after loading, so the model
    // keeps them as text and does not strip or translate them.
    EXPECT_NE(speech->TalkWords.find("[C=red,"), std::string::npos);
    EXPECT_NE(speech->TalkWords.find("<color=yellow>"), std::string::npos);
    EXPECT_FALSE(speech->IsThink);
    EXPECT_TRUE(As<StoryHeadTalk>(story->storyItems[5])->IsThink);
    // The portrait's Name is compared only after Ready has run, because it comes from the hero's
    // row in the actors table and not from the story file.
    for (const auto& item : story->storyItems)
        item->Ready();
    EXPECT_EQ(fade->Name, GameGloble::actors.Find(1)->name);
    // Without this the comparison above would also pass if the row's name and the item's name were
    // both empty.
    EXPECT_FALSE(fade->Name.empty());
}

TEST_F(GameStoryTest, FileNamesFollowTheExtensionRules) {
    // Pairs of given name and expected file name. A bare name gains .xml, a name already ending in
    // .xml stays as it is, and .st is replaced wherever it occurs, not just at the end: a.st.st
    // becomes a.xml.xml.
    const std::pair<const char*, const char*> names[] = {
        {"001", "001.xml"}, {"001.st", "001.xml"}, {"001.xml", "001.xml"}, {"a.st.st", "a.xml.xml"}};
    for (const auto& [in, out] : names)
        EXPECT_EQ(GameStory::AdjustName(in), out) << in;
    engine::LogCapture log;
    // Load applies the same rule itself, so a caller may pass the .st form and the story still
    // carries the .xml name.
    EXPECT_EQ(GameStory::Load("", "001_Opening.st")->FileName, "001_Opening.xml");
    EXPECT_EQ(GameStory::Load("", "no_such_story"), nullptr);
    // The log line must hold the path with folder and extension, although the caller passed only
    // the bare name.
    EXPECT_TRUE(log.Contains("Data/Storys/no_such_story.xml"));
}

TEST_F(GameStoryTest, LeftOutAttributesKeepTheirDefaultsAndUnknownKindsRefuseTheDocument) {
    // The xsi:type attribute picks the class of each item. The three items here set just one
    // attribute besides it, so whatever else the checks read must come from the defaults.
    auto story =
        GameStory::LoadFromText(R"(<Story xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" Tag="t">
      <Items><Item xsi:type="StoryHeadTalk" TalkWords="甲" /><Item xsi:type="StoryHeadShow" HeroId="3" />
      <Item xsi:type="StoryHeadMove" MoveType="R2ToR" /></Items></Story>)");
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->Tag, "t");
    ASSERT_EQ(story->storyItems.size(), 3u);
    EXPECT_FALSE(As<StoryHeadTalk>(story->storyItems[0])->IsThink);
    EXPECT_EQ(As<StoryHeadShow>(story->storyItems[1])->ShowType, HeadShowType::NormalIn);
    // GetScript gives the item as one readable line, with enum values written by name.
    EXPECT_EQ(story->storyItems[2]->GetScript(), "Type:HeadMove | MoveType:R2ToR");
    // Pos:Left and IsThink:False stand in the line although the text sets neither, so defaults are
    // written out like given values.
    EXPECT_EQ(story->storyItems[0]->GetScript(), "Type:Talk | Pos:Left | Words:甲 | IsThink:False");

    // An empty Items element is a valid story with no items. It must not be mixed up with a
    // refused document, which throws.
    auto empty = GameStory::LoadFromText(R"(<Story Tag=""><Items /></Story>)");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->storyItems.empty());

    // The whole document is refused (Load turns the refusal into null and a log line).
    EXPECT_ANY_THROW(GameStory::LoadFromText(R"(<Story xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
      <Items><Item xsi:type="StorySleep" /></Items></Story>)"));
    // A well-formed document with another root element is refused as well, so a level file cannot
    // pass for an empty story.
    EXPECT_ANY_THROW(GameStory::LoadFromText("<Level />"));
}

TEST_F(GameStoryTest, ItemsMoveOnePlaceAndNotPastTheEnds) {
    GameStory story;
    auto a = std::make_shared<StoryNarrator>();
    auto b = std::make_shared<StoryHeadHide>();
    story.Add(a);
    story.Add(b);
    // With the order a, b the first item has no place to its left and the last none to its right.
    // Both moves return false, and the order must stay as it was for the swap below to give b, a.
    EXPECT_FALSE(story.MoveLeft(a));
    EXPECT_FALSE(story.MoveRight(b));
    // An item that was never added is refused in the same way, even though it is of the same kind
    // as a: items are found by identity, not by content.
    EXPECT_FALSE(story.MoveLeft(std::make_shared<StoryNarrator>()));
    EXPECT_TRUE(story.MoveRight(a));
    // Shared pointers compare by address, so this proves that the very same two objects changed
    // places.
    EXPECT_EQ(story.storyItems, (std::vector<std::shared_ptr<StoryItem>>{b, a}));
    story.Remove(b);
    EXPECT_EQ(story.storyItems, (std::vector<std::shared_ptr<StoryItem>>{a}));
}

// Broken story files: the whole document is refused with a message that says where; the player
// then goes on as after a missing story.
TEST_F(GameStoryTest, BrokenStoryFilesAreRefusedWithTheirPlace) {
    // The message is only a part of the exception text to look for, so the wording around it may
    // change without breaking the test.
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"unknown_type.xml", "StorySleep"},
        {"doctype.xml", "document type declarations are not allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto text = engine::ReadTextFile(std::string(TAVREL_FIXTURES_DIR "/storys/") + c.file);
        ASSERT_TRUE(text.has_value());
        try {
            GameStory::LoadFromText(*text);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // test, so the remaining files are still tried.
            ADD_FAILURE() << "loaded";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A portrait without a hero row and broken colour markup still load; the views cope with both.
    auto text = engine::ReadTextFile(std::string(TAVREL_FIXTURES_DIR "/storys/broken_markup.xml"));
    ASSERT_TRUE(text.has_value());
    auto story = GameStory::LoadFromText(*text);
    ASSERT_EQ(story->storyItems.size(), 2u);
    // Ready on a hero id without a row must neither throw nor crash. It leaves Name empty, which
    // the next line checks.
    story->storyItems[0]->Ready();
    EXPECT_TRUE(As<StoryHeadShow>(story->storyItems[0])->Name.empty());
}

// The campaign's stories load, name heroes of the table, and together use every kind, slot, show,
// hide and move type and a thought.
TEST_F(GameStoryTest, TheCampaignStoriesLoadAndUseEveryKindAndSlot) {
    // Names from several enums go into this one set, gathered over the three stories together, so
    // a single story need not use everything. Equal names from two enums would count for each
    // other.
    std::set<std::string> seen;
    for (const char* name : {"001_Opening", "002_Ferry", "003_Pass"}) {
        SCOPED_TRACE(name);
        std::shared_ptr<GameStory> story = GameStory::Load("", name);
        ASSERT_NE(story, nullptr);
        for (const auto& item : story->storyItems) {
            seen.insert(std::string(engine::reflect::EnumName(item->Type())));
            if (auto* show = As<StoryHeadShow>(item)) {
                // The id is printed on failure because the surrounding trace names only the story,
                // not the item.
                EXPECT_NE(GameGloble::actors.Find(show->HeroId), nullptr) << show->HeroId;
                seen.insert(std::string(engine::reflect::EnumName(show->ShowPos)));
                seen.insert(std::string(engine::reflect::EnumName(show->ShowType)));
            } else if (auto* hide = As<StoryHeadHide>(item)) {
                seen.insert(std::string(engine::reflect::EnumName(hide->HideType)));
            } else if (auto* move = As<StoryHeadMove>(item)) {
                seen.insert(std::string(engine::reflect::EnumName(move->MoveType)));
            } else if (auto* talk = As<StoryHeadTalk>(item); talk && talk->IsThink) {
                seen.insert("think");
            }
        }
    }
    for (const char* want :
         {"HeadShow", "HeadHide", "HeadMove", "Talk",   "Narrator",  "Left",     "Right",   "Right1",
          "Right2",   "NormalIn", "BlendIn",  "MoveIn", "NormalOut", "BlendOut", "MoveOut", "RToR1",
          "RToR2",    "R1ToR",    "R2ToR",    "R2ToR1", "R1ToR2",    "think"})
        EXPECT_TRUE(seen.count(want)) << want;
}
