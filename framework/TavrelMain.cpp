#include "framework/TavrelMain.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/App.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Font.h"
#include "engine/platform/UserFolders.h"

#include <fmt/format.h>

#include <cstdio>

namespace {

constexpr engine::Color kCheckBackground{24, 32, 48, 255};
constexpr engine::Color kCheckText{240, 232, 200, 255};

// Not yet complete: the launcher (root record, settings, first scene group) takes this place; until
// then the run proves the platform by drawing the version line in the CJK font.
void InstallCheckScreen(engine::App& app, std::shared_ptr<engine::Font> font) {
    app.SetRender([font](engine::Backend& b) {
        b.Clear(kCheckBackground);
        if (!font)
            return;
        const engine::TextSize size = font->Measure(kCheckScreenText);
        b.DrawText(*font, kCheckScreenText, (b.width() - size.width) / 2.0f,
                   (b.height() - size.height) / 2.0f, kCheckText);
    });
}

}  // namespace

int TavrelMain(int argc, const char* const* argv) {
    engine::CommandLine cmd;
    std::string error;
    if (!engine::CommandLine::Parse(argc, argv, cmd, error)) {
        std::fprintf(stderr, "tavrel: %s\n%s", error.c_str(), engine::CommandLine::Usage());
        return 2;
    }
    if (cmd.help) {
        std::fputs(engine::CommandLine::Usage(), stdout);
        return 0;
    }
    const engine::UserFolders folders = engine::UserFolders::Resolve(cmd, engine::ExecutableDir());
    if (!folders.Apply())
        return 1;
    engine::Log::Info(fmt::format("tavrel: content {}, user folder {}, preferences {}", folders.contentRoot,
                                  folders.userRoot, folders.prefsFile));

    int code = 1;
    {
        engine::App app({cmd.headless, cmd.frames, cmd.screenshot});
        if (app.Start()) {
            // Not yet complete: the frame scheduler's step replaces this bare clock advance.
            app.SetStep([](double realDelta) { engine::Time::AdvanceFrame(realDelta); });
            InstallCheckScreen(app, engine::Font::OpenDefault(36));
            code = app.Run();
        }
    }
    engine::Log::Info(fmt::format("tavrel: exit {}", code));
    engine::Log::CloseFile();
    return code;
}
