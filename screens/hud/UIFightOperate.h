// The action menu: the column of command buttons beside the selected unit. The battle controller
// decides which entries are shown and which may be pressed and gives each its action; the menu keeps
// the two sets, shows its buttons by them, keeps the column beside the unit on screen while it is
// running, and runs the pressed entry. A button's entry is its object's name less "Btn" (the first
// button of an entry wins; a name that is no entry gives none). Main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleScreens.h"
#include "engine/core/MathTypes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"

namespace TavrelFrame::UI {

// The entry named by a button object's name ("BtnAttack" → Attack); None when it names none.
OperateType OperateTypeOfName(const std::string& objectName);

class OperateButton {
  public:
    explicit OperateButton(engine::ui::Button* button);

    engine::Ref<engine::ui::Button> mBtn;
    OperateType mType = OperateType::None;
    engine::Ref<engine::GameObject> mSelect;
    engine::Ref<engine::ui::Text> mText;
    std::string mName;
    std::function<void()> mCallBack;

    void SetName(const std::string& name);
    void SetActive(bool active);
    void SetSelect(bool select);
    void SetInteractable(bool interactable);
    void SetCallBack(std::function<void()> callBack) { mCallBack = std::move(callBack); }
    void AddListener(std::function<void(OperateType)> callBack);
};

class UIFightOperate : public UIPanel {
  public:
    OperateType CurOperateType = DefaultOperate;
    OperateType CurOperateClick = DefaultOperate;
    std::map<OperateType, OperateButton> mOperateBtns;
    engine::Ref<engine::ui::RectTransform> mLabeRectTran;
    std::vector<engine::Ref<engine::ui::Button>> mLable_Btns;
    engine::Ref<engine::ui::RectTransform> mMainRectTran;
    engine::Vector2 mMainSize;

    static UIFightOperate* Instance() { return instance_.get(); }

    // The column is the child "Labe"; every button under it, inactive ones too, is an entry.
    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void Exit() override;
    void Pause() override;
    void Resume() override;

    void RefreshOperate();
    void SetDefaultOperate();
    void AddOperateType(OperateType t);
    void RemoveOperateType(OperateType t);
    void AddOperateClick(OperateType t);
    void RemoveOperateClick(OperateType t);
    void LimitOtherOperate(OperateType allowed);
    OperateButton* GetButton(OperateType t);
    void SetOperatCallBack(OperateType t, std::function<void()> callBack, std::optional<std::string> btnName);
    void DoOperate(OperateType t);
    void SetOperatPos(float x, float y, float z);
    bool Running() const { return running_; }

  protected:
    // Follows the selected unit while running.
    void Update() override;

  private:
    void ReadMainSize();
    bool running_ = false;
    static inline engine::Ref<UIFightOperate> instance_;
};

}  // namespace TavrelFrame::UI
