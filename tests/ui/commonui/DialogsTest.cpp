// The kit's dialogs and editor canvas on the tool's layout: what a confirm does with and without a
// selection, the multi-select permission, the input dialog's order, and the canvas dragged only by
// the right button.
#include "ui/commonui/UIDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitBoard.h"

namespace {

using CommonUI::UIDlgInput;
using CommonUI::UIDlgList;
using CommonUI::UIDlgListView;
using CommonUI::UIListItem;
using CommonUI::UIListViewItem;

// Opens the kit's three dialogs on a fresh layout for each test and checks what their confirm,
// cancel and selection switch do. Both list dialogs are filled in SetUp, so a test starts with two
// rows in each and nothing selected. Some steps call a handler directly and others play a real
// click, which also proves that the button is wired. The last test leaves the dialogs and drags
// the editor canvas with scripted pointer moves.
class DialogsTest : public testsupport::KitBoard {
  protected:
    void SetUp() override {
        KitBoard::SetUp();
        input = Get<UIDlgInput>("DlgInput");
        list = Get<UIDlgList>("DlgList");
        view = Get<UIDlgListView>("DlgListView");
        ASSERT_TRUE(input && list && view && list->List() && view->ListView());
        for (const char* name : {"沈岚", "陆沉"})
            list->List()->Add(name);
        // The text and IntData carry the same number, so an item chosen by data 12 can be
        // recognised by its text 兵12.
        for (int id : {11, 12})
            view->ListView()->Add("兵" + std::to_string(id), 0, 0)->IntData = id;
    }
    // Rows follow the order of adding: 0 is 沈岚, 1 is 陆沉.
    UIListItem* Row(int i) const {
        return list->List()->Items[static_cast<std::size_t>(i)]->GetComponent<UIListItem>();
    }
    UIDlgInput* input = nullptr;
    UIDlgList* list = nullptr;
    UIDlgListView* view = nullptr;
};

TEST_F(DialogsTest, EveryDialogStartsHidden) {
    for (UIDialogBase* d : std::vector<UIDialogBase*>{input, list, view})
        EXPECT_FALSE(d->gameObject()->activeSelf()) << d->name();
    EXPECT_FALSE(list->multySelect->gameObject()->activeSelf());
}

TEST_F(DialogsTest, AListConfirmNeedsASelectionAndGivesNoItemInMultipleMode) {
    std::vector<std::string> heard;
    // The item may be null, so it is tested before its text is read.
    list->OnYesEvent = [&](UIListItem* item) { heard.push_back(item ? item->Text() : "(none)"); };
    list->Show(false);
    engine::Engine::Step();
    // With nothing selected the confirm is refused: no callback runs and the dialog does not
    // close.
    Click(list->objBtnYes.get());
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(list->gameObject()->activeSelf());  // still open

    Click(Row(1)->gameObject());
    Click(list->objBtnYes.get());
    EXPECT_EQ(heard, (std::vector<std::string>{"陆沉"}));
    EXPECT_FALSE(list->gameObject()->activeSelf());

    list->Show(true);
    list->multySelect->setIsOn(true);  // the switch puts the list in its mode
    EXPECT_TRUE(list->List()->MultySelect());
    // Joins row 0 to the multiple selection, so the confirm below has a selection and still passes
    // null.
    list->List()->OnItemClick(Row(0));
    list->OnYesClick();
    EXPECT_EQ(heard.back(), "(none)");
    EXPECT_FALSE(list->gameObject()->activeSelf());
    // Neither the confirm nor the hiding clears the selection, so an owner can read it from inside
    // the callback or later.
    EXPECT_EQ(list->List()->SelectedItems().size(), 1u);  // owners read it themselves
}

TEST_F(DialogsTest, TheMultiSelectPermission) {
    struct Step {
        bool show;         // Show(show)
        bool switchOn;     // the switch's state before
        bool switchShown;  // after
        bool multiAfter;   // the list's mode after
    };
    // Allowed: the switch shows and the list takes its state; the same permission again changes
    // nothing; disallowed: the switch hides and the list keeps its mode.
    const std::vector<Step> steps = {
        {true, true, true, true},
        {true, false, true, true},
        {false, false, false, true},
        {false, true, false, true},
    };
    // The steps share one dialog and run in order, because each depends on the mode left before
    // it. The first turns the mode on. The second repeats the permission with the switch off, and
    // the mode stays on. The last two withdraw the permission, which hides the switch but still
    // leaves the mode on.
    for (const Step& s : steps) {
        // Set without notifying, so the switch's own listener cannot change the list's mode and
        // only Show is measured.
        list->multySelect->SetIsOnWithoutNotify(s.switchOn);
        list->Show(s.show);
        EXPECT_EQ(list->multySelect->gameObject()->activeSelf(), s.switchShown);
        EXPECT_EQ(list->List()->MultySelect(), s.multiAfter);
        EXPECT_EQ(list->CanMultySelect(), s.show);
    }
}

TEST_F(DialogsTest, AListViewDialogSelectsByDataThroughItsSwitch) {
    view->Show(true);
    // Selecting several by data turns the switch on first, as the list must be in multiple mode to
    // hold them.
    view->SetMultySelected({12, 11});
    EXPECT_TRUE(view->multySelect->isOn());
    EXPECT_EQ(view->ListView()->SelectedItems().size(), 2u);
    // The way back: the switch goes off, the list leaves multiple mode, and the item with data 12
    // becomes the single selection.
    view->SetSelected(12);
    EXPECT_FALSE(view->multySelect->isOn());
    EXPECT_FALSE(view->ListView()->MultySelect());
    ASSERT_NE(view->ListView()->SelectedItem(), nullptr);
    EXPECT_EQ(view->ListView()->SelectedItem()->IntData, 12);
    std::string heard;
    view->OnYesEvent = [&](UIListViewItem* item) { heard = item ? item->Text() : "(none)"; };
    // In single mode the callback gets the selected item itself, not null.
    view->OnYesClick();
    EXPECT_EQ(heard, "兵12");
    EXPECT_FALSE(view->gameObject()->activeSelf());
}

TEST_F(DialogsTest, TheInputDialogHidesBeforeItsCallbackSoTheCallbackMayShowItAgain) {
    std::vector<std::string> heard;
    input->Show("沈岚", [&](const std::string& text) {
        // Records whether the dialog was still visible when the callback ran. If it were hidden
        // only afterwards, that late hide would also close the dialog the callback has just shown
        // again.
        heard.push_back(text + (input->gameObject()->activeSelf() ? " shown" : " hidden"));
        // Only the first answer opens the dialog again.
        if (heard.size() == 1)
            input->Show("再来", [&](const std::string& again) { heard.push_back(again); });
    });
    EXPECT_EQ(input->inputField->text(), "沈岚");
    engine::Engine::Step();
    // The click gives the field the focus, so the typed character lands after the text already
    // there: 沈岚 becomes 沈岚云.
    Click(input->inputField->gameObject());
    Play("text 云\n");
    Click(input->btnYes->gameObject());
    EXPECT_EQ(heard, (std::vector<std::string>{"沈岚云 hidden"}));
    EXPECT_TRUE(input->gameObject()->activeSelf());
    EXPECT_EQ(input->inputField->text(), "再来");
    // Cancel closes the second dialog without calling its callback, so the count stays at one.
    Click(input->btnCancel->gameObject());
    EXPECT_FALSE(input->gameObject()->activeSelf());
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(DialogsTest, OnlyARightDragMovesTheCanvasNodes) {
    auto* canvas = Get<UIEditorCanvas>("Canvas");
    ASSERT_TRUE(canvas && canvas->rectTransform);
    // A free point of the canvas, clear of its nodes.
    const engine::ui::Rect r = canvas->GetComponent<engine::ui::RectTransform>()->worldRect();
    // A point 30 in from the canvas's lower left corner, turned into frame pixels counted from the
    // top: with r.y at 100, y is 720 − 130 = 590.
    const int x = static_cast<int>(r.x + 30), y = static_cast<int>(720 - (r.y + 30));
    const auto at = [](int px, int py) { return std::to_string(px) + " " + std::to_string(py); };
    const engine::Vector2 start = canvas->rectTransform->anchoredPosition;

    // The same kind of drag with the left button, as a control: the nodes must stay where they
    // are.
    Play("move " + at(x, y) + "\ndown 0 " + at(x, y) + "\nmove " + at(x + 40, y + 20) + "\nup 0\n");
    EXPECT_EQ(canvas->rectTransform->anchoredPosition, start);

    // Screen y grows downwards: 20 pixels down is −20 on the canvas.
    Play("move " + at(x, y) + "\ndown 1 " + at(x, y) + "\nmove " + at(x + 20, y + 10) + "\nmove " +
         at(x + 40, y + 20) + "\n");
    // Read while the right button is still down. The two moves of 20 across and 10 down add up to
    // the offset below.
    EXPECT_TRUE(canvas->isMove);
    EXPECT_EQ(canvas->rectTransform->anchoredPosition, (start + engine::Vector2{40, -20}));
    // Once the button is up, a further move must not shift the nodes.
    Play("up 1\nmove " + at(x + 100, y) + "\n");
    EXPECT_FALSE(canvas->isMove);
    EXPECT_EQ(canvas->rectTransform->anchoredPosition, (start + engine::Vector2{40, -20}));
}

}  // namespace
