/*
 * Binding a dialog takes its named children, connects its buttons and leaves it hidden; Show then
 * activates it, and a confirm or cancel click hides it again. UIDlgInput passes the typed text to
 * a stored callback. The two list dialogs keep no selection themselves: the list they hold does,
 * their switch sets its selection mode, and OnYesClick reads the result from it. UIEditorCanvas
 * records where the pointer and the node layer were at the press, and Update places the layer from
 * those two points. Binding must come first, since it fills the Refs the other methods use.
 */
#include "ui/commonui/UIDialogs.h"

#include "engine/input/Input.h"

namespace {

void ShowAtZero(engine::GameObject* go) {
    if (auto* rect = go->GetComponent<engine::ui::RectTransform>())
        rect->anchoredPosition = {0, 0};
    go->SetActive(true);
}

template <class Dialog>
void ListenToButton(engine::GameObject* holder, Dialog* dialog, void (Dialog::*handler)()) {
    // A null holder, or one without a Button, connects nothing, so a layout may leave a button
    // out.
    auto* button = holder ? holder->GetComponent<engine::ui::Button>() : nullptr;
    if (!button)
        return;
    // The listener keeps a Ref, not the bare pointer, so a click after the dialog is destroyed
    // calls nothing.
    engine::Ref<Dialog> self(dialog);
    button->onClick.AddListener([self, handler] {
        if (self)
            (self.get()->*handler)();
    });
}

// The switch shows exactly while multiple selection is allowed; allowing it puts the list in the
// switch's mode. Disallowing only hides the switch: the list keeps its mode.
template <class List>
void ApplyCanMultySelect(engine::ui::Toggle* toggle, List* list, bool on) {
    if (toggle)
        toggle->gameObject()->SetActive(on);
    // Without a switch the list goes to single mode even when multiple selection is allowed.
    if (on && list)
        list->SetMultySelect(toggle && toggle->isOn());
}

}  // namespace

// ---- UIDialogBase ----

void UIDialogBase::Show() {
    gameObject()->SetActive(true);
}

void UIDialogBase::Hide() {
    gameObject()->SetActive(false);
}

void UIDialogBase::Bind(const engine::ui::BindContext& context) {
    // OnCreate is virtual: the subclass version runs, takes its parts and calls the base version
    // to hide.
    OnCreate(context);
}

void UIDialogBase::OnCreate(const engine::ui::BindContext&) {
    gameObject()->SetActive(false);
}

namespace CommonUI {

// ---- UIDlgInput ----

void UIDlgInput::Show(const std::string& text, std::function<void(const std::string&)> callBack) {
    if (inputField)
        inputField->setText(text);
    // Each call replaces the previous callback. Cancelling leaves it stored but does not call it.
    CallBack = std::move(callBack);
    Show();
}

void UIDlgInput::OnYesClick() {
    Hide();
    if (CallBack)
        CallBack(inputField ? inputField->text() : std::string());
}

void UIDlgInput::OnCreate(const engine::ui::BindContext& context) {
    inputField = context.Get<engine::ui::InputField>("Input", "inputField");
    btnYes = context.Get<engine::ui::Button>("BtnYes", "btnYes");
    btnCancel = context.Get<engine::ui::Button>("BtnCancel", "btnCancel");
    ListenToButton(btnYes ? btnYes->gameObject() : nullptr, this, &UIDlgInput::OnYesClick);
    // The template argument is spelled out because this and &UIDialogBase::Hide would deduce two
    // different types.
    ListenToButton<UIDialogBase>(btnCancel ? btnCancel->gameObject() : nullptr, this, &UIDialogBase::Hide);
    UIDialogBase::OnCreate(context);
    // Position is reset once, at creation; the list dialogs reset theirs on each Show(bool).
    if (auto* rect = GetComponent<engine::ui::RectTransform>())
        rect->anchoredPosition = {0, 0};
}

// ---- UIDlgList ----

void UIDlgList::Show(bool canMultySelect) {
    ShowAtZero(gameObject());
    // An unchanged value is skipped, so a second Show(true) keeps the list's mode and selection.
    // The field starts false and OnCreate hides the switch, so a first Show(false) has nothing to
    // apply.
    if (canMultySelect != _canMultySelect)
        SetCanMultySelect(canMultySelect);
}

void UIDlgList::SetCanMultySelect(bool on) {
    _canMultySelect = on;
    ApplyCanMultySelect(multySelect.get(), list_.get(), on);
}

void UIDlgList::OnYesClick() {
    UIList* list = list_.get();
    // Both selections are tested because the list fills one or the other depending on its mode.
    if (!list || (!list->SelectedItem() && list->SelectedItems().empty()))
        return;
    // The event runs while the dialog is still shown; a Show called from inside it is undone by
    // the Hide below. Hiding does not clear the list's selection.
    if (OnYesEvent)
        OnYesEvent(list->MultySelect() ? nullptr : list->SelectedItem());
    Hide();
}

void UIDlgList::OnNoClick() {
    Hide();
}

void UIDlgList::OnCreate(const engine::ui::BindContext& context) {
    objList = context.Child("List", "objList");
    objBtnYes = context.Child("BtnYes", "objBtnYes");
    objBtnNo = context.Child("BtnNo", "objBtnNo");
    multySelect = context.Get<engine::ui::Toggle>("MultySelect", "multySelect");
    UIDialogBase::OnCreate(context);
    list_ = objList ? objList->GetComponent<UIList>() : nullptr;
    ListenToButton(objBtnYes.get(), this, &UIDlgList::OnYesClick);
    ListenToButton(objBtnNo.get(), this, &UIDlgList::OnNoClick);
    if (multySelect) {
        multySelect->gameObject()->SetActive(false);
        engine::Ref<UIDlgList> self(this);
        // list_ is read when the switch changes, not captured here. Changing the mode drops the
        // selection made in the old one.
        multySelect->onValueChanged.AddListener([self](bool on) {
            if (self && self->list_)
                self->list_->SetMultySelect(on);
        });
    }
}

// ---- UIDlgListView ----

void UIDlgListView::Show(bool canMultySelect) {
    ShowAtZero(gameObject());
    if (canMultySelect != _canMultySelect)
        SetCanMultySelect(canMultySelect);
}

void UIDlgListView::SetCanMultySelect(bool on) {
    _canMultySelect = on;
    ApplyCanMultySelect(multySelect.get(), listView_.get(), on);
}

void UIDlgListView::SetSelected(int intData) {
    if (multySelect)
        multySelect->setIsOn(false);
    if (!listView_)
        return;
    // The mode is set here directly, so it is right even without a switch, and before selecting,
    // since leaving multiple mode clears the marked items.
    listView_->SetMultySelect(multySelect && multySelect->isOn());
    // Data that no item carries leaves the current single selection: with 5 selected,
    // SetSelected(9) keeps 5 if there is no 9.
    listView_->SetSelectedItem(intData);
}

void UIDlgListView::SetMultySelected(const std::vector<int>& intDatas) {
    if (multySelect)
        multySelect->setIsOn(true);
    if (!listView_)
        return;
    // Drops a single selection first. _canMultySelect is not touched, so the list can be in
    // multiple mode while the switch is hidden.
    listView_->SetMultySelect(true);
    listView_->SetSelectedItems(intDatas);
}

void UIDlgListView::OnYesClick() {
    UIListView* view = listView_.get();
    if (!view || (!view->SelectedItem() && view->SelectedItems().empty()))
        return;
    // In multiple mode the event gets null and the owner reads ListView()->SelectedItems().
    if (OnYesEvent)
        OnYesEvent(view->MultySelect() ? nullptr : view->SelectedItem());
    Hide();
}

void UIDlgListView::OnNoClick() {
    Hide();
}

void UIDlgListView::OnCreate(const engine::ui::BindContext& context) {
    objListView = context.Child("ListView", "objListView");
    objBtnYes = context.Child("BtnYes", "objBtnYes");
    objBtnNo = context.Child("BtnNo", "objBtnNo");
    multySelect = context.Get<engine::ui::Toggle>("MultySelect", "multySelect");
    UIDialogBase::OnCreate(context);
    listView_ = objListView ? objListView->GetComponent<UIListView>() : nullptr;
    ListenToButton(objBtnYes.get(), this, &UIDlgListView::OnYesClick);
    ListenToButton(objBtnNo.get(), this, &UIDlgListView::OnNoClick);
    if (multySelect) {
        multySelect->gameObject()->SetActive(false);
        engine::Ref<UIDlgListView> self(this);
        multySelect->onValueChanged.AddListener([self](bool on) {
            if (self && self->listView_)
                self->listView_->SetMultySelect(on);
        });
    }
}

}  // namespace CommonUI

// ---- UIEditorCanvas ----

void UIEditorCanvas::OnPointerDown(const engine::ui::PointerEventData& data) {
    if (data.button != kMoveButton || !rectTransform)
        return;
    const engine::Vector2 at = rectTransform->anchoredPosition;
    // x and y come from the anchored position, which Update writes back; z exists only in the
    // local position.
    oldLocalPos = {at.x, at.y, rectTransform->transform()->localPosition().z};
    oldMousePos = engine::Input::mousePosition();
    isMove = true;
}

void UIEditorCanvas::OnPointerUp(const engine::ui::PointerEventData&) {
    // The button is not checked: a release of any button delivered here ends the move.
    isMove = false;
}

void UIEditorCanvas::Update() {
    if (!isMove || !rectTransform)
        return;
    const engine::Vector3 mouse = engine::Input::mousePosition();
    // Counted from the press, not from the last frame, so no error builds up. A layer at (100, 50)
    // pressed at mouse (400, 300) stands at (130, 30) once the mouse is at (430, 280).
    const engine::Vector3 to{oldLocalPos.x + mouse.x - oldMousePos.x, oldLocalPos.y + mouse.y - oldMousePos.y,
                             oldLocalPos.z + mouse.z - oldMousePos.z};
    rectTransform->anchoredPosition = {to.x, to.y};
    engine::Transform* t = rectTransform->transform();
    // Read after anchoredPosition is set, so that writing z puts back the current x and y and not
    // older ones.
    const engine::Vector3 local = t->localPosition();
    t->setLocalPosition({local.x, local.y, to.z});
}

void UIEditorCanvas::Bind(const engine::ui::BindContext& context) {
    ObjNodesParent = context.Child("Nodes", "ObjNodesParent");
    // Without the "Nodes" child this stays null, and both OnPointerDown and Update return early.
    rectTransform = ObjNodesParent ? engine::ui::RectTransform::Of(ObjNodesParent.get()) : nullptr;
}
