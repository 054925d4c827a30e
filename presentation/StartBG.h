// The title screen's backdrop: a camera that renders the hero figure into a 512 x 512 picture which
// the start menu shows behind its buttons. The figure is the first hero's generated body standing in
// "Stand"; camera and figure are shown only while the start menu is open. The camera clears to
// kClearColour, which the menu's image leaves out, so the figure stands on the painted landscape
// (BackdropPicture: sky, ink hills, made once in memory). Scene singleton of the title scene. Main
// thread only.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/platform/DrawTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "framework/SingletonBehaviour.h"

class StartBG final : public SingletonBehaviour<StartBG> {
  public:
    static constexpr int kTextureSize = 512;
    static constexpr engine::Color32 kClearColour{255, 0, 255, 255};

    std::shared_ptr<engine::RenderTexture> MainTexture() const { return mTexture; }
    // Shows or hides the backdrop camera's object and the hero figure.
    void ShowStartActor(bool state);
    engine::GameObject* actor() const { return mActor.get(); }
    engine::Camera* camera() const { return mCamera.get(); }
    // The display's largest size, in full screen. Nothing in the game calls it.
    static void ScreenSetting();

    // The backdrop's objects in the current scene: the camera, its picture and the figure.
    static StartBG* Create();
    // The painted landscape behind the menu, the same picture for the whole run.
    static std::shared_ptr<engine::Picture> BackdropPicture();

  protected:
    void OnCreated() override;

  private:
    engine::Ref<engine::Camera> mCamera;
    std::shared_ptr<engine::RenderTexture> mTexture;
    engine::Ref<engine::GameObject> mActor;
};
