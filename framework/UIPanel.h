// UIPanel: the base of every screen, a pooled item with the four-step lifecycle the panel stack drives
// (Enter, Exit, Pause, Resume). Panels stay active objects; showing and hiding change only the panel's
// visibility and whether it takes input. Sorting is the panel's layer, given by its pool's sort.
// not yet complete: the canvas, canvas group and raycaster come with the UI toolkit; until then the
// panel keeps its alpha and input switch itself. Main thread only.
#pragma once

#include "framework/ComponentPool.h"

class UIPanel : public ComponentItem {
  public:
    UIPanel() = default;
    UIPanel(const UIPanel&) = default;

    int Sorting() const { return sorting_; }
    float Alpha() const { return alpha_; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }

    void Repair(int) override {}
    virtual void SetSorting(int sorting) { sorting_ = sorting; }
    virtual void Enter() { Show(1, true, true); }
    virtual void Exit() { Show(0, false, false); }
    virtual void Pause() { Show(1, false, false); }
    virtual void Resume() { Show(1, true, true); }

  private:
    void Show(float alpha, bool blocks, bool running) {
        alpha_ = alpha;
        blocksRaycasts_ = blocks;
        isRuning = running;
    }
    int sorting_ = 0;
    float alpha_ = 1;
    bool blocksRaycasts_ = true;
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
