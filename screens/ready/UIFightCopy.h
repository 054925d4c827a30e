// The side-level list (key "UI_FightCopy") a big-map level ends on: one node per enabled copy of
// the level ("Node_" + index, copies of the first node), in level order. A first click on a node
// selects it and shows its description; a second click on the selected node hands the copy's id to
// the callback the battle engine gave with the copies. While such a callback is held the list
// cannot be closed, so the big-map level cannot be left with nothing to reopen it; a list with no
// enabled copy logs one error naming the level and offers only the close button, which returns to
// the title. The pooled panel keeps its nodes and refills them on every opening. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"

class GL_Copy;

// In the screens' namespace: the battle's accessor of the list has the panel's name.
namespace TavrelFrame::UI {

class UINode {
  public:
    UINode();
    virtual ~UINode() = default;

    int mIndex = 0;
    std::string mCode;
    engine::Ref<engine::GameObject> mObj;

    virtual void Bind(engine::GameObject* obj, int index);
};

class CopyNode : public UINode {
  public:
    engine::Ref<engine::GameObject> mSelect;
    engine::Ref<engine::ui::Button> mBtn;
    engine::Ref<engine::ui::Text> mName;
    engine::Ref<engine::ui::Text> mNeed;
    int mID = 0;
    std::string mInfo;

    void Bind(engine::GameObject* obj, int index) override;
    void AddListener(std::function<void(CopyNode*)> callback);
    void SetData(int id, const std::string& name, const std::string& info, int need);
    void SetActive(bool active);
    void SetSelect(bool selected);
};

class UIFightCopy : public UIPanel {
  public:
    engine::Ref<engine::ui::Text> mDesc;
    engine::Ref<engine::ui::Button> mBtnClose;
    engine::Ref<engine::GameObject> mNodeCopy;

    std::vector<std::shared_ptr<CopyNode>> mNodes;
    CopyNode* mSelect = nullptr;
    std::function<void(int)> mSelectEvent;

    static UIFightCopy* Instance() { return instance_.get(); }

    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void Exit() override;

    void SetData(const std::vector<std::shared_ptr<GL_Copy>>& copys, std::function<void(int)> callback);
    CopyNode* GetNode(int index, bool create);
    void SelectNode(CopyNode* node);
    void OnClose();

  private:
    void ClearSelection();

    // No enabled copy reached the list while a callback was held: closing returns to the title.
    bool mDeadEnd = false;
    static inline engine::Ref<UIFightCopy> instance_;
};

}  // namespace TavrelFrame::UI
