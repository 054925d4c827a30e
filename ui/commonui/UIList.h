// The selectable lists of the authoring widget kit (no game screen uses them). UIList is a plain
// column of text rows (optionally with a picture), UIListView a list whose items carry a class tab
// and a type tab and show only while their pair is the current one. Both copy one row template under
// the template's parent for each row and select by tint: single selection by default, multiple with
// MultySelect. Rows and tab objects are destroyed by Clear / ClearItems and by the next tab update;
// the lists keep Refs, so a row destroyed elsewhere is skipped. Parts are taken by child name at
// creation, for copies too, active or not. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutFile.h"

namespace CommonUI {

// The tint of a selected row unless the owner sets another.
inline constexpr engine::ColorF kDefaultSelectedColor{1, 0.92f, 0.016f, 1};

// ---- plain list ----

// One row: its own image carries the selection tint, "Text" and "Image" show its text and picture.
class UIListItem : public engine::Behaviour,
                   public engine::ui::LayoutBound,
                   public engine::ui::IPointerClickHandler {
  public:
    int IntTag = 0;
    engine::Ref<engine::Object> DataObj;
    std::function<void(UIListItem*)> OnClickEvent;

    const std::string& Text() const { return mText; }
    void SetText(std::string text);
    const std::string& Image() const { return mImage; }
    void SetImage(std::string sprite);
    engine::ui::Text* uiText() const { return uiText_.get(); }
    engine::ui::Image* uiImage() const { return uiImage_.get(); }
    // The row's own image, tinted while selected.
    engine::ui::Image* tint() const;

    // Takes the children by name and shows the stored text and picture.
    void FindParts();
    void Bind(const engine::ui::BindContext& context) override;
    void OnPointerClick(const engine::ui::PointerEventData& data) override;

  private:
    void ShowPicture();
    std::string mText;
    std::string mImage;
    engine::Ref<engine::ui::Text> uiText_;
    engine::Ref<engine::ui::Image> uiImage_;
};

class UIList : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::GameObject> ItemTemplate;
    engine::Ref<engine::ui::ContentSizeFitter> CSF;
    std::vector<engine::Ref<engine::GameObject>> Items;
    engine::ColorF SelectedColor = kDefaultSelectedColor;
    // After every click, once the selection has changed.
    std::function<void(UIListItem*)> ItemClickEvent;

    // ---- rows ----
    // A shown copy of the template; null (logged) without a template or its row component.
    UIListItem* Add(const std::string& text);
    UIListItem* Add(const std::string& text, const std::string& image);
    void Clear();
    void OnItemClick(UIListItem* item);

    // ---- selection ----
    UIListItem* SelectedItem() const { return selectedItem_.get(); }
    std::vector<UIListItem*> SelectedItems() const;
    bool MultySelect() const { return _multySelect; }
    void SetMultySelect(bool on);

    // The template is hidden and the fitter enabled when the list is created.
    void Bind(const engine::ui::BindContext& context) override;

  private:
    engine::Ref<UIListItem> selectedItem_;
    std::vector<engine::Ref<UIListItem>> selectedItems_;
    bool _multySelect = false;
};

// ---- list view with tabs ----

// One item: its own image carries the picture and the selection tint; "Text" its text.
class UIListViewItem : public engine::Behaviour,
                       public engine::ui::LayoutBound,
                       public engine::ui::IPointerClickHandler {
  public:
    int TabClass = 0;
    int TabType = 0;
    // The owner's key for selection by data.
    int IntData = 0;
    engine::Ref<engine::Object> DataObject;
    std::function<void(UIListViewItem*)> OnClickEvent;

    const std::string& Text() const { return mText; }
    void SetText(std::string text);
    const std::string& Image() const { return mImage; }
    void SetImage(std::string sprite);
    engine::ui::Text* uiText() const { return uiText_.get(); }
    engine::ui::Image* uiImage() const { return uiImage_.get(); }
    // The own image again: it carries both the picture and the selection tint.
    engine::ui::Image* tint() const { return uiImage_.get(); }

    void FindParts();
    void Bind(const engine::ui::BindContext& context) override;
    void OnPointerClick(const engine::ui::PointerEventData& data) override;

  private:
    std::string mText;
    std::string mImage;
    engine::Ref<engine::ui::Text> uiText_;
    engine::Ref<engine::ui::Image> uiImage_;
};

using UIListViewItemEvent = std::function<void(UIListViewItem*)>;

class UIListView : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::GameObject> objTopClassesPanel;
    engine::Ref<engine::GameObject> objLeftClassesPanel;
    engine::Ref<engine::GameObject> objItemTemplate;
    engine::Ref<engine::GameObject> objClassTemplate;
    engine::Ref<engine::GameObject> objTypeTemplate;
    engine::Ref<engine::GameObject> objContent;
    std::vector<engine::Ref<UIListViewItem>> Items;
    std::vector<engine::Ref<engine::GameObject>> ClassTabs;
    std::vector<engine::Ref<engine::GameObject>> TypeTabs;
    engine::ColorF SelectedColor = kDefaultSelectedColor;

    // ---- items ----
    // A copy of the item template, shown only while its pair is the current one; null (logged)
    // without a template or its item component.
    UIListViewItem* Add(const std::string& text, int tabClass, int tabType);
    UIListViewItem* Add(const std::string& text, const std::string& image, int tabClass, int tabType);
    void ClearItems();
    // Selection only: the view has no click callback of its own, owners read the selection.
    void OnItemClick(UIListViewItem* item);

    // ---- tabs ----
    // The tab objects, remade from the names: named "0", "1" … with the name in their child "Text".
    void UpdateClassTabs(const std::vector<std::string>& names);
    void UpdateTypeTabs(const std::vector<std::string>& names);
    int NowTabClass() const { return nowTabClass_; }
    int NowTabType() const { return nowTabType_; }
    // Each shows the items of the new pair at once.
    void SetNowTabClass(int tabClass);
    void SetNowTabType(int tabType);

    // ---- selection ----
    UIListViewItem* SelectedItem() const { return _selectedItem.get(); }
    void SetSelectedItem(UIListViewItem* item);
    // The first item (in adding order) carrying the data; nothing changes when none does.
    void SetSelectedItem(int intData);
    void SetSelectedItems(const std::vector<int>& intDatas);
    std::vector<UIListViewItem*> SelectedItems() const;
    bool MultySelect() const { return _multySelect; }
    void SetMultySelect(bool on);

    // The three templates are hidden and the content's fitter enabled when the view is created.
    void Bind(const engine::ui::BindContext& context) override;

  private:
    void UpdateItemVisible();
    void UpdateTabs(engine::GameObject* tabTemplate, std::vector<engine::Ref<engine::GameObject>>& tabs,
                    const std::vector<std::string>& names);

    engine::Ref<UIListViewItem> _selectedItem;
    std::vector<engine::Ref<UIListViewItem>> selectedItems_;
    bool _multySelect = false;
    int nowTabClass_ = 0;
    int nowTabType_ = 0;
};

// Sets the image's colour when there is one.
void Tint(engine::ui::Image* image, engine::ColorF color);
// A copy of the template under the template's parent; null for no template.
engine::GameObject* CopyBeside(engine::GameObject* templateObject);
// Lays out the object's rows again (the toolkit arranges only when asked).
void Relayout(engine::GameObject* rowsParent);

}  // namespace CommonUI
