/*
 * Finds a visible, usable way-back button on the given panel and invokes its click handlers, so
 * leaving by the right mouse button runs the same code as a click.
 */
#include "screens/TitleCancel.h"

#include "engine/input/Input.h"
#include "engine/ui/Widgets.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "screens/UIStart.h"

bool TitleCancel::Back(UIPanel* panel) {
    if (!panel || !panel->isRuning || dynamic_cast<UIStart*>(panel))
        return false;
    // The names the title's screens give their way back, a message box's no before its close.
    for (const char* path : {"btnBack", "btnClose", "Box/BtnNo", "Box/BtnClose"}) {
        engine::Transform* t = panel->transform()->Find(path);
        auto* button = t ? t->gameObject()->GetComponent<engine::ui::Button>() : nullptr;
        // A button that is hidden or not interactable is passed over, and the next name is tried.
        // The first match ends the search.
        if (button && t->gameObject()->activeInHierarchy() && button->IsInteractable()) {
            button->onClick.Invoke();
            return true;
        }
    }
    return false;
}

void TitleCancel::Update() {
    if (!engine::Input::GetMouseButtonDown(1))
        return;
    if (UISystem* ui = Game::UI())
        Back(ui->PopPanel());
}
