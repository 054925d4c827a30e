// The map cursor and the operation markers: the cursor's same-cell refusal, arrow and panels, the
// forecast's three conditions; the path with its straight, corner and end pieces (the corner table
// as one table), removal from the start end, the attack arcs' shape, terrain copies and the area
// markers' reported positions.
#include "presentation/OperateHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Renderers.h"
#include "framework/AudioSystem.h"
#include "presentation/GameCursor.h"
#include "support/BattleUnits.h"
#include "support/GridFixture.h"
#include "tests/support/HeroTables.h"
#include "units/GameActor.h"

namespace {

using engine::Vector3;

void Near(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The same rotation, compared by what it does to two axes (Euler triples have several spellings).
void SameTurn(engine::Quaternion a, engine::Vector3 euler) {
    // Two different axes settle a rotation completely, as the third follows from them, so forward
    // and up are enough.
    const engine::Quaternion b = engine::Quaternion::Euler(euler);
    Near(a * Vector3::forward(), b * Vector3::forward());
    Near(a * Vector3::up(), b * Vector3::up());
}

// The helper belongs to the engine and is made anew after each reset, so tests share no markers.
// The step in SetUp matters: before Start has run, the markers are not yet hidden.
class Markers : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        helper = OperateHelper::Create();
        engine::Engine::Step();  // Start
    }
    void TearDown() override { engine::Engine::Reset(); }

    static MovePath<GamePos> Path(const std::vector<std::pair<GamePos, ActorDir>>& walk) {
        MovePath<GamePos> path;
        // A walk is written from start to end but pushed last cell first. The markers then come
        // out in walking order, so PathNodes[0] stands on the first cell.
        for (auto it = walk.rbegin(); it != walk.rend(); ++it)
            path.PushNode(it->first, it->second);
        return path;
    }
    // The sprite may sit on a child of the marker, so the search goes below the marker itself. The
    // result is borrowed from the marker and goes away with it.
    static engine::SpriteRenderer* Sprite(const engine::Ref<engine::GameObject>& marker) {
        return marker->GetComponentInChildren<engine::SpriteRenderer>(true);
    }
    OperateHelper* helper = nullptr;
};

TEST_F(Markers, StartHidesEverySingleMarker) {
    for (const auto& marker : {helper->Select, helper->SelectedEffect, helper->PathNode, helper->JianTou,
                               helper->LeaveArea, helper->FightArea, helper->AtkLine})
        EXPECT_FALSE(marker->activeSelf()) << marker->name();
    Near(helper->JianTouLocalPos, {0, 1.4f, 0});
}

TEST_F(Markers, StraightPathTurnsEveryPieceAndEndsWithTheEndSprite) {
    helper->ShowPath(Path({{{1, 0}, ActorDir::Right}, {{2, 0}, ActorDir::Right}, {{3, 0}, ActorDir::Right}}),
                     0.5f);
    ASSERT_EQ(helper->PathNodes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& node = helper->PathNodes[i];
        EXPECT_EQ(node->name(), "PathNode");
        EXPECT_TRUE(node->activeSelf());
        // The pitch of 90 lays the sprite flat on the ground, and the yaw of 90 turns it towards
        // Right.
        SameTurn(node->transform()->localRotation(), {90, 90, 0});
        Near(node->transform()->position(), {static_cast<float>(i + 1), 0.5f, 0});
        // Only the last piece has the end sprite; the pieces before it on a straight run share the
        // plain one.
        EXPECT_EQ(Sprite(node)->sprite, i == 2 ? helper->spPath3 : helper->spPath1);
    }
    // One node: a single marker with the end sprite.
    helper->ShowPath(Path({{{4, 4}, ActorDir::Up}}), 0);
    ASSERT_EQ(helper->PathNodes.size(), 1u);
    EXPECT_EQ(Sprite(helper->PathNodes[0])->sprite, helper->spPath3);
    helper->ShowPath(MovePath<GamePos>{}, 0);
    EXPECT_TRUE(helper->PathNodes.empty());
}

TEST_F(Markers, CornerOnTheCellBeforeATurn) {
    struct Row {
        // The direction of the cell that carries the corner, and of the one after it. Joined in
        // this order they also make the marker's name.
        ActorDir previous, current;
        const char* name;
        Vector3 euler;
        bool mirrored;
    };
    // All eight turns between a vertical and a horizontal direction. The same sprite serves them
    // all, by rotation alone in six rows and with a mirror as well in two.
    const Row rows[] = {
        {ActorDir::Down, ActorDir::Right, "Down_Right", {90, -90, 0}, true},
        {ActorDir::Up, ActorDir::Right, "Up_Right", {90, -90, 0}, false},
        {ActorDir::Up, ActorDir::Left, "Up_Left", {90, 90, 0}, true},
        {ActorDir::Down, ActorDir::Left, "Down_Left", {90, 90, 0}, false},
        {ActorDir::Right, ActorDir::Down, "Right_Down", {90, 0, 0}, false},
        {ActorDir::Left, ActorDir::Down, "Left_Down", {90, -90, 0}, false},
        {ActorDir::Right, ActorDir::Up, "Right_Up", {-90, 0, 0}, false},
        {ActorDir::Left, ActorDir::Up, "Left_Up", {90, -180, 0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The cells lie on a diagonal that no walk would take, so only the directions can decide
        // the piece. The first two share one direction and the third changes it, which puts the
        // corner on the middle cell.
        helper->ShowPath(Path({{{5, 5}, row.previous}, {{6, 6}, row.previous}, {{7, 7}, row.current}}), 0);
        ASSERT_EQ(helper->PathNodes.size(), 3u);
        const auto& corner = helper->PathNodes[1];
        EXPECT_EQ(corner->name(), row.name);
        EXPECT_EQ(Sprite(corner)->sprite, helper->spPath2);
        EXPECT_EQ(Sprite(corner)->flipX, row.mirrored);
        SameTurn(corner->transform()->localRotation(), row.euler);
        EXPECT_EQ(helper->PathNodes[0]->name(), "PathNode");
        EXPECT_EQ(Sprite(helper->PathNodes[2])->sprite, helper->spPath3);
    }
}

TEST_F(Markers, RemoveAPathNodeTakesFromTheStartEnd) {
    helper->ShowPath(Path({{{1, 0}, ActorDir::Right}, {{2, 0}, ActorDir::Right}, {{3, 0}, ActorDir::Right}}),
                     0);
    engine::Ref<engine::GameObject> first = helper->PathNodes[0];
    engine::Ref<engine::GameObject> second = helper->PathNodes[1];
    helper->RemoveAPathNode();
    // Gives the removal a frame to take effect before the Ref is asked whether the object is gone.
    engine::Engine::Step();
    EXPECT_FALSE(first);
    ASSERT_EQ(helper->PathNodes.size(), 2u);
    // The list closes up, so the former second marker is now the first and the next call takes
    // that one.
    EXPECT_EQ(helper->PathNodes[0], second);
    helper->RemoveAPathNode();
    helper->RemoveAPathNode();
    helper->RemoveAPathNode();  // nothing left: no effect
    EXPECT_TRUE(helper->PathNodes.empty());
}

TEST_F(Markers, AttackArcsHaveElevenPointsAndRiseTwoAtTheMiddle) {
    helper->ShowAtkLines({4, 0, 4}, {{0, 0, 0}, {8, 2, 4}});
    // Adds to the arcs already there, so the list holds 2 + 1 = 3. Unlike a path, arcs stay until
    // HideAtkLines is called.
    helper->ShowAtkLines({4, 0, 4}, {{4, 0, 0}});  // arcs accumulate
    ASSERT_EQ(helper->_atkLines.size(), 3u);
    const std::vector<Vector3> starts{{0, 0, 0}, {8, 2, 4}, {4, 0, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto* line = helper->_atkLines[i]->GetComponent<engine::LineRenderer>();
        ASSERT_EQ(line->positions.size(), 11u);
        // Both ends are lifted one unit above the points passed in. From {0, 0, 0} to {4, 0, 4}
        // the line runs from {0, 1, 0} to {4, 1, 4}.
        const Vector3 s = starts[i] + Vector3::up();
        const Vector3 t = Vector3{4, 1, 4};
        Near(line->positions[0], s);
        Near(line->positions[10], t);
        // Eleven points make ten steps, so index 5 is exactly halfway. For the first arc that is
        // {2, 1, 2} raised by two, or {2, 3, 2}.
        Near(line->positions[5], (s + t) * 0.5f + Vector3{0, 2, 0});
    }
    helper->HideAtkLines();
    EXPECT_TRUE(helper->_atkLines.empty());
    // Hiding with no arcs left has to be harmless.
    helper->HideAtkLines();
}

TEST_F(Markers, InitTerrainGrowsAndShrinksFromTheEnd) {
    helper->InitTerrain({{0, 0}, {1, 0}, {2, 0}}, 0.2f);
    ASSERT_EQ(helper->TerrainNodes.size(), 3u);
    engine::Ref<engine::GameObject> kept = helper->TerrainNodes[0];
    engine::Ref<engine::GameObject> dropped = helper->TerrainNodes[2];
    // Two cells where there were three: the last copy is dropped and the first two are used again
    // at their new places. The kept Ref proves the reuse, as a rebuilt list would hold other
    // objects.
    helper->InitTerrain({{5, 6}, {7, 8}}, 1);
    engine::Engine::Step();
    ASSERT_EQ(helper->TerrainNodes.size(), 2u);
    EXPECT_EQ(helper->TerrainNodes[0], kept);
    EXPECT_FALSE(dropped);
    // Cell {7, 8} at height 1 becomes {7, 1, 8}: the cell's Y goes to z and the height to y.
    Near(helper->TerrainNodes[1]->transform()->position(), {7, 1, 8});
}

TEST_F(Markers, AreaMarkersReportTheShownPosition) {
    Vector3 pos;
    helper->ShowLeaveArea({3, 1, 4});
    EXPECT_TRUE(helper->IsLeaveAreaShow(pos));
    // The position reported is the one passed in, not where the marker stands; that is 0.06
    // higher, which makes 1 into 1.06.
    Near(pos, {3, 1, 4});
    Near(helper->LeaveArea->transform()->position(), {3, 1.06f, 4});
    helper->HideLeaveArea();
    EXPECT_FALSE(helper->IsLeaveAreaShow(pos));
    // Once hidden, the call answers false and the variable still holds the last position shown, so
    // callers must go by the result and not by the position.
    Near(pos, {3, 1, 4});
    helper->ShowFightArea({1, 0, 2});
    EXPECT_TRUE(helper->IsFightAreaShow(pos));
    Near(pos, {1, 0, 2});
}

TEST_F(Markers, SelectedRingTakesRotationAndColour) {
    const engine::ColorF red{1, 0, 0, 1};
    helper->ShowSelectedEffect({2, 0, 3}, engine::Quaternion::Euler(90, 180, 0), red);
    EXPECT_TRUE(helper->SelectedEffect->activeSelf());
    Near(helper->SelectedEffect->transform()->position(), {2, 0.06f, 3});
    EXPECT_EQ(Sprite(helper->SelectedEffect)->color, red);
    // A path and the selection are shown as well, so that HideAll has both single markers and
    // listed pieces to clear.
    helper->ShowPath(Path({{{1, 0}, ActorDir::Right}}), 0);
    helper->ShowSelect({1, 0, 1}, true, true);
    helper->HideAll();
    EXPECT_FALSE(helper->SelectedEffect->activeSelf());
    EXPECT_FALSE(helper->Select->activeSelf());
    EXPECT_FALSE(helper->JianTou->activeSelf());
    EXPECT_TRUE(helper->PathNodes.empty());
}

TEST_F(Markers, ClickPlayerIsStoppedWhenDoneAndForgottenWhenHandedOn) {
    auto clip = std::make_shared<engine::AudioClip>("UI-GuangBiao", "", 0.1f);
    auto* player = engine::GameObject::Create("Click")->AddComponent<AudioPlayer>();
    player->SetClip(clip.get());
    int backs = 0;
    // Counts how often the player is given back. The helper should do so only while the player is
    // still the one it was allotted.
    player->SetBack([&backs](std::int64_t) {
        ++backs;
        return true;
    });
    struct Case {
        bool handedOn;
        int backs;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        backs = 0;
        player->MarkAllotted();
        player->isRuning = false;
        helper->GuanBiaoPlayer = player;
        // The number noted when the sound was taken. A later allotment changes the player's own
        // number, and the mismatch tells the helper that the player now serves another sound.
        helper->GuanBiaoAllotment = player->Allotment();
        if (c.handedOn)
            player->MarkAllotted();  // the pool gave it to another sound
        helper->ShowSelect({1, 0, 1}, false, false);
        // The helper lets go of the player in both cases; what differs is whether it also gives it
        // back. Doing so after the hand-over would cut off the other sound.
        EXPECT_FALSE(helper->GuanBiaoPlayer) << c.handedOn;
        EXPECT_EQ(backs, c.backs) << c.handedOn;
    }
    // Still running: kept, and no new click starts.
    player->MarkAllotted();
    player->isRuning = true;
    helper->GuanBiaoPlayer = player;
    helper->GuanBiaoAllotment = player->Allotment();
    helper->ShowSelect({2, 0, 1}, false, false);
    EXPECT_EQ(helper->GuanBiaoPlayer.get(), player);
}

// The HUD panels and the battle's selection as the cursor sees them.
struct Panels : GameCursorPanels {
    // Each call is recorded as plain state, so a test reads what is showing now and not how many
    // calls led there.
    void ShowMapInfo(const TbMapCellData&, GamePos cell) override { mapInfo = cell; }
    void HideMapInfo() override { mapInfo.reset(); }
    void ShowHeroHP(GameActor& actor) override { heroHP = &actor; }
    void HideHeroHP() override { heroHP = nullptr; }
    void ShowFightInfo(GameActor&, GameActor& target) override { forecast = &target; }
    bool IsFightInfoShowing() const override { return forecast != nullptr; }
    void HideFightInfo() override { forecast = nullptr; }
    GameActor* SelectedActor() const override { return selected; }
    // Optional because {0, 0} is a real cell, and a bare position could not tell it from a hidden
    // panel.
    std::optional<GamePos> mapInfo;
    GameActor* heroHP = nullptr;
    GameActor* forecast = nullptr;
    GameActor* selected = nullptr;
};

// Adds what the cursor reads: the grid, one unit of each side entered on its cell, and the
// recording panels. The base SetUp resets the engine and so has to run first, and TearDown undoes
// things in the opposite order.
class Cursor : public Markers {
  protected:
    void SetUp() override {
        Markers::SetUp();
        hero_tables::LoadCampaign();
        // Three rows of four cells, so X runs from 0 to 3 and Y from 0 to 2.
        gridfix::Build({"....", "....", "...."});
        ours = battle_units::Unit(1, ActorGroupType::Our, {1, 0, 1});
        enemy = battle_units::Unit(2, ActorGroupType::Enemy, {2, 0, 1});
        // Placing a unit in the world is not enough: the cursor finds it through the map's record
        // of its cell, so world {1, 0, 1} is entered as cell {1, 1}.
        MapNodeManager::RefreshMapNodeActorInfo({1, 1}, ours->gameObject(), ActorGroupType::Our);
        MapNodeManager::RefreshMapNodeActorInfo({2, 1}, enemy->gameObject(), ActorGroupType::Enemy);
        GameCursor::Hide();
        GameCursorPanels::Install(&panels);
    }
    void TearDown() override {
        // The panels are a member of this fixture, so the global pointer to them is cleared before
        // they go away.
        GameCursorPanels::Install(nullptr);
        GameCursor::Hide();
        MapNodeManager::ClearActors();
        Markers::TearDown();
    }
    Panels panels;
    GameActor* ours = nullptr;
    GameActor* enemy = nullptr;
};

TEST_F(Cursor, SameCellIsRefusedUntilHidden) {
    EXPECT_TRUE(GameCursor::Show(GamePos{0, 0}, false));
    // Fractions are dropped, so this point lies in cell {0, 0} and is refused. Rounding would turn
    // 0.9 into 1 and take it for a new cell.
    EXPECT_FALSE(GameCursor::Show(Vector3{0.4f, 0, 0.9f}, false));
    GameCursor::Hide();
    // Hide sets the stored cell to {0, 0}, the very cell asked for here. It must be accepted all
    // the same, so the refusal has to depend on the cursor showing as well as on the cell.
    EXPECT_TRUE(GameCursor::Show(GamePos{0, 0}, false));
    EXPECT_TRUE(GameCursor::IsShowing);
    EXPECT_TRUE(helper->Select->activeSelf());
    ASSERT_TRUE(panels.mapInfo);
    EXPECT_EQ(*panels.mapInfo, (GamePos{0, 0}));
}

TEST_F(Cursor, UnitCellShowsArrowAndPanelEmptyCellHidesThem) {
    GameCursor::Show(GamePos{1, 1}, false);
    EXPECT_EQ(GameCursor::NowActor.get(), ours);
    EXPECT_EQ(panels.heroHP, ours);
    EXPECT_TRUE(helper->JianTou->activeSelf());
    GameCursor::Show(GamePos{3, 2}, false);
    EXPECT_EQ(GameCursor::NowActor.get(), nullptr);
    EXPECT_EQ(panels.heroHP, nullptr);
    EXPECT_FALSE(helper->JianTou->activeSelf());
    // Back onto the unit, so that Hide has an arrow, a panel and a changed mouse cursor to clear.
    GameCursor::Show(GamePos{1, 1}, false);
    GameCursor::SetMouseCursor(MouseCursorType::Select);
    GameCursor::Hide();
    EXPECT_FALSE(helper->Select->activeSelf());
    EXPECT_FALSE(helper->JianTou->activeSelf());
    EXPECT_FALSE(panels.mapInfo);
    EXPECT_EQ(GameCursor::CurrMapPos, (GamePos{0, 0}));
    EXPECT_EQ(GameCursor::CursorType(), MouseCursorType::Default);
}

TEST_F(Cursor, ForecastOnlyForAnEnemyWhenAskedWhileAUnitIsSelected) {
    struct Case {
        GamePos cell;
        bool ask;
        bool selected;
        bool shown;
    };
    // The first row meets all the conditions, and each later one breaks one of them: not asked, no
    // unit selected, a unit of our own, an empty cell.
    const Case cases[] = {
        {{2, 1}, true, true, true},  {{2, 1}, false, true, false}, {{2, 1}, true, false, false},
        {{1, 1}, true, true, false}, {{3, 1}, true, true, false},
    };
    for (const Case& c : cases) {
        panels.forecast = nullptr;
        panels.selected = c.selected ? ours : nullptr;
        // Three rows in a row use the same cell, and without this the cursor would refuse the
        // second and third before it looked at the forecast.
        GameCursor::Hide();
        GameCursor::Show(c.cell, c.ask);
        EXPECT_EQ(panels.forecast != nullptr, c.shown) << c.cell.X << "," << c.cell.Y;
    }
    panels.selected = ours;
    // The loop ended on {3, 1}, so this counts as a move and brings the forecast up without a Hide
    // first.
    GameCursor::Show(GamePos{2, 1}, true);
    GameCursor::Show(GamePos{0, 0}, true);
    EXPECT_EQ(panels.forecast, nullptr);  // moving on hides a showing forecast
}

}  // namespace
