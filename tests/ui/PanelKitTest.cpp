// The panels' shared lookups, setters and toasts: a missing part is one warning naming the panel and
// the path, an optional part is silent, and every toast leaves its log line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutFile.h"
#include "framework/RunReset.h"
#include "ui/PanelKit.h"
#include "ui/UIMsgTips.h"
#include "ui/UiContent.h"

namespace {

// Adds nothing to UIPanel; it marks UI_Kit as the panel from which a warning's path starts.
class KitPanel : public UIPanel {};

// The log member is constructed before SetUp runs, so it may already hold lines from building the
// tree; a test that counts lines clears it first.
class PanelKitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RunReset::ResetForNewRun();
        // Canvas/UI_Kit (a panel)/List/Row/{Name (a text), Icon (no text)}
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        panel = engine::GameObject::Create("UI_Kit", canvas->transform());
        panel->AddComponent<KitPanel>();
        engine::GameObject* list = engine::GameObject::Create("List", panel->transform());
        row = engine::GameObject::Create("Row", list->transform());
        name = engine::GameObject::Create("Name", row->transform())->AddComponent<engine::ui::Text>();
        engine::GameObject::Create("Icon", row->transform());
    }
    void TearDown() override { RunReset::ResetForNewRun(); }

    engine::GameObject* panel = nullptr;
    engine::GameObject* row = nullptr;
    engine::ui::Text* name = nullptr;
    engine::LogCapture log;
};

// Runs each case through Get and then Optional: both must agree on what is found, but only Get may
// warn.
TEST_F(PanelKitTest, LookupsFindTheirPartsAndNameThePanelAndPathOfAMissingOne) {
    struct Case {
        engine::GameObject* root;
        const char* path;
        bool found;
        const char* warning;  // "" for none
    };
    // A warning gives the path from the panel down to the lookup's root, then the path asked for.
    // From row a missing Title reads "UI_Kit/List/Row: no child Title", and the Canvas above the
    // panel is left out. Icon exists but has no Text, which is worded differently from a missing
    // child. A null root finds nothing and stays silent.
    const std::vector<Case> cases = {
        {row, "Name", true, ""},
        {panel, "List/Row/Name", true, ""},
        {row, "Title", false, "UI_Kit/List/Row: no child Title"},
        {panel, "List/Title", false, "UI_Kit: no child List/Title"},
        {row, "Icon", false, "UI_Kit/List/Row: no Text on Icon"},
        {nullptr, "Name", false, ""},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_EQ(PanelKit::Get<engine::ui::Text>(c.root, c.path) != nullptr, c.found) << c.path;
        if (*c.warning) {
            ASSERT_EQ(log.Lines().size(), 1u) << c.path;
            EXPECT_EQ(log.Lines()[0].type, engine::LogType::Warning);
            EXPECT_EQ(log.Lines()[0].text, c.warning);
        } else {
            EXPECT_TRUE(log.Lines().empty()) << c.path;
        }
        // Drops the warning Get may have left, so that any line seen next comes from Optional.
        log.Clear();
        EXPECT_EQ(PanelKit::Optional<engine::ui::Text>(c.root, c.path) != nullptr, c.found) << c.path;
        EXPECT_TRUE(log.Lines().empty()) << "optional " << c.path;
    }
    // An empty path means the root itself, for the required and the optional lookup alike.
    EXPECT_EQ(PanelKit::Object(row, ""), row);
    EXPECT_EQ(PanelKit::OptionalObject(row, ""), row);
    EXPECT_EQ(PanelKit::Object(row, "Name"), name->gameObject());
}

// With no UIPanel among the ancestors the path starts at the topmost object, here Loose.
TEST_F(PanelKitTest, AWarningWithoutAPanelNamesTheWholeTree) {
    engine::GameObject* top = engine::GameObject::Create("Loose");
    engine::GameObject* child = engine::GameObject::Create("Child", top->transform());
    EXPECT_EQ(PanelKit::Object(child, "Gone"), nullptr);
    EXPECT_TRUE(log.Contains("Loose/Child: no child Gone"));
}

// The null calls have nothing to check afterwards; the test passes if they return without a crash.
TEST_F(PanelKitTest, SettersSkipAMissingTarget) {
    PanelKit::SetText(name, "沈岚");
    PanelKit::SetText(nullptr, "沈岚");
    EXPECT_EQ(name->text, "沈岚");
    PanelKit::SetActive(name, false);
    EXPECT_FALSE(name->gameObject()->activeSelf());
    PanelKit::SetActive(row, false);
    EXPECT_FALSE(row->activeSelf());
    // The casts choose between the GameObject and the Component overload, which a bare nullptr
    // would leave ambiguous.
    PanelKit::SetActive(static_cast<engine::GameObject*>(nullptr), true);
    PanelKit::SetActive(static_cast<engine::Component*>(nullptr), true);
}

// The first toast is sent before any toast strip exists, so it can only be logged. The second is
// logged and also queued on the strip.
TEST_F(PanelKitTest, EveryToastIsLoggedWhetherOrNotTheToastStripIsOpen) {
    PanelKit::Toast("存档失败！");
    EXPECT_EQ(log.Count("Toast: 存档失败！"), 1);

    UiContent::Register();
    engine::GameObject* tipsRoot = engine::ui::LayoutFile::Build(
        TAVREL_SOURCE_DIR "/assets/ui/UI_MsgTips.xml", nullptr, "ui/UI_MsgTips.xml");
    ASSERT_NE(tipsRoot, nullptr);
    UIMsgTips* tips = UIMsgTips::Instance();
    ASSERT_NE(tips, nullptr);
    PanelKit::Toast("行动力不够!");
    EXPECT_EQ(log.Count("Toast: 行动力不够!"), 1);
    EXPECT_TRUE(tips->isRuning);
    // One entry, not two: the toast sent before the strip was built is not kept for it.
    EXPECT_EQ(tips->mQueue.size(), 1u);
}

}  // namespace
