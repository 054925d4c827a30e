// The panel stack over panels built from the layout files, and the shared panels: message box,
// toasts, description, loading bar and fade overlay.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutFile.h"
#include "framework/Game.h"
#include "framework/RunReset.h"
#include "framework/UIConst.h"
#include "framework/UISystem.h"
#include "ui/UIMsgBox.h"
#include "ui/UIMsgDesc.h"
#include "ui/UIMsgTips.h"
#include "ui/UISceneChange.h"
#include "ui/UiContent.h"

using namespace engine;

namespace {

// A plain panel under the title menu's key (sort 10 in these stores), so the stack rules are seen
// without the menu's own steps.
class TestPanel : public UIPanel {};

const std::string kAssets = TAVREL_SOURCE_DIR "/assets";

// Each test calls Build with its own store entries, then drives the stack through Push, Pop and
// Click. Build is not part of SetUp because the sorts and groups differ from test to test.
class PanelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        Paths::SetContentRoot(kAssets);
        UiContent::Register();
        // Ties the test panel's type to the UI_START key, so that Push<TestPanel>() leads to the
        // UI_Start entry of the store.
        UIFlagAttribute::Declare(UIConst::UI_START, typeid(TestPanel));
    }
    void TearDown() override { Reset(); }
    // Runs before and after each test, because the catalog, the game instance, input and screen
    // are global and would carry over into the next one.
    static void Reset() {
        RunReset::ResetForNewRun();
        Catalog::Reset();
        Game::Instance.reset();
        Input::Reset();
        Screen::Reset();
    }
    // The UI system over store entries (key, group, sort); UI_Start is a code template of the test
    // panel, the others
    // their layout files.
    void Build(std::vector<std::tuple<std::string, std::string, int>> entries) {
        for (auto& [key, group, sort] : entries) {
            CatalogEntry e;
            e.key = e.reference = key;
            e.group = group;
            e.sort = sort;
            // Only UI_Start is made in code, so it opens without a layout file even when the
            // content root points elsewhere.
            if (key == "UI_Start") {
                e.target = key;
                Templates::Register(key, [](Transform* parent) {
                    GameObject* go = GameObject::Create("UI_Start", parent);
                    go->AddComponent<TestPanel>();
                    return go;
                });
            } else {
                e.kind = CatalogEntry::Kind::Layout;
                // The path is relative to the content root, so a test that changes the root after
                // Build gets that root's layout.
                e.target = "ui/" + key + ".xml";
            }
            // The entries have to be in the catalog before LoadCatalog reads the store further
            // down.
            Catalog::Add("UIStoreSO", e);
        }
        GameObject* root = GameObject::Create("UI");
        root->AddComponent<ui::EventSystem>();
        ui = root->AddComponent<UISystem>();
        GameObject* canvas = GameObject::Create("Canvas", root->transform());
        ui->_Canvas = canvas->AddComponent<ui::Canvas>();
        canvas->AddComponent<ui::GraphicRaycaster>();
        ui->SetRoot(canvas->transform());
        // The loading panel is built directly and handed to the system, so it is there even for a
        // test whose entries do not list UI_Loading.
        GameObject* loading =
            ui::LayoutFile::Build(kAssets + "/ui/UI_Loading.xml", canvas->transform(), "ui/UI_Loading.xml");
        ui->_Loding = loading->GetComponent<UILoading>();
        auto store = std::make_shared<UIStoreSO>();
        store->LoadCatalog("UIStoreSO");
        ui->SetStore(store);
        ui->Run();
        // The Game is created last and gets only the UI system; its other four systems are null,
        // so these tests must not reach code that needs them.
        Game::Instance = std::make_shared<Game>();
        Game::Instance->SetSystems(nullptr, ui, nullptr, nullptr, nullptr);
    }
    // Push is asynchronous, so the engine is stepped until the task completes or the limit of 20
    // is reached. On a timeout the failure is recorded and null returned, and Result() is not
    // read.
    template <class T>
    T* Push() {
        Task<T*> t = ui->Push<T>();
        Engine::RunUntil([&] { return t.IsCompleted(); }, 20);
        EXPECT_TRUE(t.IsCompleted());
        return t.IsCompleted() ? t.Result() : nullptr;
    }
    // Clicks the button now (pointer events as a player's click would give them).
    static void Click(ui::Button* button) {
        // A fatal failure leaves only this helper, not the test that called it, so the calling
        // test goes on after a null button.
        ASSERT_NE(button, nullptr);
        ui::PointerEventData data;
        button->OnPointerClick(data);
    }
    UISystem* ui = nullptr;
};

// Which of the three panels are open: alpha and ray blocking, as the lifecycle sets them.
std::string State(const UIPanel* p) {
    if (!p)
        return "none";
    // Alpha is looked at first, so an invisible panel counts as exited whatever isRuning says. A
    // paused panel is still drawn but not running.
    if (p->Alpha() == 0)
        return "exited";
    return p->isRuning ? "entered" : "paused";
}

TEST_F(PanelsTest, StackOrdersBySortAndResumesInsteadOfPushing) {
    // The middle sort is pushed last, so one push has to close a panel above it and pause one
    // below it at the same time.
    Build({{"UI_Start", "Start", 10}, {"UI_MsgBox", "Start", 20}, {"UI_Loading", "", 30}});
    TestPanel* start = Push<TestPanel>();
    UILoading* tips = Push<UILoading>();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(State(start), "paused");
    // Sort 20 over 10 and 30: the 30 closes, the 10 pauses, the 20 enters.
    UIMsgBox* box = Push<UIMsgBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(fmt::format("{} {} {}", State(start), State(box), State(tips)), "paused entered exited");
    // Start and the box remain; the closed panel has left the stack.
    EXPECT_EQ(ui->Stack().size(), 2u);
    EXPECT_EQ(box->mCanvas->sortingOrder, 20);
    // The 10 again: the 20 above it closes and the 10 resumes; nothing is pushed.
    EXPECT_EQ(Push<TestPanel>(), start);
    EXPECT_EQ(fmt::format("{} {}", State(start), State(box)), "entered exited");
    EXPECT_EQ(ui->Stack().size(), 1u);
    // With a single panel left Pop returns null and closes nothing.
    EXPECT_EQ(ui->Pop(), nullptr);  // never the last
    EXPECT_EQ(State(start), "entered");
    Push<UIMsgBox>();
    // Pop returns the panel that is on top afterwards, not the one it closed.
    EXPECT_EQ(ui->Pop(), start);
    EXPECT_EQ(fmt::format("{} {}", State(start), State(box)), "entered exited");
    // Pushed again and again: the loaded list holds each panel once.
    for (int i = 0; i < 3; ++i) {
        Push<UIMsgBox>();
        ui->Pop();
    }
    // The result is read without stepping the engine: a panel that is already loaded gives a
    // completed task at once.
    Task<UIMsgBox*> got = ui->Get<UIMsgBox>();
    EXPECT_EQ(got.Result(), box);
}

TEST_F(PanelsTest, EqualSortsStayOpenAndAReleasedPanelLoadsFresh) {
    Build({{"UI_Start", "Start", 20}, {"UI_MsgBox", "Hall", 20}});
    TestPanel* start = Push<TestPanel>();
    // A Ref rather than a raw pointer, because it turns null when the panel is destroyed, and that
    // is what is checked below.
    Ref<UIMsgBox> first = Push<UIMsgBox>();
    EXPECT_EQ(State(start), "paused");  // equal sort: below, still shown
    EXPECT_EQ(ui->Stack().size(), 2u);
    ui->Clear();
    Task<void> hall = ui->Auto("Hall");
    Engine::RunUntil([&] { return hall.IsCompleted(); }, 20);
    ui->Unload(false);
    // One frame passes before the check, so that the release can take effect.
    Engine::Step();
    EXPECT_FALSE(first);  // released with its group
    UIMsgBox* fresh = Push<UIMsgBox>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(State(fresh), "entered");
}

TEST_F(PanelsTest, MessageBoxClosesThenRunsThisShowingsActionOnce) {
    Build({{"UI_Start", "Start", 10}, {"UI_MsgBox", "Start", 60}});
    TestPanel* start = Push<TestPanel>();
    UIMsgBox* box = Push<UIMsgBox>();
    ASSERT_TRUE(box && box->mBox);
    std::string ran;
    box->SetBox("确定吗？", "温馨提示");
    EXPECT_EQ(box->mBox->mTitle->text, "温馨提示");
    // The action records the box's state at the moment it runs, so the string shows the order of
    // closing and acting, not just that both happened.
    box->SetEvent([&] { ran += fmt::format("yes:{} ", State(box)); }, nullptr);
    Click(box->mBox->mBtnYes.get());
    EXPECT_EQ(ran, "yes:exited ");  // closed before the action runs
    EXPECT_EQ(State(start), "entered");

    Push<UIMsgBox>();
    // SetEvent replaces both actions, null included. Clicking yes now must leave ran unchanged; if
    // a null kept the old action, "yes:exited " would be added a second time.
    box->SetEvent(nullptr, [&] { ran += "no "; });
    Click(box->mBox->mBtnYes.get());  // the first showing's yes is gone
    EXPECT_EQ(ran, "yes:exited ");
    Push<UIMsgBox>();
    box->SetEvent([&] { ran += "yes2 "; }, nullptr);
    // The same check for the other button: the "no " action of the second showing must not run in
    // the third.
    Click(box->mBox->mBtnNo.get());
    EXPECT_EQ(ran, "yes:exited ");
    EXPECT_EQ(State(box), "exited");

    // No title and an empty title differ: nullopt hides the title object, while "" leaves it
    // active with no text.
    box->SetBox("内容", std::nullopt);
    EXPECT_FALSE(box->mBox->mTitle->gameObject()->activeSelf());
    box->SetBox("内容", "");
    EXPECT_TRUE(box->mBox->mTitle->gameObject()->activeSelf());
}

TEST_F(PanelsTest, ABrokenLayoutReportsEachFaultAndThePanelStillOpens) {
    Build({{"UI_Start", "Start", 10}, {"UI_MsgBox", "Start", 60}});
    // Switched after Build and before the box is pushed, so UI_MsgBox.xml is read from the
    // fixtures. The loading panel was already built from the real assets.
    Paths::SetContentRoot(TAVREL_FIXTURES_DIR);
    // Capturing starts after Build, so the lines counted below come from the pushes alone.
    LogCapture log;
    Push<TestPanel>();
    UIMsgBox* box = Push<UIMsgBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(State(box), "entered");  // the missing group, canvas and raycaster were added
    for (const char* line :
         {"ui/UI_MsgBox.xml: UI_MsgBox: unknown component Sparkles",
          "ui/UI_MsgBox.xml: UI_MsgBox/Box/Title/Text: bad value \"big\" for fontSize (skipped)",
          "ui/UI_MsgBox.xml: no child BtnNo for mBtnNo"})
        EXPECT_EQ(log.Count(line), 1) << line;
    EXPECT_EQ(box->mBox->mBtnNo.get(), nullptr);
    int yes = 0;
    // Both actions raise the same counter, so a count of 1 after the click shows that yes ran once
    // and the action without a button did not run.
    box->SetEvent([&] { ++yes; }, [&] { ++yes; });  // the missing button is skipped
    Click(box->mBox->mBtnYes.get());
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(State(box), "exited");
}

TEST_F(PanelsTest, ToastsQueueForThreeSecondsOfGameTimeEach) {
    Build({{"UI_Start", "Start", 10}, {"UI_MsgTips", "Start", 90}});
    // Preheating loads the group without opening its panels, which gives UIMsgTips an instance
    // whose bar is still hidden.
    Task<void> preheat = ui->Auto("Start");
    Engine::RunUntil([&] { return preheat.IsCompleted(); }, 20);
    UIMsgTips* tips = UIMsgTips::Instance();
    ASSERT_NE(tips, nullptr);
    EXPECT_FALSE(tips->mBar->gameObject()->activeSelf());
    tips->AddMsg(std::nullopt);
    tips->AddMsg("");
    EXPECT_FALSE(tips->isRuning);  // none and empty are skipped
    for (const char* m : {"一", "二", "三"})
        tips->AddMsg(m);
    EXPECT_TRUE(tips->isRuning);
    // An open toast lets clicks through to the panels under it.
    EXPECT_FALSE(tips->BlocksRaycasts());
    struct Shown {
        std::string text;
        int frames = 0;
    };
    // One entry for each toast seen. The frame count grows while the bar is up and turns negative
    // once it goes down, which marks the entry as ended. After 180 frames the first toast reads
    // 180, then -180 in the gap, and the next frame with the bar up starts a new entry even if the
    // text were the same.
    std::vector<Shown> shown;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Engine::Step();
            const bool up = tips->mBar->gameObject()->activeSelf();
            if (up && (shown.empty() || shown.back().text != tips->mText->text || shown.back().frames < 0))
                shown.push_back({tips->mText->text, 0});
            if (up)
                ++shown.back().frames;
            else if (!shown.empty())
                shown.back().frames = -std::abs(shown.back().frames);
        }
    };
    // Three toasts of 180 frames take 540, so 600 frames leave some room for the gaps between
    // them.
    run(600);
    ASSERT_EQ(shown.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown[i].text, std::vector<std::string>({"一", "二", "三"})[i]);
        EXPECT_NEAR(std::abs(shown[i].frames), 180, 1);  // 3 s at 60 frames a second
    }
    shown.clear();
    // Toast time is scaled: at scale 2 the 3 seconds pass in 1.5 real ones, which is 90 frames.
    Time::setTimeScale(2);
    tips->AddMsg("快");
    run(200);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(std::abs(shown[0].frames), 90, 1);  // 1.5 s of real time
}

TEST_F(PanelsTest, DescriptionStaysInsideItsArea) {
    Build({{"UI_Start", "Start", 10}});
    GameObject* area = GameObject::Create("Area", ui->_Canvas->transform());
    ui::RectTransform::Of(area)->sizeDelta = {800, 600};
    GameObject* desc = GameObject::Create("Desc", area->transform());
    ui::RectTransform::Of(desc)->sizeDelta = {200, 100};
    GameObject* text = GameObject::Create("Text", desc->transform());
    text->AddComponent<ui::Text>();
    auto* d = area->AddComponent<UIMsgDesc>();
    // The tree is made by hand, so it is bound explicitly, once the child and its text exist.
    ui::LayoutFile::Bind(area, "desc");
    struct Case {
        Vector3 local;
        Vector2 at;
    };
    // The description hangs to the lower right of the point: its centre is moved by half its size,
    // (100, -50), and then held within the area's half size, 400 by 300. For 390 the sum 490 is
    // cut to 400. For (-500, -290) the sums are -400, just at the limit, and -340, which is cut to
    // -300.
    const Case cases[] = {
        {{0, 0, 0}, {100, -50}},
        {{390, 0, 0}, {400, -50}},        // the right edge: centre at half the width
        {{-500, -290, 0}, {-400, -300}},  // the lower left corner
    };
    for (const Case& c : cases) {
        d->SetPos(c.local);
        EXPECT_EQ(d->mDescTran->anchoredPosition, c.at);
    }
    // Screen points to the canvas's local ones (its centre is 0, 0).
    EXPECT_EQ(ui->ScreenToUIPoint({640, 360, 0}), (Vector2{0, 0}));
    // On the 1280 by 720 screen the top right corner is half the size away from the centre.
    EXPECT_EQ(ui->ScreenToUIPoint({1280, 720, 0}), (Vector2{640, 360}));
    d->SetMsg("", {640, 360, 0});
    EXPECT_FALSE(area->activeSelf());
    // 100 right of the screen's centre is local (100, 0), and the half-size shift makes it (200,
    // -50).
    d->SetMsg("说明", {640 + 100, 360, 0});
    EXPECT_TRUE(area->activeSelf());
    EXPECT_EQ(d->mDescTran->anchoredPosition, (Vector2{200, -50}));
}

TEST_F(PanelsTest, LoadingBarTextsAndResets) {
    Build({{"UI_Start", "Start", 10}, {"UI_Loading", "", 100}});
    UILoading* loading = ui->Loading();
    ProgressBar* bar = loading->Bar();
    ASSERT_TRUE(bar->mSlider && bar->mPercent && bar->mTips && bar->mEffect);
    // Percentages are cut to two decimals, not rounded: 0.45678 gives 45.67% where rounding would
    // give 45.68%. Trailing zeros are dropped, so a half is 50%.
    const std::pair<float, const char*> percents[] = {
        {1, "100%"}, {0.5f, "50%"}, {0.123456f, "12.34%"}, {0.45678f, "45.67%"}, {0, "0%"}};
    for (auto [p, text] : percents)
        EXPECT_EQ(bar->PercentText(p), text) << p;
    // Proportion and Num cut to whole numbers too: 0.379 of 100 is 37.9 and prints as 37.
    bar->Deploy(37.9f, 100, 0.1f);
    bar->SetStyle(TStyle::Proportion, 2);
    EXPECT_EQ(bar->PercentText(0.379f), "37/100");
    bar->SetStyle(TStyle::Num, 2);
    EXPECT_EQ(bar->PercentText(0.379f), "37");
    // Back to percent, because the label checks below expect "0%" and "100%".
    bar->SetStyle(TStyle::Percent, 2);

    Push<UILoading>();
    loading->SetContent("提示");
    EXPECT_EQ(loading->Bar()->mTips->text, "提示");
    Task<void> run = loading->RunProgress(0, 100, 100, 0.25f);
    EXPECT_TRUE(loading->Bar()->mEffect->activeSelf());
    loading->SetProgress(60);
    Engine::RunFrames(30);
    EXPECT_GT(loading->Bar()->mSlider->value(), 0);
    // Leaving in the middle of a run has to clear the slider, the effect and the label, or the
    // next showing would start with old progress.
    ui->Pop<UILoading>();  // exits mid-run
    EXPECT_EQ(loading->Bar()->mSlider->value(), 0);
    EXPECT_FALSE(loading->Bar()->mEffect->activeSelf());
    EXPECT_EQ(loading->Bar()->mPercent->text, "0%");

    Push<UILoading>();
    Task<void> full = loading->RunProgress(0, 100, 100, 10);
    loading->SetProgress(100);
    int frames = 0;
    // The limit of 100 frames keeps a bar that never fills from hanging the test.
    while (loading->Bar()->Value() < 100 && frames < 100) {
        Engine::Step();
        ++frames;
    }
    // The frame that reached it ends; one more frame passes, then the task completes.
    Engine::Step();
    EXPECT_FALSE(full.IsCompleted());
    Engine::Step();
    EXPECT_TRUE(full.IsCompleted());
    // Completion takes the value back to 0 but leaves the label at "100%", so the two are checked
    // apart.
    EXPECT_EQ(loading->Bar()->Value(), 0);
    EXPECT_EQ(loading->Bar()->mPercent->text, "100%");
}

TEST_F(PanelsTest, FadeWaitsOnRealTimeDividedByTheTimeScale) {
    GameObject* overlay = ui::LayoutFile::Build(kAssets + "/ui/UISceneChange.xml", nullptr, "fade");
    ASSERT_NE(overlay, nullptr);
    auto* fade = overlay->GetComponent<UISceneChange>();
    ASSERT_EQ(UISceneChange::Instance(), fade);
    EXPECT_FALSE(overlay->activeSelf());
    struct Case {
        UISceneChange::Type type;
        float scale;
        double seconds;
    };
    // The seconds are the fade's length divided by the scale: 1.1 / 2 = 0.55 and 2.1 / 1.5 = 1.4.
    for (const Case& c : {Case{UISceneChange::Type::BlendToBlack, 2, 0.55},
                          Case{UISceneChange::Type::BlendBlackToLight, 1.5f, 1.4}}) {
        Time::setTimeScale(c.scale);
        Task<void> t = fade->ShowAsync(c.type);
        EXPECT_TRUE(overlay->activeSelf());
        const double start = Time::realtimeSinceStartup();
        Engine::RunUntil([&] { return t.IsCompleted(); }, 600, 0.01);
        // The engine advances in steps of 0.01 s, so the task may be seen complete up to one step
        // late; the tolerance is just above that.
        EXPECT_NEAR(Time::realtimeSinceStartup() - start, c.seconds, 0.011);
        fade->Hide();
        EXPECT_FALSE(overlay->activeSelf());
    }
    Time::setTimeScale(1);
    Task<void> black = fade->ShowAsync(UISceneChange::Type::BlendToBlack);
    // Here the end state matters, not the time: the overlay has to finish nearly opaque.
    Engine::RunUntil([&] { return black.IsCompleted(); }, 600);
    EXPECT_NEAR(overlay->GetComponent<ui::Image>()->color.a, 1, 0.05);
}

}  // namespace
