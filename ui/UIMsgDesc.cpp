/*
 * Places a text box beside a screen position and shows or hides it with its text. SetMsg fills and
 * resizes the box, then Show turns the screen point into a local one, and SetPos offsets and
 * clamps it before moving the box.
 */
#include "ui/UIMsgDesc.h"

#include <algorithm>

#include "engine/ui/Layout.h"
#include "framework/Game.h"
#include "framework/UISystem.h"

engine::ui::RectTransform* UIMsgDesc::RootTran() const {
    return engine::ui::RectTransform::Of(gameObject());
}

engine::Vector2 UIMsgDesc::MaxSize() const {
    const engine::ui::Rect r = RootTran()->rect();
    return {r.width, r.height};
}

void UIMsgDesc::SetMsg(const std::string& msg, engine::Vector3 screenPos) {
    gameObject()->SetActive(!msg.empty());
    if (mMsg)
        mMsg->text = msg;
    // The layout is rebuilt at once because SetPos reads the box's width and height, which must
    // already fit the new text.
    if (mDescTran)
        engine::ui::Layout::RebuildNow(mDescTran.get());
    Show(screenPos);
}

void UIMsgDesc::Show(engine::Vector3 screenPos) {
    UISystem* ui = Game::UI();
    engine::Vector2 local;
    if (engine::ui::ScreenPointToLocalPointInRectangle(RootTran(), {screenPos.x, screenPos.y},
                                                       ui ? ui->UICamera() : nullptr, local))
        SetPos({local.x, local.y, 0});
}

void UIMsgDesc::SetPos(engine::Vector3 pos) {
    if (!mDescTran)
        return;
    const engine::ui::Rect box = mDescTran->rect();
    const engine::Vector2 max = MaxSize();
    // With a box 200 wide in an area 1000 wide, x = 450 becomes 550 and is held to 500.
    const float x = std::clamp(pos.x + box.width / 2, -max.x / 2, max.x / 2);
    const float y = std::clamp(pos.y - box.height / 2, -max.y / 2, max.y / 2);
    mDescTran->anchoredPosition = {x, y};
}

void UIMsgDesc::Bind(const engine::ui::BindContext& context) {
    mDescTran = context.Get<engine::ui::RectTransform>("Desc", "mDescTran");
    mMsg = context.Get<engine::ui::Text>("Desc/Text", "mMsg");
}
