#include "framework/UIPanel.h"

engine::Task<UIPanel*> UIPool::Load() {
    if (UIPanel* live = Asset())
        co_return live;
    engine::AssetReference* ref = Reference();
    if (!ref) {
        engine::Log::Info(Key() + " Reference is Null");
        co_return nullptr;
    }
    engine::GameObject* go =
        co_await TaskUtils::CheckLoad(ref->InstantiateAsync(mRoot.get(), false).As<engine::GameObject>());
    UIPanel* panel = go ? go->GetComponent<UIPanel>() : nullptr;
    SetAsset(panel);
    if (panel) {
        panel->Exit();
        panel->SetSorting(Sort());
        mAll.push_back(panel);
    }
    co_return panel;
}

engine::Task<UIPanel*> UIPool::Allot() {
    if (UIPanel* live = Asset())
        co_return live;
    UIPanel* panel = co_await ComponentPool<UIPanel>::Allot();
    SetAsset(panel);
    co_return panel;
}

void UIPool::SetPanel(UIPanel* panel) {
    SetAsset(panel);
    if (panel)
        panel->SetSorting(Sort());
}
