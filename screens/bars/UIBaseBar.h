// A stat bar: one number of a hero as a fill with its name, number and added-value texts, set at once
// or filled step by step from an old value to a new one. The level-up popup drives the experience bar
// and the attribute group; the hero screens use the immediate setters. Every child may be absent and is
// then skipped silently. Bar groups (UIPlaneBar) key several bars by an enumeration and play them one
// after another. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/MathTypes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutFile.h"
#include "framework/GameTypes.h"
#include "ui/UIHandle.h"
#include "ui/UIMsgDesc.h"

namespace TavrelFrame::UI {

class UIBaseBar : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::ui::Text> mName;
    engine::Ref<engine::ui::Text> mNum;
    engine::Ref<engine::ui::Text> mAdd;
    engine::Ref<engine::ui::Image> mProgress;
    int mFrom = 0;
    int mEnd = 0;
    int mMax = 0;

    // Takes "Name", "Num", "Add" and "Progress" (an image) from the bar's object.
    void Bind(const engine::ui::BindContext& context) override;

    // ---- immediate ----
    virtual void SetLimitWidth(float, float) {}
    virtual void SetName(const std::string& name);
    void SetNumColor(engine::ColorF color);
    void SetAddColor(engine::ColorF color);
    virtual void SetProgress(float value);
    virtual void SetPlayNum(int num);
    // "+n", "-n" or empty for 0.
    virtual void SetAddValue(int add);
    void SetDirectNum(int num, int max);
    void SetDirectNum_HideMax(int num, int max);
    void SetDirectNum_Rank(int num, int max, const std::string& rank);
    void SetDirectNum_HideMax_RangOrAdd(int num, int max, int range, int add);

    // ---- animation ----
    // from = num, end = num + add; the number shows num and the fill num / max.
    virtual void SetInfo(int num, int max, int add, bool isShow);
    // Fills from mFrom to mEnd one unit per delTime (divided by the time scale), then waits waitTime
    // likewise; playAudio hears true when the fill starts and false when it stops.
    virtual engine::Task<bool> Play(float waitTime, float delTime, std::function<void(bool)> playAudio);

    float Fill() const { return mProgress ? mProgress->fillAmount : 0; }

  private:
    void SetFill(float value);
};

template <class E, class T>
struct UIBarTag {
    E mKey{};
    engine::Ref<T> mBar;
};

using UIBarTag_HeroPoint = UIBarTag<HeroPoint, UIBaseBar>;
using UIBarTag_HeroProficiency = UIBarTag<HeroProficiency, UIBaseBar>;

// A group of bars in display and play order, keyed by E (the first tag of a key wins).
template <class U, class E, class T>
class UIPlaneBar {
  public:
    std::vector<U> mArrys;
    std::map<E, engine::Ref<T>> mDics;
    int mIndex = 0;
    engine::Ref<T> mBar;

    void Initialize() {
        for (const U& tag : mArrys)
            mDics.try_emplace(tag.mKey, tag.mBar);
    }
    T* GetBar(E key) const {
        auto it = mDics.find(key);
        return it == mDics.end() ? nullptr : it->second.get();
    }
    T* GetBar(int index) const {
        if (index < 0 || index >= static_cast<int>(mArrys.size()))
            return nullptr;
        return mArrys[static_cast<std::size_t>(index)].mBar.get();
    }
    // Each bar in turn at one unit per 0.02 s of game time, no pause between bars.
    engine::Task<bool> Play() {
        for (mIndex = 0; mIndex < static_cast<int>(mArrys.size()); ++mIndex) {
            mBar = mArrys[static_cast<std::size_t>(mIndex)].mBar;
            if (engine::Ref<T> bar = mBar)
                co_await bar->Play(0, 0.02f, nullptr);
        }
        co_return true;
    }
};

// The attribute group: besides its bars, one pointer relay per attribute (handle i belongs to the
// HeroPoint of value i) and a floating description showing the attribute's hint row while the pointer
// rests on it.
class UIPlaneBar_HeroPoint : public UIPlaneBar<UIBarTag_HeroPoint, HeroPoint, UIBaseBar> {
  public:
    std::vector<engine::Ref<UIHandle>> mHandles;
    engine::Ref<UIMsgDesc> mMsgDesc;

    // One tag per child of root that holds a bar, keyed by the child's name as a HeroPoint member
    // ("HP", "CE", …), in child order; a child whose name is no member is logged and skipped. With
    // handles, each bar child's relay also lands at its attribute's slot of mHandles.
    void Collect(engine::GameObject* root, const std::string& file, bool handles = false);
    // Wires every relay to the description and hides it; once per panel.
    void BindHandle();
    // The hint row id of an attribute; 0 for Exp and values outside the twelve.
    static int HintId(int index);

  private:
    void EnterDesc(int index, const engine::ui::PointerEventData& data);
    void ExitDesc(const engine::ui::PointerEventData& data);
};

class UIPlaneBar_HeroProficiency : public UIPlaneBar<UIBarTag_HeroProficiency, HeroProficiency, UIBaseBar> {
  public:
    // As the attribute group's, keyed by the child's name as a HeroProficiency member ("W_Qie", …).
    void Collect(engine::GameObject* root, const std::string& file);
};

}  // namespace TavrelFrame::UI
