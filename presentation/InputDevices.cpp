/*
 * Turns the state of touches, mouse and keys into hub events, with one Update per device. The
 * touch and mouse devices carry counters and the last distance or position from call to call, to
 * tell a click from a drag and to measure change; the keyboard keeps nothing. Pointer drags are
 * scaled with kDragStep, touch rotation and pinch with kFixed, and key input with the frame time.
 */
#include "presentation/InputDevices.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kFixed = engine::Time::fixedDeltaTime;
// The step that scales a drag in place of the fixed step: a drag raises pixels × this × 0.05 and the
// camera pans that × 0.15 × its view distance, while the ground at the view target spans
// 2·tan(22.5°)·distance over the screen's 720 lines; with this step the ground under the pointer moves
// by the pointer's own distance at every zoom (the fixed step, 0.02, moved it a ninth as far).
const float kDragStep =
    static_cast<float>(2 * std::tan(22.5 * 3.14159265358979323846 / 180) / (720 * 0.05 * 0.15));

float SqrLength(Vector2 v) {
    return v.x * v.x + v.y * v.y;
}

// Compares the squared distance, so points less than 0.00001 apart count as equal.
bool Same(Vector3 a, Vector3 b) {
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

// Degrees between two displacements; 0 when either is (nearly) nothing.
float Angle(Vector2 a, Vector2 b) {
    const double denominator = std::sqrt(static_cast<double>(SqrLength(a)) * SqrLength(b));
    if (denominator < 1e-15)
        return 0;
    // Rounding can push the ratio just past 1 or -1, where acos gives NaN, hence the clamp.
    const double c = std::clamp(
        (static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y) / denominator, -1.0, 1.0);
    return static_cast<float>(std::acos(c)) * 57.29578f;
}

}  // namespace

void TouchInput::Update(GameControler& controler) {
    const int count = Input::touchCount();
    // Three or more fingers match no branch, so they raise nothing and leave the state as it is.
    if (count == 2) {
        const engine::Touch t0 = Input::GetTouch(0);
        const engine::Touch t1 = Input::GetTouch(1);
        const Vector2 between = t0.position - t1.position;
        const float d = std::sqrt(SqrLength(between));
        // The distance is taken afresh when the second finger lands. While isCheckTwo is false
        // only lastDis is kept up, so an old distance is not read as a pinch.
        if (t1.phase == TouchPhase::Began) {
            lastDis = d;
            isCheckTwo = true;
        } else if (t1.phase == TouchPhase::Ended) {
            isCheckTwo = false;
            lastDis = d;
            return;
        } else if (!isCheckTwo) {
            lastDis = d;
            return;
        }
        if (t0.phase == TouchPhase::Moved && t1.phase == TouchPhase::Moved) {
            // Displacements (30, 0) and (50, 0) are 0 degrees apart and rotate; (30, 0) and (-50,
            // 0) are 180 apart and scale; between 45 and 135 nothing is raised. Spreading from 200
            // to 300 pixels gives 100 * 0.02 * -0.05 = -0.1.
            const float angle = Angle(t0.position - t0.rawPosition, t1.position - t1.rawPosition);
            if (angle <= 45)
                controler.OnRotate(t0.deltaPosition.x * kFixed * 0.1f);
            else if (angle >= 135)
                controler.OnScale((d - lastDis) * kFixed * -0.05f);
        }
        lastDis = d;
    } else if (count == 1) {
        const engine::Touch t = Input::GetTouch(0);
        switch (t.phase) {
            case TouchPhase::Began:
                moveCount = 0;
                break;
            case TouchPhase::Moved:
                // Ten pixels to the right become about 10 * 0.153 * -0.05 = -0.077; the sign is
                // turned because the view pans against the finger. Exactly three moved frames make
                // neither a click nor a drag.
                if (++moveCount > 3)
                    controler.OnDrag(
                        {t.deltaPosition.x * kDragStep * -0.05f, t.deltaPosition.y * kDragStep * -0.05f});
                break;
            case TouchPhase::Ended:
                if (moveCount <= 2)
                    controler.OnClick(t.position);
                break;
            case TouchPhase::Stationary:
            case TouchPhase::Canceled:
                break;
        }
    } else if (count == 0) {
        moveCount = 0;
        isCheckTwo = false;
    }
}

void MouseInput::Update(GameControler& controler) {
    const Vector3 pos = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        // Taking over the position here also makes the comparison further down return early, so no
        // hover move is raised in the frame of the press.
        _lastMousePos = pos;
        _checkClick = true;
        _moveCount = 0;
    } else if (Input::GetMouseButton(0)) {
        if (_checkClick) {
            // _lastMousePos follows the pointer from call to call, so this counts frames with
            // movement, not distance. The third one ends the click, and drags start with the next
            // frame.
            if (!Same(pos, _lastMousePos) && ++_moveCount >= 3)
                _checkClick = false;
        } else if (_moveCount >= 1) {
            const Vector3 m = pos - _lastMousePos;
            if (!Same(m, Vector3::zero()))
                controler.OnDrag({m.x * kDragStep * -0.05f, m.y * kDragStep * -0.05f});
        }
    } else if (Input::GetMouseButtonUp(0) && _checkClick) {
        controler.OnClick({pos.x, pos.y});
        _checkClick = false;
    }
    if (Input::GetMouseButtonDown(1))
        controler.OnCancel(InputType::Mouse);
    if (Same(pos, _lastMousePos))
        return;
    if (!Input::GetMouseButton(0) && !Input::GetMouseButton(1) && !Input::GetMouseButton(2))
        controler.OnMove({pos.x, pos.y});
    _lastMousePos = pos;
}

void KeyboardInput::Update(GameControler& controler) {
    if (Input::GetKeyDown(KeyCode::Space))
        controler.OnChangeActor();
    else if (Input::GetKeyDown(KeyCode::X))
        controler.OnChangeRound();
    const float dt = engine::Time::deltaTime();
    // The keys do not pan while the left button is held, so they never add to a mouse drag.
    // Opposite keys cancel out and raise nothing.
    if (!Input::GetMouseButton(0)) {
        const float h =
            (Input::GetKey(KeyCode::A) ? -1.0f : 0.0f) + (Input::GetKey(KeyCode::D) ? 1.0f : 0.0f);
        const float v = (Input::GetKey(KeyCode::W) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::S) ? 1.0f : 0.0f);
        if (h * h + v * v >= 1e-10f)
            controler.OnDrag({h * dt, v * dt});
    }
    if (Input::GetMouseButton(2))
        return;
    if (Input::GetKey(KeyCode::Q))
        controler.OnRotate(-dt);
    else if (Input::GetKey(KeyCode::E))
        controler.OnRotate(dt);
}
