/*
 * Drives the map node test scene through simulated mouse input and checks the selections, areas,
 * paths and markers that result. The fixture loads a fixture level into a fresh engine for each
 * test and keeps the log of that start. Clicks are built as small input scripts from cell
 * coordinates and played one engine frame at a time, so they take the same route as real pointer
 * events. Tests then read the state of the scene's main component, the board and its cells, and
 * compare with the static grid and weapon tables where those give the expected values.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <fmt/format.h>

#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "game/NodeTestScene.h"
#include "screens/MapNodeTest.h"
#include "units/MapNodeManager.h"

using namespace MapNodeTest;

namespace {

// The grid test level on map 002 (24 × 18), drawn with the scene's cell size, centred on a 1280 × 720 screen.
class NodeTestSceneTest : public ::testing::Test {
  protected:
    // Content root and catalog are loaded once for the whole suite, because the tests only read
    // them; what a test does change is reset in SetUp and TearDown instead.
    static void SetUpTestSuite() {
        engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
        engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
    }
    // The order matters: engine, screen and input are reset first, and the level name is set
    // before the scene is registered and loaded. One engine step then runs before the tests look
    // at the board.
    void SetUp() override {
        engine::Engine::Reset();
        engine::Screen::Reset();
        engine::Input::Reset();
        NodeTestScene::LevelName = TAVREL_FIXTURES_DIR "/levels/grid_test.xml";
        NodeTestScene::Register();
        // The capture spans both the load and the first step, since the messages about rejected
        // units are written there. A capture opened in a test body would come too late, so the
        // lines are copied to startLog.
        engine::LogCapture quiet;
        ASSERT_TRUE(engine::SceneManager::LoadScene(NodeTestScene::kSceneName).IsValid());
        engine::Engine::Step();
        startLog = quiet.Lines();
        main =
            engine::Ref<NodeTestMain>(engine::GameObject::Find("NodeTestMain")->GetComponent<NodeTestMain>());
        ASSERT_TRUE(board());
        ASSERT_TRUE(main);
    }
    // The node manager is used through static calls and is not part of the scene, so its grid is
    // cleared separately, or one test's flags could reach the next.
    void TearDown() override {
        engine::Engine::Reset();
        engine::Input::Reset();
        MapNodeManager::Clear();
    }
    static UIMapNodeManager* board() { return UIMapNodeManager::Instance(); }
    // Gives null for a position that has no cell, which the tests use to recognise places off the
    // board.
    static UIMapNode* Node(int x, int y) { return board()->GetNode({x, y}); }

    // The point of a cell's centre, written from the top left of the screen as scripts are.
    static std::string At(int x, int y) {
        // Cells count upward from the bottom left, while scripts measure y downward, hence the 720
        // minus. With 36-pixel cells the board's corner is at left 208 and bottom 36, so cell (3,
        // 13) has its centre at x = 208 + 108 + 18 = 334 and y = 720 - (36 + 468 + 18) = 198.
        const int c = NodeTestScene::kCellSize;
        const int left = 640 - (c * 24) / 2, bottom = 360 - (c * 18) / 2;
        return fmt::format("{} {}", left + c * x + c / 2, 720 - (bottom + c * y + c / 2));
    }
    // The script's events for a frame are fed in before the engine steps, so that same step sees
    // them. The loop runs one frame past the last event: a click script ends at frame 2 and gets
    // four steps, 0 to 3.
    static void Play(const std::string& script) {
        engine::ScriptedInput s = engine::ScriptedInput::Parse(script);
        for (int f = 0; f <= s.lastFrame() + 1; ++f) {
            s.Step();
            engine::Engine::Step();
        }
    }
    // Moves first, then presses and releases on separate frames, so the cell is hovered before the
    // press. Button 0 is the left one, 1 the right and 2 the middle.
    static void Click(int x, int y, int button = 0) {
        Play(fmt::format("0 move {0}\n1 down {1} {0}\n2 up {1} {0}\n", At(x, y), button));
    }
    // The tools stand in a column at the left, 60 pixels apart: index 0 is clicked at y = 40,
    // index 2 at y = 160 and index 4 at y = 280.
    static void ClickTool(int index) {
        const std::string p = fmt::format("{} {}", 90, 60 * (index + 1) - 20);
        Play(fmt::format("0 move {0}\n1 down 0 {0}\n2 up 0 {0}\n", p));
    }
    static bool Shown(engine::Component* c) { return c && c->gameObject()->activeSelf(); }

    engine::Ref<NodeTestMain> main;
    std::vector<engine::LogCapture::Line> startLog;
};

// Matches any part of a line, so a test can name just the telling words and leave out the rest of
// the message.
bool Logged(const std::vector<engine::LogCapture::Line>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.text.find(part) != std::string::npos)
            return true;
    return false;
}

}  // namespace

// The level's units are marked by side with their weapons' ranges; the unit off the map and the one
// whose hero has no row are left out, each with its line.
TEST_F(NodeTestSceneTest, UnitsOfTheLevelAreMarkedAndBadOnesSkipped) {
    struct Case {
        int x, y;
        ActorGroupType camp;
        engine::ColorF color;
        int hero;
        int wpMin, wpMax;  // 0: the default weapon's
    };
    const Case cases[] = {
        {3, 13, ActorGroupType::Our, {0, 0, 1, 1}, 1, 0, 0},
        {19, 14, ActorGroupType::Friend, {0, 1, 0, 1}, 6, 0, 0},
        {17, 12, ActorGroupType::Enemy, {1, 0, 0, 1}, 11, 2, 3},  // a bow instead of the default weapon
        {18, 9, ActorGroupType::Enemy, {1, 0, 0, 1}, 13, 1, 2},   // a spear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("({}, {})", c.x, c.y));
        UIMapNode* node = Node(c.x, c.y);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Camp(), c.camp);
        EXPECT_TRUE(Shown(node->Actor.get()));
        EXPECT_EQ(node->Actor->color, c.color);
        // A zero minimum means the case has no weapon of its own, so the expected range is read
        // from the hero's row and then the weapon's row. The test thus keeps holding when the
        // tables are rebalanced.
        if (c.wpMin == 0) {
            // The hero's default weapon.
            const auto* row = GameGloble::actors.Find(c.hero);
            const auto* weapon = GameGloble::weapons.Find(row->defWeaponId);
            ASSERT_NE(weapon, nullptr);
            EXPECT_EQ(node->WpRangeMin, weapon->attackDistanceMin);
            EXPECT_EQ(node->WpRangeMax, weapon->attackDistanceMax);
        } else {
            EXPECT_EQ(node->WpRangeMin, c.wpMin);
            EXPECT_EQ(node->WpRangeMax, c.wpMax);
        }
        EXPECT_NE(node->gameObject()->name().find("(Guid:"), std::string::npos);
        // The lookup by position must lead back to the very object that draws the cell, not to a
        // separate one for the unit.
        EXPECT_EQ(MapNodeManager::FindMapNodeActorObj(GamePos{c.x, c.y}), node->gameObject());
    }
    EXPECT_EQ(Node(3, 13)->ltText->text, "(3, 13)");
    EXPECT_EQ(Node(16, 7)->Camp(), ActorGroupType::None);
    EXPECT_FALSE(Shown(Node(16, 7)->Actor.get()));
    // The map has 24 columns, so x = 30 lies past its right edge and no cell exists there.
    EXPECT_EQ(board()->GetNode({30, 5}), nullptr);
    EXPECT_TRUE(Logged(startLog, "Guid=6 at (30, 5) is off the board"));
    EXPECT_TRUE(Logged(startLog, "unknown hero id 9999"));
}

TEST_F(NodeTestSceneTest, BoardCentresOnItsSizeAndLooksUpOnlyItsCells) {
    board()->CellSize = 100;
    std::vector<uint8_t> cells(80, 1);
    // Cells are stored row by row as x + y * width, so 9 + 7 * 10 = 79 is the last of the 80
    // entries. A zero there means no cell, which leaves 79 nodes.
    cells[9 + 7 * 10] = 0;
    board()->Init(10, 8, cells);
    // Half of 10 * 100 and half of 8 * 100, both negated, put the board's middle on its parent's
    // origin.
    EXPECT_EQ(board()->localPosition(), (engine::Vector2{-500, -400}));
    EXPECT_EQ(board()->NodeList.size(), 79u);
    EXPECT_EQ(board()->GetNode({9, 7}), nullptr);
    // Each coordinate needs its own range check. By index alone, (10, 0) would give 10, which is
    // the existing cell (0, 1).
    EXPECT_EQ(board()->GetNode({10, 0}), nullptr);
    EXPECT_EQ(board()->GetNode({0, -1}), nullptr);
    EXPECT_EQ(board()->GetNode({2, 3})->MapPos(), (GamePos{2, 3}));
}

TEST_F(NodeTestSceneTest, CellFiguresAndArrows) {
    UIMapNode* node = Node(5, 5);
    ASSERT_NE(node, nullptr);
    // A copy, so the made-up figures below do not reach the manager's own grid.
    MapNode info = *MapNodeManager::GetNode({5, 5});
    // A flag of -1 shows as an empty text, and a move cost of 0 leaves the terrain name bare; the
    // second round below sets both to values that do show.
    info.TempFlag = -1;
    info.TempMove = 3;
    info.MoveCost = 0;
    node->SetNodeInfo(&info);
    EXPECT_EQ(node->rtText->text, "");
    EXPECT_EQ(node->rbText->text, "3");
    ASSERT_NE(info.CellData, nullptr);
    EXPECT_EQ(node->lbText->text, info.CellData->Name);
    info.TempFlag = 4;
    info.MoveCost = -2;
    node->SetNodeInfo(&info);
    EXPECT_EQ(node->rtText->text, "4");
    EXPECT_EQ(node->lbText->text, info.CellData->Name + "(-2)");
    node->SetNodeInfo(nullptr);
    // The three texts are joined because the sum is empty only when each of them is.
    EXPECT_EQ(node->rtText->text + node->rbText->text + node->lbText->text, "");

    const std::pair<ActorDir, float> turns[] = {
        {ActorDir::Up, 90}, {ActorDir::Right, 0}, {ActorDir::Down, -90}, {ActorDir::Left, -180}};
    for (auto [dir, angle] : turns) {
        node->ShowPath(dir);
        // Compares where the arrow points instead of its angle, since -180 and 180 degrees are the
        // same turn. Up, at 90 degrees, takes (1, 0) to (0, 1).
        const engine::Vector3 want = engine::Quaternion::Euler({0, 0, angle}) * engine::Vector3{1, 0, 0};
        const engine::Vector3 got = node->Path->transform()->localRotation() * engine::Vector3{1, 0, 0};
        EXPECT_NEAR(got.x, want.x, 1e-4);
        EXPECT_NEAR(got.y, want.y, 1e-4);
    }
    EXPECT_TRUE(Shown(node->Path.get()));
    node->ShowArea({0, 0, 1, 1});
    // The area keeps the given colour but draws it half transparent: alpha 1 went in and 0.5 comes
    // out.
    EXPECT_EQ(node->Area->color, (engine::ColorF{0, 0, 1, 0.5f}));
}

// Hovering a cell without a flood parent or an attack cell lights it and shows only its neighbours'
// markers; leaving it puts both back.
TEST_F(NodeTestSceneTest, HoverShowsNeighboursAndLeavingRestores) {
    // Flags left by a flood would make the hover show a parent marker as well, so they are cleared
    // first.
    MapNodeManager::ClearTempFlag();
    UIMapNode* node = Node(10, 10);
    ASSERT_NE(node, nullptr);
    const engine::ColorF before = node->BG->color;
    Play("0 move " + At(10, 10) + "\n");
    EXPECT_EQ(node->BG->color, UIMapNode::ColSelect);
    const MapNode* grid = MapNodeManager::GetNode({10, 10});
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Marker k belongs to neighbour k of the grid node, and a missing neighbour leaves its
        // marker hidden.
        EXPECT_EQ(board()->ObjArounds[k]->activeSelf(), grid->NearNodes[k] != nullptr);
        if (const MapNode* near = grid->NearNodes[k]) {
            // A marker sits at its cell's corner, counted from the board's own corner. On this
            // board that corner is (-432, -324), so the neighbour (11, 10) gives (-36, 36).
            const engine::Vector2 want =
                board()->localPosition() + engine::Vector2{36.0f * near->Pos.X, 36.0f * near->Pos.Y};
            EXPECT_EQ(engine::ui::RectTransform::Of(board()->ObjArounds[k].get())->anchoredPosition, want);
        }
    }
    EXPECT_FALSE(board()->ObjParent->activeSelf());
    EXPECT_FALSE(board()->ObjBeAttack->activeSelf());
    // The point (5, 5) is outside the board, which starts 208 pixels from the left, so the pointer
    // leaves the cell without entering another.
    Play("0 move 5 5\n");
    EXPECT_EQ(node->BG->color, before);
    for (auto& marker : board()->ObjArounds)
        EXPECT_FALSE(marker->activeSelf());
}

TEST_F(NodeTestSceneTest, MiddleClickDoesNothingAndRightClickGoesToItsOwnCallback) {
    UIMapNode* right = nullptr;
    Node(3, 13)->OnRightClickEvent = [&](UIMapNode* n) { right = n; };
    Click(3, 13, 2);
    EXPECT_FALSE(main->SelectedNode);
    EXPECT_TRUE(main->moveAreaList.empty());
    // The callback is already set when the middle button is clicked, so this shows that the middle
    // button does not reach it.
    EXPECT_EQ(right, nullptr);
    Click(3, 13, 1);
    EXPECT_EQ(right, Node(3, 13));
    EXPECT_FALSE(main->SelectedNode);
}

// The move tool: an empty cell first does nothing; a unit shows its area and is selected, clicking it
// again changes nothing, a second cell shows the path there and ends the selection.
TEST_F(NodeTestSceneTest, MoveAreaTakesAUnitThenAGoal) {
    // No tool is picked here, so this also shows that the move tool is the active one when the
    // scene starts.
    Click(10, 10);
    EXPECT_FALSE(main->SelectedNode);
    EXPECT_TRUE(main->moveAreaList.empty());

    Click(3, 13);
    EXPECT_EQ(main->SelectedNode.get(), Node(3, 13));
    ASSERT_FALSE(main->moveAreaList.empty());
    EXPECT_TRUE(board()->ObjSelect->activeSelf());
    const std::size_t area = main->moveAreaList.size();
    for (auto& n : main->moveAreaList)
        EXPECT_EQ(n->Area->color, (engine::ColorF{0, 0, 1, 0.5f}));

    Click(3, 13);
    EXPECT_EQ(main->SelectedNode.get(), Node(3, 13));
    EXPECT_EQ(main->moveAreaList.size(), area);
    EXPECT_TRUE(main->pathList.empty());

    // Taken from the area itself, so the goal is known to be within the unit's reach.
    UIMapNode* goal = main->moveAreaList.back().get();
    Click(goal->MapPos().X, goal->MapPos().Y);
    EXPECT_FALSE(main->SelectedNode);
    EXPECT_FALSE(main->pathList.empty());
    EXPECT_TRUE(Shown(goal->Path.get()));

    // The finished path must not block the next round: clicking the unit selects it again.
    Click(3, 13);
    EXPECT_EQ(main->SelectedNode.get(), Node(3, 13));
}

// A new tool drops the selection and every mark.
TEST_F(NodeTestSceneTest, ChangingTheToolClearsMarksAndSelection) {
    Click(3, 13);
    // The goal is kept before the tool changes, because the lists are emptied then and its marks
    // could not be checked through them.
    UIMapNode* goal = main->moveAreaList.back().get();
    Click(goal->MapPos().X, goal->MapPos().Y);
    ASSERT_FALSE(main->moveAreaList.empty());
    ASSERT_FALSE(main->pathList.empty());
    ClickTool(2);
    EXPECT_EQ(UI_MNT_ToolsItem::NowToolsType, ToolsType::Pathfinding);
    EXPECT_TRUE(main->moveAreaList.empty());
    EXPECT_TRUE(main->pathList.empty());
    EXPECT_FALSE(Shown(goal->Path.get()));
    EXPECT_FALSE(Shown(goal->Area.get()));

    Click(3, 13);
    ASSERT_EQ(main->SelectedNode.get(), Node(3, 13));
    EXPECT_EQ(Node(4, 13)->rtText->text, "1");  // the step flood's count
    ClickTool(1);
    EXPECT_EQ(UI_MNT_ToolsItem::NowToolsType, ToolsType::AttackArea);
    EXPECT_FALSE(main->SelectedNode);
    EXPECT_FALSE(board()->ObjSelect->activeSelf());

    // The bow's ring around the bowman, in red.
    Click(17, 12);
    std::set<std::pair<int, int>> want, got;
    // The weapon table gives offsets from the attacker. Those without a cell on the board are
    // dropped, and sets are compared so that the order of the marks does not matter.
    for (const auto& v : GameGloble::GetWeaponAttackRange(2, 3))
        if (Node(17 + v.x, 12 + v.y))
            want.insert({17 + v.x, 12 + v.y});
    for (auto& n : main->attackAreaList) {
        got.insert({n->MapPos().X, n->MapPos().Y});
        EXPECT_EQ(n->Area->color, (engine::ColorF{1, 0, 0, 0.5f}));
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(main->SelectedNode.get(), Node(17, 12));
}

// The target list from our unit beside the bowman: the bowman in red, with the cell it is attacked
// from; hovering it shows that cell's marker.
TEST_F(NodeTestSceneTest, AttackTargetsMarksEnemiesWithTheirAttackCell) {
    ClickTool(4);
    Click(15, 12);
    EXPECT_EQ(main->SelectedNode.get(), Node(15, 12));
    EXPECT_FALSE(main->moveAreaList.empty());
    UIMapNode* bowman = Node(17, 12);
    ASSERT_EQ(main->attackAreaList.size() >= 1, true);
    bool found = false;
    for (auto& n : main->attackAreaList)
        found |= n.get() == bowman;
    EXPECT_TRUE(found);
    // Position (0, 0) stands for no attack cell here, so any other value shows that one was found.
    EXPECT_NE(bowman->BeAttackPos, (GamePos{0, 0}));
    Play("0 move " + At(17, 12) + "\n");
    EXPECT_TRUE(board()->ObjBeAttack->activeSelf());
}

// The move toward a goal: a unit, then a goal; a goal it cannot reach selects the goal instead.
TEST_F(NodeTestSceneTest, PathfindingToShowsAPathOrSelectsTheGoal) {
    ClickTool(3);
    Click(10, 10);
    EXPECT_FALSE(main->SelectedNode);
    Click(3, 13);
    EXPECT_EQ(main->SelectedNode.get(), Node(3, 13));
    // Two cells to the right of the unit and reachable, so the path is shown and the selection
    // ends.
    Click(5, 13);
    EXPECT_FALSE(main->SelectedNode);
    EXPECT_FALSE(main->pathList.empty());

    // From the ford at (15, 12) no move cell is nearer to (14, 12) than the unit's own.
    Click(15, 12);
    EXPECT_EQ(main->SelectedNode.get(), Node(15, 12));
    Click(14, 12);
    EXPECT_EQ(main->SelectedNode.get(), Node(14, 12));
    // The path from the first round was still listed, so an empty list also shows that the later
    // clicks dropped it.
    EXPECT_TRUE(main->pathList.empty());
}
