/*
 * Keeps the open panels in a stack and drives their lifecycle as panels are pushed and popped. Run
 * installs the scene's own panels into their pools, so that later requests by type find them
 * there. Push trims the stack by sorting, takes a panel through GetFrom and enters it, while Pop
 * exits the top and resumes the one below. Panels arrive by awaited tasks, so code after a wait
 * checks again that the system still exists.
 */
#include "framework/UISystem.h"

#include <algorithm>

#include "framework/TransfromUtils.h"

void UISystem::Run() {
    // A system put together without its canvas rectangle takes the canvas's own.
    if (_Canvas && !_CanvasTran)
        _CanvasTran = engine::ui::RectTransform::Of(_Canvas->gameObject());
    // This and the base Run come before SetUI, which gives up without a type's attribute or a
    // store.
    UIFlagAttribute::Run<UIConst>();
    ComponentSystem::Run();
    SetUI<UILoading>(_Loding.get());
    // The member's static type is only UIPanel, so the key is looked up by the object's real type,
    // which needs an object to ask.
    if (_Debug)
        SetUI(_Debug.get(), typeid(*_Debug));
}

bool UISystem::SetUI(UIPanel* panel, std::type_index type) {
    const UIFlagAttribute* attribute = UIFlagAttribute::Get(type);
    if (!attribute || attribute->Key.empty() || !Store())
        return false;
    UIPool* pool = Store()->GetAsset(attribute->Key);
    if (!pool)
        return false;
    if (panel)
        panel->Exit();
    pool->SetPanel(panel);
    if (panel)
        panel->Exit();
    return true;
}

engine::Task<UIPanel*> UISystem::GetFrom(UIPool* pool) {
    if (!pool)
        co_return nullptr;
    // After the wait, members are touched only through self, once it has been tested. The shared
    // pointer keeps the store alive meanwhile, even if _Store is changed.
    const engine::Ref<UISystem> self = this;
    const std::shared_ptr<UIStoreSO> store = _Store;
    UIPanel* panel = co_await pool->Allot();
    // A panel pushed again is the same instance; listing it once keeps the list from growing.
    if (panel && self &&
        std::find(self->_All.begin(), self->_All.end(), engine::Ref<UIPanel>(panel)) == self->_All.end())
        self->_All.push_back(panel);
    co_return panel;
}

engine::Task<UIPanel*> UISystem::Push(UIPool* pool, std::type_index type) {
    if (!pool)
        co_return nullptr;
    auto typeOf = [](const UIPanel* p) { return std::type_index(typeid(*p)); };
    if (!_Stacks.empty()) {
        UIPanel* top = _Stacks.back().get();
        if (top && typeOf(top) == type)
            co_return top;
        // Equal sorting stays open. With open sortings 0, 10 and 20, pushing a pool of sort 10
        // exits and drops 20, then pauses 10 if it is of another type. Empty references on top are
        // dropped too, so the top read after the loop is a live panel.
        while (!_Stacks.empty() && (!_Stacks.back() || _Stacks.back()->Sorting() > pool->Sort())) {
            if (UIPanel* closing = _Stacks.back().get())
                closing->Exit();
            _Stacks.pop_back();
        }
        if (!_Stacks.empty()) {
            top = _Stacks.back().get();
            // The wanted panel was lying under the closed ones, so it is resumed instead of being
            // stacked twice.
            if (typeOf(top) == type) {
                top->Resume();
                co_return top;
            }
            top->Pause();
        }
    }
    const engine::Ref<UISystem> self = this;
    UIPanel* panel = co_await GetFrom(pool);
    if (panel && self) {
        self->_Stacks.push_back(panel);
        panel->Enter();
    }
    co_return panel;
}

UIPanel* UISystem::Pop() {
    // A minimum of 1 keeps the last panel open; the typed Pop passes 0 and may empty the stack.
    return Pop(nullptr, 1);
}

UIPanel* UISystem::Pop(const std::type_index* type, std::size_t min) {
    if (_Stacks.size() <= min)
        return nullptr;
    UIPanel* top = _Stacks.back().get();
    if (type && (!top || std::type_index(typeid(*top)) != *type))
        return nullptr;
    // Removed before Exit runs, so the stack no longer lists the panel while it closes. An empty
    // reference is removed as well, without an Exit.
    _Stacks.pop_back();
    if (top)
        top->Exit();
    if (_Stacks.empty())
        return nullptr;
    UIPanel* next = _Stacks.back().get();
    if (next)
        next->Resume();
    return next;
}

void UISystem::Clear() {
    _Stacks.clear();
    _All.clear();
}

engine::Vector2 UISystem::WorldToUIPoint(engine::Vector3 pos) const {
    return TransfromUtils::WorldToUIPoint(pos, _CanvasTran.get(), _UICamera.get());
}

engine::Vector2 UISystem::ScreenToUIPoint(engine::Vector3 pos) const {
    return TransfromUtils::ScreenPointToUIPoint(pos, _CanvasTran.get(), _UICamera.get());
}
