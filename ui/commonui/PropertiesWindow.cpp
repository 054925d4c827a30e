/*
 * Builds editable rows by copying hidden templates, and carries values both ways between each
 * row's widgets and its stored value. An adder goes through NewRow, which copies the template,
 * wires the parts and names the row; the adder then sets the value, stores the callback and lists
 * the row in the sheet's Items. An edit comes back through a widget listener, which updates the
 * stored value before it calls the callback. Extensions add through the sheet, so their rows stand
 * in two lists: the sheet's, which Clear destroys from, and their own, which Show and Hide walk.
 */
#include "ui/commonui/PropertiesWindow.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "engine/core/Log.h"
#include "ui/PanelKit.h"

namespace CommonUI {

namespace {

std::string NumberText(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // The shortest form of a float fits easily in 32 characters; 0.1f gives "0.1". A failed
    // conversion would give an empty text.
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// The parse must use up the text: "1.5" gives 1.5, while "1.5a" and "1,5" stop early and fail, as
// do an empty text, a leading space or plus sign and a number out of float's range. A text that
// stops early has already written its leading number to out, so callers must not use out after
// false.
bool ParseNumber(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && stop == end;
}

void ShowNumber(engine::ui::InputField* field, float value) {
    if (field)
        field->setText(NumberText(value));
}

// Wires a row's member function to the end of an edit. A missing field is skipped, so a row
// lacking one part still works with the others.
template <class Row>
void OnEndEdit(engine::ui::InputField* field, Row* row, void (Row::*handler)(const std::string&)) {
    if (!field)
        return;
    // The listener holds a Ref and tests it at each call instead of keeping the bare row pointer,
    // which would dangle once the row is destroyed.
    engine::Ref<Row> self(row);
    field->onEndEdit.AddListener([self, handler](std::string text) {
        if (self)
            (self.get()->*handler)(text);
    });
}

// The same wiring as OnEndEdit, for a button whose handler takes no argument.
template <class Row>
void OnClick(engine::ui::Button* button, Row* row, void (Row::*handler)()) {
    if (!button)
        return;
    engine::Ref<Row> self(row);
    button->onClick.AddListener([self, handler] {
        if (self)
            (self.get()->*handler)();
    });
}

template <class Item>
void Erase(std::vector<engine::Ref<Item>>& list, Item* item) {
    // Drops each entry equal to the item, duplicates included, and keeps the order of the rest; a
    // list without it is unchanged. The row itself is not destroyed here.
    list.erase(std::remove(list.begin(), list.end(), engine::Ref<Item>(item)), list.end());
}

}  // namespace

// ---- PW_ItemBase ----

void PW_ItemBase::Name(std::string name) {
    // Stored even when the label is not there yet: OnCreate writes mName once it has found the
    // label, so naming and creation may come in either order.
    mName = std::move(name);
    if (txtName)
        txtName->text = mName;
}

void PW_ItemBase::Value(std::string value) {
    mValue = std::move(value);
    SetValue(mValue);
}

void PW_ItemBase::OnCreate() {
    txtName = PanelKit::Get<engine::ui::Text>(gameObject(), "Name", "txtName");
    if (txtName)
        txtName->text = mName;
}

void PW_ItemBase::Show() {
    gameObject()->SetActive(true);
    // The parent is laid out again, not the row, because a row that appears or goes moves its
    // neighbours. A row must therefore have a parent.
    Relayout(transform()->parent()->gameObject());
}

void PW_ItemBase::Hide() {
    gameObject()->SetActive(false);
    Relayout(transform()->parent()->gameObject());
}

// ---- PW_ItemInput ----

void PW_ItemInput::SetValue(const std::string& value) {
    if (uiInputField)
        uiInputField->setText(value);
}

void PW_ItemInput::OnCreate() {
    PW_ItemBase::OnCreate();
    uiInputField = PanelKit::Get<engine::ui::InputField>(gameObject(), "Input", "uiInputField");
    OnEndEdit(uiInputField.get(), this, &PW_ItemInput::OnValueChanged);
    // Shows a value stored before the field was known; until then SetValue had nothing to write
    // to.
    SetValue(mValue);
}

void PW_ItemInput::OnValueChanged(const std::string& text) {
    // Stored before the callback runs, so a callback that reads Value() already gets the new text.
    mValue = text;
    if (OnValueChangedEvent)
        OnValueChangedEvent(text);
}

// ---- PW_ItemInputVecBase ----

void PW_ItemInputVecBase::SetValue(const std::string&) {
    // The rows' own OnCreate methods avoid this path by showing their vector through the Value
    // overload that takes one.
    throw std::logic_error(std::string(kind_) + ".SetValue: a vector row takes no string value");
}

// Stands in for the base OnCreate in the vector rows, which call it first, since their listeners
// and their first display need the fields found here. The caller passes the address of its Z
// field, or null for a row of two numbers.
void PW_ItemInputVecBase::TakeParts(engine::Ref<engine::ui::InputField>* z) {
    PW_ItemBase::OnCreate();
    uiInputX = PanelKit::Get<engine::ui::InputField>(gameObject(), "X", "uiInputX");
    uiInputY = PanelKit::Get<engine::ui::InputField>(gameObject(), "Y", "uiInputY");
    if (z)
        *z = PanelKit::Get<engine::ui::InputField>(gameObject(), "Z", "uiInputZ");
    btnSet = PanelKit::Get<engine::ui::Button>(gameObject(), "Set", "btnSet");
    engine::Ref<PW_ItemInputVecBase> self(this);
    if (btnSet)
        btnSet->onClick.AddListener([self] {
            // The event is looked up at the click, not at wiring, so the owner may set or replace
            // it after the row is created. It carries no value; the owner reads ValueVec().
            if (self && self->OnSetButtonClickEvent)
                self->OnSetButtonClickEvent();
        });
}

// The parts are cast to their common base Selectable so that one loop can treat fields and button
// alike. Missing parts, and the null z of a two-number row, are skipped.
void PW_ItemInputVecBase::EnableParts(bool on, engine::ui::InputField* z) {
    for (engine::ui::Selectable* s :
         {static_cast<engine::ui::Selectable*>(uiInputX.get()),
          static_cast<engine::ui::Selectable*>(uiInputY.get()), static_cast<engine::ui::Selectable*>(z),
          static_cast<engine::ui::Selectable*>(btnSet.get())})
        if (s)
            s->interactable = on;
}

bool PW_ItemInputVecBase::ReadNumber(const std::string& text, float& number) const {
    if (ParseNumber(text, number))
        return true;
    engine::Log::Warning(std::string(kind_) + " " + mName + ": \"" + text + "\" is not a number");
    return false;
}

// ---- PW_ItemInputVec2 ----

void PW_ItemInputVec2::Value(engine::Vector2 value) {
    // The vector is kept even before the fields exist, and OnCreate shows it later. This path does
    // not itself call OnValueChangedEvent.
    m_ValueVec = value;
    ShowNumber(uiInputX.get(), value.x);
    ShowNumber(uiInputY.get(), value.y);
}

void PW_ItemInputVec2::OnCreate() {
    TakeParts(nullptr);
    OnEndEdit(uiInputX.get(), this, &PW_ItemInputVec2::OnValueXChanged);
    OnEndEdit(uiInputY.get(), this, &PW_ItemInputVec2::OnValueYChanged);
    Value(m_ValueVec);
}

void PW_ItemInputVec2::OnValueXChanged(const std::string& text) {
    Changed(&engine::Vector2::x, text);
}

void PW_ItemInputVec2::OnValueYChanged(const std::string& text) {
    Changed(&engine::Vector2::y, text);
}

// Shared by both fields, with the member pointer choosing the component. With (1, 2) stored, "5"
// typed in X stores (5, 2) and passes the whole vector on; "5a" returns before the store, so (1,
// 2) stays and the callback is not called.
void PW_ItemInputVec2::Changed(float engine::Vector2::*component, const std::string& text) {
    float number = 0;
    if (!ReadNumber(text, number))
        return;
    m_ValueVec.*component = number;
    if (OnValueChangedEvent)
        OnValueChangedEvent(m_ValueVec);
}

// ---- PW_ItemInputVec3 ----

void PW_ItemInputVec3::Value(engine::Vector3 value) {
    m_ValueVec = value;
    ShowNumber(uiInputX.get(), value.x);
    ShowNumber(uiInputY.get(), value.y);
    ShowNumber(uiInputZ.get(), value.z);
}

void PW_ItemInputVec3::OnCreate() {
    // The Z field belongs to this class, not to the shared base, so its address is handed over to
    // be filled along with X and Y.
    TakeParts(&uiInputZ);
    OnEndEdit(uiInputX.get(), this, &PW_ItemInputVec3::OnValueXChanged);
    OnEndEdit(uiInputY.get(), this, &PW_ItemInputVec3::OnValueYChanged);
    OnEndEdit(uiInputZ.get(), this, &PW_ItemInputVec3::OnValueZChanged);
    Value(m_ValueVec);
}

void PW_ItemInputVec3::OnValueXChanged(const std::string& text) {
    Changed(&engine::Vector3::x, text);
}

void PW_ItemInputVec3::OnValueYChanged(const std::string& text) {
    Changed(&engine::Vector3::y, text);
}

void PW_ItemInputVec3::OnValueZChanged(const std::string& text) {
    Changed(&engine::Vector3::z, text);
}

// Works as in the two-number row: only the edited component changes, so "7" typed in Z over (1, 2,
// 3) reports (1, 2, 7).
void PW_ItemInputVec3::Changed(float engine::Vector3::*component, const std::string& text) {
    float number = 0;
    if (!ReadNumber(text, number))
        return;
    m_ValueVec.*component = number;
    if (OnValueChangedEvent)
        OnValueChangedEvent(m_ValueVec);
}

// ---- PW_ItemSelectList ----

void PW_ItemSelectList::SetValue(const std::string& value) {
    if (txtValue)
        txtValue->text = value;
}

void PW_ItemSelectList::OnCreate() {
    PW_ItemBase::OnCreate();
    txtValue = PanelKit::Get<engine::ui::Text>(gameObject(), "Value", "txtValue");
    btnSelect = PanelKit::Get<engine::ui::Button>(gameObject(), "Button", "btnSelect");
    OnClick(btnSelect.get(), this, &PW_ItemSelectList::OnButtonClick);
    SetValue(mValue);
}

void PW_ItemSelectList::OnButtonClick() {
    if (!OnClickEvent)
        return;
    // The owner may keep the answer function and call it long after the click, for instance from a
    // picker; if the row is gone by then, the answer does nothing.
    engine::Ref<PW_ItemSelectList> self(this);
    // Because an answer leaves mValue alone, a row holding "a" that is answered "b" shows "b" but
    // hands "a" to the next click. An owner who wants the value to follow calls Value("b").
    OnClickEvent(mValue, [self](const std::string& chosen) {
        if (self)
            self->SetValue(chosen);
    });
}

// ---- PW_ItemSelectDropdown ----

void PW_ItemSelectDropdown::SetOptions(std::vector<std::string> options) {
    // Kept in the row too, because SetValue searches this list and OnCreate applies it if the
    // options came before the drop-down was found.
    mOptions = std::move(options);
    if (!uiDropdown_)
        return;
    // Muted while the list is swapped: selecting may raise the drop-down's event, which must not
    // reach the owner as a user's choice. The options go in before Select, so that mIndex is
    // applied to the new list.
    activeChangedEvent = false;
    uiDropdown_->options = mOptions;
    Select(mIndex);
    activeChangedEvent = true;
}

void PW_ItemSelectDropdown::SetIndex(int index) {
    // Stored before the test, so an index given before creation is the one SetOptions selects
    // later.
    mIndex = index;
    if (!uiDropdown_)
        return;
    activeChangedEvent = false;
    Select(index);
    activeChangedEvent = true;
}

void PW_ItemSelectDropdown::SetValue(const std::string& value) {
    if (!uiDropdown_)
        return;
    if (uiDropdown_->captionText)
        uiDropdown_->captionText->text = value;
    // The first match wins: "b" among "a", "b", "c" selects position 1. A value not in the list
    // appears in the caption only, and mIndex stays. Unlike SetIndex this does not mute the event,
    // so a move to another position can call the row's callback.
    const auto at = std::find(mOptions.begin(), mOptions.end(), value);
    if (at != mOptions.end())
        uiDropdown_->setValue(static_cast<int>(at - mOptions.begin()));
}

void PW_ItemSelectDropdown::OnCreate() {
    PW_ItemBase::OnCreate();
    uiDropdown_ = PanelKit::Get<engine::ui::Dropdown>(gameObject(), "Dropdown", "uiDropdown");
    if (!uiDropdown_)
        return;
    engine::Ref<PW_ItemSelectDropdown> self(this);
    uiDropdown_->onValueChanged.AddListener([self](int position) {
        if (self)
            self->OnValueChanged(position);
    });
    // SetOptions takes its list by value, so passing the member is sound: a copy is moved back
    // into it.
    if (!mOptions.empty())
        SetOptions(mOptions);
}

void PW_ItemSelectDropdown::OnValueChanged(int position) {
    // Followed even while muted, so Index() agrees with the drop-down after a change made by code;
    // only the owner's callback is held back.
    mIndex = position;
    if (activeChangedEvent && OnValueChangedEvent)
        OnValueChangedEvent(position);
}

// Callers must have checked uiDropdown_ and muted the callback, as SetOptions and SetIndex do.
void PW_ItemSelectDropdown::Select(int position) {
    // The engine's drop-down does not report a choice that stays; its caption must still show it.
    uiDropdown_->setValue(position);
    // If position 1 is selected but SetValue has put a foreign text in the caption, SetIndex(1)
    // changes no position; this refresh brings the option's own text back.
    uiDropdown_->RefreshShownValue();
}

// ---- PropertiesWindow ----

template <class Row>
Row* PropertiesWindow::NewRow(engine::GameObject* rowTemplate, const std::string& name) {
    // Makes a live row from a template, or logs and returns null when the template or its Row
    // component is missing. The row is not yet in Items; the adder lists it after filling it.
    engine::GameObject* copy = CopyBeside(rowTemplate);
    Row* row = copy ? copy->GetComponent<Row>() : nullptr;
    if (!row) {
        engine::Log::Warning("PropertiesWindow.Add " + name + ": no row template for it on " +
                             gameObject()->name());
        // A copy without the expected component would otherwise stay in the column, owned by no
        // list.
        if (copy)
            engine::DestroyImmediate(copy);
        return nullptr;
    }
    // Templates are hidden by the sheet's OnCreate, so the copy is switched on here. Its parts are
    // then taken before Name writes to the label, and the column is laid out last, with the new
    // row in it.
    copy->SetActive(true);
    row->OnCreate();
    row->Name(name);
    Relayout(copy->transform()->parent()->gameObject());
    return row;
}

PW_ItemInput* PropertiesWindow::AddInput(const std::string& name, const std::string& value,
                                         std::function<void(const std::string&)> onValueChanged) {
    auto* row = NewRow<PW_ItemInput>(objInput.get(), name);
    if (!row)
        return nullptr;
    row->Value(value);
    // Set after the initial value, so that showing it cannot be reported as an edit.
    row->OnValueChangedEvent = std::move(onValueChanged);
    Items.emplace_back(row);
    return row;
}

PW_ItemInputVec2* PropertiesWindow::AddInputVec2(const std::string& name, engine::Vector2 value,
                                                 std::function<void(engine::Vector2)> onValueChanged) {
    auto* row = NewRow<PW_ItemInputVec2>(objInputVec2.get(), name);
    if (!row)
        return nullptr;
    row->Value(value);
    row->OnValueChangedEvent = std::move(onValueChanged);
    Items.emplace_back(row);
    return row;
}

PW_ItemInputVec3* PropertiesWindow::AddInputVec3(const std::string& name, engine::Vector3 value,
                                                 std::function<void(engine::Vector3)> onValueChanged) {
    auto* row = NewRow<PW_ItemInputVec3>(objInputVec3.get(), name);
    if (!row)
        return nullptr;
    row->Value(value);
    row->OnValueChangedEvent = std::move(onValueChanged);
    Items.emplace_back(row);
    return row;
}

PW_ItemSelectList* PropertiesWindow::AddSelectList(const std::string& name, const std::string& value,
                                                   SelectClickEvent clickEvent) {
    auto* row = NewRow<PW_ItemSelectList>(objSelectList.get(), name);
    if (!row)
        return nullptr;
    row->Value(value);
    row->OnClickEvent = std::move(clickEvent);
    Items.emplace_back(row);
    return row;
}

PW_ItemSelectDropdown* PropertiesWindow::AddSelectDropdown(const std::string& name, const std::string& value,
                                                           std::vector<std::string> options,
                                                           std::function<void(int)> onValueChanged) {
    auto* row = NewRow<PW_ItemSelectDropdown>(objSelectDropdown.get(), name);
    if (!row)
        return nullptr;
    // Options must precede the value, because SetValue looks the value up in them to find its
    // position.
    row->SetOptions(std::move(options));
    row->Value(value);
    row->OnValueChangedEvent = std::move(onValueChanged);
    Items.emplace_back(row);
    return row;
}

PW_ItemSelectDropdown* PropertiesWindow::AddSelectDropdown(const std::string& name, int index,
                                                           std::vector<std::string> options,
                                                           std::function<void(int)> onValueChanged) {
    auto* row = NewRow<PW_ItemSelectDropdown>(objSelectDropdown.get(), name);
    if (!row)
        return nullptr;
    row->SetOptions(std::move(options));
    // SetOptions has first selected the new row's default index 0; this moves it to the one asked
    // for. Both steps are muted.
    row->SetIndex(index);
    row->OnValueChangedEvent = std::move(onValueChanged);
    Items.emplace_back(row);
    return row;
}

void PropertiesWindow::SetTitle(const std::string& title) {
    if (txtTitle)
        txtTitle->text = title;
}

void PropertiesWindow::Clear() {
    // Rows added through an extension are in this list too, so each is destroyed from here and the
    // extensions only drop their entries. Pointers returned by the adders are invalid afterwards.
    for (auto& row : Items)
        if (row)
            engine::DestroyImmediate(row->gameObject());
    Items.clear();
    for (auto& ex : ExList)
        if (ex)
            ex->Items.clear();
}

// Null hides every extension's rows. Rows added straight to the sheet belong to no extension and
// stay as they are.
void PropertiesWindow::HideOther(PropertiesWindowEx* ignoreEx) {
    for (auto& ex : ExList)
        if (ex && ex.get() != ignoreEx)
            ex->Hide();
}

void PropertiesWindow::RemoveItem(PW_ItemBase* item) {
    if (!item)
        return;
    // Unlisted before it is destroyed; the caller's pointer is invalid after the call. Extensions'
    // lists are not touched here, which is why PropertiesWindowEx::RemoveItem drops its own entry
    // first.
    Erase(Items, item);
    engine::DestroyImmediate(item->gameObject());
}

void PropertiesWindow::OnCreate(const engine::ui::BindContext& context) {
    UIDialogBase::OnCreate(context);
    objTitle = context.Child("Title", "objTitle");
    objInput = context.Child("Rows/Input", "objInput");
    objInputVec2 = context.Child("Rows/InputVec2", "objInputVec2");
    objInputVec3 = context.Child("Rows/InputVec3", "objInputVec3");
    objSelectList = context.Child("Rows/SelectList", "objSelectList");
    objSelectDropdown = context.Child("Rows/SelectDropdown", "objSelectDropdown");
    txtTitle = objTitle ? objTitle->GetComponent<engine::ui::Text>() : nullptr;
    // Templates serve only as sources for copies, so those found are hidden.
    for (engine::GameObject* t : {objInput.get(), objInputVec2.get(), objInputVec3.get(), objSelectList.get(),
                                  objSelectDropdown.get()})
        if (t)
            t->SetActive(false);
}

// ---- PropertiesWindowEx ----

template <class Row>
Row* PropertiesWindowEx::Keep(Row* row) {
    // Passes null through unlisted, so an adder can wrap the sheet's call without testing its
    // result.
    if (row)
        Items.emplace_back(row);
    return row;
}

PW_ItemInput* PropertiesWindowEx::AddInput(const std::string& name, const std::string& value,
                                           std::function<void(const std::string&)> onValueChanged) {
    // Without a sheet there is nothing to copy from, so each adder here returns null and its
    // callback is dropped.
    return propertiesWindow ? Keep(propertiesWindow->AddInput(name, value, std::move(onValueChanged)))
                            : nullptr;
}

PW_ItemInputVec2* PropertiesWindowEx::AddInputVec2(const std::string& name, engine::Vector2 value,
                                                   std::function<void(engine::Vector2)> onValueChanged) {
    return propertiesWindow ? Keep(propertiesWindow->AddInputVec2(name, value, std::move(onValueChanged)))
                            : nullptr;
}

PW_ItemInputVec3* PropertiesWindowEx::AddInputVec3(const std::string& name, engine::Vector3 value,
                                                   std::function<void(engine::Vector3)> onValueChanged) {
    return propertiesWindow ? Keep(propertiesWindow->AddInputVec3(name, value, std::move(onValueChanged)))
                            : nullptr;
}

PW_ItemSelectList* PropertiesWindowEx::AddSelectList(const std::string& name, const std::string& value,
                                                     SelectClickEvent clickEvent) {
    return propertiesWindow ? Keep(propertiesWindow->AddSelectList(name, value, std::move(clickEvent)))
                            : nullptr;
}

PW_ItemSelectDropdown* PropertiesWindowEx::AddSelectDropdown(const std::string& name,
                                                             const std::string& value,
                                                             std::vector<std::string> options,
                                                             std::function<void(int)> onValueChanged) {
    return propertiesWindow ? Keep(propertiesWindow->AddSelectDropdown(name, value, std::move(options),
                                                                       std::move(onValueChanged)))
                            : nullptr;
}

PW_ItemSelectDropdown* PropertiesWindowEx::AddSelectDropdown(const std::string& name, int index,
                                                             std::vector<std::string> options,
                                                             std::function<void(int)> onValueChanged) {
    return propertiesWindow ? Keep(propertiesWindow->AddSelectDropdown(name, index, std::move(options),
                                                                       std::move(onValueChanged)))
                            : nullptr;
}

void PropertiesWindowEx::Show() {
    // Set first, so that Start, if it runs after an early Show, leaves the rows visible.
    showing_ = true;
    if (propertiesWindow)
        propertiesWindow->HideOther(this);
    for (auto& row : Items)
        if (row)
            row->Show();
}

void PropertiesWindowEx::Hide() {
    showing_ = false;
    for (auto& row : Items)
        if (row)
            row->Hide();
}

void PropertiesWindowEx::RemoveItem(PW_ItemBase* item) {
    Erase(Items, item);
    if (propertiesWindow)
        propertiesWindow->RemoveItem(item);
}

// Creation goes through the virtual OnCreate. A subclass that adds its rows there must call the
// base version first, since the adders return null until propertiesWindow is set.
void PropertiesWindowEx::Bind(const engine::ui::BindContext&) {
    OnCreate();
}

void PropertiesWindowEx::OnCreate() {
    propertiesWindow = GetComponent<PropertiesWindow>();
    if (!propertiesWindow) {
        engine::Log::Warning("PropertiesWindowEx: no PropertiesWindow on " + gameObject()->name());
        return;
    }
    auto& list = propertiesWindow->ExList;
    // Joins once even if creation runs again; a second entry would make HideOther and Clear handle
    // this extension twice.
    if (std::find(list.begin(), list.end(), engine::Ref<PropertiesWindowEx>(this)) == list.end())
        list.emplace_back(this);
}

// Rows are switched on as they are added, so those of an extension nobody has shown yet are hidden
// here.
void PropertiesWindowEx::Start() {
    if (!showing_)
        Hide();
}

}  // namespace CommonUI
