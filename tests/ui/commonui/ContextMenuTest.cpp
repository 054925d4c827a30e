// The kit's context menu on the tool's layout: panel heights, sub-menus by hover, presses, and a
// callback that clears the menu it was chosen from.
#include "ui/commonui/ContextMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KitBoard.h"

namespace {

using CommonUI::ContextMenu;
using CommonUI::ContextMenuItem;
using Node = ContextMenu::MenuNode;

// Drives the kit's context menu through its own handlers and through played clicks. Nodes are
// added first, Show builds a row for each, a hover fills the sub-menu from that row's node, and a
// press runs the node's callback and hides the menu. Subs makes the shared list of child nodes
// that AddItem takes. A null list and an empty one differ: the empty list still gives the row its
// arrow, though hovering it opens nothing.
std::shared_ptr<std::vector<Node>> Subs(std::vector<std::string> texts) {
    auto nodes = std::make_shared<std::vector<Node>>();
    for (auto& t : texts) {
        Node n;
        n.Text = t;
        nodes->push_back(std::move(n));
    }
    return nodes;
}

class ContextMenuTest : public testsupport::KitBoard {
  protected:
    void SetUp() override {
        KitBoard::SetUp();
        menu = Get<ContextMenu>("Menu");
        ASSERT_NE(menu, nullptr);
    }
    float Height(engine::GameObject* panel) const {
        return engine::ui::RectTransform::Of(panel)->rect().height;
    }
    // Valid only once Show has built the rows, as the index is not checked. A separator line takes
    // an index too.
    ContextMenuItem* MainRow(std::size_t i) const {
        return menu->MainMenuItems[i]->GetComponent<ContextMenuItem>();
    }
    // Calls the handler directly, so the hover takes effect at once, with no pointer script and no
    // frame step.
    static void Hover(ContextMenuItem* row) { row->OnPointerEnter({}); }
    ContextMenu* menu = nullptr;
};

TEST_F(ContextMenuTest, PanelsTakeTheHeightOfTheirRows) {
    EXPECT_FALSE(menu->MainMenu->activeSelf());
    // Kept from the layout, because a Show without nodes must leave this height as it was.
    const float before = Height(menu->MainMenu.get());
    menu->Show({10, 20});  // no nodes: an empty panel, not resized
    EXPECT_TRUE(menu->Showing());
    EXPECT_TRUE(menu->MainMenu->activeSelf());
    EXPECT_EQ(Height(menu->MainMenu.get()), before);
    EXPECT_EQ(engine::ui::RectTransform::Of(menu->MainMenu.get())->anchoredPosition,
              (engine::Vector2{10, 20}));
    menu->Hide();

    menu->AddItem("节点属性", "", nullptr);
    menu->AddLine();
    menu->AddItem("新建", "Icon_Hero_1", Subs({"营寨", "渡口"}));
    menu->Show({0, 0});
    // Each row adds its own height and a gap of 2, the last row included: 30 for an item, 6 for a
    // line.
    EXPECT_EQ(Height(menu->MainMenu.get()), 72);  // 30 + 2 + 6 + 2 + 30 + 2
    // The line counts as a row, so the two items sit at 0 and 2.
    ASSERT_EQ(menu->MainMenuItems.size(), 3u);
    EXPECT_FALSE(MainRow(0)->Flag->activeSelf());
    EXPECT_FALSE(MainRow(0)->Image->activeSelf());
    EXPECT_TRUE(MainRow(2)->Flag->activeSelf());
    EXPECT_TRUE(MainRow(2)->Image->activeSelf());
    EXPECT_EQ(MainRow(2)->Text->GetComponent<engine::ui::Text>()->text, "新建");

    menu->AddItem("收藏", "", nullptr);  // after the first build: not shown until a Clear
    menu->Show({0, 0});
    EXPECT_EQ(menu->MainMenuItems.size(), 3u);
}

TEST_F(ContextMenuTest, HoverBuildsTheSubMenuOnlyForANewItem) {
    menu->AddItem("新建", "", Subs({"营寨", "渡口", "关隘"}));
    menu->AddItem("打开", "", Subs({"最近"}));
    menu->AddItem("收藏", "", Subs({}));  // present but empty: the arrow, no sub-menu
    menu->AddItem("关于", "", nullptr);
    menu->Show({0, 0});

    Hover(MainRow(0));
    ASSERT_EQ(menu->SubMenuItems.size(), 3u);
    EXPECT_TRUE(menu->SubMenu->activeSelf());
    // Three rows of 30 with a gap of 2 each: 3 × 32 = 96.
    EXPECT_EQ(Height(menu->SubMenu.get()), 96);
    EXPECT_EQ(menu->SubMenuItems[0]->GetComponent<ContextMenuItem>()->Flag, nullptr);  // two levels only
    // The object's address tells a kept row from a rebuilt one: hovering the same item again must
    // not replace it.
    engine::GameObject* first = menu->SubMenuItems[0].get();
    MainRow(0)->OnPointerExit({});
    Hover(MainRow(0));
    EXPECT_EQ(menu->SubMenuItems[0].get(), first);  // kept

    Hover(MainRow(1));
    ASSERT_EQ(menu->SubMenuItems.size(), 1u);
    EXPECT_EQ(menu->NowMainItem.get(), MainRow(1));

    Hover(MainRow(2));
    EXPECT_TRUE(MainRow(2)->Flag->activeSelf());
    EXPECT_TRUE(menu->SubMenuItems.empty());
    EXPECT_FALSE(menu->SubMenu->activeSelf());

    // The empty item closed the sub-menu, so it is opened again to give the next hover something
    // to close.
    Hover(MainRow(1));
    Hover(MainRow(3));  // no sub-nodes: any open sub-menu closes
    EXPECT_FALSE(menu->SubMenu->activeSelf());
}

TEST_F(ContextMenuTest, APressRunsTheNodeCallbackThenHides) {
    std::vector<std::string> heard;
    // The returned node is filled in before the next AddItem, so the test does not rely on the
    // pointer staying valid after it.
    Node* open = menu->AddItem("打开", "", nullptr);
    open->Tag = 7;
    open->OnItemClick = [&](Node* n) { heard.push_back(n->Text + std::to_string(n->Tag)); };
    menu->AddItem("关于", "", nullptr);  // no callback
    menu->Show({0, 0});
    engine::Engine::Step();
    Click(MainRow(0)->gameObject());
    EXPECT_EQ(heard, (std::vector<std::string>{"打开7"}));
    EXPECT_FALSE(menu->Showing());
    EXPECT_FALSE(menu->MainMenu->activeSelf());

    menu->Show({0, 0});
    // A node without a callback still closes the menu when pressed.
    MainRow(1)->OnPointerDown({});
    EXPECT_FALSE(menu->Showing());
    EXPECT_EQ(menu->MainMenuItems.size(), 2u);  // the rows stay for the next Show
}

TEST_F(ContextMenuTest, ACallbackMayClearTheMenuItWasChosenFrom) {
    Node* parent = menu->AddItem("新建", "", Subs({"营寨"}));
    // Runs inside the press on the very row that Clear removes, so that row must outlive its own
    // handler.
    parent->OnItemClick = [this](Node*) { menu->Clear(); };
    menu->Show({0, 0});
    // Held as a raw pointer, since MainMenuItems is empty once the callback has run.
    ContextMenuItem* row = MainRow(0);
    Hover(row);
    ASSERT_EQ(menu->NowMainItem.get(), row);
    row->OnPointerDown({});
    engine::Engine::Step();  // the cleared rows' memory goes now
    EXPECT_TRUE(menu->MenuNodes.empty());
    EXPECT_TRUE(menu->MainMenuItems.empty());
    EXPECT_TRUE(menu->SubMenuItems.empty());
    // It pointed at the pressed row until then; left set, it would outlive that row.
    EXPECT_EQ(menu->NowMainItem, nullptr);
    EXPECT_FALSE(menu->MainMenu->activeSelf());
    EXPECT_FALSE(menu->SubMenu->activeSelf());
    // Hide must also cope with a menu that has no rows left.
    menu->Hide();

    // Clear also lifts the hold on building, so the next Show makes rows from the new nodes.
    menu->AddItem("打开", "", nullptr);
    menu->Show({0, 0});
    EXPECT_EQ(menu->MainMenuItems.size(), 1u);
}

}  // namespace
