// The kit's property sheet on the tool's layout: each row kind's edits and callbacks, vector fields
// read in the C locale's form, pages that hide each other, and Clear leaving no page a destroyed
// row; a row template without its parts on a small sheet of its own.
#include "ui/commonui/PropertiesWindow.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "KitBoard.h"

namespace {

using namespace CommonUI;

// Fills the property sheet with rows of each kind and plays the user's part by invoking the events
// of their fields, buttons and drop-downs. The sheet and its two pages are components of one
// object. A row added through a page is held by that page and by the sheet, so a removal or a
// Clear has to reach both lists. LogCapture, which comes from the base fixture, lets the tests
// count the messages for refused input and missing parts.
class PropertiesWindowTest : public testsupport::KitBoard {
  protected:
    void SetUp() override {
        KitBoard::SetUp();
        sheet = Get<PropertiesWindow>("Properties");
        ASSERT_NE(sheet, nullptr);
        node = sheet->GetComponent<UIKitNodePage>();
        ground = sheet->GetComponent<UIKitGroundPage>();
        ASSERT_TRUE(node && ground);
        sheet->Show();
    }
    // Reads the text on display, not the row's stored value. A missing field or text gives (none),
    // which cannot be mistaken for an empty field.
    static std::string FieldText(const engine::Ref<engine::ui::InputField>& field) {
        return field && field->textComponent ? field->textComponent->text : "(none)";
    }
    PropertiesWindow* sheet = nullptr;
    PropertiesWindowEx* node = nullptr;
    PropertiesWindowEx* ground = nullptr;
};

TEST_F(PropertiesWindowTest, AnInputRowShowsItsValueInItsOwnFieldAndReportsTheEndOfAnEdit) {
    std::vector<std::string> heard;
    PW_ItemInput* row = sheet->AddInput("名称", "营寨", [&](const std::string& v) { heard.push_back(v); });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->ItemType(), PW_ItemType::Input);
    EXPECT_EQ(row->txtName->text, "名称");
    EXPECT_EQ(FieldText(row->uiInputField), "营寨");
    EXPECT_EQ(FieldText(sheet->objInput->transform()
                            ->Find("Input")
                            ->gameObject()
                            ->GetComponent<engine::ui::InputField>()),
              "");  // the template's field is untouched
    // Stands for the user leaving the field: the row stores the text and then the callback hears
    // it.
    row->uiInputField->onEndEdit.Invoke("渡口");
    EXPECT_EQ(row->Value(), "渡口");
    EXPECT_EQ(heard, (std::vector<std::string>{"渡口"}));
    EXPECT_EQ(sheet->Items.size(), 1u);
}

// Whole means that the entire text must read as a number, not that it must be an integer: -2.5 is
// stored and 2.5x is not.
TEST_F(PropertiesWindowTest, VectorFieldsStoreOnlyWholeNumbersAndReportTheWholeVector) {
    std::vector<engine::Vector2> heard;
    PW_ItemInputVec2* row =
        sheet->AddInputVec2("位置", {3, 0.1f}, [&](engine::Vector2 v) { heard.push_back(v); });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(FieldText(row->uiInputX), "3");
    // The number is shown in its short form, 0.1, without trailing digits.
    EXPECT_EQ(FieldText(row->uiInputY), "0.1");
    struct Case {
        const char* text;
        bool stored;
        float y;
    };
    // The refused texts each break the rule in their own way: a decimal comma, a leading space,
    // letters, nothing at all, and a number with something after it.
    const std::vector<Case> cases = {
        {"7", true, 7},   {"-2.5", true, -2.5f}, {"1e3", true, 1000}, {"1,5", false, 0},
        {" 4", false, 0}, {"abc", false, 0},     {"", false, 0},      {"2.5x", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Read anew for each case, since the row carries its value along. After 1e3 is stored, the
        // refused texts must all leave {3, 1000}.
        const engine::Vector2 before = row->ValueVec();
        heard.clear();
        log.Clear();
        row->uiInputY->onEndEdit.Invoke(c.text);  // Y alone: X stays as stored
        if (c.stored) {
            EXPECT_EQ(heard, (std::vector<engine::Vector2>{{3, c.y}}));
            EXPECT_EQ(row->ValueVec(), (engine::Vector2{3, c.y}));
        } else {
            EXPECT_TRUE(heard.empty());
            EXPECT_EQ(row->ValueVec(), before);
            EXPECT_EQ(log.Count("is not a number"), 1);
        }
    }
    // A vector row has no plain text value, so the text setter throws rather than store something
    // it cannot read back.
    EXPECT_THROW(row->SetValue("1,2"), std::logic_error);

    std::vector<engine::Vector3> heard3;
    PW_ItemInputVec3* row3 =
        sheet->AddInputVec3("缩放", {1, 2, 3}, [&](engine::Vector3 v) { heard3.push_back(v); });
    ASSERT_NE(row3, nullptr);
    // Only Z changes; the report still carries the stored X and Y.
    row3->uiInputZ->onEndEdit.Invoke("0.25");
    EXPECT_EQ(heard3, (std::vector<engine::Vector3>{{1, 2, 0.25f}}));
    EXPECT_THROW(row3->Value("x"), std::logic_error);
    // Switching the row off must reach its fields and its button alike.
    row3->Enabled(false);
    EXPECT_FALSE(row3->uiInputX->interactable);
    EXPECT_FALSE(row3->btnSet->interactable);
}

TEST_F(PropertiesWindowTest, APickListAnswerChangesTheLabelButNotTheValue) {
    std::vector<std::string> asked;
    std::function<void(const std::string&)> answer;
    PW_ItemSelectList* row = sheet->AddSelectList("守将", "沈岚", [&](const std::string& value, auto reply) {
        asked.push_back(value);
        // The reply is kept, so the answer can come after the callback has returned, as it would
        // from a dialog.
        answer = reply;
    });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->txtValue->text, "沈岚");
    row->btnSelect->onClick.Invoke();
    ASSERT_TRUE(answer);
    answer("白芷");
    EXPECT_EQ(row->txtValue->text, "白芷");
    // The value stays with the owner to change. The next click therefore asks with 沈岚 again,
    // although the label reads 白芷.
    EXPECT_EQ(row->Value(), "沈岚");
    row->btnSelect->onClick.Invoke();
    EXPECT_EQ(asked, (std::vector<std::string>{"沈岚", "沈岚"}));
}

TEST_F(PropertiesWindowTest, ADropDownCallsNobodyForItsInitialChoiceOrAnIndexOnlyForTheUser) {
    const std::vector<std::string> options = {"平原", "山地", "森林"};
    std::vector<int> heard;
    // The initial choice is given as text and looked up among the options: 山地 is at index 1.
    PW_ItemSelectDropdown* byValue =
        sheet->AddSelectDropdown("地形", "山地", options, [&](int i) { heard.push_back(i); });
    // Reports its index negated, so that one vector tells the two rows apart.
    PW_ItemSelectDropdown* byIndex =
        sheet->AddSelectDropdown("天气", 2, options, [&](int i) { heard.push_back(-i); });
    ASSERT_TRUE(byValue && byIndex);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(byValue->uiDropdown()->value(), 1);
    EXPECT_EQ(byValue->uiDropdown()->captionText->text, "山地");
    EXPECT_EQ(byIndex->uiDropdown()->value(), 2);
    EXPECT_EQ(byIndex->Index(), 2);
    EXPECT_EQ(byIndex->uiDropdown()->captionText->text, "森林");
    // Each copy needs a caption of its own, or one row's choice would overwrite the other's.
    EXPECT_NE(byIndex->uiDropdown()->captionText, byValue->uiDropdown()->captionText);

    byValue->Index(0);  // moves the selection, calls nobody
    EXPECT_EQ(byValue->uiDropdown()->value(), 0);
    EXPECT_TRUE(heard.empty());
    byValue->uiDropdown()->setValue(2);  // as the user's choice does
    byIndex->uiDropdown()->setValue(1);
    // 2 comes from the first row and -1 from the second, whose new index is 1.
    EXPECT_EQ(heard, (std::vector<int>{2, -1}));
    EXPECT_EQ(byValue->Index(), 2);
}

TEST_F(PropertiesWindowTest, ShowingAPageHidesTheOthersAndShowsEveryRowOfItsOwn) {
    PW_ItemBase* a = node->AddInput("名称", "营寨", nullptr);
    ground->Show();
    PW_ItemBase* b = ground->AddInput("守将", "沈岚", nullptr);
    PW_ItemBase* late = node->AddInput("备注", "", nullptr);  // added while its page is hidden
    // Showing the ground page has hidden the rows of the node page.
    EXPECT_FALSE(a->gameObject()->activeSelf());
    node->Show();
    EXPECT_TRUE(node->Showing());
    EXPECT_FALSE(ground->Showing());
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(late->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    // The sheet counts the rows of both pages, hidden or not: two and one.
    EXPECT_EQ(sheet->Items.size(), 3u);

    // The row leaves the page's list and the sheet's, so both counts drop by one.
    node->RemoveItem(late);
    EXPECT_EQ(node->Items.size(), 1u);
    EXPECT_EQ(sheet->Items.size(), 2u);
}

TEST_F(PropertiesWindowTest, ClearLeavesThePagesNoDestroyedRow) {
    node->AddInput("名称", "营寨", nullptr);
    ground->AddSelectDropdown("地形", 0, {"平原"}, nullptr);
    sheet->Clear();
    engine::Engine::Step();  // the rows' memory goes now
    EXPECT_TRUE(sheet->Items.empty());
    EXPECT_TRUE(node->Items.empty());
    EXPECT_TRUE(ground->Items.empty());
    // Showing and hiding go through a page's rows, so a row left behind by Clear would be used
    // here after its memory is gone.
    node->Show();
    ground->Hide();
    PW_ItemBase* again = node->AddInput("名称", "渡口", nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(node->Items.size(), 1u);
}

// A sheet whose input row lacks its name label and whose page has no drop-down template.
constexpr const char* kBrokenSheet =
    R"(<Object name="Sheet"><RectTransform/><PropertiesWindow/><UIKitNodePage/>
  <Object name="Title"><RectTransform/><Text text=""/></Object>
  <Object name="Rows"><RectTransform/>
    <Object name="Input"><RectTransform/><PW_ItemInput/>
      <Object name="Input"><RectTransform/><Image/><InputField textComponent="Text"/>
        <Object name="Text"><RectTransform/><Text text=""/></Object></Object></Object>
  </Object>
</Object>)";

// The small sheet has an input template without its Name child and no drop-down template at all.
// The first gives a row that works apart from its label, the second gives no row.
TEST_F(PropertiesWindowTest, AMissingPartIsLoggedAndItsSetterSkipped) {
    engine::GameObject* go = engine::ui::LayoutFile::BuildText(kBrokenSheet, root->transform(), "broken.xml");
    ASSERT_NE(go, nullptr);
    auto* broken = go->GetComponent<PropertiesWindow>();
    // Drops whatever building the sheet logged, so the count covers the Add alone.
    log.Clear();
    PW_ItemInput* row = broken->AddInput("名称", "营寨", nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(log.Count("no child Name for txtName"), 1);
    // The row keeps its name even with no label to show it.
    EXPECT_EQ(row->Name(), "名称");
    EXPECT_EQ(FieldText(row->uiInputField), "营寨");
    log.Clear();
    EXPECT_EQ(broken->AddSelectDropdown("地形", 0, {"平原"}, nullptr), nullptr);
    EXPECT_EQ(log.Count("PropertiesWindow.Add 地形"), 1);
    // The failed Add must leave no empty entry behind; only the input row is there.
    EXPECT_EQ(broken->Items.size(), 1u);
}

}  // namespace
