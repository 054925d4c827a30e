// Area tiles: pooled move, attack-area and attack-cell tiles reused with their click and alpha
// restored, adviser tiles per kind under their roots, and a click through the camera picking a move
// tile on the area layer. Paths pop and read top first.
#include "units/AreaManager.h"

#include <gtest/gtest.h>

#include "data/GameGloble.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderers.h"
#include "units/MovePath.h"

namespace {

// Each test gets an engine reset to its start and one AreaManager with generated tiles. The reset
// at both ends keeps pooled tiles and the instance of one test out of the next.
class AreaManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        areas = engine::GameObject::Create("AreaManager")->AddComponent<AreaManager>();
        areas->UseGeneratedTemplates();
    }
    void TearDown() override { engine::Engine::Reset(); }
    static engine::SpriteRenderer* Sprite(const engine::Ref<engine::GameObject>& t) {
        return t->GetComponent<engine::SpriteRenderer>();
    }
    static engine::BoxCollider* Box(const engine::Ref<engine::GameObject>& t) {
        return t->GetComponent<engine::BoxCollider>();
    }
    AreaManager* areas = nullptr;
};

TEST_F(AreaManagerTest, MoveTilesArePooledAndComeBackClickable) {
    EXPECT_EQ(AreaManager::Instance(), areas);
    areas->ShowMoveArea({0, 2, 0}, {{1, 1}, {2, 1}}, true);
    areas->ShowMoveArea({0, 2, 0}, {{3, 1}}, false);
    ASSERT_EQ(areas->MoveAreas().size(), 3u);  // a second show adds
    // A cell's second coordinate becomes the world's z. The tile lies 0.06 above the given height
    // of 2, so it does not coincide with the ground.
    EXPECT_EQ(areas->MoveAreas()[0]->transform()->position(), (engine::Vector3{1, 2.06f, 1}));
    EXPECT_EQ(Sprite(areas->MoveAreas()[0])->color, areas->OurMoveAreaColor);
    EXPECT_EQ(Sprite(areas->MoveAreas()[2])->color, areas->OtherMoveAreaColor);
    areas->HideMoveArea();

    // Limited to a cell that is not among them: every tile dimmed and unclickable, reusing the pool.
    const auto before = engine::AllGameObjects().size();
    areas->ShowMoveArea({0, 0, 0}, {{1, 1}, {2, 1}}, true, {9, 9});
    // An unchanged object count proves that the tiles came from the pool and were not created
    // anew.
    EXPECT_EQ(engine::AllGameObjects().size(), before);
    for (const auto& t : areas->MoveAreas()) {
        EXPECT_FALSE(Box(t)->enabled());
        EXPECT_FLOAT_EQ(Sprite(t)->color.a, 0.5f);
    }
    areas->HideMoveArea();
    // The pool now holds tiles that were dimmed and switched off by the last show. The tile for
    // the permitted cell (2, 1) must get its collider and full alpha back, while the others stay
    // off.
    areas->ShowMoveArea({0, 0, 0}, {{1, 1}, {2, 1}, {2, 2}}, false, {2, 1});
    EXPECT_FALSE(Box(areas->MoveAreas()[0])->enabled());
    EXPECT_TRUE(Box(areas->MoveAreas()[1])->enabled());
    EXPECT_EQ(Sprite(areas->MoveAreas()[1])->color, areas->OtherMoveAreaColor);
}

TEST_F(AreaManagerTest, AttackAreasReplaceAttackCellsAddAndHideAllClearsAdvisers) {
    const std::vector<engine::Vector3> two{{1, 0, 1}, {2, 0, 1}}, one{{5, 0, 5}};
    areas->ShowAttackArea(&two, true);
    areas->ShowAttackArea(&one, false);
    // One tile, not three: a new attack area replaces the one before it.
    ASSERT_EQ(areas->AttackAreas().size(), 1u);
    EXPECT_EQ(areas->AttackAreas()[0]->layer(), 0);
    EXPECT_NEAR(areas->AttackAreas()[0]->transform()->position().y, 0.08f, 1e-5f);
    // A null list is ignored, and the tiles on show stay.
    areas->ShowAttackArea(nullptr, true);
    EXPECT_EQ(areas->AttackAreas().size(), 1u);
    areas->ShowAttackCell(&two);
    areas->ShowAttackCell(&one);
    // Attack cells add up instead, 2 + 1 = 3.
    EXPECT_EQ(areas->AttackCells().size(), 3u);

    EXPECT_EQ(areas->FuBingCount(), 0);
    areas->AddAdviserArea(two, AdviserAreaType::FuBing);
    areas->AddAdviserArea(one, AdviserAreaType::LiJian);
    EXPECT_EQ(areas->FuBingCount(), 2);
    // Showing one kind switches the roots of the others off; their tiles are kept.
    areas->ShowAdviserArea(AdviserAreaType::LiJian);
    EXPECT_TRUE(areas->AreaRoot(AdviserAreaType::LiJian)->activeSelf());
    EXPECT_FALSE(areas->AreaRoot(AdviserAreaType::FuBing)->activeSelf());
    EXPECT_EQ(areas->AreaRoot(AdviserAreaType::CeFan)->name(), "CeFan");

    engine::LogCapture log;
    // Numbers outside the known kinds are refused with one log line per call, both when adding and
    // when showing. The tile count below therefore stays at 2 + 1 = 3.
    areas->AddAdviserArea(one, static_cast<AdviserAreaType>(9));
    areas->ShowAdviserArea(static_cast<AdviserAreaType>(-1));
    EXPECT_EQ(log.Count("AreaManager."), 2);
    EXPECT_EQ(areas->AdviserAreas().size(), 3u);

    // This is a copy of the reference, so the tile can still be examined after HideAll has emptied
    // the list.
    const auto cell = areas->AttackCells()[0];
    areas->HideAll();
    EXPECT_TRUE(areas->AttackAreas().empty() && areas->AttackCells().empty() &&
                areas->AdviserAreas().empty());
    EXPECT_TRUE(cell && !cell->activeSelf());  // pooled, not destroyed
    EXPECT_EQ(areas->FuBingCount(), 0);
}

TEST_F(AreaManagerTest, AClickPicksTheMoveTileOnTheAreaLayer) {
    areas->ShowMoveArea({0, 1, 0}, {{4, 6}}, true);
    engine::GameObject* blocker = engine::GameObject::Create("Block");
    blocker->transform()->setPosition({4, 0.5f, 6});
    blocker->AddComponent<engine::BoxCollider>();
    engine::RaycastHit hit;
    const engine::Ray down{{4, 10, 6}, {0, -1, 0}};
    // The mask restricts the ray to the area layer, so the block's collider in the same column
    // cannot be picked.
    ASSERT_TRUE(engine::Physics::Raycast(down, 100, GameGloble::LayerMask_Area, hit));
    EXPECT_EQ(hit.transform->gameObject(), areas->MoveAreas()[0].get());
}

TEST(MovePathTest, PopsAndReadsTopFirst) {
    MovePath<char> path;
    // Popping an empty path gives an empty result, not an error; the loop at the end relies on
    // this to stop.
    EXPECT_FALSE(path.PopNode());
    EXPECT_EQ(path.Count(), 0);
    for (char c : {'A', 'B', 'C'})
        path.PushNode(c, ActorDir::Up);
    std::string read, popped;
    // Reading goes from the last pushed node to the first and removes nothing, so the count is
    // still 3 and popping gives the same order again.
    for (const auto& n : path.TopFirst())
        read += n.Pos;
    EXPECT_EQ(read, "CBA");
    EXPECT_EQ(path.Count(), 3);
    while (auto n = path.PopNode())
        popped += n->Pos;
    EXPECT_EQ(popped, "CBA");
    EXPECT_FALSE(path.PopNode());
}

}  // namespace
