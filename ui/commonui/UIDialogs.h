// The authoring kit's dialogs and its editor canvas (no game screen uses them). UIDialogBase is a
// plain object shown and hidden in place (not a panel of the panel system) that hides itself when it
// is created; UIDlgInput asks for a text, UIDlgList and UIDlgListView for a pick from a UIList or a
// UIListView, in single or multiple selection. UIEditorCanvas moves its node layer with the pointer
// while the right mouse button, pressed on it, is held. Confirming or cancelling only hides; nothing
// is destroyed. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/LayoutFile.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "ui/commonui/UIList.h"

class UIDialogBase : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    virtual void Show();
    virtual void Hide();
    // Creation: the dialog hides itself; subclasses take their parts first.
    void Bind(const engine::ui::BindContext& context) override;

  protected:
    virtual void OnCreate(const engine::ui::BindContext& context);
};

namespace CommonUI {

class UIDlgInput : public UIDialogBase {
  public:
    engine::Ref<engine::ui::InputField> inputField;
    engine::Ref<engine::ui::Button> btnYes;
    engine::Ref<engine::ui::Button> btnCancel;
    std::function<void(const std::string&)> CallBack;

    using UIDialogBase::Show;
    // The text in the field, the callback stored, the dialog shown.
    void Show(const std::string& text, std::function<void(const std::string&)> callBack);
    // Hides first, so the callback may show the dialog again.
    void OnYesClick();

  protected:
    void OnCreate(const engine::ui::BindContext& context) override;
};

class UIDlgList : public UIDialogBase {
  public:
    engine::Ref<engine::GameObject> objList;
    engine::Ref<engine::GameObject> objBtnYes;
    engine::Ref<engine::GameObject> objBtnNo;
    engine::Ref<engine::ui::Toggle> multySelect;
    // The single selection, none in multiple mode (owners read the list's SelectedItems).
    std::function<void(UIListItem*)> OnYesEvent;

    UIList* List() const { return list_.get(); }
    using UIDialogBase::Show;
    void Show(bool canMultySelect);
    bool CanMultySelect() const { return _canMultySelect; }
    void SetCanMultySelect(bool on);
    // Nothing selected: nothing happens and the dialog stays open.
    virtual void OnYesClick();
    virtual void OnNoClick();

  protected:
    void OnCreate(const engine::ui::BindContext& context) override;

  private:
    engine::Ref<UIList> list_;
    bool _canMultySelect = false;
};

class UIDlgListView : public UIDialogBase {
  public:
    engine::Ref<engine::GameObject> objListView;
    engine::Ref<engine::GameObject> objBtnYes;
    engine::Ref<engine::GameObject> objBtnNo;
    engine::Ref<engine::ui::Toggle> multySelect;
    UIListViewItemEvent OnYesEvent;

    UIListView* ListView() const { return listView_.get(); }
    using UIDialogBase::Show;
    void Show(bool canMultySelect);
    bool CanMultySelect() const { return _canMultySelect; }
    void SetCanMultySelect(bool on);
    // Single selection by data, the switch off.
    void SetSelected(int intData);
    // Multiple selection by data, the switch on.
    void SetMultySelected(const std::vector<int>& intDatas);
    virtual void OnYesClick();
    virtual void OnNoClick();

  protected:
    void OnCreate(const engine::ui::BindContext& context) override;

  private:
    engine::Ref<UIListView> listView_;
    bool _canMultySelect = false;
};

}  // namespace CommonUI

class UIEditorCanvas : public engine::Behaviour,
                       public engine::ui::LayoutBound,
                       public engine::ui::IPointerDownHandler,
                       public engine::ui::IPointerUpHandler {
  public:
    // The right mouse button.
    static constexpr int kMoveButton = 1;

    engine::Ref<engine::GameObject> ObjNodesParent;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    bool isMove = false;
    engine::Vector3 oldLocalPos;
    engine::Vector3 oldMousePos;

    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;
    // The node layer is the child "Nodes".
    void Bind(const engine::ui::BindContext& context) override;

  protected:
    void Update() override;
};
