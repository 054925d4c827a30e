// The authoring kit's two-level pop-up menu (no game screen uses it). The owner lists nodes (items
// and separator lines; an item may carry a picture and sub-nodes), shows the menu at a position and
// learns of a choice through the chosen node's callback. Hovering an item that has sub-nodes opens the
// sub-menu beside its arrow; pressing an item runs its callback, then the menu hides. The main rows
// are built at the first Show after a Clear and kept; Clear destroys every row, forgets the nodes
// and the hovered item and hides both panels, so a callback may clear the menu it was chosen from.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutFile.h"

namespace CommonUI {

class ContextMenuItem;

class ContextMenu : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    enum class MenuNodeType { Item = 0, Line = 1 };

    struct MenuNode;
    using MenuNodeEvent = std::function<void(MenuNode*)>;
    struct MenuNode {
        MenuNodeType Type = MenuNodeType::Item;
        std::string Text;
        std::string Image;  // sprite key; empty: none
        // None: the item has no sub-menu (an empty list still shows the arrow).
        std::shared_ptr<std::vector<MenuNode>> SubNodes;
        int Tag = 0;
        MenuNodeEvent OnItemClick;
    };

    engine::Ref<engine::GameObject> MainMenu;
    engine::Ref<engine::GameObject> SubMenu;
    engine::Ref<engine::GameObject> MainMenuItem;
    engine::Ref<engine::GameObject> SubMenuItem;
    engine::Ref<engine::GameObject> MainMenuLine;
    engine::Ref<engine::GameObject> SubMenuLine;
    int MenuItemHeight = 30;
    int MenuLineHeight = 6;
    // Nodes stay where they are while the menu lives: rows point at them.
    std::vector<std::unique_ptr<MenuNode>> MenuNodes;
    std::vector<engine::Ref<engine::GameObject>> MainMenuItems;
    std::vector<engine::Ref<engine::GameObject>> SubMenuItems;
    engine::Ref<ContextMenuItem> NowMainItem;

    // The nodes belong to one menu: a copy would share its rows' nodes.
    ContextMenu() = default;
    ContextMenu(const ContextMenu&) = delete;

    bool Showing() const { return showing_; }

    // ---- nodes ----
    // The new item node; the owner sets its Tag and OnItemClick and builds its sub-node list.
    MenuNode* AddItem(const std::string& text, const std::string& image,
                      std::shared_ptr<std::vector<MenuNode>> subNodes);
    void AddLine();

    // ---- showing ----
    // At (pos.x, pos.y) in the parent's rectangle; the main rows are built the first time.
    void Show(engine::Vector2 pos);
    void Hide();
    void Clear();
    // Rebuilds the sub-menu only for an item other than the current one; places it at the canvas
    // point pos when it has rows, else hides it.
    void ShowSubMenu(ContextMenuItem* item, engine::Vector3 pos);
    void HideSubMenu();

    // Takes the panels and templates by child name; the menu and its templates start hidden.
    void Bind(const engine::ui::BindContext& context) override;

  private:
    void BuildPanel(engine::GameObject* panel, engine::GameObject* itemTemplate,
                    engine::GameObject* lineTemplate, std::vector<MenuNode*> nodes,
                    std::vector<engine::Ref<engine::GameObject>>& rows);
    static void DestroyRows(std::vector<engine::Ref<engine::GameObject>>& rows);
    bool showing_ = false;
};

// One item row: "Image", "Text" and (main-menu rows only) the sub-menu arrow "Flag".
class ContextMenuItem : public engine::Behaviour,
                        public engine::ui::IPointerEnterHandler,
                        public engine::ui::IPointerExitHandler,
                        public engine::ui::IPointerDownHandler {
  public:
    engine::Ref<engine::GameObject> Image;
    engine::Ref<engine::GameObject> Text;
    engine::Ref<engine::GameObject> Flag;
    engine::Ref<ContextMenu> Owner;

    ContextMenu::MenuNode* Node() const { return node_; }
    void Init(ContextMenu* owner, ContextMenu::MenuNode* node);
    // The row's own image back to white.
    void OnHide();

    void OnPointerEnter(const engine::ui::PointerEventData& data) override;
    void OnPointerExit(const engine::ui::PointerEventData& data) override;
    void OnPointerDown(const engine::ui::PointerEventData& data) override;

  private:
    ContextMenu::MenuNode* node_ = nullptr;
};

}  // namespace CommonUI
