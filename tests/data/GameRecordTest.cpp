/*
 * Drives the record manager, the record model and the record file handler through changing the bag
 * and heroes, saving, reading back and filling gaps. The inventory tests load the campaign tables
 * first and start from a new record. The round-trip tests save through the handler, run one frame
 * to receive the result, and call PrepareReadRecord where the working bags or members absent from
 * older shapes matter. The last fixture sends the same kinds of object through a C# program under
 * Mono, so a second implementation reads and writes the format.
 */
#include "data/GameRecordData.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

#include <filesystem>
#include <functional>
#include <memory>

#include "data/GameRecordFileHandler.h"
#include "data/GameRecordFileHandlerIO.h"
#include "data/GameRecordManager.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "support/RecordFixtures.h"
#include "support/RecordManagers.h"
#include "support/TempDir.h"
#include "tests/support/HeroTables.h"
#include "units/ItemIds.h"
#include "units/WeaponManager.h"

namespace fs = std::filesystem;

// Older shapes of the record and the statistics: the same class names with fewer members.
struct OldGameRecordData {
    int gold = 0;
};
// The quoted name is what goes into the file as the class name. Because it matches the current
// class, a file written from this struct can be loaded as a GameRecordData.
TAVREL_DESCRIBE(OldGameRecordData, "Game.GameRecordData", gold)
struct OldGameStatData {
    int OpenChestCountSum = 0;
};
TAVREL_DESCRIBE(OldGameStatData, "Game.GameStatData", OpenChestCountSum)

namespace {

// A missing entry counts as zero, so a test can compare amounts without first asking whether the
// id is present.
int Held(const engine::Dictionary<int, int>& items, int id) {
    const int* count = items.Find(id);
    return count ? *count : 0;
}

class Inventory : public ::testing::Test {
  protected:
    void SetUp() override {
        hero_tables::LoadCampaign();
        manager_.NowGameRecordData = std::make_shared<GameRecordData>();
    }
    GameBag& Bag() { return *manager_.NowGameRecordData->gameBag; }
    // Bound while the fixture is constructed, which is before SetUp runs, so SetUp can already put
    // a record into it.
    GameRecordManager& manager_ = testsupport::NewRecordManager();
};

TEST_F(Inventory, AddRemoveAndCountStackableItems) {
    // Lambdas rather than pointers to member functions: GCC 12's vptr sanitizer reports calls through
    // those falsely.
    using Change = std::function<bool(int, int)>;
    struct Case {
        Change add;
        Change remove;
        // Gives the live dictionary, not a copy. The lambdas below must spell out the reference
        // return type, because deduction would drop it and yield a temporary.
        std::function<engine::Dictionary<int, int>&()> dictionary;
        int id;
        const char* kind;
    };
    GameRecordManager& m = manager_;
    const Case kinds[] = {
        {[&](int id, int n) { return m.AddMaterial(id, n); },
         [&](int id, int n) { return m.RemoveMaterial(id, n); },
         [&]() -> engine::Dictionary<int, int>& { return Bag().Materials; }, 1, "Material"},
        {[&](int id, int n) { return m.AddMedicine(id, n); },
         [&](int id, int n) { return m.RemoveMedicine(id, n); },
         [&]() -> engine::Dictionary<int, int>& { return Bag().Medicines; }, 1, "Medicine"},
        {[&](int id, int n) { return m.AddProp(id, n); }, [&](int id, int n) { return m.RemoveProp(id, n); },
         [&]() -> engine::Dictionary<int, int>& { return Bag().Props; }, 301, "Prop"},
        {[&](int id, int n) { return m.AddTreasure(id, n); },
         [&](int id, int n) { return m.RemoveTreasure(id, n); },
         [&]() -> engine::Dictionary<int, int>& { return Bag().Treasures; }, 1, "Treasure"},
    };
    for (const Case& k : kinds) {
        auto& items = k.dictionary();
        EXPECT_TRUE(k.add(k.id, 0)) << k.kind;  // counts below 1 add one
        EXPECT_TRUE(k.add(k.id, -3));
        EXPECT_TRUE(k.add(k.id, 2));
        // The adds give 1 for the 0, 1 for the -3 and then 2, which makes 4.
        EXPECT_EQ(Held(items, k.id), 4);
        // Refused: more than held, and counts below 1 (which would otherwise add).
        EXPECT_FALSE(k.remove(k.id, 5));
        EXPECT_FALSE(k.remove(k.id, 0));
        EXPECT_FALSE(k.remove(k.id, -2));
        EXPECT_EQ(Held(items, k.id), 4);
        EXPECT_TRUE(k.remove(k.id, 3));
        // 4 - 3 - 1 reaches zero, and the entry goes with it, so the later remove has nothing to
        // take and returns false.
        EXPECT_TRUE(k.remove(k.id, 1));
        EXPECT_FALSE(items.ContainsKey(k.id)) << "an emptied entry is removed";
        EXPECT_FALSE(k.remove(k.id, 1));

        // Capturing starts only here, inside the loop, so the single line counted is the one for
        // the unknown id of this kind.
        engine::LogCapture log;
        EXPECT_FALSE(k.add(9999, 1));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, fmt::format("[Error]Add{0} ID:9999 not exist!", k.kind));
    }
    manager_.AddMaterial(1, 3);
    EXPECT_EQ(manager_.GetMaterialCount(1), 3);
    manager_.AddMedicine(2, 1);
    EXPECT_TRUE(manager_.OwnMedicine(2));
    manager_.RemoveMedicine(2, 1);
    EXPECT_FALSE(manager_.OwnMedicine(2));

    // With no record loaded, the calls must answer false or zero instead of reaching for the bag
    // of a null record.
    GameRecordManager& none = testsupport::NewRecordManager();  // without a record
    EXPECT_FALSE(none.AddMaterial(301, 1));
    EXPECT_FALSE(none.RemoveMaterial(301, 1));
    EXPECT_EQ(none.GetMaterialCount(301), 0);
}

TEST_F(Inventory, GoldArmourWeaponsAndAwards) {
    manager_.NowGameRecordData->gold = 30;
    // Gold stops at zero: 30 - 50 leaves 0, not -20, which is why adding 40 afterwards gives 40
    // and not 20.
    manager_.ChangeGold(-50);
    EXPECT_EQ(manager_.NowGameRecordData->gold, 0);
    manager_.ChangeGold(40);
    EXPECT_EQ(manager_.NowGameRecordData->gold, 40);

    // A count of 0 succeeds but adds nothing and makes no entry, unlike the stackable items, where
    // 0 adds one.
    EXPECT_TRUE(manager_.AddEquipment(2, 0));
    EXPECT_FALSE(Bag().equipmentBag.ContainsKey(2));
    EXPECT_TRUE(manager_.AddEquipment(2, 2));
    ASSERT_EQ(Bag().equipmentBag.Get(2)->size(), 2u);
    // Pieces of the same id are told apart by their Code. Removal needs both numbers, and a code
    // that has already been removed is refused even though another piece with id 2 is still in the
    // bag.
    const int code = Bag().equipmentBag.Get(2)->back()->Code;
    EXPECT_TRUE(manager_.RemoveEquipment(2, code));
    EXPECT_FALSE(manager_.RemoveEquipment(2, code));

    // The stackable kinds use the full count, while weapon and equipment awards give a single item
    // whatever the count says: 3 and 5 here both become 1. Gold adds to what is held, so 40 + 60
    // gives 100.
    const GameAward awards[] = {{GameAwardType::Gold, 0, 60},     {GameAwardType::Weapon, 11, 3},
                                {GameAwardType::Equipment, 1, 5}, {GameAwardType::Material, 1, 2},
                                {GameAwardType::Medicine, 1, 2},  {GameAwardType::Prop, 301, 3},
                                {GameAwardType::Treasure, 5, 1}};
    EXPECT_EQ(awards[1].GetString(), "(Weapon,11,3)");
    EXPECT_EQ(awards[0].GetString(), "(Gold,0,60)");
    for (const GameAward& a : awards)
        manager_.AddAward(a);
    EXPECT_EQ(manager_.NowGameRecordData->gold, 100);
    ASSERT_TRUE(Bag().weaponBag.ContainsKey(11));
    EXPECT_EQ(Bag().weaponBag.Get(11)->size(), 1u);  // a weapon award is one weapon
    EXPECT_EQ(Bag().equipmentBag.Get(1)->size(), 1u);
    EXPECT_EQ(Held(Bag().Materials, 1), 2);
    EXPECT_EQ(Held(Bag().Medicines, 1), 2);
    EXPECT_EQ(Held(Bag().Props, 301), 3);
    EXPECT_EQ(Held(Bag().Treasures, 5), 1);

    // Copied out of the list, not referenced, because RemoveWeaponFromBag takes the element out of
    // that same list. The bag knows a weapon by its WeaponGuid and refuses to add it twice or to
    // remove it once it is gone.
    auto weapon = Bag().weaponBag.Get(11)->front();
    EXPECT_EQ(manager_.FindWeaponFromBag(weapon->WeaponGuid), weapon);
    EXPECT_FALSE(manager_.AddWeaponToBag(weapon));
    EXPECT_TRUE(manager_.RemoveWeaponFromBag(weapon));
    EXPECT_FALSE(manager_.RemoveWeaponFromBag(weapon));
}

TEST_F(Inventory, OwnedHeroesAndTheReadyReset) {
    auto hero = std::make_shared<ActorData>();
    ASSERT_TRUE(hero->Init(1, 3, ActorGroupType::Our, false));
    EXPECT_TRUE(manager_.AddOwnHero(hero));
    EXPECT_FALSE(manager_.AddOwnHero(hero));
    EXPECT_EQ(manager_.FindOwnActorData(1), hero);

    // Removing a hero from the owned heroes never destroys a record still in use.
    manager_.NowGameRecordData->ourActors.push_back(hero);
    // Both lists share the hero through a shared_ptr, so leaving the owned heroes only drops one
    // holder. The hero can still be found by id until RemoveOurActor takes it out of the second
    // list.
    EXPECT_TRUE(manager_.RemoveOwnHero(1));
    EXPECT_FALSE(manager_.RemoveOwnHero(1));
    EXPECT_EQ(manager_.FindOurActorByID(1), hero);
    manager_.RemoveOurActor(hero);
    EXPECT_EQ(manager_.FindOurActorByID(1), nullptr);

    auto summoner = std::make_shared<ActorData>();
    auto child = std::make_shared<ActorData>();
    ASSERT_TRUE(summoner->Init(6, 3, ActorGroupType::Our, false));
    ASSERT_TRUE(child->Init(17, 3, ActorGroupType::Our, false));
    // Both sides carry the same pair, summoner 6 and child 17. ResetAllOwnActorsData has to drop
    // 17 from the owned heroes and also clear the link in 6, or the summoner would keep pointing
    // at a hero that is no longer owned.
    summoner->SetSummonInfo(6, 17);
    child->SetSummonInfo(6, 17);
    // Lowered on purpose, so that full health after the reset can only come from the reset.
    summoner->actorHP = 1;
    manager_.AddOwnHero(hero);
    manager_.AddOwnHero(summoner);
    manager_.AddOwnHero(child);
    manager_.ResetAllOwnActorsData();
    EXPECT_TRUE(summoner->HPIsFull());
    EXPECT_FALSE(manager_.IsOwnActor(17));
    EXPECT_TRUE(manager_.IsOwnActor(6));
    EXPECT_EQ(summoner->summonChildActorID, 0);
}

TEST(RecordModel, DefaultsAndSlotIndex) {
    GameRecordData record;
    // -1 stands for a record that has no slot yet; RefreshViewData below refuses it.
    EXPECT_EQ(record.viewData->recordIndex, -1);
    EXPECT_EQ(record.gameState, GameState::Null);
    EXPECT_EQ(record.bgmFileName, "");
    EXPECT_FALSE(record.CopyLastLevel);
    EXPECT_TRUE(record.readyStoryFightPosList.empty());
    ASSERT_TRUE(record.levelData && record.levelData->Numbers);
    // The size matters to files as well: reading a record that lacks these numbers must end with
    // the same 100 entries.
    EXPECT_EQ(record.levelData->Numbers->size(), 100u);
    EXPECT_EQ(record.armyAdviserData->SP, 10);
    EXPECT_EQ(record.armyAdviserData->level, 1);
    // The saved image of the weapon bag is absent in a new record. BuildNewGame calls RefreshInfo
    // before saving for this reason.
    EXPECT_FALSE(record.gameBag->WeaponBases);

    struct Time {
        std::uint64_t seconds;
        const char* text;
    };
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5. Hours do not wrap into days and may take a third
    // digit: 86400 gives 24 and 360000 gives 100.
    for (const Time& t : {Time{0, "00:00:00"}, Time{59, "00:00:59"}, Time{3725, "01:02:05"},
                          Time{86400, "24:00:00"}, Time{360000, "100:00:00"}}) {
        GameRecordViewData view;
        view.runTime = t.seconds;
        EXPECT_EQ(view.GetRunTimeStr(), t.text);
    }

    GameRecordGlobalInfo index;
    EXPECT_EQ(index.recordViewDatas.size(), 10u);
    // Valid slots are 0 to 9, so -1 and 10 are the nearest values outside on either side. Each
    // refusal returns false and logs exactly one line.
    for (int slot : {-1, 10, 100, 101, 200}) {
        auto view = std::make_shared<GameRecordViewData>();
        view->recordIndex = slot;
        engine::LogCapture log;
        EXPECT_FALSE(index.RefreshViewData(view)) << slot;
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    auto view = std::make_shared<GameRecordViewData>();
    view->recordIndex = 9;
    EXPECT_TRUE(index.RefreshViewData(view));
    // Compared as pointers: the index keeps the object it was given, so later changes to that view
    // show in the index too.
    EXPECT_EQ(index.recordViewDatas[9], view);

    LevelRecordData level;
    level.EnemyDeadCount = 4;
    (*level.Numbers)[3] = 7;
    // Reset clears the level's own counters but leaves Numbers alone, so values kept there outlast
    // it.
    level.Reset();
    EXPECT_EQ(level.EnemyDeadCount, 0);
    EXPECT_EQ((*level.Numbers)[3], 7);
}

// Gives each test its own folder, record and file handler. Items and heroes can be created because
// the campaign tables are loaded before anything else.
class RecordRoundTrip : public ::testing::Test {
  protected:
    void SetUp() override {
        hero_tables::LoadCampaign();
        fs::create_directories(dir_.path() / "config");
        // The content root moves to the temporary folder and the key file is written there before
        // the handler is added, so the handler finds this configuration and not that of an
        // installed game.
        engine::Paths::SetContentRoot(dir_.path().string());
        engine::WriteFileAtomic(dir_.File("config/GameRecordConfig.json"),
                                std::string("{\"recordKey\": \"Tv7#rEc0rd!K9q$Lm2\"}"));
        handler_ = manager_.gameObject()->AddComponent<GameRecordFileHandler>();
        manager_.NowGameRecordData = std::make_shared<GameRecordData>();
    }
    // T is the type to read as and need not be the type written. That difference lets a test save
    // an old shape and load it as the current class.
    template <class T>
    std::shared_ptr<T> WriteAndRead(const auto& object, const std::string& name) {
        bool saved = false;
        // The flag is checked straight after the call, so this relies on the save callback having
        // run by the time SaveDataToFile returns.
        handler_->SaveDataToFile(object, dir_.File(name), [&](bool ok) { saved = ok; });
        EXPECT_TRUE(saved);
        std::shared_ptr<T> read;
        // The callback captures a local by reference, so the frame must run before this function
        // returns. If nothing arrives, the result stays null and the caller's ASSERT stops the
        // test.
        handler_->LoadData<T>(dir_.File(name), [&](std::shared_ptr<T> r) { read = std::move(r); });
        engine::Engine::RunFrames(1);  // the read's callback comes on the next frame
        return read;
    }
    // A new game's record: two heroes with weapons and armour, bag items, one hero also on the map.
    void BuildNewGame() {
        // A failed ASSERT in this helper returns from the helper only; the calling test goes on
        // with a half-built record.
        GameRecordData& r = *manager_.NowGameRecordData;
        for (int id : {1, 2}) {
            auto hero = std::make_shared<ActorData>();
            ASSERT_TRUE(hero->Init(id, 4, ActorGroupType::Our, false));
            ASSERT_TRUE(manager_.AddOwnHero(hero));
            ASSERT_TRUE(hero->SetWeapon(0, 1));
        }
        // Two pieces go into the bag and the next step puts one on hero 1, which takes it out
        // again. That is why the record read back has one piece under id 2.
        ASSERT_TRUE(manager_.AddEquipment(2, 2));
        ASSERT_TRUE(manager_.FindOwnActorData(1)->SetEquipment(r.gameBag->equipmentBag.Get(2)->front()));
        WeaponManager::CreateWeaponsInBag(12, 2);
        manager_.AddMaterial(1, 4);
        manager_.AddMedicine(7, 1);
        manager_.AddTreasure(4, 1);
        // Moves the only treasure 4 from the bag to hero 2. After reading, the hero has TreasureID
        // 4 and the bag has no such entry.
        manager_.FindOwnActorData(2)->SetTreasure(4);
        manager_.ChangeGold(1200);
        // The same object is added, not a copy, which gives the file a shared reference to
        // preserve.
        r.ourActors.push_back(manager_.FindOwnActorData(1));
        r.viewData->levelFileName = "001";
        r.allTriggerRecordData.push_back({5, true});
        r.allTaskRecordData.push_back(std::make_shared<TaskRecordData>(TaskRecordData{8, TaskState::Take}));
        r.readyStoryFightPosList.push_back(std::make_shared<StoryFightPos>(StoryFightPos{3, 2}));
        // Must come last: it brings the bag's saved images up to date, and the bags are rebuilt
        // from those after reading. Items added later would be missing from them.
        r.gameBag->RefreshInfo();
    }
    TempDir dir_{"tavrel_hero_records"};
    GameRecordManager& manager_ = testsupport::NewRecordManager();
    engine::Ref<GameRecordFileHandler> handler_;
};

TEST_F(RecordRoundTrip, NewGameReadsBackAsAnEqualGraph) {
    BuildNewGame();
    const GameRecordData& before = *manager_.NowGameRecordData;
    auto read = WriteAndRead<GameRecordData>(before, "record_0.dat");
    ASSERT_TRUE(read);
    // Needed before the comparison, because the working bags of the original are filled while
    // those just read still have to be rebuilt.
    GameRecordManager::PrepareReadRecord(*read);
    EXPECT_EQ(Fixture::Dump(*read), Fixture::Dump(before));

    // One hero object held by the owned heroes and the camp list.
    ASSERT_EQ(read->ourActors.size(), 1u);
    // A pointer comparison, so two separate heroes with equal values would fail. Otherwise a
    // change made on the map would not reach the owned hero.
    EXPECT_EQ(read->ourActors[0], *read->ownActors.Find(1));
    // The bags are rebuilt from their saved images, with the saved objects.
    ASSERT_TRUE(read->gameBag->weaponBag.ContainsKey(12));
    EXPECT_EQ(read->gameBag->weaponBag.Get(12)->size(), 2u);
    EXPECT_EQ(read->gameBag->weaponBag.Get(12)->front(), (*(*read->gameBag->WeaponBases)[0])[0]);
    EXPECT_EQ(read->gameBag->equipmentBag.Get(2)->size(), 1u);
    EXPECT_EQ((*read->ownActors.Find(2))->TreasureID, 4);
    EXPECT_FALSE(read->gameBag->Treasures.ContainsKey(4));
}

// Heroes and items enumerate in the order they joined or were first gained, also after a save.
std::vector<int> Keys(const auto& dictionary) {
    std::vector<int> keys;
    for (const auto& [key, value] : dictionary)
        keys.push_back(key);
    return keys;
}

GameRecordData JoinedInOrder() {
    GameRecordData record;
    // The ids are deliberately unsorted: a container ordered by key would give 2, 5, 9 and fail.
    for (int id : {5, 2, 9}) {
        auto hero = std::make_shared<ActorData>();
        hero->actorID = id;
        record.ownActors.TryAdd(id, hero);
    }
    for (int id : {7, 3, 5})
        record.gameBag->Materials.TryAdd(id, 1);
    // Leaves a gap in the middle of 7, 3, 5. The next new key fills it, giving 7, 1, 5, where
    // appending would give 7, 5, 1.
    record.gameBag->Materials.Remove(3);
    record.gameBag->Materials.TryAdd(1, 4);  // takes the place 3 left
    return record;
}

TEST_F(RecordRoundTrip, HeroesAndItemsKeepTheOrderTheyCameIn) {
    const GameRecordData record = JoinedInOrder();
    EXPECT_EQ(Keys(record.ownActors), (std::vector<int>{5, 2, 9}));
    EXPECT_EQ(Keys(record.gameBag->Materials), (std::vector<int>{7, 1, 5}));
    auto read = WriteAndRead<GameRecordData>(record, "order.dat");
    ASSERT_TRUE(read);
    // Checked without PrepareReadRecord, so the order has to come from the file itself.
    EXPECT_EQ(Keys(read->ownActors), (std::vector<int>{5, 2, 9}));
    EXPECT_EQ(Keys(read->gameBag->Materials), (std::vector<int>{7, 1, 5}));
}

TEST_F(RecordRoundTrip, ReadingRaisesTheItemIdCounters) {
    GameRecordData record;
    auto hero = std::make_shared<ActorData>();
    ASSERT_TRUE(hero->Init(1, 1, ActorGroupType::Enemy, false));
    ASSERT_TRUE(hero->SetWeapon(11, 1));
    hero->Weapon->WeaponGuid = 5000;
    record.enemyActors.push_back(hero);
    auto piece = std::make_shared<EquipmentData>(2, 1, 7000);
    record.gameBag->equipmentBag.AddEquipment(piece);
    // Puts the piece into the saved image; without this the bag read back would not have it.
    record.gameBag->RefreshInfo();
    auto read = WriteAndRead<GameRecordData>(record, "record_1.dat");
    ASSERT_TRUE(read);
    GameRecordManager::PrepareReadRecord(*read);
    // The highest number in the record is the equipment code 7000, and the weapon counter must
    // pass it too, although the weapon itself has only 5000. New items then cannot repeat a number
    // that a loaded item already uses.
    EXPECT_GT(ItemIds::NextWeaponGuid(), 7000);
    EXPECT_GT(ItemIds::NextEquipmentCode(), 7000);
}

TEST_F(RecordRoundTrip, UpgradeStepsFillWhatOldFilesLack) {
    auto record = WriteAndRead<GameRecordData>(OldGameRecordData{77}, "old_record.dat");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->gold, 77);
    // A member the file lacks is left null, even though a newly made GameRecordData has one. Code
    // must not touch levelData of an old file before PrepareReadRecord has filled it.
    EXPECT_FALSE(record->levelData);
    GameRecordManager::PrepareReadRecord(*record);
    ASSERT_TRUE(record->levelData && record->levelData->Numbers);
    EXPECT_EQ(record->levelData->Numbers->size(), 100u);
    EXPECT_EQ(record->levelData->OurDeadCount, 0);

    // levelData present but without its counters.
    GameRecordData partial;
    // The gap can also be one level down: the outer object exists and only its list is null.
    // CheckVersionUpdate is called directly here and must test both levels.
    partial.levelData->Numbers.reset();
    auto read = WriteAndRead<GameRecordData>(partial, "partial.dat");
    ASSERT_TRUE(read);
    read->CheckVersionUpdate();
    EXPECT_EQ(read->levelData->Numbers->size(), 100u);

    auto stat = WriteAndRead<GameStatData>(OldGameStatData{3}, "old_stat.dat");
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->OpenChestCountSum, 3);
    EXPECT_FALSE(stat->UnlockAchievementIDs);
    // Statistics have their own step: Refresh turns the unset achievement list into an empty one,
    // so later code can add to it.
    stat->Refresh();
    ASSERT_TRUE(stat->UnlockAchievementIDs);
    EXPECT_TRUE(stat->UnlockAchievementIDs->empty());
}

}  // namespace

namespace {

bool HaveMono() {
    // Both the runtime and the compiler are needed, and the shell returns 0 only when both are
    // found.
    return std::system("command -v mono >/dev/null 2>&1 && command -v mcs >/dev/null 2>&1") == 0;
}

// Collects standard output only. The exit status is dropped and a pipe that fails to open gives an
// empty string, so callers have to judge by the text.
std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

// Mono reads our record as the same values (and one shared hero), and its own file of them reads back
// here as the graph we wrote.
class MonoPeer : public RecordRoundTrip {
  protected:
    void SetUp() override {
        // Skipping returns from SetUp at once and keeps the test body from running, so the base
        // fixture is not set up either.
        if (!HaveMono())
            GTEST_SKIP() << "mono not installed";
        RecordRoundTrip::SetUp();
        const std::string src = std::string(TAVREL_SOURCE_DIR) + "/tests/support/GameRecordPeer.cs";
        // Compiled anew for each test, since the program lives in that test's temporary folder.
        ASSERT_EQ(std::system(("mcs -out:" + Peer() + " " + src + " >/dev/null").c_str()), 0);
    }
    std::string Peer() const { return dir_.File("TavrelRecords.exe"); }
    // Writes object, lets the peer read it and write it again, and reads that back; out is its line.
    template <class T>
    std::shared_ptr<T> ThroughPeer(const T& object, std::string& out) {
        // The serialized bytes go to disk directly, not through handler_, so the peer reads the
        // plain format.
        auto bytes = engine::nrbf::Serialize(object);
        EXPECT_TRUE(bytes);
        // ASSERT cannot be used in a function that returns a value, so failures are recorded with
        // EXPECT and null is returned for the caller to stop on.
        if (!bytes)
            return nullptr;
        EXPECT_TRUE(engine::WriteFileAtomic(dir_.File("ours.bin"), bytes->data(), bytes->size()));
        out = RunCommand("mono " + Peer() + " roundtrip " + dir_.File("ours.bin") + " " +
                         dir_.File("mono.bin"));
        std::optional<std::vector<std::uint8_t>> back = engine::ReadBinaryFile(dir_.File("mono.bin"));
        if (!back)
            return nullptr;
        std::string error;
        auto read = engine::nrbf::Deserialize<T>(*back, &error);
        EXPECT_TRUE(read) << error;
        return read;
    }
};

TEST_F(MonoPeer, ReadsOurRecordAsTheSameValues) {
    BuildNewGame();
    const GameRecordData& before = *manager_.NowGameRecordData;
    std::string line;
    auto read = ThroughPeer(before, line);
    // The weapon's guid is given out at run time and must be read from the record; the other
    // values in the expected line are fixed.
    const auto& hero = **before.ownActors.Find(1);
    EXPECT_EQ(
        line,
        fmt::format(
            "gold=1200 heroes=2 name=沈岚 weapon=11 guid={0} shared=True bagLists=1 numbers=100 order=1,2\n",
            hero.Weapon->WeaponGuid));
    ASSERT_TRUE(read);
    GameRecordManager::PrepareReadRecord(*read);
    EXPECT_EQ(Fixture::Dump(*read), Fixture::Dump(before));
}

TEST_F(MonoPeer, EnumeratesOwnedHeroesInTheOrderTheyJoined) {
    std::string line;
    auto read = ThroughPeer(JoinedInOrder(), line);
    // The line shows how Mono enumerates our file. The keys read afterwards show that the order
    // also survives Mono writing it again.
    EXPECT_EQ(line, "order=5,2,9\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(Keys(read->ownActors), (std::vector<int>{5, 2, 9}));
}

TEST_F(MonoPeer, ReadsOurRecordIndexAndStatistics) {
    GameRecordGlobalInfo index;
    auto slot = std::make_shared<GameRecordViewData>();
    slot->recordIndex = 3;
    slot->levelFileName = "002";
    slot->saveTime = 133485408000000000LL;
    slot->runTime = 3725;
    slot->gameDifficulty = GameDifficulty::Hard;
    ASSERT_TRUE(index.RefreshViewData(slot));
    // The same view object now sits in slot 3 and in the automatic record, and after both trips it
    // must still be one object, not two equal ones.
    index.RefreshAutoRecordViewData(slot);
    std::string line;
    auto readIndex = ThroughPeer(index, line);
    EXPECT_EQ(line, "Game.GameRecordGlobalInfo\n");
    ASSERT_TRUE(readIndex);
    EXPECT_EQ(Fixture::Dump(*readIndex), Fixture::Dump(index));
    EXPECT_EQ(readIndex->recordViewDatas[3], readIndex->autoRecordViewData);

    GameStatData stat;
    stat.OwnActorDatas.push_back(std::make_shared<StatActorData>(StatActorData{1, 12, 1450}));
    stat.GetGoldSum = 5000;
    stat.OwnWeaponIDs = {11, 12};
    // One name is outside ASCII, so string lengths and encoding must agree on both sides.
    stat.PassLevels = {"001", "第二章"};
    stat.GameTimeSum = 86400;
    stat.FinishTaskDatas.push_back(std::make_shared<StatTaskData>(StatTaskData{"001", 2}));
    stat.UnlockAchievementIDs = std::vector<int>{4};
    auto readStat = ThroughPeer(stat, line);
    EXPECT_EQ(line, "Game.GameStatData\n");
    ASSERT_TRUE(readStat);
    EXPECT_EQ(Fixture::Dump(*readStat), Fixture::Dump(stat));
}

}  // namespace
