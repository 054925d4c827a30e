/*
 * Steers the battle camera around a point, viewTarget: the camera sits viewDistance back from it
 * along viewDir, and UpdateCamera turns those three values into a position. Input, following and
 * automatic moves change the values first and then call UpdateCamera. _CtrType decides who may do
 * so: pans and zooms work in Free, while Forlow and Auto drive viewTarget from Update.
 */
#include "presentation/CameraControler.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

using engine::Input;
using engine::Vector2;
using engine::Vector3;

CameraControler* CameraControler::Create(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera", parent);
    // The angles must be set before Start, which takes viewDir from them; likewise Start looks up
    // the effects added below.
    go->transform()->setEulerAngles({55, -45, 0});
    engine::Camera* camera = go->AddComponent<engine::Camera>();
    camera->fieldOfView = 45;
    go->AddComponent<SSAOEffect>();
    go->AddComponent<SSAOObscuranceEffect>();
    go->AddComponent<EdgeDetectionEffect>();
    CameraControler* controler = go->AddComponent<CameraControler>();
    // The scene's speeds: a held turn key turns 60 degrees a second (a finger or the middle button
    // 0.12 degrees a pixel), and a wheel step zooms by half a unit of view distance. Pans keep the
    // default speed; the input devices scale a drag so that the ground follows the pointer.
    controler->RotateSpeed = 60;
    controler->ScrollSpeed = 5;
    return controler;
}

// Without a camera the change is dropped here; a camera in Game mode reads the current setting in
// its Start.
void CameraQuality::OnQualityChange(Quality quality) {
    if (CameraControler* camera = CameraControler::Instance())
        camera->OnQualityChange(quality);
}

void CameraControler::Start() {
    viewDir = transform()->forward();
    viewTarget = {5, 3, 5};
    UpdateCamera();
    SSAO_Occlusion = GetComponent<SSAOEffect>();
    SSAO_Obscurance = GetComponent<SSAOObscuranceEffect>();
    edge = GetComponent<EdgeDetectionEffect>();
    if (Mode == CameraMode::Game)
        OnQualityChange(GameSettings::quality());
}

void CameraControler::UpdateCamera() {
    if (TargetObj)
        TargetObj->transform()->setPosition(viewTarget);
    transform()->setPosition(viewTarget - viewDir * viewDistance);
}

// Changes viewTarget only; a true result tells the caller to run UpdateCamera. The step grows with
// viewDistance, so a distant view pans faster.
bool CameraControler::MoveView(float hVal, float vVal) {
    if (hVal == 0 && vVal == 0)
        return false;
    const float k = PressMoveSpeed * viewDistance;
    moveRight = transform()->right().normalized();
    // The cross product with the world's up is level, so panning forward does not change the
    // target's height despite the tilted camera.
    moveUp = Vector3::Cross(moveRight, Vector3::up()).normalized();
    viewTarget = viewTarget + moveUp * (k * vVal) + moveRight * (k * hVal);
    if (_limitArea) {
        viewTarget.x = std::clamp(viewTarget.x, _areaMin.x, _areaMax.x);
        // The area is two-dimensional: its y bounds apply to world z.
        viewTarget.z = std::clamp(viewTarget.z, _areaMin.y, _areaMax.y);
    }
    return true;
}

bool CameraControler::ScaleView(float val) {
    if (val == 0)
        return false;
    viewDistance = std::clamp(viewDistance + ScrollSpeed * val, viewDistanceMin, viewDistanceMax);
    return true;
}

void CameraControler::Move(Vector2 moveVal) {
    if (_CtrType == CtrType::Free && MoveView(moveVal.x, moveVal.y))
        UpdateCamera();
}

void CameraControler::Scale(float val) {
    if (_CtrType == CtrType::Free && ScaleView(val))
        UpdateCamera();
}

void CameraControler::RotateView(float val) {
    if (val == 0)
        return;
    engine::Transform* t = transform();
    // The editor turns the camera on the spot, whereas the game swings it around viewTarget.
    if (Mode == CameraMode::Editor) {
        Vector3 e = t->localEulerAngles();
        e.y += RotateSpeed * val;
        t->setLocalEulerAngles(e);
        return;
    }
    t->RotateAround(viewTarget, Vector3::up(), RotateSpeed * val);
    t->LookAt(viewTarget);
    // UpdateCamera places the camera by viewDir; without this line the next pan would throw it
    // back to the old side.
    viewDir = t->forward();
}

void CameraControler::LookAtTarget(Vector3 Target, float igoneDis) {
    // With igoneDis 2, a target 1.5 away from the current one leaves the view alone; zero or less
    // always moves it.
    if (igoneDis > 0 && Vector3::Distance(Target, viewTarget) < igoneDis)
        return;
    viewTarget = Target;
    UpdateCamera();
}

// Leaving Auto early still runs the move's end action. It is taken out and the mode set before the
// call, so an action that starts another move is not overwritten.
void CameraControler::SwitchTo(CtrType type) {
    std::function<void()> unfinished;
    if (_CtrType == CtrType::Auto)
        unfinished = std::exchange(AutoMoveEndAction, nullptr);
    _CtrType = type;
    if (unfinished)
        unfinished();
}

// A move already under way is cut short and its end action runs at once, after the new move's
// values are stored.
void CameraControler::AutoMoveTo(Vector3 target, float speed, std::function<void()> endAction) {
    std::function<void()> unfinished;
    if (_CtrType == CtrType::Auto)
        unfinished = std::exchange(AutoMoveEndAction, nullptr);
    AutoMoveEndAction = std::move(endAction);
    _CtrType = CtrType::Auto;
    AutoMoveTarget = target;
    AutoMoveSpeed = speed;
    if (unfinished)
        unfinished();
}

void CameraControler::ForlowObject(engine::GameObject* obj, float speed) {
    ForlowTargetObj = obj;
    SwitchTo(CtrType::Forlow);
    AutoMoveSpeed = speed;
}

void CameraControler::Lock() {
    SwitchTo(CtrType::Lock);
}

void CameraControler::Free() {
    SwitchTo(CtrType::Free);
}

void CameraControler::ResetRotate() {
    transform()->setEulerAngles({55, -45, 0});
    viewDir = transform()->forward();
    UpdateCamera();
}

// The limit takes effect at the next pan; LookAtTarget, following and automatic moves do not apply
// it.
void CameraControler::ClampMoveArea(Vector2 min, Vector2 max) {
    _areaMin = min;
    _areaMax = max;
    _limitArea = true;
}

void CameraControler::OnQualityChange(Quality quality) {
    if (SSAO_Obscurance)
        SSAO_Obscurance->setEnabled(quality == Quality::High);
}

void CameraControler::Update() {
    const float dt = engine::Time::deltaTime();
    switch (_CtrType) {
        case CtrType::Forlow:
            if (ForlowTargetObj) {
                // Each frame covers a share of the remaining way: speed 5 at 0.02 s gives a tenth.
                // The clamp to 1 prevents overshooting on a long frame.
                const float t = std::clamp(AutoMoveSpeed * dt, 0.0f, 1.0f);
                viewTarget = viewTarget + (ForlowTargetObj->transform()->position() - viewTarget) * t;
                UpdateCamera();
            }
            return;
        case CtrType::Auto: {
            const float t = std::clamp(AutoMoveSpeed * dt, 0.0f, 1.0f);
            viewTarget = viewTarget + (AutoMoveTarget - viewTarget) * t;
            UpdateCamera();
            // The shrinking steps only approach the target, so 0.1 counts as arrived. The mode is
            // Free before the action runs, which lets the action start the next move.
            if (Vector3::Distance(viewTarget, AutoMoveTarget) < 0.1f) {
                _CtrType = CtrType::Free;
                if (auto done = std::exchange(AutoMoveEndAction, nullptr))
                    done();
            }
            return;
        }
        case CtrType::Lock:
            return;
        case CtrType::Free:
            break;
    }
    // Checked after the other modes, so following and automatic moves go on while the pointer is
    // over the interface.
    if (engine::PointerOverUI())
        return;
    bool made = false;
    bool panned = false;
    if (Input::GetMouseButton(1) && Mode == CameraMode::Editor) {
        made = true;
        panned = MoveView(-(Input::GetAxis("Mouse X") * dt), -(Input::GetAxis("Mouse Y") * dt));
    } else if (Mode == CameraMode::Game) {
        made = true;
        panned = MoveView(Input::GetAxis("Horizontal") * dt, Input::GetAxis("Vertical") * dt);
    }
    // A middle-button drag turns the view only in a frame without a pan.
    if ((!made || !panned) && Input::GetMouseButton(2))
        RotateView(Input::GetAxis("Mouse X") * dt);
    const float s = Input::GetAxis("Mouse ScrollWheel");
    // The zoom's UpdateCamera also applies a pan made in the same frame.
    if (s != 0) {
        ScaleView(s);
        UpdateCamera();
    } else if (panned) {
        UpdateCamera();
    }
}
