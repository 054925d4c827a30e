#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "data/DbMapData.h"
#include "data/GameGloble.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/serial/Xml.h"
#include "level/LevelCheck.h"

#include "ShippedTables.h"

namespace {

const char* const kLevels[] = {"001", "002", "003", "004", "005"};

class CampaignLevelsTest : public ShippedTablesTest {};

}  // namespace

// The shipped levels load by name without a line logged, check clean, and are what the writer writes.
TEST_F(CampaignLevelsTest, LoadCheckCleanAndRoundTrip) {
    for (const char* name : kLevels) {
        SCOPED_TRACE(name);
        engine::LogCapture log;
        auto level = GameLevel::Load("", name);
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
        EXPECT_EQ(level->Name, GameGloble::tbLevelList.FindItemByFileName(name)->Name);
        EXPECT_EQ(level->Map, GameGloble::tbLevelList.FindItemByFileName(name)->MapName);
        for (const auto& finding : LevelCheck::CheckFile(name))
            EXPECT_TRUE(finding.warning) << finding.Line();

        auto shipped = engine::ReadTextFile(GameGloble::LevelPath() + name + ".xml");
        ASSERT_TRUE(shipped);
        EXPECT_EQ(engine::xml::WriteDocument(*level), *shipped);
    }
}

// Every level shipped is one the campaign's list reaches: test levels live among the fixtures.
TEST_F(CampaignLevelsTest, EveryShippedLevelIsInTheLevelList) {
    std::set<std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(GameGloble::LevelPath()))
        shipped.insert(entry.path().stem().string());
    EXPECT_EQ(shipped, (std::set<std::string>(std::begin(kLevels), std::end(kLevels))));
    for (const std::string& name : shipped)
        EXPECT_NE(GameGloble::tbLevelList.FindItemByFileName(name), nullptr) << name;
}

// The battles after the first open on a ready phase (the side level 005 goes straight in) and can be
// won and lost; the big map between 002 and 003 fights nothing and offers its routes instead.
TEST_F(CampaignLevelsTest, ScriptsReachTheReadyPhaseAVictoryAndADefeat) {
    for (const char* name : kLevels) {
        SCOPED_TRACE(name);
        auto level = GameLevel::Load("", name);
        ASSERT_NE(level, nullptr);
        const std::string file = name;
        EXPECT_EQ(level->Ready != nullptr, file != "001" && level->Type == GL_Type::Fight);
        if (level->Ready) {
            EXPECT_TRUE(LevelCheck::StartReachesReady(*level));
        }
        if (level->Type == GL_Type::BigMap) {
            EXPECT_TRUE(LevelCheck::CopyOffered(*level));
        } else {
            EXPECT_TRUE(LevelCheck::VictoryReachable(*level));
            EXPECT_TRUE(LevelCheck::DefeatReachable(*level));
        }
        ASSERT_TRUE(level->Init);
        EXPECT_NE(level->GetActor(level->Init->OurMainActorGuid), nullptr);
        EXPECT_EQ(level->GetActor(level->Init->OurMainActorGuid)->ActorId, 1) << "沈岚 leads every level";
    }
}

// The second level's ready phase gives every screen of it work: more slots than the sortie fills
// (a swap and a refusal), an enemy there from the start that every plan may aim at, and cells where
// the adviser may lay traps beside each slot.
TEST_F(CampaignLevelsTest, TheSecondLevelsReadyPhaseLeavesRoomForChoicesPlansAndTraps) {
    auto level = GameLevel::Load("", "002");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->Ready);
    std::vector<engine::Vector2Int> slots;
    int placed = 0;
    bool target = false;
    for (const auto& a : level->Actors) {
        if (a->Camp == ActorGroupType::Our && a->Init && a->ActorId == 0)
            slots.push_back(a->Pos);
        if (a->Camp == ActorGroupType::Our && a->Init && a->ActorId > 0)
            ++placed;
        if (a->Camp == ActorGroupType::Enemy && a->Init && a->APL_Mask == 0)
            target = true;
    }
    EXPECT_GE(slots.size(), 3u);
    const int limit = placed + static_cast<int>(slots.size()) + level->Ready->AddFightingHeros;
    EXPECT_LT(limit, 4);
    EXPECT_GT(limit, placed);
    EXPECT_TRUE(target);

    DbMapData map;
    map.Init();
    ASSERT_TRUE(map.Load("", level->Map));
    ASSERT_TRUE(map.AdviserData());
    const std::vector<std::uint8_t>& layer = *map.AdviserData();
    auto trapCell = [&](int x, int y) {
        const auto i = static_cast<std::size_t>(x + y * map.SizeWidth);
        return x >= 0 && y >= 0 && x < map.SizeWidth && y < map.SizeHeight && i < layer.size() &&
               layer[i] != 0;
    };
    for (const engine::Vector2Int& slot : slots) {
        SCOPED_TRACE(std::to_string(slot.x) + "," + std::to_string(slot.y));
        int near = 0;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                near += (dx != 0 || dy != 0) && trapCell(slot.x + dx, slot.y + dy);
        EXPECT_GE(near, 3);
    }
}

// Together the levels hold every node kind the runner runs; the first level holds no picture and asks
// its one question in the opening chain only.
TEST_F(CampaignLevelsTest, TogetherTheyHoldEveryKind) {
    std::set<int> actorIds;
    std::set<std::string> kinds;
    for (const char* name : kLevels) {
        auto level = GameLevel::Load("", name);
        ASSERT_NE(level, nullptr);
        for (const auto& a : level->Actors)
            actorIds.insert(a->ActorId > 0 ? 1 : a->ActorId);
        for (const auto& s : level->Storys)
            kinds.insert("story " + std::string(engine::reflect::EnumName(s->Type)));
        for (const auto& c : level->CameraCtrs)
            kinds.insert("camera " + std::string(engine::reflect::EnumName(c->CtrType)));
        for (const auto& l : level->Logics)
            kinds.insert("logic " + std::string(engine::reflect::EnumName(l->LogicType)));
        for (const auto& t : level->Tasks)
            kinds.insert("task " + std::string(engine::reflect::EnumName(t->Type)));
        for (const auto& t : level->Triggers)
            kinds.insert("trigger " + std::string(engine::reflect::EnumName(t->Type)));
        if (std::string(name) == "001") {
            for (const auto& a : level->Actions)
                EXPECT_NE(a->ActionType, GL_ActionType::ShowImage);
            int questions = 0;
            for (const auto& l : level->Logics)
                questions += l->LogicType == GL_LogicType::Options ? 1 : 0;
            EXPECT_EQ(questions, 1);
        }
    }
    EXPECT_EQ(actorIds, (std::set<int>{-2, -1, 0, 1}));
    for (const char* kind : {"story FromFile",
                             "story ActorTalk",
                             "story Narrator",
                             "story HintInfo",
                             "camera Move",
                             "camera MoveToActor",
                             "logic Options",
                             "logic Random",
                             "logic Judge",
                             "logic Difficulty",
                             "task Main",
                             "task Side",
                             "task Hide",
                             "task Lose",
                             "trigger EnterMap",
                             "trigger EnterArea",
                             "trigger Meet",
                             "trigger EnterRound",
                             "trigger AttackSomeone",
                             "trigger PeopleDie",
                             "trigger SearchPoint",
                             "trigger Talk",
                             "trigger EnemyAllDie",
                             "trigger OurAllDie",
                             "trigger FriendAllDie"})
        EXPECT_TRUE(kinds.count(kind)) << kind;
}
