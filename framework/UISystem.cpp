#include "framework/UISystem.h"

void UISystem::Run() {
    UIFlagAttribute::Run<UIConst>();
    ComponentSystem::Run();
    SetUI<UILoading>(_Loding.get());
}

engine::Task<UIPanel*> UISystem::GetFrom(UIPool* pool) {
    if (!pool)
        co_return nullptr;
    const engine::Ref<UISystem> self = this;
    const std::shared_ptr<UIStoreSO> store = _Store;
    UIPanel* panel = co_await pool->Allot();
    if (panel && self)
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
        while (!_Stacks.empty() && (!_Stacks.back() || _Stacks.back()->Sorting() > pool->Sort())) {
            if (UIPanel* closing = _Stacks.back().get())
                closing->Exit();
            _Stacks.pop_back();
        }
        if (!_Stacks.empty()) {
            top = _Stacks.back().get();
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
    return Pop(nullptr, 1);
}

UIPanel* UISystem::Pop(const std::type_index* type, std::size_t min) {
    if (_Stacks.size() <= min)
        return nullptr;
    UIPanel* top = _Stacks.back().get();
    if (type && (!top || std::type_index(typeid(*top)) != *type))
        return nullptr;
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
