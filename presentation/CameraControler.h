// The battle camera: one perspective camera looking at a point of the map (the view target) from a
// direction and a distance, moved in one of four control types. Free: the player pans (Move), zooms
// (Scale) and the desktop keys and mouse work; Auto: the view target glides to a point and a callback
// runs on arrival; Forlow: the view target chases an object; Lock: only jumps move it. Turning
// (RotateView), jumps (LookAtTarget) and ResetRotate work in every control type.
//
// A component on the "Main Camera" object (Create builds one), published as Instance while it
// lives; CameraQuality below passes the quality setting's changes to it while it lives. A glide
// that is replaced or dropped before it arrives runs its callback once, at once, so nobody waits on
// it for ever. Glides and follows go on while the pointer is over the interface; only the free
// control's own desktop input is skipped then. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "framework/GameSettings.h"
#include "framework/SingletonBehaviour.h"

// Image effects of the camera object: switches that the quality setting turns, drawing nothing.
class SSAOEffect : public engine::Behaviour {};
class SSAOObscuranceEffect : public engine::Behaviour {};
class EdgeDetectionEffect : public engine::Behaviour {};

class CameraControler : public SingletonBehaviour<CameraControler> {
  public:
    enum class CtrType : std::int32_t { Free = 0, Auto = 1, Forlow = 2, Lock = 3 };
    enum class CameraMode : std::int32_t { Game = 0, Editor = 1 };

    // The object "Main Camera": a camera with a 45 degree field of view, turned to Euler (55, -45, 0),
    // with this component and the three image effects, under `parent` (a scene root when null).
    static CameraControler* Create(engine::Transform* parent = nullptr);

    CtrType NowCtrType() const { return _CtrType; }
    void NowCtrType(CtrType type) { _CtrType = type; }

    void Move(engine::Vector2 moveVal);
    void Scale(float val);
    void RotateView(float val);
    void LookAtTarget(engine::Vector3 Target, float igoneDis);
    void AutoMoveTo(engine::Vector3 target, float speed, std::function<void()> endAction);
    void ForlowObject(engine::GameObject* obj, float speed);
    void Lock();
    void Free();
    void ResetRotate();
    void ClampMoveArea(engine::Vector2 min, engine::Vector2 max);
    void OnQualityChange(Quality quality);

    CameraMode Mode = CameraMode::Game;
    engine::Ref<engine::GameObject> TargetObj;
    engine::Vector3 viewTarget;
    engine::Vector3 viewDir{0, 0, 1};
    engine::Vector3 moveRight{1, 0, 0};
    engine::Vector3 moveUp{0, 0, 1};
    float viewDistance = 10;
    float viewDistanceMin = 5;
    float viewDistanceMax = 12;
    float PressMoveSpeed = 0.15f;
    float RotateSpeed = 1.5f;
    float ScrollSpeed = 1;
    engine::Vector3 AutoMoveTarget;
    float AutoMoveSpeed = 0;
    std::function<void()> AutoMoveEndAction;
    engine::Ref<engine::GameObject> ForlowTargetObj;
    engine::Ref<SSAOEffect> SSAO_Occlusion;
    engine::Ref<SSAOObscuranceEffect> SSAO_Obscurance;
    engine::Ref<EdgeDetectionEffect> edge;

    bool limitArea() const { return _limitArea; }
    void UpdateCamera();

  protected:
    void Start() override;
    void Update() override;

  private:
    bool MoveView(float hVal, float vVal);
    bool ScaleView(float val);
    // Switches the control type; an unfinished glide's callback runs once, after the switch.
    void SwitchTo(CtrType type);

    CtrType _CtrType = CtrType::Free;
    bool _limitArea = false;
    engine::Vector2 _areaMin;
    engine::Vector2 _areaMax;
};

// The quality setting's listener: each change goes to the battle camera while one exists (nothing
// otherwise); game/GameWiring.cpp installs it.
class CameraQuality final : public IQualityListener {
  public:
    void OnQualityChange(Quality quality) override;
};
