/*
 * Gives a panel its visibility and layer, and lets a pool hold one live panel. Visibility goes
 * through Show, which sets the canvas group, while the layer is kept in sorting_ and copied to the
 * canvas. The pool's Load and Allot first return the live asset and create a panel only without
 * one, then store it as the asset for the next call.
 */
#include "framework/UIPanel.h"

using namespace engine::ui;

// The number is kept even without a canvas; Validate applies it when it fills mCanvas.
void UIPanel::SetSorting(int sorting) {
    sorting_ = sorting;
    if (mCanvas) {
        mCanvas->overrideSorting = true;
        mCanvas->sortingOrder = sorting;
    }
}

void UIPanel::Show(float alpha, bool blocks, bool running) {
    if (mGroup) {
        mGroup->alpha = alpha;
        mGroup->blocksRaycasts = blocks;
    }
    isRuning = running;
}

// Runs from both Awake and Bind. Each part is touched only while its reference is empty, so a
// second run leaves filled ones as they are.
void UIPanel::Validate() {
    engine::GameObject* go = gameObject();
    if (!mGroup) {
        mGroup = go->GetComponent<CanvasGroup>();
        if (!mGroup)
            mGroup = go->AddComponent<CanvasGroup>();
    }
    if (!mCanvas) {
        mCanvas = go->GetComponent<Canvas>();
        if (!mCanvas)
            mCanvas = go->AddComponent<Canvas>();
        mCanvas->overrideSorting = true;
        mCanvas->sortingOrder = sorting_;
    }
    if (!mRaycast) {
        mRaycast = go->GetComponent<GraphicRaycaster>();
        if (!mRaycast)
            mRaycast = go->AddComponent<GraphicRaycaster>();
    }
    if (!mTran) {
        mTran = go->GetComponent<RectTransform>();
        if (!mTran) {
            // A panel made in code covers its canvas, as the layout files' panels do.
            mTran = go->AddComponent<RectTransform>();
            // Only a rectangle added here is stretched; one already on the object keeps its own
            // layout.
            mTran->Stretch();
        }
    }
}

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
        // A new instance is hidden first, so it does not show or take rays before Enter.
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
