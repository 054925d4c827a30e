// The authoring kit's property sheet (no game screen uses it): a title over a column of typed, named
// rows (text, 2- and 3-number vectors, pick-from-list, drop-down), each copied from its template and
// reporting edits through the callback given when it was added. Extensions on the sheet's object each
// own a group of rows; showing one hides the rows of all others. Clear and RemoveItem destroy rows;
// Clear also empties every extension's list, so a later Show or Hide finds no destroyed row. Vector
// fields read and write numbers in the C locale's shortest round-trip form whatever the user's
// locale; a field that does not parse as a whole number changes nothing and calls nobody. Parts are
// taken by child name when a row is created; a missing one is logged and its setter skipped. Main
// thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"
#include "ui/commonui/UIDialogs.h"

namespace CommonUI {

enum class PW_ItemType { Input = 0, InputVec2 = 1, InputVec3 = 2, SelectList = 3, SelectDorpdown = 4 };

// ---- rows ----

class PW_ItemBase : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Text> txtName;

    PW_ItemType ItemType() const { return itemType_; }
    const std::string& Name() const { return mName; }
    void Name(std::string name);
    const std::string& Value() const { return mValue; }
    // Stores the value and shows it (SetValue).
    void Value(std::string value);
    int Index() const { return mIndex; }
    void Index(int index) { SetIndex(index); }

    virtual void SetValue(const std::string& value) = 0;
    virtual void SetIndex(int index) { mIndex = index; }
    // Run once the row's copy is shown: takes the parts by child name and wires them.
    virtual void OnCreate();
    void Show();
    void Hide();

  protected:
    explicit PW_ItemBase(PW_ItemType type) : itemType_(type) {}
    std::string mName;
    std::string mValue;
    int mIndex = 0;

  private:
    PW_ItemType itemType_;
};

class PW_ItemInput : public PW_ItemBase {
  public:
    engine::Ref<engine::ui::InputField> uiInputField;
    std::function<void(const std::string&)> OnValueChangedEvent;

    PW_ItemInput() : PW_ItemBase(PW_ItemType::Input) {}
    void SetValue(const std::string& value) override;
    void OnCreate() override;
    void OnValueChanged(const std::string& text);
};

// What the vector rows share: the X and Y fields, the set button with its event, and the refusal of a
// single string value.
class PW_ItemInputVecBase : public PW_ItemBase {
  public:
    engine::Ref<engine::ui::InputField> uiInputX;
    engine::Ref<engine::ui::InputField> uiInputY;
    engine::Ref<engine::ui::Button> btnSet;
    std::function<void()> OnSetButtonClickEvent;

    // Vector rows show no single string: refused with std::logic_error.
    void SetValue(const std::string& value) override;

  protected:
    PW_ItemInputVecBase(PW_ItemType type, const char* kind) : PW_ItemBase(type), kind_(kind) {}
    // The name, the X and Y fields, the Z field when `z` is given, and the set button, wired to its
    // event.
    void TakeParts(engine::Ref<engine::ui::InputField>* z);
    // The fields (with `z`, when given) and the set button.
    void EnableParts(bool on, engine::ui::InputField* z);
    // The number typed in a field; false, with a warning naming the row, when the text is none.
    bool ReadNumber(const std::string& text, float& number) const;

  private:
    const char* kind_;
};

class PW_ItemInputVec2 : public PW_ItemInputVecBase {
  public:
    std::function<void(engine::Vector2)> OnValueChangedEvent;

    PW_ItemInputVec2() : PW_ItemInputVecBase(PW_ItemType::InputVec2, "PW_ItemInputVec2") {}
    using PW_ItemBase::Value;
    engine::Vector2 ValueVec() const { return m_ValueVec; }
    void Value(engine::Vector2 value);
    // Both fields and the set button.
    void Enabled(bool on) { EnableParts(on, nullptr); }
    void OnCreate() override;
    void OnValueXChanged(const std::string& text);
    void OnValueYChanged(const std::string& text);

  private:
    void Changed(float engine::Vector2::*component, const std::string& text);
    engine::Vector2 m_ValueVec;
};

class PW_ItemInputVec3 : public PW_ItemInputVecBase {
  public:
    engine::Ref<engine::ui::InputField> uiInputZ;
    std::function<void(engine::Vector3)> OnValueChangedEvent;

    PW_ItemInputVec3() : PW_ItemInputVecBase(PW_ItemType::InputVec3, "PW_ItemInputVec3") {}
    using PW_ItemBase::Value;
    engine::Vector3 ValueVec() const { return m_ValueVec; }
    void Value(engine::Vector3 value);
    void Enabled(bool on) { EnableParts(on, uiInputZ.get()); }
    void OnCreate() override;
    void OnValueXChanged(const std::string& text);
    void OnValueYChanged(const std::string& text);
    void OnValueZChanged(const std::string& text);

  private:
    void Changed(float engine::Vector3::*component, const std::string& text);
    engine::Vector3 m_ValueVec;
};

// The row's current value and the answer to give: the answer changes the label, not Value.
using SelectClickEvent =
    std::function<void(const std::string& value, std::function<void(const std::string&)> answer)>;

class PW_ItemSelectList : public PW_ItemBase {
  public:
    engine::Ref<engine::ui::Text> txtValue;
    engine::Ref<engine::ui::Button> btnSelect;
    SelectClickEvent OnClickEvent;

    PW_ItemSelectList() : PW_ItemBase(PW_ItemType::SelectList) {}
    // Writes the label only.
    void SetValue(const std::string& value) override;
    void OnCreate() override;
    void OnButtonClick();
};

class PW_ItemSelectDropdown : public PW_ItemBase {
  public:
    std::function<void(int)> OnValueChangedEvent;
    std::vector<std::string> mOptions;
    bool activeChangedEvent = true;

    PW_ItemSelectDropdown() : PW_ItemBase(PW_ItemType::SelectDorpdown) {}
    engine::ui::Dropdown* uiDropdown() const { return uiDropdown_.get(); }
    void SetOptions(std::vector<std::string> options);
    // Moves the selection without calling the row's callback.
    void SetIndex(int index) override;
    // The caption shows the value; its position among the options is selected when it has one.
    void SetValue(const std::string& value) override;
    void OnCreate() override;
    void OnValueChanged(int position);

  private:
    void Select(int position);
    engine::Ref<engine::ui::Dropdown> uiDropdown_;
};

// ---- the sheet and its extensions ----

class PropertiesWindowEx;

class PropertiesWindow : public UIDialogBase {
  public:
    engine::Ref<engine::GameObject> objTitle;
    engine::Ref<engine::GameObject> objInput;
    engine::Ref<engine::GameObject> objInputVec2;
    engine::Ref<engine::GameObject> objInputVec3;
    engine::Ref<engine::GameObject> objSelectList;
    engine::Ref<engine::GameObject> objSelectDropdown;
    std::vector<engine::Ref<PropertiesWindowEx>> ExList;
    std::vector<engine::Ref<PW_ItemBase>> Items;
    engine::Ref<engine::ui::Text> txtTitle;

    // ---- adders: each returns the new row, null (logged) without its template ----
    PW_ItemInput* AddInput(const std::string& name, const std::string& value,
                           std::function<void(const std::string&)> onValueChanged);
    PW_ItemInputVec2* AddInputVec2(const std::string& name, engine::Vector2 value,
                                   std::function<void(engine::Vector2)> onValueChanged);
    PW_ItemInputVec3* AddInputVec3(const std::string& name, engine::Vector3 value,
                                   std::function<void(engine::Vector3)> onValueChanged);
    PW_ItemSelectList* AddSelectList(const std::string& name, const std::string& value,
                                     SelectClickEvent clickEvent);
    // The initial choice calls nobody: the callback is stored last.
    PW_ItemSelectDropdown* AddSelectDropdown(const std::string& name, const std::string& value,
                                             std::vector<std::string> options,
                                             std::function<void(int)> onValueChanged);
    PW_ItemSelectDropdown* AddSelectDropdown(const std::string& name, int index,
                                             std::vector<std::string> options,
                                             std::function<void(int)> onValueChanged);

    void SetTitle(const std::string& title);
    // Destroys every row and empties the extensions' lists too.
    void Clear();
    void HideOther(PropertiesWindowEx* ignoreEx);
    void RemoveItem(PW_ItemBase* item);

  protected:
    void OnCreate(const engine::ui::BindContext& context) override;

  private:
    template <class Row>
    Row* NewRow(engine::GameObject* rowTemplate, const std::string& name);
};

// An extension sits on the sheet's object and owns its own rows; subclasses fill them.
class PropertiesWindowEx : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    std::vector<engine::Ref<PW_ItemBase>> Items;
    engine::Ref<PropertiesWindow> propertiesWindow;

    bool Showing() const { return showing_; }

    // ---- adders: the sheet's, the row also kept here ----
    PW_ItemInput* AddInput(const std::string& name, const std::string& value,
                           std::function<void(const std::string&)> onValueChanged);
    PW_ItemInputVec2* AddInputVec2(const std::string& name, engine::Vector2 value,
                                   std::function<void(engine::Vector2)> onValueChanged);
    PW_ItemInputVec3* AddInputVec3(const std::string& name, engine::Vector3 value,
                                   std::function<void(engine::Vector3)> onValueChanged);
    PW_ItemSelectList* AddSelectList(const std::string& name, const std::string& value,
                                     SelectClickEvent clickEvent);
    PW_ItemSelectDropdown* AddSelectDropdown(const std::string& name, const std::string& value,
                                             std::vector<std::string> options,
                                             std::function<void(int)> onValueChanged);
    PW_ItemSelectDropdown* AddSelectDropdown(const std::string& name, int index,
                                             std::vector<std::string> options,
                                             std::function<void(int)> onValueChanged);

    // Hides the other extensions and shows every row of this one.
    virtual void Show();
    virtual void Hide();
    void RemoveItem(PW_ItemBase* item);

    // Creation: finds the sheet on its own object and joins its ExList.
    void Bind(const engine::ui::BindContext& context) override;

  protected:
    virtual void OnCreate();
    // At start an extension that is not showing hides its rows.
    void Start() override;

  private:
    template <class Row>
    Row* Keep(Row* row);
    bool showing_ = false;
};

}  // namespace CommonUI
