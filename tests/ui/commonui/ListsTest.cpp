// The kit's selectable lists on the tool's layout: selection and tints in both modes, rows bound at
// creation, tabs by name, the visibility of tab pairs and selection by data.
#include "ui/commonui/UIList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitBoard.h"

namespace {

using CommonUI::UIList;
using CommonUI::UIListItem;
using CommonUI::UIListView;
using CommonUI::UIListViewItem;

// Checks the kit's lists through what a user sees: which rows are tinted, shown and reported.
// ListsTest fills a plain list with three rows and plays clicks on them in single and multiple
// mode. ListViewTest builds on it, adding class and type tabs and items that each belong to one
// pair of tabs. Both read a selection from the list and from the tints, so the two must agree.
// White is the colour of a row that is not selected.
constexpr engine::ColorF kWhite{1, 1, 1, 1};
// Taken from the kit, so the expected tint follows its default.
constexpr engine::ColorF kYellow = CommonUI::kDefaultSelectedColor;

class ListsTest : public testsupport::KitBoard {
  protected:
    void SetUp() override {
        KitBoard::SetUp();
        list = Get<UIList>("HeroPanel/Heroes");
        view = Get<UIListView>("ItemPanel/Items");
        ASSERT_TRUE(list && view);
        for (const char* name : {"沈岚", "陆沉", "苏砚"})
            rows.push_back(list->Add(name));
    }
    // Keeps the list's own order, which in multiple mode is the order of the clicks.
    std::vector<std::string> Selected() const {
        std::vector<std::string> out;
        for (UIListItem* item : list->SelectedItems())
            out.push_back(item->Text());
        return out;
    }
    // Walks the fixture's three rows and not the list's Items, so a row added later is left out.
    // Not to be called after Clear, which destroys these rows.
    std::vector<engine::ColorF> Tints() const {
        std::vector<engine::ColorF> out;
        for (UIListItem* row : rows)
            out.push_back(row->tint()->color);
        return out;
    }
    UIList* list = nullptr;
    UIListView* view = nullptr;
    std::vector<UIListItem*> rows;
};

TEST_F(ListsTest, AddedRowsShowTheirTextInTheirOwnChildrenEvenWhileTheListIsHidden) {
    // Hidden before the Add, so the new row must find its text and image while its parent is
    // inactive.
    list->gameObject()->SetActive(false);
    UIListItem* late = list->Add("顾鸣", "Icon_Hero_4");
    ASSERT_NE(late, nullptr);
    EXPECT_FALSE(list->ItemTemplate->activeSelf());
    // activeSelf is the row's own flag, so it is true although the list above it is hidden.
    EXPECT_TRUE(late->gameObject()->activeSelf());
    ASSERT_NE(late->uiText(), nullptr);
    EXPECT_EQ(late->uiText()->text, "顾鸣");
    EXPECT_EQ(late->uiImage()->sprite, "Icon_Hero_4");
    // Each row must be bound to the text in its own copy. A shared one would show the last name in
    // every row.
    EXPECT_NE(late->uiText(), rows[0]->uiText());
    EXPECT_EQ(list->Items.size(), 4u);
    EXPECT_EQ(list->Items.back().get(), late->gameObject());
}

TEST_F(ListsTest, ClicksSelectByTintInEachMode) {
    struct Case {
        const char* name;
        bool multi;
        std::vector<int> clicks;
        const char* single;  // nullptr: none
        std::vector<std::string> selected;
        std::vector<engine::ColorF> tints;
    };
    // The tints are listed by row, not by click. The clicks {2, 0} select 苏砚 and then 沈岚, which
    // tints rows 2 and 0 and leaves row 1 white.
    const std::vector<Case> cases = {
        {"a second row moves the selection", false, {0, 1}, "陆沉", {}, {kWhite, kYellow, kWhite}},
        {"a click on the selected row keeps it", false, {1, 1}, "陆沉", {}, {kWhite, kYellow, kWhite}},
        {"rows join in the order clicked",
         true,
         {2, 0},
         nullptr,
         {"苏砚", "沈岚"},
         {kYellow, kWhite, kYellow}},
        {"a second click takes a row out", true, {0, 1, 0}, nullptr, {"陆沉"}, {kWhite, kYellow, kWhite}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->SetMultySelect(c.multi);
        std::vector<std::string> heard;
        // Captures this case's own vector by reference, so it is set anew for every case before
        // the first click.
        list->ItemClickEvent = [&](UIListItem* item) {
            // Called after the selection changed.
            heard.push_back(item->Text() + (list->SelectedItem() == item ? "+" : ""));
        };
        for (int i : c.clicks)
            Click(rows[static_cast<std::size_t>(i)]->gameObject());
        EXPECT_EQ(heard.size(), c.clicks.size());
        // An empty text stands for no selection on both sides.
        EXPECT_EQ(list->SelectedItem() ? list->SelectedItem()->Text() : "", c.single ? c.single : "");
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(Tints(), c.tints);
        // Leaving the mode clears its selection and tints.
        list->SetMultySelect(!c.multi);
        EXPECT_EQ(list->SelectedItem(), nullptr);
        EXPECT_TRUE(list->SelectedItems().empty());
        EXPECT_EQ(Tints(), (std::vector<engine::ColorF>{kWhite, kWhite, kWhite}));
        // Puts the list back in single mode with nothing selected, so no case depends on the one
        // before.
        list->SetMultySelect(false);
    }
}

TEST_F(ListsTest, ClearDestroysTheRowsAndForgetsTheSelection) {
    // Selects a row first, so that Clear has a selection to forget.
    list->OnItemClick(rows[1]);
    list->Clear();
    // The destroyed rows go with the frame step, so the children are counted only after it.
    engine::Engine::Step();
    EXPECT_TRUE(list->Items.empty());
    EXPECT_EQ(list->SelectedItem(), nullptr);
    EXPECT_EQ(list->transform()->children().size(), 1u);  // the template alone
}

// ---- list view ----

class ListViewTest : public ListsTest {
  protected:
    // The base runs first because it finds the view. The items cover three of the four tab pairs:
    // two in (0, 0), one in (0, 1), two in (1, 0) and none in (1, 1). Data 11 is given to both the
    // first and the last item, so that a search by data has a duplicate to settle.
    void SetUp() override {
        ListsTest::SetUp();
        view->UpdateClassTabs({"兵器", "防具"});
        view->UpdateTypeTabs({"可买", "不可买"});
        struct Row {
            const char* name;
            int tabClass, tabType, data;
        };
        for (const Row& r : std::vector<Row>{{"青锋剑", 0, 0, 11},
                                             {"连环枪", 0, 0, 12},
                                             {"禁兵", 0, 1, 13},
                                             {"皮甲", 1, 0, 21},
                                             {"青锋剑", 1, 0, 11}}) {
            UIListViewItem* item = view->Add(r.name, r.tabClass, r.tabType);
            ASSERT_NE(item, nullptr);
            item->IntData = r.data;
            items.push_back(item);
        }
    }
    // Lists the items by their own active flag in the order of adding, whatever the state of the
    // view around them.
    std::vector<std::string> Visible() const {
        std::vector<std::string> out;
        for (auto& item : view->Items)
            if (item->gameObject()->activeSelf())
                out.push_back(item->Text());
        return out;
    }
    std::vector<UIListViewItem*> items;
};

TEST_F(ListViewTest, TabsAreNamedByPositionAndCarryTheirNames) {
    ASSERT_EQ(view->ClassTabs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // The object's name is the tab's index as text; the caption is held by its Text child.
        EXPECT_EQ(view->ClassTabs[i]->name(), std::to_string(i));
        EXPECT_EQ(view->TypeTabs[i]->name(), std::to_string(i));
    }
    EXPECT_EQ(
        view->ClassTabs[1]->transform()->Find("Text")->gameObject()->GetComponent<engine::ui::Text>()->text,
        "防具");
    EXPECT_FALSE(view->objClassTemplate->activeSelf());
    // A new set replaces the old tabs instead of joining them. The children are counted after a
    // step, once the old tabs are gone.
    view->UpdateClassTabs({"宝物"});
    engine::Engine::Step();
    EXPECT_EQ(view->ClassTabs.size(), 1u);
    EXPECT_EQ(view->ClassTabs[0]->transform()->parent()->children().size(), 2u);  // template and one tab
}

TEST_F(ListViewTest, OnlyTheCurrentPairShowsAndSettingEitherTabReappliesTheRule) {
    struct Step {
        int tabClass, tabType;
        std::vector<std::string> visible;
    };
    // Before either tab is set, the pair (0, 0) is the current one.
    EXPECT_EQ(Visible(), (std::vector<std::string>{"青锋剑", "连环枪"}));
    for (const Step& s : std::vector<Step>{{0, 1, {"禁兵"}}, {1, 1, {}}, {1, 0, {"皮甲", "青锋剑"}}}) {
        // Each setter changes one half of the pair and applies the rule again. From (1, 1), where
        // nothing shows, setting type 0 is enough to bring up the two items of (1, 0).
        view->SetNowTabType(s.tabType);
        view->SetNowTabClass(s.tabClass);
        EXPECT_EQ(Visible(), s.visible) << s.tabClass << "," << s.tabType;
    }
    // A hidden pair added now stays hidden; it shows once its pair is current.
    UIListViewItem* late = view->Add("玉佩", 2, 0);
    // The current pair is (1, 0) and the item belongs to (2, 0). No class tab 2 exists, yet the
    // number alone decides what shows.
    EXPECT_FALSE(late->gameObject()->activeSelf());
    view->SetNowTabClass(2);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"玉佩"}));
}

TEST_F(ListViewTest, SelectionByDataAndByClicks) {
    view->SetSelectedItem(12);
    EXPECT_EQ(view->SelectedItem(), items[1]);
    EXPECT_EQ(items[1]->uiImage()->color, kYellow);
    view->SetSelectedItem(99);  // no item carries it: the selection stays
    EXPECT_EQ(view->SelectedItem(), items[1]);
    view->SetSelectedItem(11);  // the first in adding order
    EXPECT_EQ(view->SelectedItem(), items[0]);
    EXPECT_EQ(items[1]->uiImage()->color, kWhite);

    view->SetMultySelect(true);
    EXPECT_EQ(view->SelectedItem(), nullptr);
    EXPECT_EQ(items[0]->uiImage()->color, kWhite);
    // Unknown data is skipped and a repeated value is kept: 13, 99, 13, 21 gives three entries,
    // with items[2] in twice.
    view->SetSelectedItems({13, 99, 13, 21});
    EXPECT_EQ(view->SelectedItems(), (std::vector<UIListViewItem*>{items[2], items[2], items[3]}));
    // This item is in the pair (0, 0), which is showing, so a click can reach it. The selection
    // goes from three entries to four and back to three.
    Click(items[1]->gameObject());
    Click(items[1]->gameObject());  // the second click takes it out again
    EXPECT_EQ(view->SelectedItems().size(), 3u);
    EXPECT_EQ(items[1]->uiImage()->color, kWhite);
    view->SetMultySelect(false);
    EXPECT_TRUE(view->SelectedItems().empty());
    // The item belongs to the hidden pair (1, 0); its tint must be reset all the same.
    EXPECT_EQ(items[3]->uiImage()->color, kWhite);

    // Selects an item again, so that ClearItems has both items and a selection to drop.
    Click(items[0]->gameObject());
    EXPECT_EQ(view->SelectedItem(), items[0]);
    view->ClearItems();
    EXPECT_TRUE(view->Items.empty());
    EXPECT_EQ(view->SelectedItem(), nullptr);
}

}  // namespace
