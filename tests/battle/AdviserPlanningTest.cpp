// Planning in the map view: the nine target areas (the adviser layer, ambush and reinforcement cells,
// the units a plan may reach), the area shown per plot, placing and removing plans and traps with
// their SP and markers, dropping everything, and the hand-over at the battle's start.
#include <cstdlib>
#include <typeindex>

#include "AdviserFixture.h"
#include "battle/GameViewJiCe.h"
#include "battle/GoToFightSystem.h"
#include "engine/assets/ResourceStore.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Font.h"
#include "engine/platform/ImageFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Graphic.h"
#include "presentation/Billboard.h"
#include "presentation/WorldLabel.h"
#include "support/ScreenShots.h"

namespace {

using A = AdviserAreaType;
using C = ActorGroupType;

// Each unit settles a different case. Mask bit 4 takes the second enemy out of LiJian but leaves
// it in the other enemy areas, and the fifth unit, lacking a level node, adds no tile to any area.
TEST_F(AdviserTest, AreasTakeFreeTrapCellsSpecialCellsAndTheUnitsAPlanMayReach) {
    AdviserLayer({{2, 3}, {2, 4}});
    Node(-2, {5, 5});
    Node(-1, {6, 6});
    Node(-1, {6, 7});
    Unit(1, C::Enemy, {1, 1});
    Unit(2, C::Enemy, {1, 2}, 1 << 4);  // no LiJian
    Unit(3, C::Our, {3, 1});
    Unit(4, C::Friend, {3, 2});
    Unit(5, C::Enemy, {4, 1}, 0, false);  // no level node: no plan at all
    // Handlers go in before Choose, which does nothing but raise an event. Without them plot 11
    // would not become NowPlotData and the trap below would have no plot to be built from.
    eng->RegisterAdviserEvents();
    eng->Adviser_OnSetPlot();
    Choose(11);
    ASSERT_TRUE(eng->Adviser_SetTrap(MapItemManager::GetLandPos(GamePos(2, 4))));
    // The tiles show the state at the time Adviser_OnSetPlot builds them, so the areas are cleared
    // and built a second time to let the trap on (2, 4) count.
    areas->ClearAdviserArea();
    eng->Adviser_OnSetPlot();

    // XianJing has two layer cells less the one with the trap, so 1. ChaoFeng, GongXin and CeFan
    // take both enemies with nodes, LiJian drops the masked one, JiJiang takes our unit, and
    // HuanBing takes the friend plus the two enemies, so 3.
    const std::vector<std::pair<A, int>> expected = {
        {A::XianJing, 1}, {A::FuBing, 1},  {A::YuanBing, 2}, {A::ChaoFeng, 2}, {A::LiJian, 1},
        {A::JiJiang, 1},  {A::GongXin, 2}, {A::HuanBing, 3}, {A::CeFan, 2},
    };
    // Building an area leaves its root inactive; it is the choice of a plot that shows one.
    for (auto [type, count] : expected) {
        EXPECT_EQ(Tiles(type), count) << static_cast<int>(type);
        EXPECT_FALSE(areas->AreaRoot(type)->activeSelf()) << static_cast<int>(type);
    }
    // A count of 1 would also fit if the wrong cell had been dropped, so the remaining tile is
    // checked by its position.
    engine::Transform* free = areas->AreaRoot(A::XianJing)->transform()->children().front();
    EXPECT_EQ(GamePos(free->position()), GamePos(2, 3));
}

// The ambush cell is there for the row of plot 1, which is refused and shows no area when the
// level has none.
TEST_F(AdviserTest, ChoosingAPlotShowsItsArea) {
    Node(-2, {5, 5});
    eng->RegisterAdviserEvents();
    eng->Adviser_OnSetPlot();
    // Plots 11 and 5 share one area, and they are kept apart so that the second has to switch back
    // to it. Plot 9 has to stay last, because the check after the loop expects it to be the chosen
    // one.
    const std::vector<std::pair<int, A>> rows = {
        {11, A::XianJing}, {1, A::FuBing},  {2, A::YuanBing}, {3, A::ChaoFeng}, {4, A::LiJian},
        {5, A::XianJing},  {6, A::JiJiang}, {7, A::GongXin},  {8, A::HuanBing}, {9, A::CeFan},
    };
    for (auto [plot, shown] : rows) {
        // Set to a cell other than (0, 0) first, so that the reset made by the choice can be seen.
        eng->NowPlaneSelectPos = GamePos(1, 1);
        Choose(plot);
        EXPECT_EQ(eng->NowPlotData, Plot(plot));
        EXPECT_EQ(eng->NowPlaneSelectPos, GamePos(0, 0));
        // Going through all values up to CeFan also catches the area of the previous row if it
        // were left showing.
        for (int t = 0; t <= static_cast<int>(A::CeFan); ++t)
            EXPECT_EQ(areas->AreaRoot(static_cast<A>(t))->activeSelf(), static_cast<A>(t) == shown)
                << "plot " << plot << " area " << t;
    }
    eng->AdviserEvent_OnSelectPlot(nullptr);  // another event: ignored
    EXPECT_EQ(eng->NowPlotData, Plot(9));
}

// Plot 3 is chosen first so that an area is showing when the ambush is refused; the refusal has to
// hide it again. The single message also shows that plot 3 was accepted although no enemy is on
// the map.
TEST_F(AdviserTest, AnAmbushWithoutAmbushCellsIsRefused) {
    eng->RegisterAdviserEvents();
    eng->Adviser_OnSetPlot();
    Choose(3);
    Choose(1);
    EXPECT_EQ(feedback.msgs, (std::vector<std::string>{"军师另有安排！"}));
    for (int t = 0; t <= static_cast<int>(A::CeFan); ++t)
        EXPECT_FALSE(areas->AreaRoot(static_cast<A>(t))->activeSelf()) << t;
}

TEST_F(AdviserTest, APlanCostsItsSpShowsItsMarkerAndIsRefundedOnRemoval) {
    GameActor* enemy = Unit(1, C::Enemy, {2, 2});
    // Starting at 5 leaves room below the ceiling of 10. A second refund would raise the SP above
    // 5, whereas from a full 10 the ceiling would hide it.
    adviser().NowArmyAdviserData->SP = 5;
    std::shared_ptr<GameEngine::AdviserPlan> plan = Plan(3, enemy, 3);  // ChaoFeng, 4 SP
    ASSERT_TRUE(plan);
    EXPECT_EQ(SP(), 1);
    EXPECT_EQ(plan->Type, AdviserPlanType::ChaoFeng);
    EXPECT_EQ(plan->ActorGuid, enemy->Guid());
    EXPECT_EQ(plan->MapPos, GamePos(2, 2));
    EXPECT_EQ(plan->RoundNum, 3);
    ASSERT_TRUE(plan->GameView);
    auto* view = plan->GameView->GetComponent<GameViewJiCe>();
    ASSERT_TRUE(view && view->Text && view->Round);
    EXPECT_EQ(view->Text->text, "嘲讽");
    EXPECT_EQ(view->Round->text, "3");
    EXPECT_EQ(view->AdviserPlan, plan);
    EXPECT_EQ(GamePos(plan->GameView->transform()->position()), GamePos(2, 2));
    EXPECT_EQ(eng->CheckMapHavePlan({2, 2}), plan);
    EXPECT_EQ(eng->CheckMapHavePlan({2, 3}), nullptr);

    // The plan is about to be removed, so its marker is held by a Ref of its own, which tests
    // false once the object is gone. That is checked after an engine step.
    engine::Ref<engine::GameObject> marker = plan->GameView;
    eng->Adviser_RemovePlan(plan);
    engine::Engine::Step();
    EXPECT_EQ(SP(), 5);
    EXPECT_FALSE(marker);
    EXPECT_TRUE(eng->AdviserPlans().empty());
    eng->Adviser_RemovePlan(plan);  // no longer planned: no second refund
    EXPECT_EQ(SP(), 5);
}

TEST_F(AdviserTest, APlanWithoutItsTargetOrCellIsNotPlaced) {
    GameActor* enemy = Unit(1, C::Enemy, {2, 2});
    EXPECT_FALSE(Plan(3, nullptr, 2));  // ChaoFeng needs a unit
    EXPECT_FALSE(Plan(7, nullptr, 2));  // so does every kind above 5
    // The unit is set here, so the cell alone is the cause of the refusal: (0, 0) stands for no
    // cell chosen, the same value a plot choice resets to.
    eng->NowPlotData = Plot(1);         // FuBing on (0, 0): never
    eng->NowPlanSelectActor = enemy;
    eng->NowPlaneSelectPos = GamePos(0, 0);
    eng->Adviser_SetPlan(2);
    // The selected cell is still (0, 0) from the attempt before, which is what refuses this one.
    // The last attempt has no plot at all and must return without placing anything.
    eng->NowPlotData = Plot(2);  // YuanBing needs a cell
    eng->NowPlanSelectActor = nullptr;
    eng->Adviser_SetPlan(2);
    eng->NowPlotData = nullptr;
    eng->Adviser_SetPlan(2);
    EXPECT_TRUE(eng->AdviserPlans().empty());
    EXPECT_EQ(SP(), 10);

    // The order matters: the template is unregistered first and the loader and the store are reset
    // after it, so that neither can hand out one it already holds.
    engine::Templates::Unregister("Prefabs/JiCe");  // a missing marker template still plans
    RELoader::ResetForNewRun();
    engine::ResourceStore::Reset();
    // The plan is made and its 6 SP are taken (10 to 4) even though there is no marker, so code
    // that reads GameView must allow for an empty one.
    std::shared_ptr<GameEngine::AdviserPlan> plan = Plan(7, enemy, 2);
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->GameView);
    EXPECT_EQ(SP(), 4);
}

// The SP go 10, 7, 10, 7: the removal gives back the full 3, and laying the trap again charges
// them once more.
TEST_F(AdviserTest, ATrapTakenBackAndLaidAgainCostsOnceAndLeavesOneMarker) {
    AdviserLayer({{2, 4}});
    eng->Adviser_OnSetPlot();
    eng->NowPlotData = Plot(11);  // 地刺, 3 SP, level 1
    const engine::Vector3 cell = MapItemManager::GetLandPos(GamePos(2, 4));
    ASSERT_TRUE(eng->Adviser_SetTrap(cell));
    EXPECT_EQ(SP(), 7);
    engine::Ref<engine::GameObject> first = eng->AdviserTraps().front().Obj;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "Trap");
    EXPECT_EQ(first->GetComponentInChildren<engine::ui::Text>(true)->text, "地刺陷阱1");
    EXPECT_EQ(eng->AdviserTraps().front().Pos, GamePos(2, 4));
    // Compared by address: the entry points at the row in GameGloble::mapCells and does not hold a
    // copy, so the table must outlive the planned traps.
    EXPECT_EQ(eng->AdviserTraps().front().Data, GameGloble::mapCells.Find(101));

    // An object that is no trap marker is turned down with false and changes nothing, so the
    // caller may pass whatever was picked.
    EXPECT_FALSE(eng->Adviser_RemoveTrap(areas->AreaRoot(A::XianJing)));
    ASSERT_TRUE(eng->Adviser_RemoveTrap(first.get()));
    engine::Engine::Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(SP(), 10);
    // The layer names one cell, so the two tiles are the one built by Adviser_OnSetPlot and the
    // one the removal puts back.
    EXPECT_EQ(Tiles(A::XianJing), 2);  // the cell may be used again
    ASSERT_TRUE(eng->Adviser_SetTrap(cell));
    EXPECT_EQ(SP(), 7);
    EXPECT_EQ(eng->AdviserTraps().size(), 1u);
    // The lookup is by name, and both markers are called "Trap". Together with the list size of 1
    // this shows that the new marker is the one in the scene.
    EXPECT_EQ(engine::GameObject::Find("Trap"), eng->AdviserTraps().front().Obj.get());
}

TEST_F(AdviserTest, MarkerLabelsStandOnTheMapAndFaceTheCameraPlane) {
    // The camera looks down at the map at an angle, so a label that merely kept its default
    // rotation would fail the facing check below.
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->AddComponent<engine::Camera>();
    eye->transform()->setPosition({0.5f, 5.5f, -1.5f});
    eye->transform()->LookAt(engine::Vector3{2, 1, 3});
    AdviserLayer({{2, 4}});
    eng->Adviser_OnSetPlot();
    eng->NowPlotData = Plot(11);
    ASSERT_TRUE(eng->Adviser_SetTrap(MapItemManager::GetLandPos(GamePos(2, 4))));
    std::shared_ptr<GameEngine::AdviserPlan> plan = Plan(3, Unit(1, C::Enemy, {2, 2}), 3);
    ASSERT_TRUE(plan && plan->GameView);
    // One step gives the labels their turn to face the camera and to draw their text; the checks
    // below read the result of both.
    engine::Engine::Step();
    const engine::Vector3 view = eye->transform()->forward();
    const bool drawable = !engine::FindCjkFont().path.empty();
    for (engine::GameObject* marker : {eng->AdviserTraps().front().Obj.get(), plan->GameView.get()}) {
        for (engine::ui::Text* text : marker->GetComponentsInChildren<engine::ui::Text>(true)) {
            ASSERT_TRUE(text->GetComponent<Billboard>()) << text->gameObject()->name();
            const engine::Vector3 facing = text->transform()->forward();
            // Both directions have length 1, so -1 means exactly opposite. The label is parallel
            // to the camera plane and does not point at the camera's position, which would give
            // another value for labels off the centre of the view.
            EXPECT_NEAR(engine::Vector3::Dot(facing, view), -1, 1e-3f) << text->gameObject()->name();
            auto* label = text->GetComponent<WorldLabel>();
            ASSERT_TRUE(label);
            if (!drawable)
                continue;  // no face to draw with: nothing shown, nothing fails
            ASSERT_TRUE(label->face() && label->face()->sprite) << text->text;
            EXPECT_TRUE(label->face()->enabled());
        }
    }
    // The labels reach the screen: a frame without them differs where they stand. With TAVREL_SHOTS
    // set to a folder, the frame is written there as labels.png for a look.
    if (drawable) {
        auto backend = testsupport::HeadlessBackend();
        ASSERT_TRUE(backend);
        // Each frame starts from the same opaque black, so two frames can be compared pixel by
        // pixel.
        auto frame = [&] {
            backend->Clear({0, 0, 0, 255});
            engine::Graphics::Render(*backend);
            return backend->ReadPixelsRGB();
        };
        const engine::RgbImage shown = frame();
        if (const char* shots = std::getenv("TAVREL_SHOTS"))
            engine::SavePng(std::string(shots) + "/labels.png", shown);
        std::vector<WorldLabel*> labels;
        for (engine::GameObject* marker : {eng->AdviserTraps().front().Obj.get(), plan->GameView.get()})
            for (WorldLabel* label : marker->GetComponentsInChildren<WorldLabel>(true))
                labels.push_back(label);
        // No engine step runs between the two frames and nothing but the label faces is switched
        // off, so each pixel that differs was drawn by a label.
        for (WorldLabel* label : labels)
            label->face()->setEnabled(false);
        const engine::RgbImage bare = frame();
        // Switched on again for the block below: a face left disabled here would let its last
        // check pass without the empty text having done anything.
        for (WorldLabel* label : labels)
            label->face()->setEnabled(true);
        int differing = 0;
        // The buffer holds three bytes per pixel, so the index moves by 3 and a pixel counts once
        // however many of its channels differ.
        for (std::size_t i = 0; i + 2 < shown.pixels.size(); i += 3)
            differing += shown.pixels[i] != bare.pixels[i] || shown.pixels[i + 1] != bare.pixels[i + 1] ||
                         shown.pixels[i + 2] != bare.pixels[i + 2];
        EXPECT_GT(differing, 100);
    }
    // A label drawn again when its text changes, and hidden when the text empties.
    if (drawable) {
        // The round label reads "3" at this point. Two digits need a wider sprite, so the width
        // shows that the new text was drawn and not just that a sprite was replaced.
        engine::ui::Text* round = plan->GameView->GetComponent<GameViewJiCe>()->Round.get();
        auto* label = round->GetComponent<WorldLabel>();
        const auto before = label->face()->sprite;
        round->text = "12";
        engine::Engine::Step();
        EXPECT_NE(label->face()->sprite, before);
        EXPECT_GT(label->face()->sprite->rect.w, before->rect.w);
        round->text.clear();
        engine::Engine::Step();
        EXPECT_FALSE(label->face()->enabled());
    }
}

// The trap costs 3, so 2 SP are one short. The second half gives back the full SP and empties the
// prototype list, which leaves the missing prototype as the cause; that refusal must not take any
// SP.
TEST_F(AdviserTest, ATrapIsRefusedWithoutSpOrAPrototype) {
    eng->NowPlotData = Plot(11);
    adviser().NowArmyAdviserData->SP = 2;
    EXPECT_FALSE(eng->Adviser_SetTrap(MapItemManager::GetLandPos(GamePos(1, 1))));
    EXPECT_EQ(feedback.msgs, (std::vector<std::string>{"行动力不够!"}));
    adviser().NowArmyAdviserData->SP = 10;
    eng->trapManager->defTraps.clear();
    EXPECT_FALSE(eng->Adviser_SetTrap(MapItemManager::GetLandPos(GamePos(1, 1))));
    EXPECT_TRUE(eng->AdviserTraps().empty());
    EXPECT_EQ(SP(), 10);
}

TEST_F(AdviserTest, ANewAdviserDropsEverythingWithoutRefund) {
    GameActor* enemy = Unit(1, C::Enemy, {2, 2});
    eng->RegisterAdviserEvents();
    eng->NowPlotData = Plot(11);
    // There is no adviser layer in this test: the layer decides which cells get tiles, while
    // Adviser_SetTrap accepts the cell it is given.
    ASSERT_TRUE(eng->Adviser_SetTrap(MapItemManager::GetLandPos(GamePos(1, 1))));
    std::shared_ptr<GameEngine::AdviserPlan> plan = Plan(7, enemy, 2);
    ASSERT_TRUE(plan);
    // The event empties both lists, so the markers are held here to check afterwards that the
    // objects went too.
    engine::Ref<engine::GameObject> trapMarker = eng->AdviserTraps().front().Obj;
    engine::Ref<engine::GameObject> planMarker = plan->GameView;
    auto laid = std::make_shared<GL_Trap>();  // an adviser trap already in the table
    // A non-zero AdviserPlotId marks this trap as the adviser's, and by it the change must find
    // the trap in the table although it is not in the list of planned traps.
    laid->Guid = 90;
    laid->AdviserPlotId = 11;
    eng->trapManager->Add(laid);

    MyEventSystem::DoEvent(Event_AdviserChange());
    engine::Engine::Step();
    EXPECT_TRUE(eng->AdviserTraps().empty());
    EXPECT_TRUE(eng->AdviserPlans().empty());
    EXPECT_FALSE(trapMarker);
    EXPECT_FALSE(planMarker);
    EXPECT_EQ(eng->trapManager->Find(90), nullptr);
    EXPECT_EQ(eng->NowPlotData, nullptr);
    EXPECT_EQ(SP(), 1);  // 10 - 3 - 6: the map view refills it
}

// Going back clears the chosen plot and the area tiles but leaves the plan, unlike a change of
// adviser, which drops plans and traps as well.
TEST_F(AdviserTest, LeavingTheAdviserScreenKeepsThePlans) {
    GameActor* enemy = Unit(1, C::Enemy, {2, 2});
    eng->RegisterAdviserEvents();
    eng->Adviser_OnSetPlot();
    ASSERT_TRUE(Plan(7, enemy, 2));
    MyEventSystem::DoEvent(Event_AdviserUIBack());
    EXPECT_EQ(eng->NowPlotData, nullptr);
    EXPECT_TRUE(areas->AdviserAreas().empty());
    EXPECT_EQ(eng->AdviserPlans().size(), 1u);
}

TEST_F(AdviserTest, TheStartLaysTheTrapsAfterTheLevelsLargestGuidAndHandsMarkersToTheirUnits) {
    GameActor* enemy = Unit(1, C::Enemy, {2, 2});
    // Guid 57 is well above the unit's, and it sits on a special cell without a unit. New trap
    // Guids must therefore come from all level nodes, not from the units on the map.
    Node(-2, {5, 5}, 57);
    eng->RegisterAdviserEvents();
    eng->Adviser_OnSetPlot();
    eng->NowPlotData = Plot(11);
    ASSERT_TRUE(eng->Adviser_SetTrap(MapItemManager::GetLandPos(GamePos(1, 1))));
    eng->NowPlotData = Plot(12);
    ASSERT_TRUE(eng->Adviser_SetTrap(MapItemManager::GetLandPos(GamePos(1, 3))));
    // AdviserStart empties the list of planned traps, so the markers are noted beforehand, in the
    // order of placing.
    std::vector<engine::Ref<engine::GameObject>> markers;
    for (const auto& t : eng->AdviserTraps())
        markers.push_back(t.Obj);
    std::shared_ptr<GameEngine::AdviserPlan> plan = Plan(7, enemy, 2);
    ASSERT_TRUE(plan);

    GameEngineTestPeer::AdviserStart(*eng);
    EXPECT_TRUE(eng->AdviserTraps().empty());
    struct Row {
        int guid, plot, x, y;
        GL_TrapType type;
    };
    // The largest Guid is 57, so the traps get 58 and 59 in the order they were placed, each with
    // its own plot and trap type.
    const std::vector<Row> rows = {{58, 11, 1, 1, GL_TrapType::DiCi}, {59, 12, 1, 3, GL_TrapType::HuoYan}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::shared_ptr<GL_Trap> trap = eng->trapManager->Find(rows[i].guid);
        ASSERT_TRUE(trap) << rows[i].guid;
        EXPECT_EQ(trap->Camp, C::Our);
        EXPECT_TRUE(trap->Enabled);
        EXPECT_EQ(trap->AdviserPlotId, rows[i].plot);
        EXPECT_EQ(trap->Pos, (engine::Vector2Int{rows[i].x, rows[i].y}));
        EXPECT_EQ(trap->Type, rows[i].type);
        // The trap takes over the very marker shown while planning; no new one is made for the
        // battle.
        EXPECT_EQ(trap->AdviserObj.get(), markers[i].get());
    }
    // As a child of the unit the marker moves along with it during the battle.
    EXPECT_EQ(plan->GameView->transform()->parent(), enemy->transform());
    // All three handlers were registered above, so a count of 0 means the start took them off.
    // Planning events raised later no longer reach the engine.
    for (std::type_index type :
         {std::type_index(typeid(Event_AdviserChange)), std::type_index(typeid(Event_AdviserSelectPlot)),
          std::type_index(typeid(Event_AdviserUIBack))})
        EXPECT_EQ(MyEventSystem::HandleCount(type), 0);
    EXPECT_TRUE(areas->AdviserAreas().empty());
}

}  // namespace

namespace {

// The map view of a level with one slot (Guid 10 at (1, 1)), a later slot (Guid 11 at (1, 3)) and an
// ambush cell at (5, 5); the roster is hero 6 then hero 3.
class AmbushPlanningTest : public AdviserTest {
  protected:
    // The order fixes the expected numbers. The base adds hero 6 and hero 3 follows, so their
    // roster positions are 0 and 1, and hero 6 gets the registered slot 10. ViewMap comes last
    // because it places the units from the slots and the fight flags set before it.
    void SetUp() override {
        AdviserTest::SetUp();
        GoToFightSystem::Clear();
        auto hero = std::make_shared<ActorData>();
        hero->Init(3, 1, ActorGroupType::Our, false);
        records->AddOwnHero(hero);
        Slot(10, {1, 1});
        Slot(11, {1, 3});
        Node(-2, {5, 5});
        slotMarker = engine::GameObject::Create("ShowPos");
        level->GetActor(10)->IsPlan = true;  // as the load leaves a registered slot
        GoToFightSystem::AddFightPos(*level->GetActor(10), slotMarker.get());
        GoToFightSystem::SetFight(6, true);
        GoToFightSystem::SetFight(3, true);
        eng->ViewMap();
    }
    void TearDown() override {
        GoToFightSystem::Clear();
        AdviserTest::TearDown();
    }
    // Unlike Unit, this adds a level node alone: it names no hero and puts no unit on the map,
    // which is left to the map view.
    void Slot(int guid, GamePos cell) {
        auto node = std::make_shared<GL_Actor>();
        node->Guid = guid;
        node->Camp = ActorGroupType::Our;
        node->Init = false;
        node->Pos = cell.GetVector2Int();
        level->Actors.push_back(node);
        level->UpdateGameInfo();
    }
    GameActor* Ready(int heroId) const {
        // The list may hold a reference whose unit is gone, hence the test before its id is read.
        for (const auto& [unit, marker] : GameEngineTestPeer::ReadyActors(*eng))
            if (unit && unit->ActorId() == heroId)
                return unit.get();
        return nullptr;
    }
    // Plan does not fit here, as it takes the cell from the unit itself. An ambush needs the unit
    // from one cell and the target on another, so both are set by hand.
    std::shared_ptr<GameEngine::AdviserPlan> Ambush(GameActor* ambusher) {
        eng->NowPlotData = Plot(1);
        eng->NowPlanSelectActor = ambusher;
        eng->NowPlaneSelectPos = GamePos(5, 5);
        eng->Adviser_SetPlan(3);
        return eng->AdviserPlans().empty() ? nullptr : eng->AdviserPlans().back();
    }

    engine::Ref<engine::GameObject> slotMarker;
};

TEST_F(AmbushPlanningTest, TheAmbusherWaitsOnTheCellAndGoesBackWhenThePlanIsRemoved) {
    GameActor* ambusher = Ready(6);
    ASSERT_TRUE(ambusher);
    EXPECT_EQ(SP(), 10);  // the map view refilled it
    std::shared_ptr<GameEngine::AdviserPlan> plan = Ambush(ambusher);
    ASSERT_TRUE(plan);
    // While planning, ActorIndex is the roster position (hero 6 comes first, so 0) and ActorGuid
    // is the Guid of the slot the unit came from.
    EXPECT_EQ(plan->ActorIndex, 0);
    EXPECT_EQ(plan->ActorGuid, 10);
    EXPECT_EQ(ambusher->MapPos(), GamePos(5, 5));
    EXPECT_EQ(eng->GetActorOnMapPos({5, 5}), ambusher);
    // The unit really moves: its own cell must be free, or another unit could not be found or
    // placed there correctly.
    EXPECT_EQ(eng->GetActorOnMapPos({1, 1}), nullptr);
    EXPECT_FALSE(slotMarker->activeSelf());
    ASSERT_TRUE(plan->GameView);
    EXPECT_EQ(GamePos(plan->GameView->transform()->position()), GamePos(5, 5));
    EXPECT_EQ(SP(), 4);

    eng->Adviser_RemovePlan(plan);
    EXPECT_EQ(ambusher->MapPos(), GamePos(1, 1));
    EXPECT_EQ(eng->GetActorOnMapPos({1, 1}), ambusher);
    EXPECT_TRUE(slotMarker->activeSelf());
    EXPECT_EQ(SP(), 10);
}

TEST_F(AmbushPlanningTest, LeavingTheMapViewAndComingBackStartsOverWithFullSp) {
    ASSERT_TRUE(Ambush(Ready(6)));
    eng->NowPlotData = Plot(11);
    ASSERT_TRUE(eng->Adviser_SetTrap(MapItemManager::GetLandPos(GamePos(2, 2))));
    // The ambush takes 6 and the trap 3, so 1 of 10 is left before the view is closed.
    EXPECT_EQ(SP(), 1);
    eng->ViewBackToReady();
    eng->ViewMap();
    EXPECT_TRUE(eng->AdviserPlans().empty());
    EXPECT_TRUE(eng->AdviserTraps().empty());
    EXPECT_EQ(SP(), 10);
    ASSERT_TRUE(Ready(6));
    EXPECT_EQ(Ready(6)->MapPos(), GamePos(1, 1));
    // A count of 1 shows that the second ViewMap did not add a second handler, which would run
    // each planning event twice.
    EXPECT_EQ(MyEventSystem::HandleCount(typeid(Event_AdviserChange)), 1);
}

TEST_F(AmbushPlanningTest, AtTheStartAmbushersFromSlotAndLaterSlotStayOffTheMapWithTheirHeroIds) {
    std::shared_ptr<GameEngine::AdviserPlan> fromSlot = Ambush(Ready(6));
    std::shared_ptr<GameEngine::AdviserPlan> fromLater = Ambush(Ready(3));
    ASSERT_TRUE(fromSlot && fromLater);
    EXPECT_EQ(fromLater->ActorIndex, 1);  // his roster position while planning
    // Makes sure the list has an entry before the start, so that finding it empty afterwards means
    // something.
    ASSERT_FALSE(GoToFightSystem::StoryPosList().empty());

    eng->ReadyBackFight();
    // At the start the meaning of ActorIndex changes from roster position to hero id, 0 to 6 and 1
    // to 3. Code that reads a plan must know on which side of the start it runs.
    EXPECT_EQ(fromSlot->ActorIndex, 6);
    EXPECT_EQ(fromLater->ActorIndex, 3);
    for (GameActor* unit : Units(eng->OurActors))
        EXPECT_TRUE(unit->ActorId() != 6 && unit->ActorId() != 3) << unit->ActorId();
    EXPECT_FALSE(GoToFightSystem::IsFight(3));
    EXPECT_TRUE(GoToFightSystem::StoryPosList().empty());
    EXPECT_EQ(MyEventSystem::HandleCount(typeid(Event_AdviserSelectPlot)), 0);
}

TEST_F(AmbushPlanningTest, WithoutTheMapViewsUnitsTheRosterPositionNamesTheAmbusher) {
    std::shared_ptr<GameEngine::AdviserPlan> fromLater = Ambush(Ready(3));
    ASSERT_TRUE(fromLater);
    // Cleared after the plan is placed, since Ready needs the list. With no units to ask, position
    // 1 has to be looked up in the roster, which gives hero 3.
    eng->ClearReadyActors();  // as a resumed ready phase has them
    eng->ReadyBackFight();
    EXPECT_EQ(fromLater->ActorIndex, 3);
    EXPECT_FALSE(GoToFightSystem::IsFight(3));
}

}  // namespace
