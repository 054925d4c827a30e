// A real panel system over the real layout files, as the screen tests build it: the panels a fixture
// names join the catalogue as "Fight" layouts, then a UI root with its canvas and loading screen runs
// a panel system installed as the game's. Fixtures keep their own registrations and resets; this only
// builds what they share, plus the pushing and clicking every screen test does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/Catalog.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutFile.h"
#include "framework/Game.h"
#include "framework/UISystem.h"

class PanelTest : public ::testing::Test {
  protected:
    using Panels = std::vector<std::tuple<std::string, int>>;
    inline static const std::string kAssets = TAVREL_SOURCE_DIR "/assets";

    // Each (key, sort) becomes a "Fight" layout entry of the panel catalogue.
    static void AddPanels(const Panels& panels) {
        for (const auto& [key, sort] : panels) {
            engine::CatalogEntry e;
            e.key = e.reference = key;
            e.group = "Fight";
            e.sort = sort;
            e.kind = engine::CatalogEntry::Kind::Layout;
            e.target = "ui/" + key + ".xml";
            engine::Catalog::Add("UIStoreSO", e);
        }
    }
    // Adds the panels, then builds and runs the panel system and makes it the game's.
    void BuildPanelSystem(const Panels& panels) {
        AddPanels(panels);
        engine::GameObject* root = engine::GameObject::Create("UI");
        root->AddComponent<engine::ui::EventSystem>();
        ui = root->AddComponent<UISystem>();
        engine::GameObject* canvas = engine::GameObject::Create("Canvas", root->transform());
        ui->_Canvas = canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::GraphicRaycaster>();
        ui->_CanvasTran = engine::ui::RectTransform::Of(canvas);
        ui->SetRoot(canvas->transform());
        engine::GameObject* loading = engine::ui::LayoutFile::Build(kAssets + "/ui/UI_Loading.xml",
                                                                    canvas->transform(), "ui/UI_Loading.xml");
        ui->_Loding = loading->GetComponent<UILoading>();
        auto store = std::make_shared<UIStoreSO>();
        store->LoadCatalog("UIStoreSO");
        ui->SetStore(store);
        ui->Run();
        Game::Instance = std::make_shared<Game>();
        Game::Instance->SetSystems(nullptr, ui, nullptr, nullptr, nullptr);
    }

    // Pushes a panel and waits up to `maxFrames` frames for it to open; null when it did not.
    template <class T>
    T* Push(int maxFrames = 60) {
        engine::Task<T*> t = ui->Push<T>();
        engine::Engine::RunUntil([&] { return t.IsCompleted(); }, maxFrames);
        EXPECT_TRUE(t.IsCompleted());
        return t.IsCompleted() ? t.Result() : nullptr;
    }
    template <class T>
    T* Top() const {
        return dynamic_cast<T*>(ui->PopPanel());
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Engine::Step(engine::Time::headlessFrame);
    }
    static void Click(engine::ui::Button* button) {
        ASSERT_NE(button, nullptr);
        button->onClick.Invoke();
        Frames(2);
    }
    int Toasts(const std::string& text) const { return log_.Count("Toast: " + text); }

    UISystem* ui = nullptr;
    engine::LogCapture log_;
};
