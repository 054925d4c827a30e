#include "ui/UiContent.h"

#include "engine/ui/LayoutFile.h"
#include "framework/UIConst.h"
#include "ui/UIMsgBox.h"
#include "ui/UIMsgDesc.h"
#include "ui/UIMsgTips.h"
#include "ui/UISceneChange.h"

void UiContent::Register() {
    using engine::ui::LayoutTypes;
    LayoutTypes::Add<UILoading>("UILoading");
    LayoutTypes::Add<UIMsgBox>("UIMsgBox");
    LayoutTypes::Add<PopMsgBox>("PopMsgBox");
    LayoutTypes::Add<UIMsgTips>("UIMsgTips").Value("mKeep", &UIMsgTips::mKeep);
    LayoutTypes::Add<UIMsgDesc>("UIMsgDesc");
    LayoutTypes::Add<engine::Animator>("Animator")
        .Field("controller", [](engine::Animator& a, std::string_view v) {
            a.runtimeAnimatorController = engine::AnimatorController::Get(std::string(v));
            return a.runtimeAnimatorController != nullptr;
        });
    LayoutTypes::Add<UISceneChange>("UISceneChange");
    UIFlagAttribute::Declare(UIConst::UI_MSGBOX, typeid(UIMsgBox));
    UIFlagAttribute::Declare(UIConst::UI_MSGTIPS, typeid(UIMsgTips));
    UISceneChange::RegisterController();
}
