/*
 * Turns the pointer's place on the screen into one camera step for each fixed update, after the
 * checks for focus, interface and window bounds have let it through.
 */
#include "screens/UIAreaMove.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "presentation/CameraControler.h"

namespace {

// Negative inside the low band, positive inside the high band, else 0.
float EdgeInput(float p, float size, float band) {
    // With size 1000 and band 5, p = 2 gives -3, p = 998 gives 3 and p = 500 gives 0.
    if (p < band)
        return p - band;
    if (p > size - band)
        return p - (size - band);
    return 0;
}

}  // namespace

UIAreaMove::~UIAreaMove() {
    // A newer component may have taken Instance already, and it must keep it.
    if (Instance == this)
        Instance = nullptr;
}

float UIAreaMove::MaxWidth() {
    mMaxWidth = static_cast<float>(engine::Screen::width());
    return mMaxWidth;
}

float UIAreaMove::MaxHeight() {
    mMaxHeight = static_cast<float>(engine::Screen::height());
    return mMaxHeight;
}

void UIAreaMove::CheckMove() {
    if (!engine::Input::hasFocus() || engine::PointerOverUI() || !isCanMove)
        return;
    mMousePos = engine::Input::mousePosition();
    const float width = MaxWidth();
    const float height = MaxHeight();
    if (mMousePos.x < 0 || mMousePos.x > width || mMousePos.y < 0 || mMousePos.y > height)
        return;
    mMove = {EdgeInput(mMousePos.x, width, mCheckArea), EdgeInput(mMousePos.y, height, mCheckArea)};
    if (mMove.x == 0 && mMove.y == 0)
        return;
    CameraControler* camera = CameraControler::Instance();
    if (!camera)
        return;
    // Not zero here, as the test above returned. Input (-3, 0) has length 3 and moves x by
    // -fixedDeltaTime.
    const float length = std::sqrt(mMove.x * mMove.x + mMove.y * mMove.y);
    const float step = engine::Time::fixedDeltaTime / length;
    camera->Move({mMove.x * step, mMove.y * step});
}
