/*
 * Keeps two flag sets, CurOperateType for the entries shown and CurOperateClick for those that can
 * be pressed, and mirrors them onto the buttons that Bind collects by entry. A press travels from
 * the button's listener to DoOperate, which looks up the entry's callback and decides whether the
 * menu closes first. Callers fill the sets and callbacks for a unit; closing the menu puts the
 * sets back to DefaultOperate. Between Enter and Exit, unless paused, Update moves the column to
 * the selected unit.
 */
#include "screens/hud/UIFightOperate.h"

#include <array>
#include <utility>

#include "battle/GameEngine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Layout.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "units/GameActor.h"

namespace TavrelFrame::UI {

OperateType OperateTypeOfName(const std::string& objectName) {
    static constexpr std::array<std::pair<std::string_view, OperateType>, 12> kNames{{
        {"LookFor", OperateType::LookFor},
        {"Summon", OperateType::Summon},
        {"Pluck", OperateType::Pluck},
        {"Shu", OperateType::Shu},
        {"Box", OperateType::Box},
        {"Steal", OperateType::Steal},
        {"Talk", OperateType::Talk},
        {"Attack", OperateType::Attack},
        {"Prop", OperateType::Prop},
        {"Info", OperateType::Info},
        {"Wait", OperateType::Wait},
        {"Cancel", OperateType::Cancel},
    }};
    std::string rest = objectName;
    // The search restarts after each removal until no "Btn" is left. What remains must match a
    // table name exactly, so "Btn_Wait" leaves "_Wait" and gives None.
    for (std::size_t at = rest.find("Btn"); at != std::string::npos; at = rest.find("Btn"))
        rest.erase(at, 3);
    for (const auto& [name, type] : kNames)
        if (rest == name)
            return type;
    return OperateType::None;
}

OperateButton::OperateButton(engine::ui::Button* button) : mBtn(button) {
    if (!button)
        return;
    engine::GameObject* go = button->gameObject();
    mType = OperateTypeOfName(go->name());
    if (engine::Transform* select = go->transform()->Find("Select"))
        mSelect = select->gameObject();
    if (engine::Transform* name = go->transform()->Find("Name"))
        mText = name->gameObject()->GetComponent<engine::ui::Text>();
    // Takes the label from the layout as the starting mName, so both agree before a caller renames
    // the entry.
    if (mText)
        SetName(mText->text);
}

void OperateButton::SetName(const std::string& name) {
    if (!mText)
        return;
    mText->text = name;
    mName = name;
}

void OperateButton::SetActive(bool active) {
    if (mBtn)
        mBtn->gameObject()->SetActive(active);
}

void OperateButton::SetSelect(bool select) {
    if (mSelect)
        mSelect->SetActive(select);
}

void OperateButton::SetInteractable(bool interactable) {
    if (mBtn)
        mBtn->interactable = interactable;
}

void OperateButton::AddListener(std::function<void(OperateType)> callBack) {
    if (!mBtn)
        return;
    // The listener captures the type by value and not this, because Bind moves the OperateButton
    // into the map after adding it, and a captured this would point to the moved-from local.
    const OperateType type = mType;
    mBtn->onClick.AddListener([callBack = std::move(callBack), type] { callBack(type); });
}

void UIFightOperate::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    instance_ = this;
    mMainRectTran = engine::ui::RectTransform::Of(gameObject());
    ReadMainSize();
    engine::GameObject* column = c.Child("Labe", "mLabeRectTran");
    mLabeRectTran = engine::ui::RectTransform::Of(column);
    if (!column)
        return;
    for (engine::ui::Button* button : column->GetComponentsInChildren<engine::ui::Button>(true)) {
        mLable_Btns.emplace_back(button);
        OperateButton entry(button);
        entry.AddListener([this](OperateType t) { DoOperate(t); });
        // A later button of the same entry is not stored, but its listener is already attached, so
        // pressing it runs the callback of the stored one.
        mOperateBtns.try_emplace(entry.mType, std::move(entry));
    }
}

void UIFightOperate::ReadMainSize() {
    if (!mMainRectTran)
        return;
    const engine::ui::Rect rect = mMainRectTran->rect();
    mMainSize = {rect.width, rect.height};
}

void UIFightOperate::Enter() {
    UIPanel::Enter();
    // A panel built before it was placed under the canvas had no size yet.
    if (mMainSize.x <= 0 || mMainSize.y <= 0)
        ReadMainSize();
    running_ = true;
    // The sets may have changed while the panel was closed; this brings the buttons in line and
    // clears the old selection mark.
    RefreshOperate();
}

void UIFightOperate::Exit() {
    UIPanel::Exit();
    running_ = false;
    // Gives the column a fixed resting place: x is not above 0 and so becomes 100, y stays 0.
    SetOperatPos(0, 0, 0);
    SetDefaultOperate();
}

void UIFightOperate::Pause() {
    UIPanel::Pause();
    running_ = false;
}

void UIFightOperate::Resume() {
    UIPanel::Resume();
    running_ = true;
}

void UIFightOperate::RefreshOperate() {
    for (auto& [type, button] : mOperateBtns) {
        button.SetActive(Contains(CurOperateType, type));
        button.SetInteractable(Contains(CurOperateClick, type));
        button.SetSelect(false);
    }
}

void UIFightOperate::SetDefaultOperate() {
    CurOperateType = DefaultOperate;
    CurOperateClick = DefaultOperate;
    RefreshOperate();
}

// The set is changed even if the layout has no such button. Pass a single entry: the map has no
// button for a combination of flags, so its buttons would wait for the next RefreshOperate.
void UIFightOperate::AddOperateType(OperateType t) {
    if (!Contains(CurOperateType, t))
        CurOperateType = CurOperateType | t;
    if (OperateButton* button = GetButton(t))
        button->SetActive(true);
}

void UIFightOperate::RemoveOperateType(OperateType t) {
    if (Contains(CurOperateType, t))
        CurOperateType = CurOperateType & ~t;
    if (OperateButton* button = GetButton(t))
        button->SetActive(false);
}

void UIFightOperate::AddOperateClick(OperateType t) {
    if (!Contains(CurOperateClick, t))
        CurOperateClick = CurOperateClick | t;
    if (OperateButton* button = GetButton(t))
        button->SetInteractable(true);
}

void UIFightOperate::RemoveOperateClick(OperateType t) {
    if (Contains(CurOperateClick, t))
        CurOperateClick = CurOperateClick & ~t;
    if (OperateButton* button = GetButton(t))
        button->SetInteractable(false);
}

void UIFightOperate::LimitOtherOperate(OperateType allowed) {
    for (auto& [type, button] : mOperateBtns) {
        // RemoveOperateClick changes the set and the button's state but not the map, so the loop's
        // iterators stay valid.
        if (Contains(CurOperateClick, type) && !Contains(allowed, type))
            RemoveOperateClick(type);
        button.SetInteractable(Contains(allowed, type));
    }
}

OperateButton* UIFightOperate::GetButton(OperateType t) {
    auto it = mOperateBtns.find(t);
    return it == mOperateBtns.end() ? nullptr : &it->second;
}

// Without a button for the entry the callback is dropped. An absent btnName keeps the present
// label, while an empty string would blank it.
void UIFightOperate::SetOperatCallBack(OperateType t, std::function<void()> callBack,
                                       std::optional<std::string> btnName) {
    OperateButton* button = GetButton(t);
    if (!button)
        return;
    button->SetCallBack(std::move(callBack));
    if (btnName)
        button->SetName(*btnName);
}

void UIFightOperate::DoOperate(OperateType t) {
    for (auto& [type, button] : mOperateBtns)
        button.SetSelect(type == t);
    OperateButton* button = GetButton(t);
    // A copy, so that an action which gives this button a new callback does not destroy the
    // function while it runs.
    std::function<void()> action = button ? button->mCallBack : nullptr;
    // These two leave the menu open with its sets and selection mark unchanged, so the player can
    // go on to another entry.
    if (t == OperateType::Info || t == OperateType::Prop) {
        if (action)
            action();
        return;
    }
    // The menu leaves the screen before the action runs, so the pop cannot hit a screen the action
    // opens.
    if (UISystem* ui = Game::UI())
        ui->Pop<UIFightOperate>();
    if (action)
        action();
    // Comes after the action, so changes the action makes to the two sets are overwritten here.
    CurOperateType = DefaultOperate;
    CurOperateClick = DefaultOperate;
    RefreshOperate();
}

void UIFightOperate::SetOperatPos(float x, float y, float z) {
    if (!mLabeRectTran)
        return;
    // Buttons activated this frame must count in the column's size.
    engine::ui::Layout::RebuildNow(mLabeRectTran.get());
    const engine::ui::Rect column = mLabeRectTran->rect();
    // Coordinates are measured from the screen's centre, hence the halves. With a screen 1920 wide
    // and a column 200 wide, x = 600 ends at 800, within 960, and becomes 700; x = 800 would end
    // at 1000, so the column goes to the unit's left, at 500.
    if (x > 0 && x + column.width > mMainSize.x * 0.5f)
        x = x - 100 - column.width;
    else
        x = x + 100;
    // The column hangs down from y. With a height of 1080 and a column of 400, y = -200 would
    // reach -600, below -540, so the column is raised to 200.
    if (y < 0 && y - column.height < mMainSize.y * -0.5f)
        y = y + column.height;
    mLabeRectTran->anchoredPosition = {x, y};
    (void)z;
}

void UIFightOperate::Update() {
    if (!running_)
        return;
    GameActor* selected = GameEngine::Instance()->SelectedActor.get();
    UISystem* ui = Game::UI();
    if (!selected || !ui)
        return;
    const engine::Vector2 point = ui->WorldToUIPoint(selected->transform()->position());
    SetOperatPos(point.x, point.y, 0);
}

}  // namespace TavrelFrame::UI
