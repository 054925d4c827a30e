// The uikit developer tool played by its tour script, headless: it ends cleanly, draws its last
// frame and logs each widget callback of the tour once, in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "support/TempDir.h"
#include "ui/commonui/CommonUIKit.h"

namespace {

TEST(UIKitTour, TheTourLogsEveryCallbackInOrder) {
    // Engine, Screen and Input are reset through static calls, so anything an earlier test left in
    // the same process must be cleared before the tour starts.
    engine::Engine::Reset();
    engine::Screen::Reset();
    engine::Input::Reset();
    engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
    TempDir tmp("uikit_tour");
    // The capture must exist before Run, because the checks below on what the tour said read from
    // it.
    engine::LogCapture log;
    CommonUIKit::Options options;
    options.headless = true;
    options.input = TAVREL_FIXTURES_DIR "/ui/commonui/tour.input";
    options.screenshot = tmp.File("k.png");
    EXPECT_EQ(CommonUIKit::Run(options), 0);
    EXPECT_TRUE(std::filesystem::exists(options.screenshot));

    std::vector<std::string> said;
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test. The prefix is 8 characters long with its space, which is what substr(8) cuts
    // off.
    for (const auto& line : log.Lines())
        if (line.text.rfind("[uikit] ", 0) == 0)
            said.push_back(line.text.substr(8));
    const std::vector<std::string> expected = {
        "就绪",          "英雄: 陆沉",       "分类: 药品",      "类别: 不可买",
        "输入: 沈岚云",  "列表: 苏砚",       "分类列表: 皮甲",  "节点: 营寨",
        "名称: 营寨·新", "位置: (1205, 80)", "菜单: 地形属性",  "守将: 选择 (现为 沈岚)",
        "守将: 白芷",    "地形: 森林",       "菜单: 新建 营寨",
    };
    EXPECT_EQ(said, expected);
    // The bad number has to be reported once, and not as an Error, since the loop below rejects
    // lines of that type.
    EXPECT_EQ(log.Count("\"80,5\" is not a number"), 1);
    EXPECT_FALSE(log.Contains("[Input]"));
    for (const auto& line : log.Lines())
        EXPECT_NE(line.type, engine::LogType::Error) << line.text;
    engine::Engine::Reset();
}

}  // namespace
