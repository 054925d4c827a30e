// The in-battle system menu on its real layouts, over the real title's panel system: the toggle and
// its 500 ms hide, each page's main path, one press acting once, the save-mode opener, the question
// before the title and the end of our turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <cstdlib>

#include "battle/GameEngine.h"
#include "data/GameRecordManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/platform/Backend.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "framework/Game.h"
#include "framework/SceneSystem.h"
#include "framework/UISystem.h"
#include "level/GameLevel.h"
#include "level/TaskSystem.h"
#include "screens/UIFightSetting.h"
#include "screens/UIHistory.h"
#include "screens/UIStart.h"
#include "support/FreshUser.h"
#include "support/HeroTables.h"
#include "support/ImageRead.h"
#include "support/ScreenShots.h"
#include "support/TempDir.h"
#include "support/TitleRun.h"
#include "ui/UIExplain.h"
#include "ui/UIMsgBox.h"
#include "ui/UISetting.h"
#include "ui/UiContent.h"
#include "units/GameActor.h"

namespace fs = std::filesystem;
using engine::Engine;

// Gives the turn to a side without playing a turn change. The group and the list of its units have
// to agree, so they are set together, and with no side the list is null.
struct GameEngineTestPeer {
    static void SetSide(GameEngine& e, ActorGroupType side) {
        e.NowOpGroup = side;
        e.NowOpActors = side == ActorGroupType::None ? nullptr : e.ListOf(side);
    }
};

namespace {

// Launches the real title, has the panel system make the menu, and then sets up a battle by hand
// over it. The title panel therefore stays beneath the menu, which the test of the return to the
// title relies on.
class FightMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        testsupport::UseShippedContentAndFreshUser(tmp_.path());
        // A failed ASSERT in a helper returns only from that helper; this macro makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(testsupport::LaunchToTitle());
        engine::Task<UIFightSetting*> made = Game::UI()->Get<UIFightSetting>();
        // The panel is delivered through a task that may need frames to finish. The limit turns a
        // menu that does not arrive into a failure instead of an endless wait.
        ASSERT_TRUE(Engine::RunUntil([&] { return made.IsCompleted(); }, 60));
        ASSERT_NE(UIFightSetting::Instance, nullptr);
        Battle();
    }
    void TearDown() override {
        eng().Clear(false);
        eng().OurActors.clear();
        eng().EnemyActors.clear();
        GameEngineTestPeer::SetSide(eng(), ActorGroupType::None);
        // TearDown runs even when SetUp stopped early, so the manager may not be there.
        if (GameRecordManager* records = GameRecordManager::Instance())
            records->NowGameRecordData = nullptr;
        Reset();
        engine::PlayerPrefs::Open("");
    }
    static void Reset() { testsupport::ResetRun(); }
    static GameEngine& eng() { return *GameEngine::Instance(); }
    // Round 3 of a level with one unit a side, one of ours and two enemies defeated, and four
    // tasks: the main one taken, one side task finished, one side task not yet given, a failed loss.
    void Battle() {
        hero_tables::LoadCampaign();
        GameEngine& e = eng();
        e.GameState = GameState::Playing;
        e.NowRounds = 3;
        e.NowLevel = std::make_shared<GameLevel>("十里坡之战", "001");
        e.NowLevel->Name = "十里坡之战";
        e.taskSystem = std::make_shared<TaskSystem>();
        struct Row {
            int guid;
            TaskType type;
            const char* text;
            TaskState state;
        };
        for (const Row& r : {Row{1, TaskType::Main, "击退来犯之敌", TaskState::Take},
                             Row{2, TaskType::Side, "保全粮车", TaskState::Finish},
                             Row{3, TaskType::Side, "寻找密道", TaskState::Idle},
                             Row{4, TaskType::Lose, "主将撤退", TaskState::Failed}}) {
            auto node = std::make_shared<GL_Task>();
            node->Guid = r.guid;
            node->Type = r.type;
            node->Text = r.text;
            // The state belongs to the task that AddTask returns; the node holds only the guid,
            // type and text.
            e.taskSystem->AddTask(node)->State = r.state;
        }
        // Both units are made from the first actor of the campaign tables, so the tables must have
        // been loaded before this line.
        const int hero = GameGloble::actors.Items.front()->ID;
        auto unit = [hero](ActorGroupType side) {
            GameActor* actor = engine::GameObject::Create("Unit")->AddComponent<GameActor>();
            actor->InitActorInfo(hero, 1, nullptr, side, false);
            return engine::Ref<GameActor>(actor);
        };
        e.OurActors = {unit(ActorGroupType::Our)};
        e.EnemyActors = {unit(ActorGroupType::Enemy)};
        // Comes after the lists are filled, so the side to move already has its unit.
        GameEngineTestPeer::SetSide(e, ActorGroupType::Our);
        GameRecordManager* records = GameRecordManager::Instance();
        ASSERT_NE(records, nullptr);
        records->NowGameRecordData = std::make_shared<GameRecordData>();
        records->NowGameRecordData->levelData = std::make_shared<LevelRecordData>();
        // The defeated are counted in the record and not in the unit lists, which hold just the
        // living; the battlefield page has to combine the two.
        records->NowGameRecordData->levelData->OurDeadCount = 1;
        records->NowGameRecordData->levelData->EnemyDeadCount = 2;
    }
    template <class T>
    static T* Top() {
        return testsupport::TopPanel<T>();
    }
    // ShowMenu is a toggle, so call this only while the menu is closed: on a running menu it would
    // start closing it. When the wait runs out the expectation fails and the result may be null,
    // so callers check it before use.
    static UIFightSetting* OpenMenu() {
        eng().ShowMenu();
        EXPECT_TRUE(
            Engine::RunUntil([] { return Top<UIFightSetting>() && Top<UIFightSetting>()->isRuning; }, 60));
        return Top<UIFightSetting>();
    }
    // The buttons are indexed by the value of their type. The click goes through the button's own
    // event, and the five frames afterwards give the screen it opens time to reach the top.
    static void Press(SettingsBtnType type) {
        UIFightSetting* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->mBtns[static_cast<int>(type)], nullptr);
        menu->mBtns[static_cast<int>(type)]->button->onClick.Invoke();
        Engine::RunFrames(5);
    }
    // A missing label gives a text that no test expects, so it shows up as a mismatch instead of a
    // crash.
    static std::string Text(const engine::ui::Text* t) { return t ? t->text : "<none>"; }
    // Each row starts below the one before it ends: a list whose rows share a place shows only the
    // last of them.
    static void ExpectOneUnderAnother(const std::vector<engine::GameObject*>& rows) {
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const engine::ui::RectTransform* above = engine::ui::RectTransform::Of(rows[i - 1]);
            const engine::ui::RectTransform* below = engine::ui::RectTransform::Of(rows[i]);
            ASSERT_TRUE(above && below);
            // Positions go down the page as y falls. With a row at 0 that is 40 high, the next
            // must be at -39.5 or lower, half a unit being left for rounding. The rows have to
            // share parent, anchors and pivot for these positions to be comparable.
            EXPECT_LE(below->anchoredPosition.y, above->anchoredPosition.y - above->sizeDelta.y + 0.5f)
                << "row " << i;
        }
    }

    TempDir tmp_{"fight_menu"};
    // Records from before SetUp, so it also holds what the launch logged; a test that waits for a
    // new message has to clear it first.
    engine::LogCapture log_;
};

TEST_F(FightMenuTest, MenuTogglesAndStaysVisibleThroughItsHideWhileClosedToClicks) {
    EXPECT_EQ(UIFightSetting::Instance->Alpha(), 0) << "a menu just made is not shown";
    UIFightSetting* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    for (const auto& b : menu->mBtns)
        EXPECT_NE(b, nullptr);
    EXPECT_FALSE(menu->ObjSelected->activeSelf());

    eng().ShowMenu();  // running: the toggle closes it
    // Two frames after the toggle the menu has already stopped, left the top and let clicks
    // through, although it is still drawn. Input must not wait for the fade.
    Engine::RunFrames(2);
    EXPECT_FALSE(menu->isRuning);
    EXPECT_FALSE(menu->BlocksRaycasts());
    EXPECT_NE(Top<UIFightSetting>(), menu);
    // With the two frames above this makes 20 since the close, a third of a second at 60 frames a
    // second and inside the 500 ms hide. The 20 frames after the check bring it to 40, about 667
    // ms, when the menu must be gone.
    Engine::RunFrames(18);
    EXPECT_GT(menu->Alpha(), 0) << "still fading out after a third of a second";
    Engine::RunFrames(20);
    EXPECT_EQ(menu->Alpha(), 0);

    // Opening again during the wait keeps it shown.
    OpenMenu();
    eng().ShowMenu();
    // Ten frames are about 167 ms, so the menu is reopened while the hide is still pending. The 60
    // frames that follow run well past its end: a hide that was not cancelled would leave the menu
    // invisible.
    Engine::RunFrames(10);
    OpenMenu();
    Engine::RunFrames(60);
    EXPECT_TRUE(menu->isRuning);
    EXPECT_GT(menu->Alpha(), 0.9f);
}

// Beside the menu its shade takes the pointer: a left click there closes the menu, a click on an
// entry or with the right button (the battle's cancel) does not here.
TEST_F(FightMenuTest, ALeftClickOnTheShadeBesideTheMenuClosesIt) {
    UIFightSetting* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->objShade, nullptr);
    // One event is reused for three clicks: right button on the shade, left button on an entry,
    // left button on the shade. Only the last has both the button and the target that close the
    // menu.
    engine::ui::PointerEventData click;
    click.button = 1;
    click.pointerEnter = menu->objShade.get();
    menu->OnPointerClick(click);
    click.button = 0;
    click.pointerEnter = menu->mBtns[0]->gameObject();
    menu->OnPointerClick(click);
    // Frames run before the check so that a close begun by either of the first two clicks would
    // have taken effect.
    Engine::RunFrames(2);
    EXPECT_TRUE(menu->isRuning);
    click.pointerEnter = menu->objShade.get();
    menu->OnPointerClick(click);
    Engine::RunFrames(2);
    EXPECT_FALSE(menu->isRuning);
    EXPECT_NE(Top<UIFightSetting>(), menu);
}

TEST_F(FightMenuTest, BattlefieldPageShowsRoundTroopsAndTaskProgress) {
    Press(SettingsBtnType::Battlefield);
    UIFightExplain* page = Top<UIFightExplain>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Text(page->mText_LevelName.get()), "十里坡之战");
    EXPECT_EQ(Text(page->mText_RoundNum.get()), "3");
    ASSERT_NE(page->troopPlane, nullptr);
    struct TroopCase {
        int row;
        const char* live;
        const char* retreat;
    };
    // Row 0 is our side and row 1 the enemy. Battle puts one living unit on each, and the second
    // numbers are the defeated counts 1 and 2 from the record.
    for (const TroopCase& c : {TroopCase{0, "1", "1"}, TroopCase{1, "1", "2"}}) {
        UIExplainTroop::Item* row = page->troopPlane->GetItem(c.row, false);
        ASSERT_NE(row, nullptr) << c.row;
        EXPECT_TRUE(row->mSelf->activeSelf());
        EXPECT_EQ(Text(row->mText_Live.get()), c.live) << c.row;
        EXPECT_EQ(Text(row->mText_Retreat.get()), c.retreat) << c.row;
    }
    struct SchemeCase {
        int row;
        const char* name;
        const char* state;
    };
    std::vector<engine::GameObject*> schemeRows;
    // Battle adds two side tasks of which one is finished, which gives 1 / 2; the one not yet
    // given still counts in the total. It adds no hidden task, and that row is expected all the
    // same, with 0 / 0.
    for (const SchemeCase& c : {SchemeCase{0, "支线任务", "1 / 2"}, SchemeCase{1, "隐藏任务", "0 / 0"}}) {
        UIExplainScheme::Item* row = page->schemePlane->GetItem(c.row, false);
        ASSERT_NE(row, nullptr) << c.row;
        EXPECT_EQ(Text(row->mText_Name.get()), c.name);
        EXPECT_EQ(Text(row->mText_State.get()), c.state);
        schemeRows.push_back(row->mSelf.get());
    }
    ExpectOneUnderAnother(schemeRows);
    // A defeated enemy raises the enemy row only.
    GameRecordManager::Instance()->NowGameRecordData->levelData->EnemyDeadCount = 3;
    // The page is closed and opened again through the menu, so the test asks for fresh numbers at
    // each opening, not for an open page that follows the record.
    page->btnBack->onClick.Invoke();
    Engine::RunFrames(2);
    EXPECT_NE(Top<UIFightExplain>(), page);
    Press(SettingsBtnType::Battlefield);
    // Still uses the pointer from the first opening, so closing the page must keep its object and
    // the next opening must reuse it.
    EXPECT_EQ(Text(page->troopPlane->GetItem(1, false)->mText_Retreat.get()), "3");
    EXPECT_EQ(Text(page->troopPlane->GetItem(0, false)->mText_Retreat.get()), "1");
    page->SetTimeNum(42);
    EXPECT_EQ(Text(page->mText_TimeNum.get()), "00:00:00");
    // With a limit as second argument the label reads 4/20, while the opened page showed the bare
    // round 3.
    page->SetRoundNum(4, 20);
    EXPECT_EQ(Text(page->mText_RoundNum.get()), "4/20");
}

TEST_F(FightMenuTest, TaskListShowsGivenTasksOnceAfterReopening) {
    // Three rows for the four tasks of Battle: the idle one has not been given yet and is left
    // out. A task that is taken but undecided has an empty state text.
    std::vector<std::vector<std::string>> expected = {
        {"主线任务", "击退来犯之敌", ""}, {"支线任务", "保全粮车", "完成"}, {"失败条件", "主将撤退", "失败"}};
    // Opened twice because rows left over from the first time would make six in the second.
    for (int opening = 0; opening < 2; ++opening) {
        Press(SettingsBtnType::Task);
        UIFightTask* page = Top<UIFightTask>();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->Tasks().size(), expected.size()) << opening;
        std::vector<engine::GameObject*> rows;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const UITask& row = page->Tasks()[i];
            EXPECT_EQ(
                (std::vector<std::string>{Text(row.type.get()), Text(row.text.get()), Text(row.state.get())}),
                expected[i]);
            EXPECT_TRUE(row.obj->activeSelf());
            rows.push_back(row.obj.get());
        }
        ExpectOneUnderAnother(rows);
        page->btnBack->onClick.Invoke();
        Engine::RunFrames(2);
        EXPECT_TRUE(page->Tasks().empty());
        // The rows are built beside their template under one parent, so a count of one after
        // closing means that the built rows are gone and the template has survived for the next
        // opening.
        const engine::Transform* content = page->objTaskTemplate->transform()->parent();
        EXPECT_EQ(content->childCount(), 1) << "only the hidden template stays";
    }
}

TEST_F(FightMenuTest, ButtonsOpenTheirScreensAndSaveOpensTheSaveMode) {
    // Saving and loading share one screen and differ only in its mode. Opening it for loading
    // right after saving shows that the mode is set at each opening and does not stick.
    Press(SettingsBtnType::Save);
    ASSERT_NE(Top<UIHistory>(), nullptr);
    EXPECT_EQ(Top<UIHistory>()->Mode(), HistoryMode::HM_Save);
    Game::UI()->Pop<UIHistory>();
    Engine::RunFrames(2);
    Press(SettingsBtnType::Load);
    ASSERT_NE(Top<UIHistory>(), nullptr);
    EXPECT_EQ(Top<UIHistory>()->Mode(), HistoryMode::HM_Load);
    Game::UI()->Pop<UIHistory>();
    Engine::RunFrames(2);
    Press(SettingsBtnType::GameSettings);
    EXPECT_NE(Top<UISetting>(), nullptr);
    Game::UI()->Pop<UISetting>();
    Engine::RunFrames(2);
    Press(SettingsBtnType::GameExplain);
    EXPECT_NE(Top<UIExplain>(), nullptr);
}

TEST_F(FightMenuTest, EndRoundEndsOurTurnOnceForADoublePress) {
    UIFightSetting* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The button is held directly so it can be pressed repeatedly; going through OpenMenu would
    // toggle the menu between presses.
    engine::ui::Button* end = menu->mBtns[static_cast<int>(SettingsBtnType::EndRound)]->button.get();
    end->onClick.Invoke();
    end->onClick.Invoke();
    Engine::RunFrames(3);
    // The first two presses fall in the same frame and this one comes three frames later. The
    // round must go from 3 to 4 just once, so neither kind of repeat may end another turn.
    end->onClick.Invoke();
    Engine::RunFrames(3);
    EXPECT_EQ(eng().NowRounds, 4);
}

TEST_F(FightMenuTest, ReturnToTitleAsksFirstAndCancelOnlyCloses) {
    Press(SettingsBtnType::ExitGame);
    UIMsgBox* box = Top<UIMsgBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box->mBox->mContent.get()), "是否返回起始页面？");
    EXPECT_EQ(Text(box->mBox->mTitle.get()), "温馨提示");
    box->mBox->mBtnNo->onClick.Invoke();
    Engine::RunFrames(3);
    EXPECT_NE(Top<UIMsgBox>(), box);
    // The title panel is still there because this battle was laid over the running title, so
    // closing the box uncovers it.
    EXPECT_NE(Top<UIStart>(), nullptr);
    EXPECT_EQ(eng().NowRounds, 3) << "the battle goes on";

    Press(SettingsBtnType::ExitGame);
    ASSERT_NE(Top<UIMsgBox>(), nullptr);
    // Drops the earlier lines, so that the wait below cannot be met by a scene message from the
    // launch.
    log_.Clear();
    Game::Scene()->_Style = "Fight";  // as in a battle: the title is another scene
    Top<UIMsgBox>()->mBox->mBtnYes->onClick.Invoke();
    EXPECT_TRUE(Engine::RunUntil([&] { return log_.Contains("场景Start切换完成!"); }, 1200));
    // Checked before TearDown, which empties the list itself: here it must be the return to the
    // title that removed the units.
    EXPECT_TRUE(eng().OurActors.empty());
}

// The menu drawn headless from its layout: eight captions in the right-hand column. With TAVREL_SHOTS
// set to a folder the frame is also written there as fight_menu.png for a look.
TEST(FightMenuShotTest, MenuDrawsItsEightButtonsInTheRightColumn) {
    Engine::Reset();
    auto backend = testsupport::HeadlessBackend(960, 540);
    ASSERT_TRUE(backend);
    // Both registrations come before the build: the layout creates the menu component by itself,
    // as the lookup after it shows, and so its type must be known by then.
    UiContent::Register();
    FightSettingScreen::Register();
    engine::GameObject* root = engine::GameObject::Create("UIRoot");
    root->AddComponent<engine::ui::Canvas>();
    engine::ui::RectTransform::Of(root);
    engine::GameObject* obj = engine::ui::LayoutFile::Build(
        TAVREL_SOURCE_DIR "/assets/ui/UI_FightSetting.xml", root->transform(), "ui/UI_FightSetting.xml");
    ASSERT_NE(obj, nullptr);
    UIFightSetting* menu = obj->GetComponent<UIFightSetting>();
    ASSERT_NE(menu, nullptr);
    // No panel system runs in this test, so the menu is entered by hand; the 30 frames let it
    // become visible before it is drawn.
    menu->Enter();
    Engine::RunFrames(30);

    // The background is far darker than the limits used for counting below, so empty areas add
    // nothing to either count.
    backend->Clear({24, 28, 36, 255});
    engine::ui::DrawAll(*backend);
    backend->Present();
    const engine::RgbImage frame = backend->ReadPixelsRGB();
    int left = 0;
    int right = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const engine::Color32 c = testsupport::PixelAt(frame, x, y);
            // Counts bright pixels on both sides of the three-quarter line. In a frame 960 wide
            // that is column 720, so columns from 721 on count as right. More than 400 there means
            // that captions were drawn, and a single one to the left fails the test.
            if (c.r > 200 && c.g > 190 && c.b > 150)
                ++(x > frame.width * 3 / 4 ? right : left);
        }
    EXPECT_GT(right, 400) << "the captions";
    EXPECT_EQ(left, 0);
    // The target folder must exist already, since copy_file throws otherwise; a picture from an
    // earlier run is replaced.
    if (const char* shots = std::getenv("TAVREL_SHOTS")) {
        TempDir dir("fight-menu-shot");
        ASSERT_TRUE(backend->SaveScreenshot(dir.File("fight_menu.png")));
        fs::copy_file(dir.File("fight_menu.png"), fs::path(shots) / "fight_menu.png",
                      fs::copy_options::overwrite_existing);
    }
    Engine::Reset();
}

// A battlefield layout without its enemy row: one line, the row skipped, our row still filled.
TEST(FightMenuLayoutTest, MissingTroopRowIsLoggedOnceAndSkipped) {
    Engine::Reset();
    engine::LogCapture log;
    FightSettingScreen::Register();
    std::string xml = engine::ReadTextFile(TAVREL_SOURCE_DIR "/assets/ui/UI_FightExplain.xml").value_or("");
    const std::size_t from = xml.find("<Object name=\"Enemy\">");
    // Finds the closing tag of the enemy row by what follows it: two more closing tags and then
    // the Scheme object. The erase takes that first tag along and leaves the other two, so the XML
    // stays balanced. The search depends on the exact indentation of the layout file, and the
    // asserts stop the test if that changes.
    const std::size_t to = xml.find("</Object>\n    </Object>\n  </Object>\n  <Object name=\"Scheme\"");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    xml.erase(from, to + std::string("</Object>").size() - from);
    engine::GameObject* root = engine::GameObject::Create("UIRoot");
    root->AddComponent<engine::ui::Canvas>();
    engine::GameObject* obj =
        engine::ui::LayoutFile::BuildText(xml, root->transform(), "UI_FightExplain.xml");
    ASSERT_NE(obj, nullptr);
    UIFightExplain* page = obj->GetComponent<UIFightExplain>();
    ASSERT_NE(page, nullptr);
    // Filled twice because a second call for the missing row must not log again. The last argument
    // picks the row, true for ours at index 0 and false for the enemy's at index 1, which was cut
    // out.
    for (int i = 0; i < 2; ++i) {
        page->SetTroop(5, 1, true);
        page->SetTroop(4, 2, false);
    }
    EXPECT_EQ(log.Count("UIFightExplain.SetTroop: no troop row 1"), 1);
    ASSERT_NE(page->troopPlane->GetItem(0, false), nullptr);
    EXPECT_EQ(page->troopPlane->GetItem(0, false)->mText_Live->text, "5");
    EXPECT_EQ(page->troopPlane->GetItem(1, false), nullptr);
    Engine::Reset();
}

}  // namespace
