// Member groups: a radio selection over the toggles or buttons under one object. UIGroup<S, M>
// collects every control S below it (inactive ones too, in hierarchy order) as members M, switches
// them all off when it is refreshed or deactivated, and selects the member at mIndex when it becomes
// active (mIndex goes back to 0 first unless isKeep). UIToggleGroup selects by the toggles' value
// changes, UIButtonGroup by clicks; their enum forms report each new selection through OnSelect with
// the member's index as the enumeration value. Members are collected and wired when the group is set
// up: on Awake when its controls exist, else on its layout's Bind. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/LayoutFile.h"
#include "engine/ui/Widgets.h"

template <class S>
class UIMember {
  public:
    virtual ~UIMember() = default;
    std::string mName;
    engine::Ref<S> mSelf;
    int mIndex = -1;

    // Stores the control and finds its parts when it differs from the stored one.
    virtual void SetSelf(S* select) {
        if (select == mSelf.get())
            return;
        mSelf = select;
        InitSelf();
    }
    virtual void InitSelf() = 0;
    virtual void SetState(bool state) = 0;
    void SetIndex(int index) { mIndex = index; }
    void SetName(std::string name) { mName = std::move(name); }
    void SetActive(bool state) {
        if (mSelf)
            mSelf->gameObject()->SetActive(state);
    }
};

class UIToggle : public UIMember<engine::ui::Toggle> {
  public:
    engine::Ref<engine::ui::Text> mLable;
    engine::Ref<engine::ui::Image> mBackground;
    engine::Ref<engine::ui::Image> mCheckmark;

    void SetLable(const std::string& text);
    void SetBackground(const std::string& sprite);
    void SetCheckmark(const std::string& sprite);
    void SetChanged(std::function<void(bool)> callBack);
    void InitSelf() override;
    void SetState(bool state) override;
};

class UIButton : public UIMember<engine::ui::Button> {
  public:
    engine::Ref<engine::ui::Text> mLable;

    void SetClick(std::function<void()> callback);
    void InitSelf() override;
    // On: the pressed tint stays shown; off: the button looks as the pointer leaves it.
    void SetState(bool state) override;
};

template <class S, class M>
class UIGroup : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    std::vector<std::unique_ptr<M>> mMembers;
    bool isKeep = false;
    int mIndex = 0;
    M* mSelect = nullptr;

    // Members belong to one group: a copy would share their controls.
    UIGroup() = default;
    UIGroup(const UIGroup&) = delete;

    virtual void Refresh() { ResetMember(); }
    virtual void ResetMember() {
        for (auto& m : mMembers)
            m->SetState(false);
    }
    virtual void InitMember(M*) {}
    virtual void AddListener(M* member) = 0;

    void Show(int index) {
        if (!isKeep)
            mIndex = index;
        gameObject()->SetActive(true);
    }
    void Hide() { gameObject()->SetActive(false); }
    M* GetMember(int index) {
        return index >= 0 && index < static_cast<int>(mMembers.size()) ? mMembers[index].get() : nullptr;
    }
    void CheckMember() {
        const std::vector<S*> controls = gameObject()->template GetComponentsInChildren<S>(true);
        for (std::size_t a = 0; a < controls.size(); ++a) {
            if (a >= mMembers.size())
                mMembers.push_back(std::make_unique<M>());
            M* m = mMembers[a].get();
            m->SetIndex(static_cast<int>(a));
            m->SetName(std::to_string(a));
            m->SetSelf(controls[a]);
            InitMember(m);
        }
    }
    void Bind(const engine::ui::BindContext&) override { SetUp(); }

  protected:
    void Awake() override { SetUp(); }
    void OnEnable() override {
        if (setUp_)
            Activate();
    }
    void OnDisable() override {
        if (setUp_)
            Refresh();
    }
    virtual void OnSetUp() {
        for (auto& m : mMembers)
            AddListener(m.get());
        Refresh();
    }

  private:
    void SetUp() {
        if (setUp_)
            return;
        CheckMember();
        if (mMembers.empty())
            return;
        setUp_ = true;
        OnSetUp();
        if (isActiveAndEnabled())
            Activate();
    }
    void Activate() {
        if (!isKeep && mIndex != 0)
            mIndex = 0;
        if (M* m = GetMember(mIndex))
            m->SetState(true);
    }
    bool setUp_ = false;
};

class UIToggleGroup : public UIGroup<engine::ui::Toggle, UIToggle> {
  public:
    void AddListener(UIToggle* member) override;
    // Selects the toggle switched on; false when nothing changes.
    virtual bool OnChange(UIToggle* toggle, bool state);
};

class UIButtonGroup : public UIGroup<engine::ui::Button, UIButton> {
  public:
    void AddListener(UIButton* member) override;
    virtual bool OnChange(UIButton* member);
};

template <class E>
class UIToggleGroup_E : public UIToggleGroup {
  public:
    E mKey{};
    bool OnChange(UIToggle* toggle, bool state) override {
        if (!UIToggleGroup::OnChange(toggle, state))
            return false;
        mKey = static_cast<E>(mIndex);
        OnSelect(mKey);
        return true;
    }
    virtual void OnSelect(E type) = 0;

  protected:
    void OnSetUp() override {
        mKey = static_cast<E>(mIndex);
        UIToggleGroup::OnSetUp();
    }
};

template <class E>
class UIButtonGroup_E : public UIButtonGroup {
  public:
    E mKey{};
    bool OnChange(UIButton* member) override {
        if (!UIButtonGroup::OnChange(member))
            return false;
        mKey = static_cast<E>(mIndex);
        OnSelect(mKey);
        return true;
    }
    virtual void OnSelect(E type) = 0;

  protected:
    void OnSetUp() override {
        mKey = static_cast<E>(mIndex);
        UIButtonGroup::OnSetUp();
    }
};
