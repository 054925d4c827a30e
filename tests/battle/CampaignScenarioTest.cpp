// Each campaign level played headless with the stand-in windows, driven by engine operations: the
// opening chain runs to play, then the player's blows end the level in victory or in defeat.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "LevelSetupFixture.h"
#include "level/StoryManager.h"
#include "units/ActorData.h"

namespace {

class CampaignScenarioTest : public LevelSetupTest {
  protected:
    void TearDown() override {
        StoryManager::Skip();
        LevelSetupTest::TearDown();
    }
    // Loads and starts the level (through its ready phase with heroes 1 to 4 when it has one) and
    // waits until the opening chain hands the battle to the player.
    void Begin(const std::string& name) {
        // Later levels expect the heroes who joined before.
        if (name != "001") {
            for (int hero = 1; hero <= 4; ++hero)
                if (!records->IsOwnActor(hero))
                    Own(hero);
        }
        Load(GameLevel::Load("", name));
        ASSERT_TRUE(eng->StartGame([this](GameResult r) { result = r; }));
        auto settled = [&] {
            return eng->GameState == GameState::Playing || eng->GameState == GameState::Ready;
        };
        ASSERT_GE(FramesUntil(settled, 6000), 0) << "still in state " << static_cast<int>(eng->GameState);
        if (eng->GameState == GameState::Ready) {
            for (int hero = 1; hero <= 4; ++hero)
                GoToFightSystem::SetFight(hero, true);
            eng->ViewMap();
            eng->ReadyBackFight();
            ASSERT_GE(FramesUntil([&] { return eng->GameState == GameState::Playing; }, 6000), 0)
                << "still in state " << static_cast<int>(eng->GameState);
        }
    }
    // One blow that takes all the target's life, then the stack of what it set off.
    void Strike(GameActor* attacker, GameActor* target) {
        ASSERT_NE(attacker, nullptr);
        ASSERT_NE(target, nullptr);
        bool done = false;
        ASSERT_TRUE(eng->ActorAttack(attacker->Guid(), target->Guid(), -1, [&] { done = true; }));
        ASSERT_GE(FramesUntil([&] { return done; }, 2000), 0);
        eng->DoActionQueue();
    }
    void WaitForResult() {
        ASSERT_GE(FramesUntil([&] { return result.has_value(); }, 6000), 0);
    }
    GameActor* Hero(int heroId) const {
        for (GameActor* unit : Units(eng->OurActors))
            if (unit->ActorId() == heroId)
                return unit;
        return nullptr;
    }

    std::optional<GameResult> result;
};

// Every enemy falls: the level is won (the last one ends the campaign).
TEST_F(CampaignScenarioTest, EachLevelIsWonWhenEveryEnemyFalls) {
    struct Case {
        const char* level;
        const char* next;
        bool lastLevel;
    };
    for (const Case c : {Case{"001", "002", false}, Case{"002", "004", false}, Case{"005", "", false},
                         Case{"003", "", true}}) {
        SCOPED_TRACE(c.level);
        result.reset();
        GameGloble::NextLevel.clear();
        Begin(c.level);
        GameActor* lead = Hero(1);
        ASSERT_NE(lead, nullptr);
        for (int blow = 0; blow < 40 && !result && eng->GameState != GameState::End; ++blow) {
            GameActor* next = nullptr;
            for (GameActor* enemy : Units(eng->EnemyActors))
                if (!next && !enemy->ActorDieFlag() && !enemy->IsSceneObj())
                    next = enemy;
            if (!next)
                break;
            Strike(lead, next);
            FramesUntil(
                [&] { return eng->GameState == GameState::Playing || eng->GameState == GameState::End; },
                3000);
        }
        if (c.lastLevel) {
            ASSERT_GE(FramesUntil([&] { return eng->GameState == GameState::End; }, 3000), 0);
        } else {
            WaitForResult();
            EXPECT_EQ(result, GameResult::Win);
            EXPECT_EQ(GameGloble::NextLevel, c.next);
            // The first level's awards collected on the way wait for the victory card, which grants them.
            if (std::string(c.level) == "001") {
                EXPECT_TRUE(
                    std::any_of(eng->TempAwardList.begin(), eng->TempAwardList.end(),
                                [](const GameAward& award) { return award.Type == GameAwardType::Gold; }));
            }
        }
        EXPECT_EQ(eng->GameState, GameState::End);
        eng->Clear(true);
    }
}

// The leader, or the one the level's losing task protects, falls: the level is lost. With the trace
// on, the death's push comes first and the line that ends the level after it.
TEST_F(CampaignScenarioTest, EachLevelIsLostWhenItsProtectedHeroFalls) {
    struct Case {
        const char* level;
        int heroId;
        const char* push;
        const char* end;
    };
    const Case cases[] = {
        {"001", 1, "[Logic] Push Action : GameOver", "[Logic] Do Action : GameOver"},
        {"002", 5, "[Logic] Push Action : DoTrigger:", "[C=red,白芷阵亡] 失败"},
        {"003", 9, "[Logic] Push Action : DoTrigger:", "[C=red,铁岳阵亡] 失败"},
        {"005", 1, "[Logic] Push Action : GameOver", "[Logic] Do Action : GameOver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        result.reset();
        Begin(c.level);
        GameActor* victim = Hero(c.heroId);
        for (GameActor* unit : Units(eng->FriendActors))
            if (!victim && unit->ActorId() == c.heroId)
                victim = unit;
        ASSERT_NE(victim, nullptr);
        ASSERT_FALSE(Units(eng->EnemyActors).empty());
        GameEngine::DebugLogic = true;
        log.Clear();
        Strike(Units(eng->EnemyActors).front(), victim);
        WaitForResult();
        GameEngine::DebugLogic = false;
        EXPECT_EQ(result, GameResult::Fail);
        std::size_t push = std::string::npos;
        std::size_t end = std::string::npos;
        for (std::size_t i = 0; i < log.Lines().size(); ++i) {
            const std::string& text = log.Lines()[i].text;
            if (push == std::string::npos && text.find(c.push) != std::string::npos)
                push = i;
            if (end == std::string::npos && text.find(c.end) != std::string::npos)
                end = i;
        }
        ASSERT_NE(push, std::string::npos);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LT(push, end);
        eng->Clear(true);
    }
}

}  // namespace
