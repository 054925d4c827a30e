#include "game/GameWiring.h"

#include <string>

#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "data/GameRecordFileHandler.h"
#include "data/GameRecordManager.h"
#include "engine/image/RgbImage.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/App.h"
#include "engine/render/Graphics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "framework/Game.h"
#include "framework/LevelMusicRecord.h"
#include "game/GameStartUp.h"
#include "game/ScriptTargets.h"
#include "presentation/ActorFeedback.h"
#include "presentation/CameraControler.h"
#include "presentation/GameCursor.h"
#include "screens/UIFightSetting.h"
#include "screens/heroes/HeroScreens.h"
#include "screens/hud/HudScreens.h"
#include "screens/ready/ReadyScreens.h"

namespace {

// The units' feedback as presentation/ draws it, with the one part that lies above it: a rule's log
// line (gold gained or lost) goes to the battle HUD's log.
class GameFeedback final : public ActorFeedback {
  public:
    void AddHintInfo(const std::string& text) override { UIFight().AddHintInfo(text); }
};

}  // namespace

namespace GameWiring {

void AtRunStart(engine::App& app, std::optional<std::uint32_t> seed) {
    // A seeded run replays: each battle seeds its own generator from the command line's seed.
    if (seed)
        GameEngine::SeedSource = [value = *seed] { return value; };
    // An input script's cell, ui, waitui and waittext lines point at the running game's grid and panels.
    engine::ScriptedInput::SetCellResolver(ScriptTargets::CellPoint);
    engine::ScriptedInput::SetUiResolver(ScriptTargets::UiPoint);
    engine::ScriptedInput::SetUiShownResolver(ScriptTargets::UiShown);
    engine::ScriptedInput::SetUiTextResolver(ScriptTargets::UiText);
    // Slot screenshots render their cameras into the frame (the next frame draws over it); without
    // cameras they are the part of the last frame drawn.
    GameRecordFileHandler::SetFrameReader(
        [&app](const GameRecordFileHandler::CameraList& cameras, int x, int y, int w, int h) {
            if (!cameras.empty()) {
                engine::Graphics::RenderCameras(app.backend(), cameras);
            } else if (!app.backend().lastFrameDrawn()) {
                // A headless run draws only the frames it takes pictures of: this one is drawn now, as
                // it stands.
                const bool unseen = app.backend().frameUnseen();
                app.backend().SetFrameUnseen(false);
                engine::Graphics::Render(app.backend());
                app.backend().SetFrameUnseen(unseen);
            }
            return engine::Crop(app.backend().ReadPixelsRGB(), x, y, w, h);
        });
    // Level music is remembered in the current record, so a resumed battle plays it again.
    static RecordLevelMusic levelMusic;
    ILevelMusicRecord::Install(&levelMusic);
}

void AtRunEnd() {
    ILevelMusicRecord::Install(nullptr);
    GameRecordFileHandler::SetFrameReader(nullptr);
    engine::ScriptedInput::SetCellResolver(nullptr);
    engine::ScriptedInput::SetUiResolver(nullptr);
    engine::ScriptedInput::SetUiShownResolver(nullptr);
    engine::ScriptedInput::SetUiTextResolver(nullptr);
    GameEngine::SeedSource = nullptr;
}

void AtLaunch() {
    // The managers, tables, loading notices and each group's last step are the game's.
    static GameStartUp startUp;
    GameSteps::Install(&startUp);
}

void AtStartUp() {
    // ---- the units' feedback ----
    // Tips, floating numbers and effects drawn by presentation/, the log line on the battle HUD.
    static GameFeedback feedback;
    IActorFeedback::Install(&feedback);

    // ---- battle HUD ----
    // The battle log and buttons, the round, start and defeat cards, the victory and award cards,
    // the level-up popup, the units' bars and the operate menu, in place of the battle's stand-ins.
    IUIFight::Install(&HudScreens::Fight());
    IUIFightAnim::Install(&HudScreens::Anim());
    IUIFightAwards::Install(&HudScreens::Awards());
    IUIFightLevelUp::Install(&HudScreens::LevelUp());
    IUIHelthbarManager::Install(&HudScreens::Helthbars());
    IUIFightOperate::Install(&HudScreens::Operate());
    // The hover panels the map cursor fills: terrain, the hovered unit's hit points, the forecast.
    GameCursorPanels::Install(&HudScreens::CursorPanels());

    // ---- system menu ----
    // The in-battle system menu; without it the menu toggle does nothing.
    static FightSettingScreen fightSetting;
    IUIFightSetting::Install(&fightSetting);

    // ---- ready phase ----
    // The ready hub, the map menu, the adviser's two screens, the medicine screen and the side-level
    // list, in place of stand-ins that only log.
    IUIFightReady::Install(&ReadyScreens::Ready());
    IUIFightMap::Install(&ReadyScreens::MapMenu());
    IUIFightCounsellor::Install(&ReadyScreens::Counsellor());
    IUIFightAdviser::Install(&ReadyScreens::Adviser());
    IUIFightProp::Install(&ReadyScreens::Prop());
    IUIFightCopy::Install(&ReadyScreens::Copies());

    // ---- hero screens ----
    // The hero detail panel the controller opens, in place of the stand-in that keeps the record.
    IUIFightHeroInfo::Install(&HeroScreens::HeroInfo());

    // ---- the battle camera ----
    // A quality change switches the battle camera's image effects while the camera exists.
    static CameraQuality cameraQuality;
    IQualityListener::Install(&cameraQuality);

    // ---- battle clicks over the UI ----
    // A click that lands on a panel is the panel's alone, and so is a press the interface took:
    // without this the battlefield beneath a list entry takes the same click (a trap laid under the
    // planning column), and a touch that closes a popup also selects the unit behind it.
    GameFight::PointerOverUI = [](engine::Vector2 at) {
        const engine::ui::EventSystem* events = engine::ui::EventSystem::current();
        return (events && events->pressed()) || engine::ui::Raycast(at) != nullptr;
    };
}

}  // namespace GameWiring
