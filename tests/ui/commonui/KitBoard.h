// The widget kit's tests: the tool's layout (assets/ui/dev/CommonUIKit.xml) built under a root
// canvas with pointer events on the 1280×720 screen, unfilled, and a player's pointer played through
// ScriptedInput.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/RectTransform.h"
#include "ui/commonui/CommonUIKit.h"

namespace testsupport {

class KitBoard : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Screen::Reset();
        engine::Input::Reset();
        CommonUIKit::RegisterLayoutTypes();
        engine::GameObject* canvas = engine::GameObject::Create("UIKit");
        canvas->AddComponent<engine::ui::EventSystem>();
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::GraphicRaycaster>();
        root = engine::ui::LayoutFile::Build(TAVREL_SOURCE_DIR "/assets/ui/dev/CommonUIKit.xml",
                                             canvas->transform());
        ASSERT_NE(root, nullptr);
        engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(root));
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Input::Reset();
    }

    template <class C>
    C* Get(const char* path) const {
        engine::Transform* t = root->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<C>() : nullptr;
    }
    // Frame pixels (top left) of the object's centre.
    static std::string At(const engine::GameObject* go) {
        const engine::ui::Rect r =
            engine::ui::RectTransform::Of(const_cast<engine::GameObject*>(go))->worldRect();
        const engine::Vector2 c = engine::ui::CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
        return std::to_string(static_cast<int>(c.x)) + " " +
               std::to_string(static_cast<int>(static_cast<float>(engine::Screen::height()) - c.y));
    }
    // Plays the script to its end, a frame step each, and one quiet frame after.
    static void Play(const std::string& script) {
        engine::ScriptedInput input = engine::ScriptedInput::Parse(script);
        while (!input.finished()) {
            input.Step();
            engine::Engine::Step();
        }
        engine::Input::BeginFrame();
        engine::Engine::Step();
    }
    // A click with the left button on the object's centre.
    static void Click(const engine::GameObject* go) {
        Play("move " + At(go) + "\ndown 0 " + At(go) + "\nup 0\n");
    }

    engine::GameObject* root = nullptr;
    engine::LogCapture log;
};

}  // namespace testsupport
