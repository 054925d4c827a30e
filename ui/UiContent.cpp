/*
 * Ties the names written in layout files to C++ component types, and UI keys to the panel types
 * they open. A panel reached by key appears twice, once in LayoutTypes so a layout can carry it
 * and once in UIFlagAttribute under its UIConst key; helper components have only the layout name.
 * The two animator controllers are registered in the same pass, which has to come before the first
 * layout that uses any of these names.
 */
#include "ui/UiContent.h"

#include "engine/ui/LayoutFile.h"
#include "framework/UIConst.h"
#include "presentation/UIButtonAudio.h"
#include "ui/UIAchieve.h"
#include "ui/UIDebug.h"
#include "ui/UIExplain.h"
#include "ui/UIGuide.h"
#include "ui/UIMsgBox.h"
#include "ui/UIMsgDesc.h"
#include "ui/UIMsgTips.h"
#include "ui/UISceneChange.h"
#include "ui/UISetting.h"

void UiContent::Register() {
    using engine::ui::LayoutTypes;
    // Every button of the layouts carries it, so a click and a hover sound alike everywhere.
    LayoutTypes::Add<UIButtonAudio>("UIButtonAudio");
    LayoutTypes::Add<UILoading>("UILoading");
    LayoutTypes::Add<UIMsgBox>("UIMsgBox");
    LayoutTypes::Add<PopMsgBox>("PopMsgBox");
    LayoutTypes::Add<UIMsgTips>("UIMsgTips").Value("mKeep", &UIMsgTips::mKeep);
    LayoutTypes::Add<UIMsgDesc>("UIMsgDesc");
    LayoutTypes::Add<engine::Animator>("Animator")
        .Field("controller", [](engine::Animator& a, std::string_view v) {
            // Turns the attribute's text into a controller by name; an unknown name gives null,
            // and returning false reports the field as not accepted.
            a.runtimeAnimatorController = engine::AnimatorController::Get(std::string(v));
            return a.runtimeAnimatorController != nullptr;
        });
    LayoutTypes::Add<UISceneChange>("UISceneChange");
    UIFlagAttribute::Declare(UIConst::UI_MSGBOX, typeid(UIMsgBox));
    UIFlagAttribute::Declare(UIConst::UI_MSGTIPS, typeid(UIMsgTips));
    // The Animator field above finds controllers by name while a layout is read, so this one must
    // be registered by then.
    UISceneChange::RegisterController();
    // ---- menus ----
    LayoutTypes::Add<UISetting>("UISetting");
    LayoutTypes::Add<UISetting_Flag>("UISetting_Flag");
    LayoutTypes::Add<UIAchieve>("UIAchieve");
    LayoutTypes::Add<UIIcons>("UIIcons");
    LayoutTypes::Add<UIExplain>("UIExplain");
    LayoutTypes::Add<UINotice>("UINotice");
    LayoutTypes::Add<UIGuide>("UIGuide");
    LayoutTypes::Add<UIDebug>("UIDebug");
    UIFlagAttribute::Declare(UIConst::UI_SETTING, typeid(UISetting));
    UIFlagAttribute::Declare(UIConst::UI_ACHIEVE, typeid(UIAchieve));
    UIFlagAttribute::Declare(UIConst::UI_ICONS, typeid(UIIcons));
    UIFlagAttribute::Declare(UIConst::UI_EXPLAIN, typeid(UIExplain));
    UIFlagAttribute::Declare(UIConst::UI_NOTICE, typeid(UINotice));
    UIFlagAttribute::Declare(UIConst::UI_GUIDE, typeid(UIGuide));
    UIFlagAttribute::Declare(UIConst::UI_DEBUG, typeid(UIDebug));
    UIGuide::RegisterController();
}
