/*
 * Renders UI frames without a window and keeps them as files in a test's folder. A test makes a
 * backend first, then draws, then saves, since saving takes the frame last presented.
 */
#include "support/ScreenShots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/platform/Backend.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "support/TempDir.h"

namespace testsupport {

std::unique_ptr<engine::Backend> HeadlessBackend(int width, int height) {
    engine::BackendOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    return engine::Backend::Create(options);
}

void DrawUi(engine::Backend& backend) {
    backend.Clear({24, 28, 36, 255});
    engine::ui::DrawAll(backend);
    backend.Present();
}

void KeepShot(engine::Backend& backend, const TempDir& dir, const std::string& file) {
    ASSERT_TRUE(backend.SaveScreenshot(dir.File(file)));
    // The folder must already exist: copy_file does not create it and throws when it cannot copy.
    if (const char* shots = std::getenv("TAVREL_SHOTS"))
        std::filesystem::copy_file(dir.File(file), std::filesystem::path(shots) / file,
                                   std::filesystem::copy_options::overwrite_existing);
}

void ShootInsideScreen(engine::Backend& backend, const TempDir& dir, const std::string& shot,
                       const std::vector<engine::GameObject*>& parts) {
    for (engine::GameObject* part : parts) {
        // A null part returns from this function only, and the calling test runs on. The bounds
        // below use EXPECT, so every stray part before that is reported.
        ASSERT_NE(part, nullptr) << shot;
        const engine::ui::Rect r = engine::ui::RectTransform::Of(part)->worldRect();
        // The limits are fixed whatever the backend's size; a part at x 1180 with width 100 ends
        // at 1280 and passes.
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= 1280 && r.yMax() <= 720 && r.width > 0)
            << shot << ": " << part->name() << " at " << r.x << "," << r.y << " " << r.width << "x"
            << r.height;
    }
    DrawUi(backend);
    KeepShot(backend, dir, shot + ".png");
}

}  // namespace testsupport
