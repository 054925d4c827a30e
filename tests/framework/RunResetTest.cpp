// One call sets every piece of static game state back, whatever the run before it left behind.
#include "framework/RunReset.h"

#include <gtest/gtest.h>

#include "data/AuxLists.h"
#include "data/GameGloble.h"
#include "engine/assets/ResourceStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "framework/Game.h"
#include "framework/GameSettings.h"
#include "framework/IDUtils.h"
#include "framework/RELoader.h"
#include "framework/ScriptableSingleton.h"
#include "framework/ScriptableSingletonLoad.h"
#include "framework/TaskUtils.h"
#include "tests/support/TableRoot.h"
#include "units/ItemIds.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"
#include "units/WeaponManager.h"

namespace {

// A configuration asset without a file: its first use caches a default.
struct ResetProbe : ScriptableSingleton<ResetProbe> {
    // Set to 5 before the reset; reading 0 afterwards shows that a new default was made and the
    // cached object was not reused.
    int touched = 0;
};

TEST(RunReset, EveryStaticStateStartsOverAfterOneCall) {
    TableRoot root("tavrel_run_reset");
    engine::Paths::SetContentRoot(root.Path().string());
    // Gives a known start, whatever earlier tests in this process left behind. The random draw
    // taken below depends on the seed this sets.
    RunReset::ResetForNewRun();

    // From here to the asserts, state is moved away from its defaults, so that a reset which
    // misses a piece fails the matching check below. A new piece of static state needs a line in
    // both places.
    GameGloble::LoadTable();
    DatasLoader::LoadAllData(nullptr);
    GameGloble::NextLevel = "003";
    GameGloble::LoadFromRecordFlag = true;
    GameGloble::gameDifficulty = GameDifficulty::Hard;
    Game::Instance = std::make_shared<Game>();
    TaskUtils::CheckCancel();
    GameSettings::quality(Quality::High);
    // Loaded with the keep flag, so an unforced unload would leave it in the cache; the count of 0
    // below requires that kept entries go too.
    ASSERT_NE(RELoader::Load<engine::TextAsset>("tb_actors", "Table/", true), nullptr);
    {
        engine::LogCapture quiet;
        ResetProbe::Instance()->touched = 5;
    }
    // This draw is remembered, then the generator is reseeded and a fixed source installed.
    // Getting the same number after the second reset shows that both the seed and the source were
    // put back.
    const int firstDraw = engine::Random::Range(0, 1000000);
    engine::Random::InitState(77);
    struct Fixed : engine::Random::Source {
        int RangeInt(int, int) override { return 3; }
        float RangeFloat(float, float) override { return 3; }
    } fixed;
    // The source is a local object, so its pointer must not outlive this test; the reset has to
    // drop it, which the null check on CurrentSource confirms.
    engine::Random::SetSource(&fixed);
    // Pushes the id counter past 400, so that NextWeaponGuid can give 1 again only if the counter
    // itself starts over.
    ItemIds::RaiseAbove(400);
    IDUtils::GetInstanceID();
    MapItemManager::Init(true);
    MapItemManager::ResetSize(4, 10, 4);
    // A 3 by 3 map has 9 cells, hence nine values.
    MapNodeManager::Init(3, 3, std::vector<uint8_t>(9, 1));
    engine::GameObject::Create("Left over");
    // These asserts prove that the tables were really filled; without them the emptiness checks
    // after the reset could pass on tables that never loaded.
    ASSERT_TRUE(GameGloble::TablesLoaded());
    ASSERT_FALSE(GameGloble::actors.Items.empty());
    ASSERT_FALSE(TbActorStringsList::Datas().empty());
    ASSERT_FALSE(WeaponManager::WeaponSmiltResultInfo.empty());

    RunReset::ResetForNewRun();

    EXPECT_FALSE(GameGloble::TablesLoaded());
    // Checked besides the emptiness of Items, because a lookup index left uncleared could still
    // return a row that is gone.
    EXPECT_EQ(GameGloble::actors.Find(1), nullptr);
    EXPECT_TRUE(GameGloble::actors.Items.empty());
    EXPECT_TRUE(GameGloble::weapons.Items.empty());
    EXPECT_TRUE(GameGloble::loadingNotice.Items.empty());
    EXPECT_TRUE(TbActorStringsList::Datas().empty());
    EXPECT_TRUE(WeaponManager::WeaponSmiltResultInfo.empty());
    EXPECT_EQ(GameGloble::NextLevel, "");
    EXPECT_FALSE(GameGloble::LoadFromRecordFlag);
    EXPECT_EQ(GameGloble::gameDifficulty, GameDifficulty::Simple);
    EXPECT_EQ(Game::Instance, nullptr);
    EXPECT_FALSE(TaskUtils::Token_Load().IsCancellationRequested());
    EXPECT_EQ(GameSettings::quality(), Quality::Middle);
    EXPECT_EQ(RELoader::Count(), 0);
    EXPECT_EQ(engine::ResourceStore::Count(), 0);
    {
        engine::LogCapture quiet;
        EXPECT_EQ(ResetProbe::Instance()->touched, 0);
    }
    EXPECT_EQ(engine::Random::CurrentSource(), nullptr);
    EXPECT_EQ(engine::Random::Range(0, 1000000), firstDraw);
    EXPECT_EQ(ItemIds::NextWeaponGuid(), 1);
    EXPECT_EQ(IDUtils::InstanceIndex, 0u);
    EXPECT_FALSE(MapItemManager::IsEditor());
    EXPECT_EQ(MapItemManager::root(), nullptr);
    EXPECT_EQ(MapItemManager::sizeX(), 0);
    EXPECT_EQ(MapNodeManager::mapSizeW(), 0);
    EXPECT_EQ(engine::GameObject::Find("Left over"), nullptr);

    // A new run reads the tables again.
    GameGloble::LoadTable();
    EXPECT_FALSE(GameGloble::actors.Items.empty());
    // Leaves no filled tables behind for the next test in this process.
    RunReset::ResetForNewRun();
}

}  // namespace
