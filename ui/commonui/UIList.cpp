/*
 * Rows are made by copying a hidden template, and a click on a row travels from OnPointerClick
 * through the OnClickEvent set in Add to the list's OnItemClick, which changes the selection and
 * the tints. Each list keeps a single selection and a multiple one, and its mode decides which of
 * them a click changes; switching the mode empties the other. UIListView also compares each item's
 * tab pair with the current pair to decide whether it shows. Bind must run before Add, since it
 * finds the template, and changes to the rows end in Relayout.
 */
#include "ui/commonui/UIList.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "ui/PanelKit.h"

namespace CommonUI {

namespace {

// The tint of a row that is not selected. Deselecting sets this, not the colour the row had
// before, so a template with a coloured image turns white after its first deselection.
constexpr engine::ColorF kWhite{1, 1, 1, 1};

template <class Item>
void TintAll(std::vector<engine::Ref<Item>>& items, engine::ColorF color) {
    for (auto& item : items)
        if (item)
            Tint(item->tint(), color);
}

// Multiple selection: a row not selected joins the end, a selected one leaves; both change tint.
template <class Item>
void ToggleMember(std::vector<engine::Ref<Item>>& selected, Item* item, engine::ColorF selectedColor) {
    // New rows join at the end and erasing keeps the order of the rest, so the selection stays in
    // click order: clicking A, B, C and then A leaves B, C.
    auto at = std::find(selected.begin(), selected.end(), engine::Ref<Item>(item));
    if (at == selected.end()) {
        selected.emplace_back(item);
        Tint(item->tint(), selectedColor);
    } else {
        selected.erase(at);
        Tint(item->tint(), kWhite);
    }
}

// Rows destroyed elsewhere are left out of the result but stay in refs as empty entries, so the
// result can be shorter than the stored vector.
template <class Item>
std::vector<Item*> Live(const std::vector<engine::Ref<Item>>& refs) {
    std::vector<Item*> out;
    for (const auto& r : refs)
        if (r)
            out.push_back(r.get());
    return out;
}

}  // namespace

void Tint(engine::ui::Image* image, engine::ColorF color) {
    if (image)
        image->color = color;
}

// The copy becomes a sibling of the template. Callers set its active state themselves, because the
// template is kept hidden.
engine::GameObject* CopyBeside(engine::GameObject* templateObject) {
    if (!templateObject)
        return nullptr;
    return engine::Instantiate(templateObject, templateObject->transform()->parent());
}

void Relayout(engine::GameObject* rowsParent) {
    if (rowsParent)
        engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(rowsParent));
}

// ---- UIListItem ----

void UIListItem::SetText(std::string text) {
    // The text is stored even while there is no label; FindParts shows it later.
    mText = std::move(text);
    if (uiText_)
        uiText_->text = mText;
}

void UIListItem::SetImage(std::string sprite) {
    mImage = std::move(sprite);
    ShowPicture();
}

// A row without a picture shows no empty frame for it.
void UIListItem::ShowPicture() {
    if (!uiImage_)
        return;
    uiImage_->sprite = mImage;
    uiImage_->gameObject()->SetActive(!mImage.empty());
}

// Looked up on each call, not cached. A row without its own Image gives null, which Tint ignores,
// so it can still be selected but shows no mark.
engine::ui::Image* UIListItem::tint() const {
    return GetComponent<engine::ui::Image>();
}

void UIListItem::FindParts() {
    uiText_ = PanelKit::Get<engine::ui::Text>(gameObject(), "Text");
    // A row may be text only.
    uiImage_ = PanelKit::Optional<engine::ui::Image>(gameObject(), "Image");
    // Written even when mText is empty, so placeholder text in the template does not survive in a
    // new row.
    if (uiText_)
        uiText_->text = mText;
    ShowPicture();
}

void UIListItem::Bind(const engine::ui::BindContext&) {
    FindParts();
}

void UIListItem::OnPointerClick(const engine::ui::PointerEventData&) {
    if (OnClickEvent)
        OnClickEvent(this);
}

// ---- UIList ----

UIListItem* UIList::Add(const std::string& text) {
    engine::GameObject* copy = CopyBeside(ItemTemplate.get());
    UIListItem* item = copy ? copy->GetComponent<UIListItem>() : nullptr;
    // A copy without the row component is destroyed at once, so a failed Add leaves no stray
    // object beside the template.
    if (!item) {
        engine::Log::Warning("UIList.Add: no row template with a UIListItem on " + gameObject()->name());
        if (copy)
            engine::DestroyImmediate(copy);
        return nullptr;
    }
    // Taking the parts here means SetText finds the label whether or not Bind has run for the
    // copy.
    item->FindParts();
    item->SetText(text);
    engine::Ref<UIList> self(this);
    // Selection depends on this handler: an owner that replaces a row's OnClickEvent stops its
    // clicks from reaching the list. The Ref makes a click harmless once the list is gone.
    item->OnClickEvent = [self](UIListItem* clicked) {
        if (self)
            self->OnItemClick(clicked);
    };
    copy->SetActive(true);
    Items.emplace_back(copy);
    Relayout(copy->transform()->parent()->gameObject());
    return item;
}

UIListItem* UIList::Add(const std::string& text, const std::string& image) {
    UIListItem* item = Add(text);
    if (item)
        item->SetImage(image);
    return item;
}

void UIList::Clear() {
    for (auto& obj : Items)
        engine::DestroyImmediate(obj.get());
    // The template is not in Items and so survives. The selection mode stays as it was, and
    // ItemClickEvent is not raised.
    Items.clear();
    selectedItem_ = nullptr;
    selectedItems_.clear();
    Relayout(ItemTemplate ? ItemTemplate->transform()->parent()->gameObject() : nullptr);
}

void UIList::OnItemClick(UIListItem* item) {
    if (!item)
        return;
    if (_multySelect) {
        ToggleMember(selectedItems_, item, SelectedColor);
    } else {
        // The old row is whitened before the new one is tinted. Clicking the selected row again
        // makes both the same row, and the reverse order would leave it selected but white.
        if (selectedItem_)
            Tint(selectedItem_->tint(), kWhite);
        selectedItem_ = item;
        Tint(item->tint(), SelectedColor);
    }
    // Also raised when a click in multiple mode deselects the row, so the handler has to read the
    // selection to tell which happened.
    if (ItemClickEvent)
        ItemClickEvent(item);
}

std::vector<UIListItem*> UIList::SelectedItems() const {
    return Live(selectedItems_);
}

// Nothing carries over between modes: with A and B marked, switching off leaves SelectedItem null.
// Setting the mode already in force keeps the selection, since only the other mode's is cleared.
void UIList::SetMultySelect(bool on) {
    _multySelect = on;
    if (on) {
        if (selectedItem_)
            Tint(selectedItem_->tint(), kWhite);
        selectedItem_ = nullptr;
    } else {
        TintAll(selectedItems_, kWhite);
        selectedItems_.clear();
    }
}

void UIList::Bind(const engine::ui::BindContext& context) {
    ItemTemplate = context.Child("Item", "ItemTemplate");
    CSF = GetComponent<engine::ui::ContentSizeFitter>();
    // The template stays among the rows, where it would otherwise show as an extra one.
    if (ItemTemplate)
        ItemTemplate->SetActive(false);
    if (CSF)
        CSF->setEnabled(true);
}

// ---- UIListViewItem ----

void UIListViewItem::SetText(std::string text) {
    mText = std::move(text);
    if (uiText_)
        uiText_->text = mText;
}

void UIListViewItem::SetImage(std::string sprite) {
    mImage = std::move(sprite);
    // An empty name is passed on too and the object stays active, unlike in UIListItem, because
    // this image is the item's own and also carries the tint.
    if (uiImage_)
        uiImage_->sprite = mImage;
}

void UIListViewItem::FindParts() {
    uiImage_ = GetComponent<engine::ui::Image>();
    uiText_ = PanelKit::Get<engine::ui::Text>(gameObject(), "Text");
    if (uiText_)
        uiText_->text = mText;
    // While no picture has been set, the sprite that came with the template is kept.
    if (uiImage_ && !mImage.empty())
        uiImage_->sprite = mImage;
}

void UIListViewItem::Bind(const engine::ui::BindContext&) {
    FindParts();
}

void UIListViewItem::OnPointerClick(const engine::ui::PointerEventData&) {
    if (OnClickEvent)
        OnClickEvent(this);
}

// ---- UIListView ----

UIListViewItem* UIListView::Add(const std::string& text, int tabClass, int tabType) {
    engine::GameObject* copy = CopyBeside(objItemTemplate.get());
    UIListViewItem* item = copy ? copy->GetComponent<UIListViewItem>() : nullptr;
    if (!item) {
        engine::Log::Warning("UIListView.Add: no item template with a UIListViewItem on " +
                             gameObject()->name());
        if (copy)
            engine::DestroyImmediate(copy);
        return nullptr;
    }
    item->FindParts();
    item->SetText(text);
    item->TabClass = tabClass;
    item->TabType = tabType;
    engine::Ref<UIListView> self(this);
    item->OnClickEvent = [self](UIListViewItem* clicked) {
        if (self)
            self->OnItemClick(clicked);
    };
    // With the pair at its initial 0, 0, an item added with class 0 and type 1 stays hidden until
    // SetNowTabType(1).
    copy->SetActive(tabClass == nowTabClass_ && tabType == nowTabType_);
    // Adding order matters: selection by data takes the first match. IntData is still 0 here, so
    // the owner sets it on the returned item.
    Items.emplace_back(item);
    Relayout(objContent.get());
    return item;
}

UIListViewItem* UIListView::Add(const std::string& text, const std::string& image, int tabClass,
                                int tabType) {
    UIListViewItem* item = Add(text, tabClass, tabType);
    if (item)
        item->SetImage(image);
    return item;
}

// Removes items and selection only; the tabs, the current pair and the selection mode remain.
void UIListView::ClearItems() {
    for (auto& item : Items)
        if (item)
            engine::DestroyImmediate(item->gameObject());
    Items.clear();
    _selectedItem = nullptr;
    selectedItems_.clear();
    Relayout(objContent.get());
}

void UIListView::OnItemClick(UIListViewItem* item) {
    if (!item)
        return;
    if (_multySelect)
        ToggleMember(selectedItems_, item, SelectedColor);
    else
        SetSelectedItem(item);
}

void UIListView::UpdateClassTabs(const std::vector<std::string>& names) {
    UpdateTabs(objClassTemplate.get(), ClassTabs, names);
}

void UIListView::UpdateTypeTabs(const std::vector<std::string>& names) {
    UpdateTabs(objTypeTemplate.get(), TypeTabs, names);
}

void UIListView::UpdateTabs(engine::GameObject* tabTemplate,
                            std::vector<engine::Ref<engine::GameObject>>& tabs,
                            const std::vector<std::string>& names) {
    // Old tabs go first, even when no template is found for new ones. An empty names list
    // therefore just removes the tabs. The current pair is not changed.
    for (auto& tab : tabs)
        engine::DestroyImmediate(tab.get());
    tabs.clear();
    if (!tabTemplate && !names.empty()) {
        engine::Log::Warning("UIListView.UpdateTabs: no tab template on " + gameObject()->name());
        return;
    }
    // The template is not null whenever this loop runs, because the return above covers a missing
    // template with names to show.
    for (std::size_t i = 0; i < names.size(); ++i) {
        engine::GameObject* tab = CopyBeside(tabTemplate);
        tab->setName(std::to_string(i));
        // A tab without a "Text" child or a Text on it is still added, just without its label.
        if (engine::Transform* text = tab->transform()->Find("Text"))
            if (auto* label = text->gameObject()->GetComponent<engine::ui::Text>())
                label->text = names[i];
        tab->SetActive(true);
        tabs.emplace_back(tab);
    }
    if (tabTemplate)
        Relayout(tabTemplate->transform()->parent()->gameObject());
}

// The value is not checked against the tabs; one that no item carries simply shows an empty list.
void UIListView::SetNowTabClass(int tabClass) {
    nowTabClass_ = tabClass;
    UpdateItemVisible();
}

void UIListView::SetNowTabType(int tabType) {
    nowTabType_ = tabType;
    UpdateItemVisible();
}

// Null clears the single selection. The old item is whitened first, so selecting the same item
// again leaves it tinted. The mode is not checked here.
void UIListView::SetSelectedItem(UIListViewItem* item) {
    if (_selectedItem)
        Tint(_selectedItem->uiImage(), kWhite);
    _selectedItem = item;
    if (item)
        Tint(item->uiImage(), SelectedColor);
}

void UIListView::SetSelectedItem(int intData) {
    for (auto& item : Items) {
        // Items hidden by the current tabs match too. With IntData 7, 3, 3 in adding order, asking
        // for 3 selects the second item.
        if (item && item->IntData == intData) {
            SetSelectedItem(item.get());
            return;
        }
    }
}

void UIListView::SetSelectedItems(const std::vector<int>& intDatas) {
    // Whitening comes first so that an item in both the old and the new selection ends up tinted.
    TintAll(selectedItems_, kWhite);
    selectedItems_.clear();
    // The selection follows the order of intDatas, not of Items, and data without an item is
    // skipped. Values should not repeat: one given twice puts its item in the selection twice. The
    // mode is left to the caller, as in UIDlgListView::SetMultySelected, which sets it first.
    for (int data : intDatas) {
        for (auto& item : Items) {
            if (item && item->IntData == data) {
                selectedItems_.push_back(item);
                Tint(item->uiImage(), SelectedColor);
                break;
            }
        }
    }
}

std::vector<UIListViewItem*> UIListView::SelectedItems() const {
    return Live(selectedItems_);
}

void UIListView::SetMultySelect(bool on) {
    _multySelect = on;
    if (on) {
        // Goes through SetSelectedItem so that the dropped item also loses its tint.
        SetSelectedItem(nullptr);
    } else {
        TintAll(selectedItems_, kWhite);
        selectedItems_.clear();
    }
}

// Only visibility changes: a selected item hidden by a tab change stays selected and is still
// returned by SelectedItem or SelectedItems.
void UIListView::UpdateItemVisible() {
    for (auto& item : Items)
        if (item)
            item->gameObject()->SetActive(item->TabClass == nowTabClass_ && item->TabType == nowTabType_);
    Relayout(objContent.get());
}

void UIListView::Bind(const engine::ui::BindContext& context) {
    objTopClassesPanel = context.Child("TopClasses", "objTopClassesPanel");
    objLeftClassesPanel = context.Child("LeftClasses", "objLeftClassesPanel");
    // Each template lies inside the panel its copies belong to, because CopyBeside uses the
    // template's parent. The item template lies directly in the content, which is why laying out
    // objContent covers the items.
    objClassTemplate = context.Child("TopClasses/Tab", "objClassTemplate");
    objTypeTemplate = context.Child("LeftClasses/Tab", "objTypeTemplate");
    objContent = context.Child("Scroll/Viewport/Content", "objContent");
    objItemTemplate = context.Child("Scroll/Viewport/Content/Item", "objItemTemplate");
    for (engine::GameObject* t : {objItemTemplate.get(), objClassTemplate.get(), objTypeTemplate.get()})
        if (t)
            t->SetActive(false);
    if (objContent)
        if (auto* fitter = objContent->GetComponent<engine::ui::ContentSizeFitter>())
            fitter->setEnabled(true);
}

}  // namespace CommonUI
