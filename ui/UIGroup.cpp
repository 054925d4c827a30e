/*
 * Wraps toggles and buttons together with their label and images, and lets a group keep one member
 * selected. InitSelf finds the parts below mSelf, so mSelf has to be set before it. AddListener
 * ties a member's event to the group's OnChange, which moves mSelect and mIndex to the new member
 * and switches the former one off.
 */
#include "ui/UIGroup.h"

using namespace engine::ui;

void UIToggle::SetLable(const std::string& text) {
    if (mLable)
        mLable->text = text;
}

void UIToggle::SetBackground(const std::string& sprite) {
    if (mBackground)
        mBackground->sprite = sprite;
}

void UIToggle::SetCheckmark(const std::string& sprite) {
    if (mCheckmark)
        mCheckmark->sprite = sprite;
}

void UIToggle::SetChanged(std::function<void(bool)> callBack) {
    if (mSelf && callBack)
        mSelf->onValueChanged.AddListener(std::move(callBack));
}

void UIToggle::InitSelf() {
    if (!mSelf)
        return;
    engine::Transform* t = mSelf->transform();
    engine::Transform* lable = t->Find("Lable");
    mLable = lable ? lable->gameObject()->GetComponent<Text>() : nullptr;
    engine::Transform* background = t->Find("Background");
    mBackground = background ? background->gameObject()->GetComponent<Image>() : nullptr;
    engine::Transform* check = background ? background->Find("Checkmark") : nullptr;
    mCheckmark = check ? check->gameObject()->GetComponent<Image>() : nullptr;
}

void UIToggle::SetState(bool state) {
    if (mSelf)
        mSelf->setIsOn(state);
}

void UIButton::SetClick(std::function<void()> callback) {
    if (mSelf && callback)
        mSelf->onClick.AddListener(std::move(callback));
}

void UIButton::InitSelf() {
    engine::Transform* text = mSelf ? mSelf->transform()->Find("Text") : nullptr;
    mLable = text ? text->gameObject()->GetComponent<Text>() : nullptr;
}

void UIButton::SetState(bool state) {
    if (mSelf)
        mSelf->SetPressedLook(state);
}

void UIToggleGroup::AddListener(UIToggle* member) {
    engine::Ref<UIToggleGroup> self(this);
    // The group is watched through a Ref, but the member is a plain pointer and has to outlive
    // this listener.
    member->SetChanged([self, member](bool on) {
        if (self)
            self->OnChange(member, on);
    });
}

bool UIToggleGroup::OnChange(UIToggle* toggle, bool state) {
    if (!toggle)
        return false;
    toggle->SetState(state);
    // A toggle going off does not clear the selection; another one going on replaces it.
    if (toggle == mSelect || !state)
        return false;
    UIToggle* previous = mSelect;
    mSelect = toggle;
    mIndex = toggle->mIndex;
    // This may call back into OnChange. By then mSelect and mIndex already name the new toggle,
    // and the nested call ends at the state check.
    if (previous)
        previous->SetState(false);
    return true;
}

void UIButtonGroup::AddListener(UIButton* member) {
    engine::Ref<UIButtonGroup> self(this);
    member->SetClick([self, member] {
        if (self)
            self->OnChange(member);
    });
}

// False means nothing changed, as when the selected button is clicked again.
bool UIButtonGroup::OnChange(UIButton* member) {
    if (!member || member == mSelect)
        return false;
    if (mSelect)
        mSelect->SetState(false);
    mSelect = member;
    member->SetState(true);
    mIndex = member->mIndex;
    return true;
}
