/*
 * Keeps a menu as a list of nodes and turns them into rows by copying hidden template objects.
 * Entries are added first; the first Show builds the main rows, which stay for later openings,
 * while the sub-menu's rows are rebuilt when the pointer moves to another main row. Each row holds
 * raw pointers to its menu and node, so nodes must outlive rows. Pointer events on a row drive the
 * rest: entering tints it and asks the menu for its sub-menu, pressing runs the node's callback
 * and hides the menu.
 */
#include "ui/commonui/ContextMenu.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "ui/PanelKit.h"
#include "ui/commonui/UIList.h"

namespace CommonUI {

namespace {

constexpr engine::ColorF kWhite{1, 1, 1, 1};
constexpr engine::ColorF kYellow{1, 0.92f, 0.016f, 1};

// The canvas point of a rectangle's pivot.
engine::Vector2 PivotPoint(engine::ui::RectTransform* rect) {
    // For x 100, width 200 and pivot 0.5 the result is x 200.
    const engine::ui::Rect r = rect->worldRect();
    return {r.x + r.width * rect->pivot.x, r.y + r.height * rect->pivot.y};
}

}  // namespace

// ---- ContextMenu ----

ContextMenu::MenuNode* ContextMenu::AddItem(const std::string& text, const std::string& image,
                                            std::shared_ptr<std::vector<MenuNode>> subNodes) {
    // Nodes are allocated one by one, so the returned pointer survives later additions and the
    // caller can set OnItemClick through it. A non-null subNodes, even an empty one, marks the
    // entry as having a sub-menu.
    auto node = std::make_unique<MenuNode>();
    node->Type = MenuNodeType::Item;
    node->Text = text;
    node->Image = image;
    node->SubNodes = std::move(subNodes);
    MenuNodes.push_back(std::move(node));
    return MenuNodes.back().get();
}

void ContextMenu::AddLine() {
    auto node = std::make_unique<MenuNode>();
    node->Type = MenuNodeType::Line;
    MenuNodes.push_back(std::move(node));
}

void ContextMenu::Show(engine::Vector2 pos) {
    // Rows are built only while there are none. Entries added after that do not appear, so fill
    // the menu before its first Show, or Clear it and fill it again.
    if (!MenuNodes.empty() && MainMenuItems.empty()) {
        std::vector<MenuNode*> nodes;
        for (auto& node : MenuNodes)
            nodes.push_back(node.get());
        BuildPanel(MainMenu.get(), MainMenuItem.get(), MainMenuLine.get(), nodes, MainMenuItems);
    }
    if (MainMenu) {
        engine::ui::RectTransform::Of(MainMenu.get())->anchoredPosition = pos;
        MainMenu->SetActive(true);
        Relayout(MainMenu.get());
    }
    if (SubMenu)
        SubMenu->SetActive(false);
    showing_ = true;
}

// Closes both panels but keeps nodes and rows for the next Show. Forgetting NowMainItem makes the
// next hover build its sub-menu afresh, even on the same row.
void ContextMenu::Hide() {
    if (NowMainItem) {
        NowMainItem->OnHide();
        NowMainItem = nullptr;
    }
    if (MainMenu)
        MainMenu->SetActive(false);
    if (SubMenu)
        SubMenu->SetActive(false);
    showing_ = false;
}

// Rows go before nodes because they point into them. Node pointers from AddItem are invalid
// afterwards.
void ContextMenu::Clear() {
    DestroyRows(MainMenuItems);
    DestroyRows(SubMenuItems);
    MenuNodes.clear();
    NowMainItem = nullptr;
    if (MainMenu)
        MainMenu->SetActive(false);
    if (SubMenu)
        SubMenu->SetActive(false);
    showing_ = false;
}

void ContextMenu::ShowSubMenu(ContextMenuItem* item, engine::Vector3 pos) {
    // Coming back to the same row keeps the existing sub-menu rows and only places the panel
    // again. For another row the old ones are destroyed first, also when the new row has no
    // children, which leaves the list empty and the panel hidden below.
    if (item != NowMainItem.get()) {
        NowMainItem = item;
        DestroyRows(SubMenuItems);
        MenuNode* node = item ? item->Node() : nullptr;
        if (node && node->SubNodes) {
            std::vector<MenuNode*> nodes;
            for (MenuNode& sub : *node->SubNodes)
                nodes.push_back(&sub);
            BuildPanel(SubMenu.get(), SubMenuItem.get(), SubMenuLine.get(), nodes, SubMenuItems);
        }
    }
    if (!SubMenu)
        return;
    const bool rows = !SubMenuItems.empty();
    SubMenu->SetActive(rows);
    if (rows) {
        Relayout(SubMenu.get());
        engine::ui::RectTransform* rect = engine::ui::RectTransform::Of(SubMenu.get());
        const engine::Vector2 at = PivotPoint(rect);
        // Shifts the panel by the distance from its pivot to the target, so its anchors need not
        // be known: with the pivot at (150, 80) and the target (210, 100), it moves by (60, 20).
        rect->anchoredPosition = rect->anchoredPosition + engine::Vector2{pos.x - at.x, pos.y - at.y};
    }
}

void ContextMenu::HideSubMenu() {
    // Rows and NowMainItem stay, so hovering the same main row shows the panel again without a
    // rebuild.
    if (SubMenu)
        SubMenu->SetActive(false);
}

void ContextMenu::BuildPanel(engine::GameObject* panel, engine::GameObject* itemTemplate,
                             engine::GameObject* lineTemplate, std::vector<MenuNode*> nodes,
                             std::vector<engine::Ref<engine::GameObject>>& rows) {
    int height = 0;
    for (MenuNode* node : nodes) {
        engine::GameObject* copy = nullptr;
        if (node->Type == MenuNodeType::Item) {
            copy = CopyBeside(itemTemplate);
            ContextMenuItem* row = copy ? copy->GetComponent<ContextMenuItem>() : nullptr;
            if (!row) {
                engine::Log::Warning("ContextMenu: no item template with a ContextMenuItem on " +
                                     gameObject()->name());
                // A copy without the component could not be bound to its node, so it is removed
                // and adds no height; the remaining nodes are still built.
                if (copy)
                    engine::DestroyImmediate(copy);
                continue;
            }
            row->Init(this, node);
            height += MenuItemHeight;
        } else {
            copy = CopyBeside(lineTemplate);
            if (!copy) {
                engine::Log::Warning("ContextMenu: no line template on " + gameObject()->name());
                continue;
            }
            height += MenuLineHeight;
        }
        // Bind switches the templates off, so each copy is switched on here.
        copy->SetActive(true);
        rows.emplace_back(copy);
        height += 2;
    }
    // With no rows made, the panel keeps its earlier size; otherwise only the height changes.
    if (height > 0 && panel) {
        engine::ui::RectTransform* rect = engine::ui::RectTransform::Of(panel);
        rect->SetSize({rect->rect().width, static_cast<float>(height)});
    }
    Relayout(panel);
}

void ContextMenu::DestroyRows(std::vector<engine::Ref<engine::GameObject>>& rows) {
    for (auto& row : rows)
        engine::DestroyImmediate(row.get());
    rows.clear();
}

void ContextMenu::Bind(const engine::ui::BindContext& context) {
    MainMenu = context.Child("MainMenu", "MainMenu");
    SubMenu = context.Child("SubMenu", "SubMenu");
    MainMenuItem = context.Child("MainMenu/Item", "MainMenuItem");
    MainMenuLine = context.Child("MainMenu/Line", "MainMenuLine");
    SubMenuItem = context.Child("SubMenu/Item", "SubMenuItem");
    SubMenuLine = context.Child("SubMenu/Line", "SubMenuLine");
    // Templates and panels start hidden: the templates serve only for copying, and the panels wait
    // for Show and ShowSubMenu.
    for (engine::GameObject* go : {MainMenuItem.get(), MainMenuLine.get(), SubMenuItem.get(),
                                   SubMenuLine.get(), MainMenu.get(), SubMenu.get()})
        if (go)
            go->SetActive(false);
}

// ---- ContextMenuItem ----

void ContextMenuItem::Init(ContextMenu* owner, ContextMenu::MenuNode* node) {
    Owner = owner;
    node_ = node;
    Image = PanelKit::Object(gameObject(), "Image");
    Text = PanelKit::Object(gameObject(), "Text");
    // Only the main menu's rows have the sub-menu arrow.
    Flag = PanelKit::OptionalObject(gameObject(), "Flag");
    if (auto* text = Text ? Text->GetComponent<engine::ui::Text>() : nullptr)
        text->text = node->Text;
    // Tests for a list, not for children in it, so an empty list shows the arrow too.
    if (Flag)
        Flag->SetActive(node->SubNodes != nullptr);
    if (Image) {
        // Without a picture name the icon is hidden and its sprite left alone.
        Image->SetActive(!node->Image.empty());
        if (auto* picture = Image->GetComponent<engine::ui::Image>(); picture && !node->Image.empty())
            picture->sprite = node->Image;
    }
}

// Hide calls this for the row whose sub-menu was current, so it does not come back still yellow at
// the next Show.
void ContextMenuItem::OnHide() {
    Tint(GetComponent<engine::ui::Image>(), kWhite);
}

void ContextMenuItem::OnPointerEnter(const engine::ui::PointerEventData&) {
    Tint(GetComponent<engine::ui::Image>(), kYellow);
    // Rows without an arrow object, as in the sub-menu, stop here; going on would make ShowSubMenu
    // destroy the very rows being hovered. A main row with its arrow switched off still calls it,
    // which closes the previous row's sub-menu.
    if (Flag && Owner) {
        const engine::Vector2 at = PivotPoint(engine::ui::RectTransform::Of(Flag.get()));
        Owner->ShowSubMenu(this, {at.x, at.y, 0});
    }
}

void ContextMenuItem::OnPointerExit(const engine::ui::PointerEventData&) {
    // Only the tint is undone; the sub-menu stays open so the pointer can travel into it.
    Tint(GetComponent<engine::ui::Image>(), kWhite);
}

void ContextMenuItem::OnPointerDown(const engine::ui::PointerEventData&) {
    // The callback may clear the menu, destroying this row and its node: keep what is needed after.
    engine::Ref<ContextMenu> owner = Owner;
    if (node_ && node_->OnItemClick) {
        // Runs a copy, because clearing the menu inside the callback destroys the node and the
        // function stored in it.
        const ContextMenu::MenuNodeEvent callback = node_->OnItemClick;
        callback(node_);
    }
    // The local Ref is tested instead of the member, since this row may no longer exist. Hiding
    // follows even when the entry has no callback.
    if (owner)
        owner->Hide();
}

}  // namespace CommonUI
