// Row lists: UIItems<ItemClass> makes rows on demand from one template row (its child "Item"), the
// first row being the template itself and later ones its clones under the list's rectangle; rows are
// reused and only hidden, never destroyed. UIItem is the record of one row; screens derive from it
// and find the row's controls in InitSelf. Lists start with every row hidden. UIScrollView<ItemClass>
// is such a list inside a scroll view ("Scroll View" / "Viewport" / "Content" / "Item", with
// its two scrollbars). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/LayoutFile.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

class UIItem {
  public:
    virtual ~UIItem() = default;
    int mIndex = 0;
    std::string mName;
    engine::Ref<engine::GameObject> mSelf;

    // Stores the row object (when it differs), moves it under the parent and finds its controls.
    virtual void SetSelf(engine::GameObject* obj, engine::ui::RectTransform* parent) {
        if (!obj || obj == mSelf.get())
            return;
        mSelf = obj;
        mName = obj->name();
        SetParent(parent);
        InitSelf();
    }
    virtual void InitSelf() = 0;
    virtual void SetActive(bool state) {
        if (mSelf)
            mSelf->SetActive(state);
    }
    virtual void SetParent(engine::ui::RectTransform* parent) {
        if (mSelf && parent && mSelf->transform()->parent() != parent->transform())
            mSelf->transform()->SetParent(parent->transform(), false);
    }
};

template <class ItemClass>
class UIItems : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::ui::RectTransform> mItemRoot;
    engine::Ref<engine::GameObject> mItemObj;
    std::vector<std::unique_ptr<ItemClass>> mItems;

    // Rows belong to one list: a copy would share their objects.
    UIItems() = default;
    UIItems(const UIItems&) = delete;

    // Hides every row.
    virtual void Refresh() {
        for (auto& item : mItems)
            item->SetActive(false);
    }
    virtual void CheckView() {
        mItemRoot = engine::ui::RectTransform::Of(gameObject());
        engine::Transform* item = transform()->Find("Item");
        mItemObj = item ? item->gameObject() : nullptr;
    }
    // A new hidden row (the template itself first); null without a template.
    virtual ItemClass* Create() {
        if (!mItemObj)
            return nullptr;
        engine::GameObject* obj =
            mItems.empty()
                ? mItemObj.get()
                : engine::Instantiate(mItemObj.get(), mItemRoot ? mItemRoot->transform() : nullptr);
        auto item = std::make_unique<ItemClass>();
        item->SetSelf(obj, mItemRoot.get());
        item->mIndex = static_cast<int>(mItems.size());
        obj->transform()->setLocalScale({1, 1, 1});
        item->SetActive(false);
        mItems.push_back(std::move(item));
        return mItems.back().get();
    }
    // The row at the index; with isCreate rows are made up to it; null outside.
    virtual ItemClass* GetItem(int index, bool isCreate) {
        if (index < 0)
            return nullptr;
        while (index >= static_cast<int>(mItems.size())) {
            if (!isCreate || !Create())
                return nullptr;
        }
        return mItems[static_cast<std::size_t>(index)].get();
    }
    // Rows 0 … count − 1 shown (made when missing), the others hidden.
    virtual void CheckItem(int count) {
        if (static_cast<int>(mItems.size()) < count) {
            for (int i = 0; i < count; ++i) {
                if (ItemClass* item = GetItem(i, true))
                    item->SetActive(true);
            }
            return;
        }
        for (auto& item : mItems)
            item->SetActive(item->mIndex < count);
    }
    void Bind(const engine::ui::BindContext&) override {
        CheckView();
        Refresh();
    }

  protected:
    void Awake() override {
        CheckView();
        Refresh();
    }
};

template <class ItemClass>
class UIScrollView : public UIItems<ItemClass> {
  public:
    engine::Ref<engine::ui::ScrollRect> mRect;
    engine::Ref<engine::ui::Scrollbar> mBar_H;
    engine::Ref<engine::ui::Scrollbar> mBar_V;
    engine::Ref<engine::ui::Mask> mMask;
    engine::Ref<engine::ui::Image> mImg_Rect;
    engine::Ref<engine::ui::Image> mImg_H;
    engine::Ref<engine::ui::Image> mImg_V;
    engine::Ref<engine::ui::Image> mImg_Mask;

    engine::ui::RectTransform* ContentTran() const { return this->mItemRoot.get(); }

    void CheckView() override {
        auto on = [](engine::Transform* t, const char* child) -> engine::GameObject* {
            engine::Transform* c = t ? t->Find(child) : nullptr;
            return c ? c->gameObject() : nullptr;
        };
        mRect = this->template GetComponent<engine::ui::ScrollRect>();
        if (!mRect) {
            engine::GameObject* view = on(this->transform(), "Scroll View");
            mRect = view ? view->GetComponent<engine::ui::ScrollRect>() : nullptr;
        }
        engine::Transform* rect = mRect ? mRect->transform() : nullptr;
        engine::GameObject* h = on(rect, "Scrollbar Horizontal");
        engine::GameObject* v = on(rect, "Scrollbar Vertical");
        engine::GameObject* viewport = on(rect, "Viewport");
        mBar_H = h ? h->GetComponent<engine::ui::Scrollbar>() : nullptr;
        mBar_V = v ? v->GetComponent<engine::ui::Scrollbar>() : nullptr;
        mMask = viewport ? viewport->GetComponent<engine::ui::Mask>() : nullptr;
        mImg_Rect = mRect ? mRect->template GetComponent<engine::ui::Image>() : nullptr;
        mImg_H = h ? h->GetComponent<engine::ui::Image>() : nullptr;
        mImg_V = v ? v->GetComponent<engine::ui::Image>() : nullptr;
        mImg_Mask = viewport ? viewport->GetComponent<engine::ui::Image>() : nullptr;
        engine::GameObject* content = on(mMask ? mMask->transform() : nullptr, "Content");
        this->mItemRoot = content ? engine::ui::RectTransform::Of(content) : nullptr;
        engine::GameObject* item = on(content ? content->transform() : nullptr, "Item");
        this->mItemObj = item;
    }
};
