// Broken level scripts run on the engine: each gives one clear line naming the level file and the
// node, the chain ends and the battle goes back to play; nothing crashes or stays in Story.
#include <memory>
#include <string>

#include "LevelFixture.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Files.h"
#include "engine/core/Paths.h"

namespace {

// Adds the game's own assets to the small test battle, so a script that names a story is looked up
// in the real content folder.
class LevelFaultsTest : public LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
        engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
    }
};

TEST_F(LevelFaultsTest, EachBrokenScriptLogsOneLineAndHandsTheBattleBack) {
    struct Case {
        const char* file;
        const char* line;
    };
    // One script is listed twice because it must log two different lines. Each row is a run of its
    // own.
    const Case cases[] = {
        {"judge_one_item.xml", "DoLevelLogic: no item 1 of 1. Level:judge_one_item.xml Guid:70"},
        {"random_short.xml",
         "DoLevelLogic: the weights choose no item for 8000. Level:random_short.xml Guid:71"},
        {"numberset_far.xml", "NumberSet: no counter 100. Level:numberset_far.xml Guid:35"},
        {"action_cycle.xml", "1000 nodes ran without a wait; the chain stops. Level:action_cycle.xml"},
        {"options_node.xml", "Unknow level node. Type:Options Level:options_node.xml Guid:50"},
        {"story_path.xml", "story name \"../Levels/001\" is not a bare name. Level:story_path.xml Guid:200"},
        {"story_path.xml", "cannot load story Data/Storys/no_such_story.xml"},
    };
    // Every draw gives 8000, more than the weights in random_short.xml reach, so no item can be
    // chosen.
    FixedDraw draw(8000);
    engine::Random::SetSource(&draw);
    OurTurn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto text = engine::ReadTextFile(std::string(TAVREL_FIXTURES_DIR "/levels/") + c.file);
        ASSERT_TRUE(text.has_value());
        std::shared_ptr<GameLevel> broken = GameLevel::LoadText(*text, c.file);
        ASSERT_NE(broken, nullptr);
        eng->NowLevel = broken;
        // A new capture for each row, so a line logged by an earlier script cannot satisfy this
        // one.
        engine::LogCapture lines;
        // Starts at the node behind Start, as the script's first link says, without the checks
        // that Run makes on a built level.
        eng->DoLevelNode(broken->GetNextNode(*broken->Start, 0).get());
        EXPECT_GE(FramesUntil([&] { return eng->GameState != GameState::Story; }, 10), 0);
        EXPECT_TRUE(lines.Contains(c.line));
        EXPECT_EQ(eng->GameState, GameState::Playing);
    }
}

}  // namespace
