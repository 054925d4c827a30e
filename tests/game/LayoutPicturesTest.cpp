// Every panel layout of the catalogue, built once with the game's registrations and drawn once
// headless: no layout names a picture the game does not make. What screens give their images from
// code is checked by the screens' own tests over the same fault list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Catalog.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/RectTransform.h"
#include "framework/RunReset.h"
#include "game/RootSystems.h"
#include "support/PictureFaults.h"
#include "support/ScreenShots.h"

namespace {

TEST(LayoutPictures, EveryLayoutOfTheCatalogueDrawsWithoutAPlaceholder) {
    RunReset::ResetForNewRun();
    engine::Screen::Reset();
    engine::Catalog::Reset();
    const std::string assets = TAVREL_SOURCE_DIR "/assets";
    engine::Paths::SetContentRoot(assets);
    ASSERT_GT(engine::Catalog::LoadFolder(engine::Paths::CatalogPath()), 0);
    RootSystems::RegisterContent();
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    int layouts = 0;
    for (const engine::CatalogEntry& entry : engine::Catalog::List("UIStoreSO")) {
        if (entry.kind != engine::CatalogEntry::Kind::Layout)
            continue;
        ++layouts;
        engine::LogCapture log;
        engine::GameObject* panel =
            engine::ui::LayoutFile::Build(assets + "/" + entry.target, canvas->transform(), entry.target);
        ASSERT_NE(panel, nullptr) << entry.target;
        backend->Clear({0, 0, 0, 255});
        engine::ui::DrawAll(*backend);
        for (const auto& line : log.Lines())
            EXPECT_EQ(line.text.find("placeholder is drawn"), std::string::npos) << line.text;
        // Slots that code fills are empty here; only keys that name nothing are faults.
        for (const std::string& fault : picture_faults::Find(panel))
            EXPECT_EQ(fault.find("no picture"), std::string::npos) << entry.target << ": " << fault;
        engine::DestroyImmediate(panel);
    }
    EXPECT_GT(layouts, 20);
    engine::DestroyImmediate(canvas);
    backend.reset();
    engine::Catalog::Reset();
    RunReset::ResetForNewRun();
    engine::Screen::Reset();
}

}  // namespace
