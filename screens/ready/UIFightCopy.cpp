/*
 * Lists a level's enabled copies as clickable nodes and reports the one the player confirms.
 * SetData lays the copies over a pool of nodes that GetNode extends by cloning the first, and
 * keeps the callback. Each node's click arrives at SelectNode, where the first click selects and a
 * second on the same node confirms. The selection, the callback and the dead-end flag are the
 * panel's shared state; Enter and Exit both clear the selection, because a leftover one would turn
 * a first click into a confirmation.
 */
#include "screens/ready/UIFightCopy.h"

#include <fmt/format.h>

#include "battle/GameEngine.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Random.h"
#include "engine/ui/Layout.h"
#include "framework/Game.h"
#include "framework/LogUtils.h"
#include "framework/UISystem.h"
#include "level/GL_Nodes.h"
#include "level/GameLevel.h"
#include "ui/PanelKit.h"

namespace {

// 32 hex digits from the engine's naming bits, so a seeded run names its nodes alike.
std::string NewCode() {
    return fmt::format("{:08x}{:08x}{:08x}{:08x}", engine::Random::Bits(), engine::Random::Bits(),
                       engine::Random::Bits(), engine::Random::Bits());
}

}  // namespace

namespace TavrelFrame::UI {

// ---- nodes ----

UINode::UINode() : mCode(NewCode()) {}

void UINode::Bind(engine::GameObject* obj, int index) {
    mObj = obj;
    mIndex = index;
}

// With a null object only the index is stored; the widget references stay empty and the setters
// below then do nothing.
void CopyNode::Bind(engine::GameObject* obj, int index) {
    UINode::Bind(obj, index);
    if (!obj)
        return;
    obj->setName("Node_" + std::to_string(index));
    if (engine::Transform* t = obj->transform()->Find("Select"))
        mSelect = t->gameObject();
    mBtn = obj->GetComponent<engine::ui::Button>();
    mName = PanelKit::Get<engine::ui::Text>(obj, "Box/Name");
    mNeed = PanelKit::Get<engine::ui::Text>(obj, "Box/Need");
}

void CopyNode::AddListener(std::function<void(CopyNode*)> callback) {
    if (!mBtn)
        return;
    mBtn->onClick.RemoveAllListeners();
    // The node passes itself to the callback, so one handler in the panel can serve all nodes.
    // Capturing this is sound because mNodes owns the node.
    mBtn->onClick.AddListener([this, callback = std::move(callback)] {
        if (callback)
            callback(this);
    });
}

void CopyNode::SetData(int id, const std::string& name, const std::string& info, int need) {
    mID = id;
    mInfo = info;
    if (mName)
        mName->text = name;
    // A cost of zero or less leaves the field blank, which is what the copy list gets by passing
    // 0; a cost of 50 would read "50G".
    if (mNeed)
        mNeed->text = need > 0 ? fmt::format("{0}G", need) : std::string();
}

void CopyNode::SetActive(bool active) {
    if (mObj)
        mObj->SetActive(active);
}

void CopyNode::SetSelect(bool selected) {
    if (mSelect)
        mSelect->SetActive(selected);
}

// ---- panel ----

void UIFightCopy::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    instance_ = this;
    mDesc = c.Get<engine::ui::Text>("Desc", "mDesc");
    mBtnClose = c.Get<engine::ui::Button>("BtnClose", "mBtnClose");
    mNodeCopy = c.Child("List/Node_0", "mNodeCopy");
    // Turns the layout's template into node 0 at once, so its selection mark is off before any
    // data arrives.
    if (CopyNode* first = GetNode(0, true))
        first->SetSelect(false);
    if (mBtnClose)
        mBtnClose->onClick.AddListener([this] { OnClose(); });
}

void UIFightCopy::Enter() {
    ClearSelection();
    UIPanel::Enter();
}

void UIFightCopy::Exit() {
    ClearSelection();
    UIPanel::Exit();
}

void UIFightCopy::ClearSelection() {
    if (mSelect)
        mSelect->SetSelect(false);
    mSelect = nullptr;
    if (mDesc)
        mDesc->text.clear();
}

// Finds a node by its index or, if create is set, makes it. Null means that it does not exist and
// was not asked for, or that the template is missing.
CopyNode* UIFightCopy::GetNode(int index, bool create) {
    for (const auto& node : mNodes)
        if (node->mIndex == index)
            return node.get();
    if (!create || !mNodeCopy)
        return nullptr;
    engine::GameObject* obj = mNodeCopy.get();
    // Index 0 uses the template object itself; other indices get a clone under the same parent.
    if (index != 0) {
        engine::Transform* parent = mNodeCopy->transform()->parent();
        obj = engine::CloneUnder(mNodeCopy.get(), parent);
        if (parent)
            engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(parent->gameObject()));
    }
    auto node = std::make_shared<CopyNode>();
    node->Bind(obj, index);
    node->AddListener([this](CopyNode* clicked) { SelectNode(clicked); });
    mNodes.push_back(node);
    return node.get();
}

void UIFightCopy::SetData(const std::vector<std::shared_ptr<GL_Copy>>& copys,
                          std::function<void(int)> callback) {
    int n = 0;
    // n counts only the copies shown, so the nodes have no gaps: with the first and third of three
    // copies enabled, nodes 0 and 1 carry them.
    for (const auto& copy : copys) {
        if (!copy || !copy->Enabled)
            continue;
        CopyNode* node = GetNode(n, true);
        if (!node)
            break;
        node->SetData(copy->Guid, copy->Name, copy->Info, 0);
        node->SetActive(true);
        node->SetSelect(false);
        ++n;
    }
    // Nodes left from a longer earlier list are hidden, not destroyed, and can be filled again
    // next time.
    for (const auto& node : mNodes) {
        if (node->mIndex >= n) {
            node->SetActive(false);
            node->SetSelect(false);
        }
    }
    mSelectEvent = std::move(callback);
    mDeadEnd = false;
    if (n == 0) {
        GameEngine* engine = GameEngine::Instance();
        const std::string level = engine && engine->NowLevel ? engine->NowLevel->Name : std::string();
        LogUtils::Error(fmt::format("UIFightCopy: level {0} has no enabled copy", level));
        mDeadEnd = static_cast<bool>(mSelectEvent);
    }
    // The button shows when no callback waits for a choice or when there is nothing to choose;
    // otherwise picking a copy is the way on.
    if (mBtnClose)
        mBtnClose->gameObject()->SetActive(!mSelectEvent || n == 0);
    if (engine::Transform* parent = mNodeCopy ? mNodeCopy->transform()->parent() : nullptr)
        engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(parent->gameObject()));
}

void UIFightCopy::SelectNode(CopyNode* node) {
    if (!node)
        return;
    // A second click on the selected node confirms it. Without a callback it does nothing and the
    // node stays selected.
    if (node == mSelect) {
        if (mSelectEvent)
            mSelectEvent(node->mID);
        return;
    }
    if (mSelect)
        mSelect->SetSelect(false);
    mSelect = node;
    mSelect->SetSelect(true);
    if (mDesc)
        mDesc->text = node->mInfo;
}

void UIFightCopy::OnClose() {
    // The flag is read and reset before the pop, so a reused panel does not carry the return to
    // the title into its next opening.
    const bool toTitle = mDeadEnd;
    mDeadEnd = false;
    if (UISystem* ui = Game::UI())
        ui->Pop<UIFightCopy>();
    if (toTitle)
        engine::Start(Game::Enter("Start", true), "UIFightCopy.OnClose");
}

}  // namespace TavrelFrame::UI
