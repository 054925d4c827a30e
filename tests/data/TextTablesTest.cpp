/*
 * Feeds short CSV texts to the level list, achievement, explain and notice tables through
 * LoadFromString, then checks the rows, the lookups and the logged errors. Tests that write files
 * work in a directory of their own under the system's temporary one and remove it at the end. The
 * removal test also switches the global content root, which it has to put back for the tests that
 * run after it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/GameGloble.h"
#include "data/NoticeMsg.h"
#include "data/TbLevelList.h"
#include "data/TextTables.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace fs = std::filesystem;

namespace {
// Clears what an earlier run left behind if it stopped before its own clean-up. Two tests sharing
// a name would delete each other's files.
fs::path FreshDir(const char* name) {
    fs::path dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}
}  // namespace

TEST(TextTables, LevelListLookupsAndNumbering) {
    TbLevelList levels("tb_level_list");
    // The id 1200 is passed over when the maximum is taken, so the Add below numbers its row 999 +
    // 1 = 1000 and not 1201.
    levels.LoadFromString("ID,名称,地图,文件\n3,甲,m1,L012\n999,乙,m2,l012\n1200,丙,m3,X\n");
    EXPECT_EQ(levels.GetMaxId(), 999);
    // The lookup ignores the .xml ending but not the case: L012.xml finds row 3, while l012 finds
    // row 999.
    EXPECT_EQ(levels.FindItemByFileName("L012.xml"), levels.Find(3));
    EXPECT_EQ(levels.FindItemByFileName("l012"), levels.Find(999));
    EXPECT_EQ(levels.FindItemByFileName(""), nullptr);
    EXPECT_EQ(levels.FindItemByFileName("L013"), nullptr);
    levels.Add("丁", "m4", "L100");
    EXPECT_NE(levels.Find(1000), nullptr);
    EXPECT_EQ(levels.Items.back()->FileName, "L100");

    // With no rows the maximum is 0, which makes 1 the first id given out.
    TbLevelList empty("tb_level_list");
    EXPECT_EQ(empty.GetMaxId(), 0);
    empty.Add("一", "m", "001");
    EXPECT_EQ(empty.Items.at(0)->ID, 1);
}

TEST(TextTables, LevelListWriterIsExactAndQuotesWhatNeedsIt) {
    fs::path dir = FreshDir("tavrel_level_list_test");
    TbLevelList one("tb_level_list");
    one.LoadFromString("ID,名称,地图,文件\n1,第一关,map01,L001\n");
    ASSERT_TRUE(one.SaveToCsvFile((dir / "a.csv").string()));
    // The text was loaded with bare \n line ends; the writer ends its lines with \r\n, the
    // header's included.
    EXPECT_EQ(engine::ReadTextFile((dir / "a.csv").string()).value_or(""),
              "ID,名称,地图,文件\r\n1,第一关,map01,L001\r\n");

    TbLevelList odd("tb_level_list");
    // Comma, quotes and a line break each need quoting in the file. The row has to come back
    // unchanged from the reload below, while the plain second row must be written without quotes.
    odd.Add("关,\"一\"", "map\n2", "L002");
    odd.Add("plain", "m", "L003");
    ASSERT_TRUE(odd.SaveToCsvFile((dir / "b.csv").string()));
    const std::string text = engine::ReadTextFile((dir / "b.csv").string()).value_or("");
    EXPECT_NE(text.find("\r\n2,plain,m,L003\r\n"), std::string::npos);
    TbLevelList back("tb_level_list");
    back.LoadFromString(text);
    ASSERT_EQ(back.Items.size(), 2u);
    EXPECT_EQ(back.Items[0]->Name, "关,\"一\"");
    EXPECT_EQ(back.Items[0]->MapName, "map\n2");
    EXPECT_EQ(back.Items[1]->FileName, "L003");

    // The writer does not create a missing parent directory; it reports failure.
    EXPECT_FALSE(one.SaveToCsvFile((dir / "missing" / "c.csv").string()));
    fs::remove_all(dir);
}

TEST(TextTables, LevelRemoveDeletesOnlyThePlainLevelFile) {
    fs::path root = FreshDir("tavrel_level_remove_test");
    const std::string oldRoot = engine::Paths::ContentRoot();
    engine::Paths::SetContentRoot(root.string());
    fs::create_directories(GameGloble::LevelPath());
    // outside.xml stands inside the level folder on purpose: if ../outside were cut down to its
    // bare name instead of being refused, removing row 4 would delete this file.
    for (const char* name : {"001.xml", "002.xml", "003.lv", "outside.xml"}) {
        engine::WriteFileAtomic(GameGloble::LevelPath() + name, "x");
    }
    TbLevelList levels("tb_level_list");
    levels.LoadFromString(
        "ID,名称,地图,文件\n1,a,m,001\n2,b,m,002.lv\n3,c,m,003\n4,d,m,../outside\n5,e,m,absent\n");
    engine::LogCapture log;
    levels.Remove(1, true);
    // The row names 002.lv, yet the file that goes is 002.xml: the ending is replaced before the
    // delete.
    levels.Remove(2, true);
    levels.Remove(3, false);
    levels.Remove(4, true);
    levels.Remove(5, true);
    // No row has id 42. The call must change nothing and log nothing, or the count of one line
    // below would not hold.
    levels.Remove(42, true);
    EXPECT_FALSE(fs::exists(GameGloble::LevelPath() + "001.xml"));
    EXPECT_FALSE(fs::exists(GameGloble::LevelPath() + "002.xml"));
    EXPECT_TRUE(fs::exists(GameGloble::LevelPath() + "003.lv"));
    EXPECT_TRUE(fs::exists(GameGloble::LevelPath() + "outside.xml"));
    EXPECT_TRUE(levels.Items.empty());
    // IDList has to shrink together with Items, also for the rows whose file was refused or
    // absent.
    EXPECT_TRUE(levels.IDList.empty());
    EXPECT_EQ(log.Lines().size(), 1u);  // only the refused path is logged; a missing file is no error
    engine::Paths::SetContentRoot(oldRoot);
    fs::remove_all(root);
}

TEST(TextTables, AchievementsExplainsAndTips) {
    engine::LogCapture log;
    TbAchievement achievements("tb_achievement");
    // Of two conditions the first one counts: [5,10]&[6,1] gives count 10, not 1. The empty
    // condition in the second row fails that row alone, and the logged line number counts data
    // rows without the header.
    achievements.LoadFromString("ID,a,b,c,d\n1,通关,ic,\"[5,10]&[6,1]\",说明\n2,空,ic,,说明\n");
    ASSERT_NE(achievements.Find(1), nullptr);
    EXPECT_EQ(achievements.Find(1)->condition.type, AchievementType::PassLevelSum);
    EXPECT_EQ(achievements.Find(1)->condition.count, 10);
    EXPECT_EQ(achievements.Find(2), nullptr);
    EXPECT_TRUE(log.Contains("Load Data Error. Table:tb_achievement Line:2"));

    TbExplain explain("tb_explain");
    explain.LoadFromString("ID,a,b,c\n1,地形,7,\"山地,难行\"\n");
    EXPECT_EQ(explain.Find(1)->type, ExplainType::Terrain);
    EXPECT_EQ(explain.Find(1)->des, "山地,难行");

    TbLoadingNotice tips("tb_loading_notice");
    // Drawing from an empty table gives an empty text. With a single row, each of the repeated
    // draws below must land on it, so an index past the end would show.
    EXPECT_EQ(tips.GetRandomNotice(), "");
    tips.LoadFromString("ID,des\n1,唯一的提示\n");
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(tips.GetRandomNotice(), "唯一的提示");
}

TEST(TextTables, CampaignLevelListReadsAndWritesBackByteForByte) {
    const std::string source = std::string(TAVREL_SOURCE_DIR) + "/assets/resources/Table/tb_level_list.csv";
    const std::string original = engine::ReadTextFile(source).value_or("");
    TbLevelList levels("tb_level_list");
    levels.LoadFromString(original);
    // An unreadable source file gives an empty original; stopping here keeps the test from passing
    // by comparing two empty texts.
    ASSERT_FALSE(levels.Items.empty());
    fs::path dir = FreshDir("tavrel_level_list_campaign");
    ASSERT_TRUE(levels.SaveToCsvFile((dir / "tb_level_list.csv").string()));
    EXPECT_EQ(engine::ReadTextFile((dir / "tb_level_list.csv").string()).value_or(""), original);
    fs::remove_all(dir);
}

TEST(TextTables, NoticeFormatsTakeTheirArguments) {
    // The formats are passed at run time, so a placeholder that does not fit its argument fails
    // here as an exception and not at compile time.
    EXPECT_EQ(fmt::format(fmt::runtime(NoticeMsg::MsgWeaponDurabilityLevelUp), "沈岚", "切断", "熟练", 5, 2),
              "沈岚的武器熟练度(切断)升级为熟练，命中+5，暴击+2");
    EXPECT_EQ(fmt::format(fmt::runtime(NoticeMsg::MsgActorStateNormal), "陆沉"), "陆沉恢复正常状态");
    EXPECT_EQ(fmt::format(fmt::runtime(NoticeMsg::MsgAchievementUnlock), "初出茅庐"), "解锁成就：初出茅庐");
}
