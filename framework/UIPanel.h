// UIPanel: the base of every screen, a pooled item with the four-step lifecycle the panel stack drives
// (Enter, Exit, Pause, Resume). Panels stay active objects; showing and hiding change only the panel's
// canvas group (its alpha, and whether it takes rays). Sorting is the panel's layer, given by its
// pool's sort, and becomes the sorting order of the panel's own canvas. Validate (run when the panel
// is added, and by a layout file's Bind) finds or adds the group, canvas, raycaster and rectangle.
// Main thread only.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/RectTransform.h"
#include "framework/ComponentPool.h"

class UIPanel : public ComponentItem, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::ui::CanvasGroup> mGroup;
    engine::Ref<engine::ui::Canvas> mCanvas;
    engine::Ref<engine::ui::GraphicRaycaster> mRaycast;
    engine::Ref<engine::ui::RectTransform> mTran;

    UIPanel() = default;
    UIPanel(const UIPanel&) = default;

    int Sorting() const { return sorting_; }
    float Alpha() const { return mGroup ? mGroup->alpha : 0; }
    bool BlocksRaycasts() const { return mGroup && mGroup->blocksRaycasts; }

    void Repair(int) override {}
    virtual void SetSorting(int sorting);
    virtual void Enter() { Show(1, true, true); }
    virtual void Exit() { Show(0, false, false); }
    virtual void Pause() { Show(1, false, false); }
    virtual void Resume() { Show(1, true, true); }
    // Fills each empty reference (group, canvas with its sorting override, raycaster, rectangle).
    virtual void Validate();
    // Takes the panel's parts from its layout by child paths; the base validates only.
    void Bind(const engine::ui::BindContext&) override { Validate(); }

  protected:
    void Awake() override { Validate(); }
    void Show(float alpha, bool blocks, bool running);

  private:
    int sorting_ = 0;
};

class UIPanelReference : public ComponentReference<UIPanel> {
  public:
    using ComponentReference<UIPanel>::ComponentReference;
};

// The pool of one panel: it holds a single instance, its Asset, for as long as its group is loaded.
class UIPool : public ComponentPool<UIPanel> {
  public:
    UIPanelReference _Reference;

    engine::AssetReference* Reference() override { return ReferenceOrNull(_Reference); }
    void Configure(const engine::CatalogEntry& entry) override {
        ComponentPool<UIPanel>::Configure(entry);
        _Reference = UIPanelReference(entry.reference);
    }

    // The live panel, or a fresh instance under the root (exited, sorted by the pool's sort).
    engine::Task<UIPanel*> Load() override;
    // The live panel, or one made through the base pool.
    engine::Task<UIPanel*> Allot() override;
    // Installs a panel that already exists (not tracked, so unloading never releases it).
    void SetPanel(UIPanel* panel);
};
