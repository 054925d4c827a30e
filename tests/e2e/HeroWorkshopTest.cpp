// The hero screens as a player meets them, end to end: tavrel started headless on a content folder
// whose launcher opens level 002 as a test start, the record given gold, the promotion item, ore, a
// bag weapon ready to grow and a hero ready to change when the ready hub first shows, then played by
// an input script through the hero's details (replacement, workshop, profession change) back to the
// hub and a save in slot 1; the record is checked in memory and as read back from the slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "e2e/E2eRun.h"
#include "e2e/HubWait.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "framework/Game.h"
#include "framework/RunReset.h"
#include "framework/UISystem.h"
#include "screens/heroes/UIFightHeroTransfer.h"
#include "screens/ready/UIFightReady.h"
#include "support/TempDir.h"
#include "units/ActorData.h"
#include "units/WeaponBase.h"
#include "units/WeaponConfig.h"
#include "units/WeaponManager.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

const TbWeaponData& Row(int id) {
    static const TbWeaponData none{};
    const TbWeaponData* row = GameGloble::weapons.Find(id);
    return row ? *row : none;
}

// The base hit points and the ten base attributes, in the order of the transfer columns: HP, CE, MP,
// INT, AGI, TE, Luck, DEF, Spirit, Leadership, Move.
using Bases = std::array<int, 11>;
Bases BasesOf(const ActorData& d) {
    return {d.actorBaseHP,     d.actorBaseCE,         d.actorBaseMP,   d.actorBaseINT,
            d.actorBaseAGI,    d.actorBaseTE,         d.actorBaseLuck, d.actorBaseDEF,
            d.actorBaseSpirit, d.actorBaseLeadership, d.actorBaseMove};
}
Bases CapsOf(const ActorData& d) {
    return {INT_MAX,           d.CEBaseMax(),         d.MPBaseMax(),   d.INTBaseMax(),
            d.AGIBaseMax(),    d.TEBaseMax(),         d.LuckBaseMax(), d.DEFBaseMax(),
            d.SpiritBaseMax(), d.LeadershipBaseMax(), d.MoveBaseMax()};
}

// Once the hub is the top panel (its words still showing over it), through the record's own
// operations: 20000 gold, one 晋升兵书, two 铜矿石, a 青锋剑 at level 2 with full experience and
// durability 30/40 in the bag (its guid kept in `bagSword`), and 沈岚 raised until she may change.
engine::Task<void> GiveRecordAtTheHub(int* bagSword, Bases* before) {
    co_await e2e::UntilTheHubIsOpen();
    GameRecordManager* records = GameRecordManager::Instance();
    std::shared_ptr<ActorData> hero = records ? records->FindOwnActorData(1) : nullptr;
    if (!hero) {
        engine::Log::Error("HeroWorkshop: no record or no 沈岚");
        co_return;
    }
    records->ChangeGold(20000 - records->NowGameRecordData->gold);
    records->AddProp(301, 1);
    records->AddMaterial(1, 2);
    std::shared_ptr<WeaponBase> sword = WeaponManager::CreateWeapon(11, 2);
    sword->weaponEXP = WeaponConfig::Instance()->EXPMax;
    sword->WeaponDurability = 30;
    records->AddWeaponToBag(sword);
    *bagSword = sword->WeaponGuid;
    // A level gained as a unit gains it: a full bar of experience, spent on the next level.
    for (int i = 0; i < 200 && !hero->CanChangeProfession(); ++i) {
        hero->AddEXP(100);
        hero->actorEXP -= 100;
        hero->LevelUp();
    }
    *before = BasesOf(*hero);
    engine::Log::Info("HeroWorkshop: record given");
}

class HeroWorkshop : public Level002Run {};

TEST_F(HeroWorkshop, ReplaceStrengthenRepairPromoteAndSave) {
    std::shared_ptr<GameRecordData> saved;
    bool given = false;
    int bagSword = 0;
    int wornSword = 0;
    Bases before{};
    std::vector<std::string> gains;
    const int listener = engine::Log::AddListener([&](engine::LogType, std::string_view line) {
        if (!given && line.find("GameFight.Run 002") != std::string_view::npos) {
            given = true;
            engine::Start(GiveRecordAtTheHub(&bagSword, &before), "GiveRecordAtTheHub");
        }
        if (line.find("SaveData slot:0 written") != std::string_view::npos)
            if (GameRecordManager* records = GameRecordManager::Instance()) {
                saved = records->NowGameRecordData;
                // The gains the transfer screen showed, as its bars still hold them.
                if (auto* transfer = TavrelFrame::UI::UIFightHeroTransfer::Instance())
                    for (HeroPoint key : {HeroPoint::HP, HeroPoint::CE, HeroPoint::MP})
                        if (auto* bar = transfer->heroPoint.GetBar(key))
                            gains.push_back(bar->mAdd ? bar->mAdd->text : "<none>");
            }
    });
    const int played = Run("hero-workshop.input", 5400);
    engine::Log::RemoveListener(listener);
    const std::string log = Log();
    KeepShots();
    ASSERT_EQ(played, 0) << log;
    for (const char* bad : {"[Exception]", "[Error]"})
        EXPECT_EQ(log.find(bad), std::string::npos) << log;
    ASSERT_NE(saved, nullptr) << log;
    // The record as written to slot 1, read back as the game reads a slot.
    const std::shared_ptr<GameRecordData> read = ReadSlot1();
    ASSERT_NE(read, nullptr);
    for (const std::shared_ptr<GameRecordData>& record : {saved, read}) {
        const std::shared_ptr<ActorData>* found = record->ownActors.Find(1);
        ASSERT_TRUE(found && *found);
        const ActorData& hero = **found;
        EXPECT_EQ(hero.professionID, 2);
        EXPECT_EQ(hero.actorLevel, 1);
        // 20000 - 40 (one point of might) - 10 (ten points of durability) - 10000.
        EXPECT_EQ(record->gold, 9950);
        const int* book = record->gameBag->Props.Find(301);
        EXPECT_TRUE(!book || *book == 0);
        const int* ore = record->gameBag->Materials.Find(1);
        EXPECT_TRUE(ore && *ore == 1);
        ASSERT_NE(hero.Weapon, nullptr);
        const WeaponBase& held = *hero.Weapon;
        EXPECT_EQ(held.WeaponGuid, bagSword);
        EXPECT_EQ(held.WeaponID, 11);
        EXPECT_EQ(held.WeaponLevel(), 3);
        EXPECT_EQ(held.WeaponCE, Row(11).CE + 1);
        EXPECT_EQ(held.WeaponDurability, 40);
        EXPECT_EQ(held.WeaponDurabilityMax, 40);
        const auto bag = record->gameBag->weaponBag.Get(11);
        ASSERT_NE(bag, nullptr);
        ASSERT_EQ(bag->size(), 1u);
        EXPECT_EQ(bag->front()->WeaponLevel(), 1) << "the sword she wore went to the bag";
        wornSword = bag->front()->WeaponGuid;
    }
    EXPECT_NE(wornSword, bagSword);
    EXPECT_EQ(gains, (std::vector<std::string>{"+30", "+8", ""}));
    // Each base value raised by the lower profession's transfer column, within the higher one's caps.
    const TbProfessionData* low = GameGloble::professions.Find(1);
    ASSERT_NE(low, nullptr);
    const Bases transfer{low->transferHP,     low->transferCE,         low->transferMP,   low->transferINT,
                         low->transferAGI,    low->transferTE,         low->transferLuck, low->transferDEF,
                         low->transferSpirit, low->transferLeadership, low->transferMove};
    const ActorData& promoted = **read->ownActors.Find(1);
    const Bases caps = CapsOf(promoted);
    const Bases now = BasesOf(promoted);
    for (std::size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(now[i], std::min(before[i] + transfer[i], caps[i])) << "column " << i;
    EXPECT_EQ(BasesOf(**saved->ownActors.Find(1)), now) << "the slot holds what memory holds";
    engine::Engine::Reset();
    for (const char* shot : {"hub", "sortie", "details", "paged", "back", "replace", "replaced", "workshop",
                             "repair", "transfer", "ask", "promoted", "saved"})
        EXPECT_TRUE(fs::exists(fs::path(Shots()) / (std::string(shot) + ".png"))) << shot;
}

}  // namespace
