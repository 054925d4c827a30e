// A fixture screen of the shared panels drawn headless by the software renderer, compared pixel for
// pixel with tests/fixtures/ui/golden.png. Glyphs depend on the face, so the test names the font the
// picture was drawn with and skips when fontconfig finds another one. TAVREL_UPDATE_GOLDEN=1 writes
// the picture instead.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/platform/Backend.h"
#include "engine/render/Graphics.h"
#include "engine/ui/LayoutFile.h"
#include "framework/RunReset.h"
#include "support/Golden.h"
#include "support/ScreenShots.h"
#include "ui/UIMsgBox.h"
#include "ui/UIMsgTips.h"
#include "ui/UiContent.h"

namespace {

const std::string kAssets = TAVREL_SOURCE_DIR "/assets";
const std::string kGolden = TAVREL_FIXTURES_DIR "/ui/golden.png";

TEST(GoldenScreen, MessageBoxToastAndLoadingBarDrawAsRecorded) {
    if (const std::string skip = testsupport::GoldenFontSkipReason(); !skip.empty())
        GTEST_SKIP() << skip;
    RunReset::ResetForNewRun();
    engine::Paths::SetContentRoot(kAssets);
    UiContent::Register();
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);

    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    auto build = [&](const char* file) {
        engine::GameObject* go =
            engine::ui::LayoutFile::Build(kAssets + "/ui/" + file, canvas->transform(), file);
        EXPECT_NE(go, nullptr) << file;
        return go;
    };
    auto* loading = build("UI_Loading.xml")->GetComponent<UILoading>();
    auto* box = build("UI_MsgBox.xml")->GetComponent<UIMsgBox>();
    auto* tips = build("UI_MsgTips.xml")->GetComponent<UIMsgTips>();
    loading->SetSorting(10);  // the backdrop here
    box->SetSorting(60);
    tips->SetSorting(90);
    loading->SetContent("正在加载战场……");
    loading->Bar()->Deploy(0, 100, 0.1f);
    loading->Bar()->SetPercent(0.45678f);
    box->SetBox("敌军已进入<color=#F60000>城池</color>范围，\n是否<size=35>立即</size>出战？", "温馨提示");
    tips->SetMsg("存档成功", true);

    backend->Clear({0, 0, 0, 255});
    engine::Graphics::Render(*backend);
    const engine::RgbImage frame = backend->ReadPixelsRGB();
    if (testsupport::CompareWithGolden(frame, kGolden))
        GTEST_SKIP() << "wrote " << kGolden;
    RunReset::ResetForNewRun();
}

}  // namespace
