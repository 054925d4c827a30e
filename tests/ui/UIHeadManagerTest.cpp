// The portrait and element-icon lookup: the three sizes' folders and names, "Unknow" for an empty
// or unknown name (the latter logged), the hero-id form leaving its outputs on a miss, the five
// element icons with the capital U of "MU", and a generated picture for every portrait of the
// campaign's hero table.
#include "ui/UIHeadManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "tests/support/HeroTables.h"

namespace {

class Heads : public ::testing::Test {
  protected:
    void SetUp() override {
        hero_tables::LoadCampaign();
        log.Clear();
    }
    engine::LogCapture log;
};

TEST_F(Heads, SizesNameTheirFoldersAndUnknowStandsInForNoName) {
    struct Case {
        std::string icon;
        HeadSize size;
        std::string key;
    };
    const Case cases[] = {
        {"Icon_Hero_1", HeadSize::Big, "UI/HeroHead/Big/Icon_Hero_1"},
        {"Icon_Hero_1", HeadSize::Middle, "UI/HeroHead/Middle/Icon_Hero_1_1"},
        {"Icon_Hero_1", HeadSize::Small, "UI/HeroHead/Small/Icon_Hero_1_2"},
        {"", HeadSize::Middle, "UI/HeroHead/Middle/Unknow_1"},
        {"Unknow", HeadSize::Small, "UI/HeroHead/Small/Unknow_2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UIHeadManager::GetHead(c.icon, c.size), c.key);
        EXPECT_TRUE(engine::ui::Sprites::Has(c.key)) << c.key;
    }
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(UIHeadManager::GetHead("Icon_Hero_1", static_cast<HeadSize>(3)), "");
    // A name without a portrait: the grey stand-in and one line.
    EXPECT_EQ(UIHeadManager::GetHead("Icon_Nobody", HeadSize::Big), "UI/HeroHead/Big/Unknow");
    EXPECT_EQ(log.Count("UIHeadManager GetHead no portrait:UI/HeroHead/Big/Icon_Nobody"), 1);
}

TEST_F(Heads, ByHeroIdGivesPortraitAndNameOrLeavesBoth) {
    std::string head = "kept", name = "kept";
    EXPECT_FALSE(UIHeadManager::GetHead(99999, HeadSize::Big, head, name));
    EXPECT_EQ(head, "kept");
    EXPECT_EQ(name, "kept");
    const TbActorData* row = GameGloble::actors.Find(1);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(UIHeadManager::GetHead(1, HeadSize::Small, head, name));
    EXPECT_EQ(head, "UI/HeroHead/Small/" + row->iconName + "_2");
    EXPECT_EQ(name, row->name);
}

TEST_F(Heads, ElementIcons) {
    EXPECT_EQ(UIHeadManager::GetWuXing(ActorATR::None), "");
    EXPECT_EQ(UIHeadManager::GetWuXing(static_cast<ActorATR>(9)), "");
    const char* names[] = {"Icon_Property_Jin", "Icon_Property_MU", "Icon_Property_Shui", "Icon_Property_Huo",
                           "Icon_Property_Tu"};
    for (int wx = 1; wx <= 5; ++wx) {
        const std::string key = UIHeadManager::GetWuXing(static_cast<ActorATR>(wx));
        EXPECT_EQ(key, std::string("Texture/Common/Item/Icon/") + names[wx - 1]);
        EXPECT_NE(engine::ui::Sprites::PictureOf(key), nullptr) << key;
    }
}

TEST_F(Heads, EveryHeroOfTheCampaignHasThreePortraits) {
    ASSERT_GT(GameGloble::actors.IDList.size(), 0u);
    for (const auto& [id, row] : GameGloble::actors.IDList) {
        for (HeadSize size : {HeadSize::Big, HeadSize::Middle, HeadSize::Small}) {
            const std::string key = UIHeadManager::GetHead(row->iconName, size);
            const engine::Picture* picture = engine::ui::Sprites::PictureOf(key);
            ASSERT_NE(picture, nullptr) << id << " " << key;
            EXPECT_EQ(picture->width(), UIHeadManager::PictureWidth(size));
            EXPECT_EQ(picture->height(), UIHeadManager::PictureHeight(size));
        }
    }
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
