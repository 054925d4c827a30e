/*
 * Checks how a level's XML becomes a graph of numbered nodes and how those nodes behave
 * afterwards. Text goes through GameLevel::LoadText, which yields a level or null; the tests then
 * look nodes up by Guid, follow their links, and compare scripts, written XML and editor texts.
 * Fixture files supply whole levels, while short inline documents and hand-built nodes cover
 * single cases. Faults are judged by the captured log as well as by the result, since some refuse
 * the level and others just warn. The editor text test also depends on global state: hero tables
 * and the current level must be set before it asks for names.
 */
#include "level/GameLevel.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "data/GameGloble.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/serial/Xml.h"
#include "framework/RunReset.h"
#include "level/GL_Const.h"
#include "support/HeroTables.h"

namespace {

// The directory macro has to expand to a string literal, because the compiler joins it to the
// literal after it. The closing slash lets Fixture append a bare file name.
const std::string kFixtures = TAVREL_FIXTURES_DIR "/levels/";

// A missing file is recorded as a failure under its name, but the test runs on with empty text, so
// callers still have to check the level they get.
std::string Fixture(const std::string& name) {
    auto text = engine::ReadTextFile(kFixtures + name);
    EXPECT_TRUE(text.has_value()) << name;
    return text.value_or("");
}

// The name is passed on as well as the text: it becomes the level's FileName and opens the log
// lines that the fault tests look for.
std::shared_ptr<GameLevel> LoadFixture(const std::string& name) {
    return GameLevel::LoadText(Fixture(name), name);
}

// Null means either that no node has this Guid or that the node is of another class, so a
// successful cast also checks the node's kind.
template <class Node>
std::shared_ptr<Node> As(const std::shared_ptr<GameLevel>& level, int guid) {
    return std::dynamic_pointer_cast<Node>(level->GetLevelNode(guid));
}

// A level around one action node, read back.
std::shared_ptr<GL_Action> ReadAction(const std::string& type, const std::string& script) {
    // The script is pasted into the attribute unescaped, so it must not hold a double quote, an
    // ampersand or a less-than sign.
    const std::string text = "<GameLevel><Actions><Action Guid=\"1\" ActionType=\"" + type + "\" Script=\"" +
                             script + "\" /></Actions></GameLevel>";
    auto level = GameLevel::LoadText(text, "inline.xml");
    // A refused document gives null instead of an action, which callers assert on before using the
    // result.
    return level ? level->Actions.at(0) : nullptr;
}

}  // namespace

// The check is instantiated per class, so a new node kind goes unchecked until it gets a line of
// its own here.
TEST(GameLevelTest, NodeDescriptionsCoverEveryField) {
    EXPECT_TRUE(engine::reflect::FieldsFillObject<GL_Init>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<GL_Start>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<GL_Ready>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<GL_End>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<GL_Actor>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<GL_Story>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<GL_Options>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<GL_Trigger>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<GL_Trap>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<GL_CameraCtr>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<GL_Action>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<GL_Logic>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<GL_Task>());
    EXPECT_TRUE(engine::reflect::FieldsFillObject<GL_Copy>());
}

TEST(GameLevelTest, NamesAreAdjustedToTheXmlFile) {
    // A bare name gains the extension, .lv is replaced by it, and a name that already has it is
    // left alone.
    for (const char* name : {"001", "001.lv", "001.xml"})
        EXPECT_EQ(GameLevel::AdjustName(name), "001.xml") << name;
}

// Every kind of node with its attributes, elements, named items and unwrapped lists.
TEST(GameLevelTest, ReadsEveryNodeKindAndWritesItBack) {
    auto level = LoadFixture("all_kinds.xml");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->FileName, "all_kinds.xml");
    EXPECT_EQ(level->Name, "试炼场");
    ASSERT_TRUE(level->Init && level->Start && level->Ready && level->End);
    EXPECT_EQ(level->Init->MaxRound, 30);
    EXPECT_EQ(level->Init->EnemyCampName, "山贼");
    // The extra parentheses keep the macro from splitting its arguments at the comma, since braces
    // do not protect commas from the preprocessor.
    EXPECT_EQ(level->Init->CameraPos, (engine::Vector2Int{3, 4}));
    EXPECT_EQ(level->Ready->AddFightingHeros, 1);
    EXPECT_EQ(level->End->NextLevel, "002");
    EXPECT_EQ(level->Start->LinkNext, std::vector<int>{20});

    auto chief = level->GetActor(3);
    ASSERT_NE(chief, nullptr);
    // Two numbers are in play: Guid 3 identifies the node within the level, while ActorId 15 is
    // stored separately and written as the attribute Id.
    EXPECT_EQ(chief->ActorId, 15);
    EXPECT_EQ(chief->Camp, ActorGroupType::Enemy);
    EXPECT_EQ(chief->Pos, (engine::Vector2Int{9, 8}));
    EXPECT_EQ(chief->JobLevel, GL_ActorJobLevel::High);
    EXPECT_EQ(chief->Weapon.Id, 3);
    EXPECT_EQ(chief->WuZi, (GameItem{1, 2}));
    EXPECT_EQ(chief->Difficulty, GameDifficulty::Normal);
    EXPECT_EQ(chief->APL_Mask, 8);
    EXPECT_EQ(level->GetActor(2)->Camp, ActorGroupType::Our);

    auto meet = As<GL_Trigger>(level, 11);
    ASSERT_NE(meet, nullptr);
    // A list has no wrapping element; each entry is its own LimitActors element, as the written
    // text checked below shows.
    EXPECT_EQ(meet->LimitActors, (std::vector<int>{1, 2}));
    EXPECT_EQ(meet->LimitActors2, std::vector<int>{3});
    EXPECT_EQ(meet->LimitCamp2, ActorGroupType::Enemy);
    auto camera = As<GL_CameraCtr>(level, 50);
    EXPECT_EQ(camera->Tag, "看村");
    EXPECT_FLOAT_EQ(camera->Speed, 2.5f);
    EXPECT_EQ(camera->SleepTime, 300);
    EXPECT_EQ(As<GL_CameraCtr>(level, 52)->ActorGuid, 3);
    EXPECT_EQ(As<GL_Options>(level, 60)->Text2, "撤退");
    EXPECT_EQ(As<GL_Story>(level, 22)->Words, "<color=yellow>夜色</color>渐深。");
    EXPECT_EQ(As<GL_Logic>(level, 70)->Items.size(), 2u);
    EXPECT_EQ(As<GL_Task>(level, 81)->Type, TaskType::Lose);
    EXPECT_EQ(As<GL_Copy>(level, 90)->Info, "后山小路");

    // What is written reads back to the same document.
    const std::string written = engine::xml::WriteDocument(*level);
    auto again = GameLevel::LoadText(written, "again.xml");
    ASSERT_NE(again, nullptr);
    // The second text is compared with the first, not with the fixture, so the fixture's own
    // layout and attribute order do not matter, but anything lost or altered by reading the
    // written text shows up.
    EXPECT_EQ(engine::xml::WriteDocument(*again), written);
    EXPECT_NE(written.find("<Actor Guid=\"3\" Init=\"true\" Id=\"15\""), std::string::npos);
    // The file format spells this element Stroy although the class is GL_Story; writing it in any
    // other way would break the format that the fixtures use.
    EXPECT_NE(written.find("<Stroy Guid=\"20\""), std::string::npos);
    EXPECT_NE(written.find("<LimitActors>2</LimitActors>"), std::string::npos);
    // The names in the file differ from the field names here too: SleepTime is stored as Sleep.
    EXPECT_NE(written.find("Sleep=\"300\""), std::string::npos);
    // The level does hold triggers, yet none of them writes its Enabled state.
    EXPECT_EQ(written.find("Enabled"), std::string::npos);
}

TEST(GameLevelTest, UnnumberedNodesAreNumberedInListOrder) {
    auto level = LoadFixture("unnumbered.xml");
    ASSERT_NE(level, nullptr);
    // One counter runs through all the lists: two actors take 1 and 2, then the trigger takes 3,
    // the story 4 and the copy 5. Changing the order of the lists would change the Guids that such
    // files get.
    EXPECT_EQ(level->Actors[0]->Guid, 1);
    EXPECT_EQ(level->Actors[1]->Guid, 2);
    EXPECT_EQ(level->Triggers[0]->Guid, 3);
    EXPECT_EQ(level->Storys[0]->Guid, 4);
    EXPECT_EQ(level->Copys[0]->Guid, 5);
    EXPECT_EQ(level->AllObjList.size(), 5u);
    EXPECT_TRUE(!level->Init && !level->Start && !level->Ready && !level->End)
        << "absent fixed nodes stay null";

    GameLevel numbered;
    // Guid 0 marks a node as unnumbered. The highest Guid, 9, is found before any is given out, so
    // the zeros become 10 and 11; counting on from the node before would have made the first one
    // 6.
    for (int guid : {5, 0, 9, 0}) {
        numbered.Tasks.push_back(std::make_shared<GL_Task>());
        numbered.Tasks.back()->Guid = guid;
    }
    ASSERT_TRUE(numbered.UpdateGameInfo());
    EXPECT_EQ(numbered.Tasks[1]->Guid, 10);
    EXPECT_EQ(numbered.Tasks[3]->Guid, 11);
    EXPECT_EQ(numbered.GetMaxGuid(), 11);
    // A second pass finds no zeros left, so links that already use these Guids stay valid.
    EXPECT_TRUE(numbered.UpdateGameInfo()) << "numbering again keeps the Guids";
    EXPECT_EQ(numbered.Tasks[3]->Guid, 11);
}

TEST(GameLevelTest, NumberingPastTheLargestIntFails) {
    GameLevel level;
    level.FileName = "full.xml";
    // The largest int is already taken, so the node with 0 has no number to get; numbering must
    // report this instead of overflowing.
    for (int guid : {INT_MAX, 0}) {
        level.Actions.push_back(std::make_shared<GL_Action>());
        level.Actions.back()->Guid = guid;
    }
    engine::LogCapture log;
    EXPECT_FALSE(level.UpdateGameInfo());
    // On failure the first captured line is printed, with a guard for an empty log, because
    // indexing an empty list would be undefined.
    EXPECT_TRUE(log.Contains("full.xml Action: no Guid left"))
        << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

TEST(GameLevelTest, LookupsAndNodeOperations) {
    auto level = LoadFixture("all_kinds.xml");
    ASSERT_NE(level, nullptr);
    // This fixture has both an Init and a Start node, so null here means that they cannot be
    // reached by Guid, in contrast to End and Ready.
    EXPECT_EQ(level->GetLevelNode(GL_Const::DefGuid_Init), nullptr);
    EXPECT_EQ(level->GetLevelNode(GL_Const::DefGuid_Start), nullptr);
    EXPECT_EQ(level->GetLevelNode(GL_Const::DefGuid_End), level->End);
    EXPECT_EQ(level->GetLevelNode(GL_Const::DefGuid_Ready), level->Ready);
    EXPECT_EQ(level->GetNextNode(*level->End, 0), nullptr);
    auto opening = As<GL_Story>(level, 20);
    // The second argument is a position in LinkNext, counted from 0: position 1 leads to node 22,
    // and position 2 lies past the end and gives null.
    EXPECT_EQ(level->GetNextNode(*opening, 1), level->GetLevelNode(22));
    EXPECT_EQ(level->GetNextNode(*opening, 2), nullptr);

    GL_Actor slot;
    slot.Guid = 12;
    // An actor without an ActorId is shown as a deployment slot. The argument true appends the
    // Guid in brackets; the false in the next line leaves it off.
    EXPECT_EQ(slot.GetName(true), "出战位置(12)");
    EXPECT_EQ(level->GetActorName(3, false), "贼首");
    EXPECT_EQ(level->GetActorName(404, true), "");
    GL_Actor levels;
    levels.Level = 4;
    levels.Level2 = 7;
    // Level answers for Hard and Level2 for Normal, so swapping the two fields would change the
    // strength of units without any error.
    EXPECT_EQ(levels.GetLevel(GameDifficulty::Hard), 4);
    EXPECT_EQ(levels.GetLevel(GameDifficulty::Normal), 7);

    // Actor 3 has APL_Mask 8 in this fixture, which is 1 << 3: a set bit bars the plan of that
    // number. An unknown actor can do no plan at all.
    EXPECT_FALSE(level->ActorCanDoPlan(3, 3));
    EXPECT_TRUE(level->ActorCanDoPlan(1, 3));
    EXPECT_FALSE(level->ActorCanDoPlan(404, 3));

    EXPECT_TRUE(level->IsFightOrCopy());
    // Node 60 is an Options node and counts as story, while the Logic node 70, tested last, does
    // not.
    EXPECT_TRUE(level->GetLevelNode(60)->IsStory());
    EXPECT_TRUE(level->GetLevelNode(31)->IsAward());
    EXPECT_TRUE(level->GetLevelNode(35)->IsLogic());
    EXPECT_TRUE(level->GetLevelNode(37)->IsEnd());
    EXPECT_FALSE(level->GetLevelNode(70)->IsStory());
}

TEST(GameLevelTest, AreaSizeTextAndRectangle) {
    AreaSize area(2, 5, 7, 1);
    // The bounds may come in either order: with 2 and 5 for y and 7 and 1 for x, the cell (4, 3)
    // lies inside, and x = 8 is past the limit of 7.
    EXPECT_TRUE(area.CheckPosInArea({4, 3}));
    EXPECT_FALSE(area.CheckPosInArea({8, 3}));
    EXPECT_EQ(area.ToString(), "(2,5,7,1)");
    AreaSize read;
    EXPECT_TRUE(read.SetString("(2,5,7,1)"));
    EXPECT_EQ(read, area);
    for (const char* bad : {"(1,2)", "(1,2,3)", "", "(", "(1,2,x,4)"})
        EXPECT_FALSE(read.SetString(bad)) << bad;
    // None of the bad texts changed the value, so a failed SetString leaves the old area whole and
    // not half overwritten.
    EXPECT_EQ(read, area);
    area.Rectify();
    // Rectify swaps each pair so that the larger y comes first and the smaller x comes first. The
    // corner is then (1, 2), the width 7 - 1 = 6 and the height 5 - 2 = 3, with no extra 1 for the
    // last cell.
    EXPECT_EQ(area, AreaSize(5, 2, 1, 7));
    EXPECT_EQ(area.Pos(), (engine::Vector2Int{1, 2}));
    EXPECT_EQ(area.width(), 6);
    EXPECT_EQ(area.height(), 3);
}

// Each script kind: the text a file holds, what it fills, and the text it writes back.
TEST(GameLevelTest, ActionScriptsByKind) {
    // The written text often differs from the script read. Spaces are normalised, unknown keys and
    // empty parts are dropped, keys come in a fixed order, and a DoTrap without a level gains
    // Level=1. An ActorState aimed at an Actor reads its Area but does not write it back.
    struct Case {
        const char* type;
        const char* script;
        // One GL_Action class serves every kind, so each row looks at the fields that its own kind
        // fills.
        std::function<void(const GL_Action&)> check;
        const char* written;
    };
    const Case cases[] = {
        {"ActorCtr", "Actor = 12 | Type = Move | TargetPos = ( 3 , 4 )",
         [](const GL_Action& a) {
             EXPECT_EQ(a.ActorGuid, 12);
             EXPECT_EQ(a.ActorCtrType, GL_ActorCtrType::Move);
             EXPECT_EQ(a.TargetPos, (engine::Vector2Int{3, 4}));
         },
         "Actor=12 | Type=Move | TargetPos=(3, 4)"},
        {"ActorCtr", "Actor=2|Type=ChangeAI|AIType=ZDCJ|Target=7|Unknown=1||",
         [](const GL_Action& a) { EXPECT_EQ(a.TargetGuid, 7); },
         "Actor=2 | Type=ChangeAI | AIType=ZDCJ | Target=7"},
        {"Award", "Type=Weapon | ID = 5", [](const GL_Action& a) { EXPECT_EQ(a.AwardId, 5); },
         "Type=Weapon | ID = 5"},
        {"Award", "Type=Medicine | ID=2 | Value=3", [](const GL_Action& a) { EXPECT_EQ(a.AwardValue, 3); },
         "Type=Medicine | ID = 2 | Value=3"},
        {"DoTrap", "Type=GunMu | TargetType=AllEnemy", [](const GL_Action& a) { EXPECT_EQ(a.TrapLevel, 1); },
         "Type=GunMu | Level=1 | TargetType=AllEnemy"},
        {"ActorState", "State=ZhongDu | TargetType=Actor | TargetGuid=-4 | Area=(1,1,1,1)",
         [](const GL_Action& a) { EXPECT_EQ(a.Area, AreaSize(1, 1, 1, 1)); },
         "State=ZhongDu | TargetType=Actor | TargetGuid=-4"},
        {"HeroChange", "Type=Join | Hero=3 | JoinLv=2 | JobLv=High | Treasure=9",
         [](const GL_Action& a) { EXPECT_EQ(a.JobLevel, GL_ActorJobLevel::High); },
         "Type=Join | Hero=3 | JoinLv=2 | JobLv=High | Treasure=9"},
        {"TaskChange", "TaskId=4 | Action=Failed", [](const GL_Action& a) { EXPECT_EQ(a.TaskGuid(), 4); },
         "TaskId=4 | Action=Failed"},
        {"Sleep", "Time=+1500", [](const GL_Action& a) { EXPECT_EQ(a.SleepTime, 1500); }, "Time=1500"},
        {"PlayEffect", "Name=Fire | Pos=(3,x) | Loop=true",
         [](const GL_Action& a) {
             // One bad coordinate spoils the whole cell: (3,x) reads as (0, 0), not (3, 0), and
             // that is what gets written.
             EXPECT_EQ(a.TargetPos, (engine::Vector2Int{0, 0}));
             EXPECT_TRUE(a.Loop);
         },
         "Name=Fire | Pos=(0, 0) | Loop=True"},
        {"NumberSet", "Value=3 | Type=Dec | Index=2",
         [](const GL_Action& a) { EXPECT_EQ(a.SetType, NumberSetType::Dec); },
         "Index=2 | Type=Dec | Value=3"},
        {"PlayAudio", "Type=BGM | File=Battle01",
         [](const GL_Action& a) { EXPECT_EQ(a.AudioFile, "Battle01"); }, "File=Battle01 | Type=BGM"},
        {"MoveLimit", "LimitPos=(4,5)",
         [](const GL_Action& a) {
             // The cell of LimitPos lands in the shared field TargetPos.
             EXPECT_EQ(a.TargetPos, (engine::Vector2Int{4, 5}));
         },
         "LimitPos=(4, 5)"},
        {"CameraCtr", "Anything=1", [](const GL_Action&) {}, "Error"},
        {"AllFriendsMutiny", "", [](const GL_Action&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto action = ReadAction(c.type, c.script);
        ASSERT_NE(action, nullptr);
        c.check(*action);
        EXPECT_EQ(action->GetScript(), c.written);
        // Feeding the written text back in must give the same text, so saving twice changes
        // nothing; this holds even for the text Error that a CameraCtr writes.
        auto back = ReadAction(c.type, action->GetScript());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetScript(), c.written);
    }
}

TEST(GameLevelTest, EditorTextsNameUnitsAwardsAndLists) {
    // The reset has to come before the tables and the current level are set, since both are global
    // state shared with other tests.
    RunReset::ResetForNewRun();
    hero_tables::LoadCampaign();
    // The actions below live in small inline levels of their own that hold no actors, so a name
    // such as 贼首 for Guid 3 can only come from this current level.
    GameGloble::NowLevel = LoadFixture("all_kinds.xml");
    ASSERT_NE(GameGloble::NowLevel, nullptr);
    // The inner pair is action type and script, the outer second the expected text. Unknown ids
    // differ by kind: a missing actor leaves the label with an empty name, while a missing weapon
    // or hero empties the whole text.
    const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
        {{"PlayAudio", "File=bgm_01 | Type=BGM"}, "bgm_01"},
        {{"ActorCtr", "Actor=3 | Type=Move | TargetPos=(3,4)"}, "移动: 贼首(3)"},
        {{"ActorCtr", "Actor=3 | Type=Anim | AnimName=Cheer"}, "播动画: Cheer"},
        {{"ActorCtr", "Actor=404 | Type=Hide"}, "消失: "},
        {{"CameraCtr", ""}, "CameraCtr"},
        {{"Award", "Type=Weapon | ID=11"}, "青锋剑"},
        {{"Award", "Type=Weapon | ID=999"}, ""},
        {{"Award", "Type=Gold | Value=300"}, "金钱 x 300"},
        {{"HeroChange", "Type=Leave | Hero=3"}, "苏砚 离开"},
        {{"HeroChange", "Type=Join | Hero=999"}, ""},
        {{"Sleep", "Time=1500"}, "等待(1500毫秒)"},
        {{"LevelEnd", "NextLevel=002"}, "下一关：002"},
        {{"AllEnemiesChangeAI", "AIRule=ZDCJ"}, "AI策略：ZDCJ"},
        {{"AllFriendsMutiny", ""}, "变为敌军"},
        {{"CloseTrigger", "TriggerId=7"}, "关闭触发器(7)"},
        {{"OpLimit", "OpLimit=OnlyWait"}, "操作限制：仅待命"},
        {{"MoveLimit", "LimitPos=(5,6)"}, "移动限制：(5, 6)"},
        {{"ShowFightArea", "Pos=(1,2)"}, "显示位置：(1, 2)"},
        {{"HideLeaveArea", ""}, "隐藏"},
        {{"ActorState", "State=ZhongDu | TargetType=Actor | TargetGuid=3"}, "中毒->贼首(3)"},
        {{"DoTrap", "Type=GunMu | Level=2 | TargetType=AllEnemy"}, "滚木(2)->全部敌人"},
        {{"DecGold", "Gold=50"}, "扣金币(50)"},
        {{"TaskChange", "TaskId=4 | Action=Failed"}, "失败 - 4"},
        {{"GetAchievement", "Id=9"}, "Id=9"},
        {{"NumberSet", "Index=2 | Type=Add | Value=5"}, "2# 增加: 5"},
        {{"Unknow", ""}, "Error"},
    };
    for (const auto& [node, text] : cases) {
        auto action = ReadAction(node.first, node.second);
        ASSERT_NE(action, nullptr) << node.second;
        EXPECT_EQ(action->GetUiString(), text) << node.first << " " << node.second;
    }
    auto area = ReadAction("ActorState", "State=ChenMo | TargetType=AreaOur | Area=(1,1,1,1)");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetTargetName(), "范围内的我军");

    // The Greater kinds are shown with >=, and the number before # is the Index of the counter.
    const std::pair<std::string, const char*> judges[] = {
        {"Type=GoldGreater | Value=500", "金币>=500"},
        {"Type=GlobalNumbersGreater | Value=3 | Index=2", "2#全局计数>=3"},
        {"Type=HaveTask | Value=3", "拥有任务?=3"},
    };
    for (const auto& [script, text] : judges) {
        GL_Logic judge;
        judge.LogicType = GL_LogicType::Judge;
        judge.SetScript(script);
        EXPECT_EQ(judge.GetUiString(), text) << script;
    }
    GL_Logic random;
    random.LogicType = GL_LogicType::Random;
    random.SetScript("Type=GoldGreater | Value=500");
    // The script is the same as the first judge's, so the empty text comes from the node being
    // Random.
    EXPECT_EQ(random.GetUiString(), "");
    RunReset::ResetForNewRun();
}

TEST(GameLevelTest, AChoiceBecomesAnEquivalentLogicNode) {
    GL_Options choice;
    choice.Guid = 14;
    choice.Init = false;
    choice.UiPos = {3, 4};
    choice.Text1 = "战";
    choice.Text2 = "退";
    choice.Text3 = "和";
    // The links decide how many answers survive; each one is paired with the text at the same
    // position.
    choice.LinkNext = {21, 22};
    std::shared_ptr<GL_Logic> two = choice.ToLogic();
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->Guid, 14);
    EXPECT_FALSE(two->Init);
    EXPECT_EQ(two->UiPos.x, 3);
    EXPECT_EQ(two->UiPos.y, 4);
    EXPECT_EQ(two->LogicType, GL_LogicType::Options);
    ASSERT_EQ(two->Items.size(), 2u);  // a third answer without a third link is dropped
    EXPECT_EQ(two->Items[1].Value, "退");
    EXPECT_EQ(two->Items[1].NextNode, 22);
    // The targets have moved into the items, so the new node must not keep them as plain links
    // too.
    EXPECT_TRUE(two->LinkNext.empty());
    choice.LinkNext.push_back(23);
    std::shared_ptr<GL_Logic> three = choice.ToLogic();
    ASSERT_NE(three, nullptr);
    ASSERT_EQ(three->Items.size(), 3u);
    EXPECT_EQ(three->Items[2].Value, "和");
    EXPECT_EQ(three->Items[2].NextNode, 23);
    engine::LogCapture log;
    // A choice needs at least two links; with one, ToLogic logs the Guid and the count and returns
    // null.
    choice.LinkNext = {21};
    EXPECT_EQ(choice.ToLogic(), nullptr);
    EXPECT_TRUE(log.Contains("GL_Options.ToLogic Guid=14: a choice of 1 links"));
}

TEST(GameLevelTest, StoryLogicAndTriggerScripts) {
    auto level = LoadFixture("all_kinds.xml");
    ASSERT_NE(level, nullptr);
    auto talk = As<GL_Story>(level, 21);
    EXPECT_EQ(talk->HeadPos, HeadShowPos::Right1);
    EXPECT_EQ(talk->ActorId, 1);
    EXPECT_EQ(As<GL_Story>(level, 22)->NarratorPos, NarratorPos::Center);
    auto hint = As<GL_Story>(level, 23);
    EXPECT_EQ(hint->NarratorPos, NarratorPos::Top);
    hint->NarratorPos = NarratorPos::Bottom;
    // Top differs from the Bottom set just before, so an overwritten value would be noticed.
    hint->SetValue("Pos=Top");
    EXPECT_EQ(hint->NarratorPos, NarratorPos::Bottom) << "a hint keeps its place";
    EXPECT_EQ(As<GL_Story>(level, 20)->FileName, "opening");

    auto judge = As<GL_Logic>(level, 70);
    EXPECT_EQ(judge->JudgeType, GL_JudgeType::GlobalNumbersGreater);
    EXPECT_EQ(judge->JudgeNumberIndex, 1);
    // Value is written before Index whatever the order in the file.
    EXPECT_EQ(judge->GetScript(), "Type=GlobalNumbersGreater | Value=2 | Index=1");
    auto random = As<GL_Logic>(level, 71);
    EXPECT_EQ(random->JudgeType, GL_JudgeType::HaveTask);
    EXPECT_EQ(random->JudgeValue, 3);
    // A Random node still reads the judge fields, as the two checks above show, but writes no
    // script.
    EXPECT_EQ(random->GetScript(), "");
    // Cutting means that the target becomes 0, while the item itself stays in the list.
    EXPECT_EQ(random->Items[1].NextNode, 0) << "the item that led back to its own node was cut";

    auto area = As<GL_Trigger>(level, 10);
    EXPECT_EQ(area->Size, AreaSize(1, 2, 0, 3));
    // The EnterArea trigger writes its Size, whereas the Meet trigger below has a Size as well but
    // writes nothing.
    EXPECT_EQ(area->GetValues(), "Size=(1,2,0,3)");
    auto meet = As<GL_Trigger>(level, 11);
    EXPECT_EQ(meet->Size, AreaSize(1, 1, 1, 1));
    EXPECT_EQ(meet->GetValues(), "");
}

// Broken files: one line each that names the file (and the node where there is one); no level.
TEST(GameLevelTest, BadFilesAreRefusedWithOneLine) {
    struct Case {
        const char* file;
        // Part of the one line expected in the log. Faults in a node add its kind and Guid after
        // the file name, so the node can be found.
        const char* line;
    };
    const Case cases[] = {
        {"doctype.xml", "doctype.xml: XML document type declarations are not allowed"},
        {"unknown_action.xml",
         "unknown_action.xml: Action Guid=7: XML element <Action>: attribute ActionType: "
         "'FlyAway' is not a member of Game.Level.GL_ActionType"},
        {"time_abc.xml", "time_abc.xml: Action Guid=8: script key Time: 'abc' is not a number"},
        {"size_short.xml", "size_short.xml: Trigger Guid=9: script key Size: '(1,2)' is not an area"},
        {"duplicate_guid.xml", "duplicate_guid.xml Task Guid=5: the Guid is used twice"},
        {"missing_link.xml", "missing_link.xml: Stroy Guid=1: XML element <Guid>: '' is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new capture for every file keeps the count of exactly one line from including the
        // lines of the file before.
        engine::LogCapture log;
        EXPECT_EQ(LoadFixture(c.file), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find(c.line), std::string::npos) << log.Lines()[0].text;
    }
}

TEST(GameLevelTest, FaultsThatOnlyWarn) {
    {
        engine::LogCapture log;
        auto level = LoadFixture("dangling_link.xml");
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(log.Contains("dangling_link.xml Story Guid=1: LinkNext 99 names no node"));
        // The dangling number does no harm when followed: it gives null, just as a position past
        // the end does.
        EXPECT_EQ(level->GetNextNode(*level->Storys[0], 0), nullptr);
    }
    {
        engine::LogCapture log;
        auto level = LoadFixture("cell_fault.xml");
        ASSERT_NE(level, nullptr);
        // The helper library's cell reader, with the node it was reading.
        EXPECT_TRUE(log.Contains(
            "StrToVec2: cell_fault.xml Action Guid=6 key Pos '(3,x)': invalid_argument: 'x' is not"));
        // A bad cell costs only that value: the level loads and the Name key is still read. A bad
        // number or area, as in time_abc.xml and size_short.xml, refuses the whole level.
        EXPECT_EQ(level->Actions[0]->TargetPos, (engine::Vector2Int{0, 0}));
        EXPECT_EQ(level->Actions[0]->EffectName, "Fire");
    }
}
