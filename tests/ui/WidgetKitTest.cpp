// The panel widget kit: row lists, enum toggle groups, the hover buttons and the null-safe setters.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "ui/UIGroup.h"
#include "ui/UIHoverButtons.h"
#include "ui/UIItems.h"
#include "ui/UIUtils.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The smallest possible row, so the tests below see only what the list itself does.
struct Row : UIItem {
    void InitSelf() override {}
};
class RowList : public UIItems<Row> {};

enum class Tab { A, B, C };
// The enumerator names match the names of the toggle objects the test creates as children.
class Tabs : public UIToggleGroup_E<Tab> {
  public:
    // Selections in the order they were reported, including the one made when the group becomes
    // active.
    std::vector<Tab> reported;
    void OnSelect(Tab t) override { reported.push_back(t); }
};

struct WidgetKitTest : ::testing::Test {
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(WidgetKitTest, RowsAreMadeOnDemandFromTheTemplateAndOnlyHidden) {
    GameObject* list = GameObject::Create("List");
    // The child named "Item" serves as the template. It exists before the list component is added,
    // yet no row is made until one is asked for.
    GameObject::Create("Item", list->transform());
    auto* rows = list->AddComponent<RowList>();
    EXPECT_EQ(rows->GetItem(0, false), nullptr);
    // Grows the list to three rows and shows them.
    rows->CheckItem(3);
    ASSERT_EQ(rows->mItems.size(), 3u);
    EXPECT_EQ(rows->mItems[0]->mSelf.get(), rows->mItemObj.get());  // the template is row 0
    EXPECT_TRUE(rows->mItems[2]->mSelf->activeSelf());
    EXPECT_EQ(rows->GetItem(5, false), nullptr);
    // Asking for index 5 with creation allowed also fills the gap: with three rows present, 3, 4
    // and 5 are made, which gives six, and each mIndex equals its position.
    Row* five = rows->GetItem(5, true);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(rows->mItems.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rows->mItems[i]->mIndex, i);
    EXPECT_FALSE(five->mSelf->activeSelf());  // new rows start hidden
    // A negative index is refused even when creation is allowed.
    EXPECT_EQ(rows->GetItem(-1, true), nullptr);
    // Asking for zero rows hides those already made; they stay in mItems for reuse.
    rows->CheckItem(0);
    for (auto& r : rows->mItems)
        EXPECT_FALSE(r->mSelf->activeSelf());
}

// The whole tree is built before the list component is added, because the parts are expected to be
// found as soon as AddComponent returns.
TEST_F(WidgetKitTest, AScrollListFindsItsPartsByName) {
    GameObject* root = GameObject::Create("List");
    GameObject* view = GameObject::Create("Scroll View", root->transform());
    view->AddComponent<ScrollRect>();
    GameObject* viewport = GameObject::Create("Viewport", view->transform());
    viewport->AddComponent<Mask>();
    GameObject* content = GameObject::Create("Content", viewport->transform());
    GameObject::Create("Item", content->transform());
    GameObject::Create("Scrollbar Vertical", view->transform())->AddComponent<Scrollbar>();
    auto* list = root->AddComponent<UIScrollView<Row>>();
    EXPECT_TRUE(list->mRect && list->mMask && list->mBar_V);
    // No horizontal bar was created. A part that is absent leaves its field empty and does not
    // stop the others from being found.
    EXPECT_FALSE(list->mBar_H);
    EXPECT_EQ(list->ContentTran()->gameObject(), content);
    // New rows go under the content object inside the viewport, not under the object that carries
    // the list.
    EXPECT_EQ(list->GetItem(1, true)->mSelf->transform()->parent(), content->transform());
}

// Runs the same steps with isKeep off and on; the two differ only in what happens when the group
// is activated again.
TEST_F(WidgetKitTest, EnumTogglesReportNewSelectionsAndKeepOnlyWhenAsked) {
    for (bool keep : {false, true}) {
        GameObject* go = GameObject::Create("Tabs");
        // Kept inactive while the toggles, the group and isKeep are set up, so that the first
        // activation already sees all of them.
        go->SetActive(false);
        for (const char* n : {"A", "B", "C"})
            GameObject::Create(n, go->transform())->AddComponent<Toggle>();
        auto* tabs = go->AddComponent<Tabs>();
        tabs->isKeep = keep;
        go->SetActive(true);  // member 0 switches on and is reported
        ASSERT_EQ(tabs->mMembers.size(), 3u);
        // Switching member 2 on switches member 0 off, so the group holds one selection at a time.
        tabs->GetMember(2)->mSelf->setIsOn(true);
        EXPECT_FALSE(tabs->GetMember(0)->mSelf->isOn());
        tabs->GetMember(2)->mSelf->setIsOn(false);  // stays the selection, nothing reported
        EXPECT_EQ(tabs->mSelect, tabs->GetMember(2));
        go->SetActive(false);
        // Cleared while the group is inactive, so only reports caused by the next activation are
        // counted.
        tabs->reported.clear();
        go->SetActive(true);
        if (keep) {
            // The toggle was switched off by hand above, yet it comes back on: the group restores
            // it from the remembered selection, and does so silently because the selection did not
            // change.
            EXPECT_TRUE(tabs->GetMember(2)->mSelf->isOn());
            EXPECT_TRUE(tabs->reported.empty());
        } else {
            // Without isKeep the group starts over: member 0 is selected and reported again, just
            // as on the first activation.
            EXPECT_TRUE(tabs->GetMember(0)->mSelf->isOn());
            EXPECT_EQ(tabs->reported, std::vector<Tab>{Tab::A});
        }
    }
}

// One highlight object is shared by the menu. Entering a button moves it under that button and
// shows it; leaving hands it back to its former parent.
TEST_F(WidgetKitTest, ALockedHoverButtonShowsItsLockAndNeverHighlights) {
    GameObject* menu = GameObject::Create("Menu");
    GameObject* highlight = GameObject::Create("Selected", menu->transform());
    highlight->SetActive(false);
    GameObject* b = GameObject::Create("Save", menu->transform());
    b->AddComponent<Button>();
    // The lock mark starts hidden, so the check after SetLockState proves that locking is what
    // shows it.
    GameObject::Create("Lock", b->transform())->SetActive(false);
    auto* fs = b->AddComponent<UI_FS_Button>();
    // Starts at a value other than the one passed to Init, so the comparison after the click can
    // only hold if the callback ran.
    SettingsBtnType clicked = SettingsBtnType::Battlefield;
    fs->Init(highlight, SettingsBtnType::Save, [&](SettingsBtnType t) { clicked = t; });
    PointerEventData data;
    fs->OnPointerEnter(data);
    EXPECT_TRUE(highlight->activeSelf());
    EXPECT_EQ(highlight->transform()->parent(), b->transform());
    fs->OnPointerExit(data);
    EXPECT_EQ(highlight->transform()->parent(), menu->transform());
    fs->button->OnPointerClick(data);
    EXPECT_EQ(clicked, SettingsBtnType::Save);
    fs->SetLockState(true);
    EXPECT_TRUE(fs->ObjLock->activeSelf());
    // The same event that showed the highlight earlier must leave it hidden now that the button is
    // locked.
    fs->OnPointerEnter(data);
    EXPECT_FALSE(highlight->activeSelf());
}

TEST_F(WidgetKitTest, EverySetterRefusesAMissingTarget) {
    // Each entry calls one setter with a null target and must get false back. The casts choose
    // between the Text and InputField overloads, which a bare nullptr would leave ambiguous.
    const std::vector<std::function<bool()>> setters = {
        [] { return UIUtils::SetText(static_cast<Text*>(nullptr), "x"); },
        [] { return UIUtils::SetText(static_cast<Text*>(nullptr), "{0}", {"x"}); },
        [] { return UIUtils::SetText(static_cast<InputField*>(nullptr), "x"); },
        [] { return UIUtils::SetImage(nullptr, "s"); },
        [] { return UIUtils::SetImageRaw(nullptr, nullptr); },
        [] { return UIUtils::SetImageColor(nullptr, {}); },
        [] { return UIUtils::SetImageFillAmount(nullptr, 0.5f); },
        [] { return UIUtils::SetImageFillType(nullptr, ImageType::Filled); },
        [] { return UIUtils::SetImageFillOrigin(nullptr, 1); },
        [] { return UIUtils::SetImageFillMethod(nullptr, FillMethod::Vertical); },
        [] { return UIUtils::SetInteractable(nullptr, false); },
        [] { return UIUtils::SetAlpha(nullptr, 0); },
        [] { return UIUtils::SetRaycasts(nullptr, false); },
    };
    // The index is printed on failure, since the lambdas have no names to tell them apart.
    for (std::size_t i = 0; i < setters.size(); ++i)
        EXPECT_FALSE(setters[i]()) << i;
    auto* text = GameObject::Create("T")->AddComponent<Text>();
    // Placeholders are filled by number, not by order of appearance: {1} takes the second argument
    // and {0} the first. {2} has no argument, so it stays in the text as written.
    EXPECT_TRUE(UIUtils::SetText(text, "{1}攻击{0}，{2}", {"曹操", "关羽"}));
    EXPECT_EQ(text->text, "关羽攻击曹操，{2}");
    auto* image = GameObject::Create("I")->AddComponent<Image>();
    // The image's type was not set beforehand; setting the amount also turns the image into a
    // filled one.
    EXPECT_TRUE(UIUtils::SetImageFillAmount(image, 0.3f));
    EXPECT_EQ(image->type, ImageType::Filled);
}

}  // namespace
