/*
 * Assembles the game's root systems and fills the registries they draw on. Build makes sure the
 * catalog is loaded, registers the content, then creates each system under the launcher's object
 * and gives it a store read from its own catalog list. The order matters in two places:
 * registration comes before the panels are built from layout files, and the UI system comes before
 * the camera system, which takes over its camera. The finished set is handed to the game record in
 * one call at the end.
 */
#include "game/RootSystems.h"

#include "battle/GameFight.h"
#include "data/GameGloble.h"

#include "engine/assets/Asset.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutFile.h"
#include "engine/video/VideoPlayer.h"
#include "framework/AudioSystem.h"
#include "framework/CameraSystem.h"
#include "framework/EffectSystem.h"
#include "framework/Game.h"
#include "framework/SceneSystem.h"
#include "framework/TStoreSO.h"
#include "framework/UISystem.h"
#include "presentation/CameraControler.h"
#include "presentation/EndScene.h"
#include "presentation/MapItemLooks.h"
#include "presentation/MyVideoPlayer.h"
#include "presentation/OperateHelper.h"
#include "presentation/StartBG.h"
#include "screens/TitleCancel.h"
#include "screens/UIDifficulty.h"
#include "screens/UIFightDepot.h"
#include "screens/UIFightSetting.h"
#include "screens/UIHistory.h"
#include "screens/UIStart.h"
#include "screens/heroes/HeroScreens.h"
#include "screens/hud/HudScreens.h"
#include "screens/ready/ReadyScreens.h"
#include "ui/UIDebug.h"
#include "ui/UiContent.h"
#include "ui/dialogue/UIFightTalk.h"
#include "units/ActorTransfer.h"
#include "units/AreaManager.h"

namespace {

// Gives each system an object of its own under `parent`, and returns the component so that the
// caller can go on wiring it.
template <class T>
T* AddSystem(engine::Transform* parent, const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    return go->AddComponent<T>();
}

// Reads a catalog list into a fresh store. The lists must already be in the catalog, which is why
// Build loads the folder before its first call.
template <class Store>
std::shared_ptr<Store> ReadStore(const char* list) {
    auto store = std::make_shared<Store>();
    store->LoadCatalog(list);
    return store;
}

// Registers a template that consists of one object with a single component. The lambda keeps the
// `name` pointer, not a copy of the text, so pass only strings that live for the whole run, such
// as literals.
template <class T>
void PanelTemplate(const char* name) {
    engine::Templates::Register(name, [name](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->AddComponent<T>();
        return go;
    });
}

}  // namespace

// Only fills registries: a scene's builder runs when that scene is loaded and a template's when an
// object is made from it. A new screen of this group needs its key declared here, and a layout
// type as well if a layout file names it.
void RootSystems::RegisterContent() {
    // The title screens live above the panel system, so their keys learn their types from here.
    UIFlagAttribute::Declare(UIConst::UI_START, typeid(UIStart));
    UIFlagAttribute::Declare(UIConst::UI_DIFFICULTY, typeid(UIDifficulty));
    UIFlagAttribute::Declare(UIConst::UI_MEDIAPLAYER, typeid(UIMediaPlayer));
    UIFlagAttribute::Declare(UIConst::UI_HISTORY, typeid(UIHistory));
    UIFlagAttribute::Declare(UIConst::UI_SETTING, typeid(UISetting));
    UIFlagAttribute::Declare(UIConst::UI_NOTICE, typeid(UINotice));
    UIFlagAttribute::Declare(UIConst::UI_ACHIEVE, typeid(UIAchieve));
    UIFlagAttribute::Declare(UIConst::UI_ICONS, typeid(UIIcons));
    engine::ui::LayoutTypes::Add<UIStart>("UIStart");
    engine::ui::LayoutTypes::Add<UIDifficulty>("UIDifficulty");
    engine::ui::LayoutTypes::Add<UIMediaPlayer>("UIMediaPlayer");
    engine::ui::LayoutTypes::Add<UIHistory>("UIHistory");
    engine::ui::LayoutTypes::Add<engine::VideoPlayer>("VideoPlayer");
    engine::ui::LayoutTypes::Add<MyVideoPlayer>("MyVideoPlayer")
        .Field("VideoNames", [](MyVideoPlayer& p, std::string_view v) {
            // Cleared first, so the attribute replaces the list instead of adding to it.
            p.VideoNames.clear();
            // Splits at commas and drops empty parts. For "a,,b" `at` goes 0, 2, 3, 5: it takes
            // "a", skips the empty part, takes "b" up to the end and stops past the size of 4. An
            // empty value passes once and adds nothing. Spaces around a name are kept.
            for (std::size_t at = 0; at <= v.size();) {
                const std::size_t comma = std::min(v.find(',', at), v.size());
                if (comma > at)
                    p.VideoNames.emplace_back(v.substr(at, comma - at));
                at = comma + 1;
            }
            return true;
        });
    // ---- depot ----
    UIFlagAttribute::Declare(UIConst::UI_FIGHTDEPOT, typeid(UIFightDepot));
    UIFightDepot::RegisterLayoutTypes();
    // ---- dialogue ----
    UIFlagAttribute::Declare(UIConst::UI_FIGHTTALK, typeid(UIFightTalk));
    UIFightTalk::RegisterLayoutTypes();
    // The hall has no screen of its own and nothing enters it today; it keeps the key loadable.
    engine::SceneManager::RegisterScene("Scene_Hall", [] {
        engine::GameObject::Create("Scene_Hall");
        engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    });
    // ---- end card ----
    engine::SceneManager::RegisterScene("Scene_End", [] {
        engine::GameObject::Create("Scene_End");
        EndScene::Create();
        engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    });
    engine::SceneManager::RegisterScene("Scene_Fight", [] {
        engine::GameObject::Create("Scene_Fight");
        // The battle camera: the level's load points it and the player pans, turns and zooms it.
        CameraControler::Create();
        // The helper is made anew with each battle scene, next to the camera.
        OperateHelper::Create();
        // ---- water ----
        MapItemLooks::CreateWater();
        engine::GameObject::Create("AreaManager")->AddComponent<AreaManager>()->UseGeneratedTemplates();
        engine::GameObject::Create("GameFight")->AddComponent<GameFight>();
        // ---- promotion preview ----
        // Its camera draws only while the profession change shows it.
        if (auto preview = engine::Templates::Make("ActorTransfer"))
            if (preview->Build(nullptr, true) && ActorTransfer::Instance())
                ActorTransfer::Instance()->ShowActor(false);
    });
    // These calls let the other modules add their own registrations, so this method need not know
    // their screens one by one.
    UiContent::Register();
    HudScreens::Register();
    // ---- system menu ----
    FightSettingScreen::Register();
    ReadyScreens::Register();
    HeroScreens::Register();
    engine::SceneManager::RegisterScene("Scene_Logo", [] {
        engine::GameObject* go = engine::GameObject::Create("Scene_Logo");
        go->AddComponent<engine::VideoPlayer>();
        engine::GameObject* canvas = engine::GameObject::Create("Screen", go->transform());
        // Asks for the rectangle before the canvas and the image are added to the same object.
        engine::ui::RectTransform::Of(canvas);
        canvas->AddComponent<engine::ui::Canvas>();
        auto* frame = canvas->AddComponent<engine::ui::RawImage>();
        // Opaque black, and no raycast target, so the picture never takes the pointer.
        frame->color = {0, 0, 0, 1};
        frame->raycastTarget = false;
        auto* player = go->AddComponent<MyVideoPlayer>();
        // The film list and the target image are set directly here; the VideoNames layout field
        // above serves players that come from a layout file.
        player->VideoNames = {"logo.mp4"};
        player->screen = frame;
        // LogoScene gets the player by pointer, so the player has to be added before it.
        go->AddComponent<LogoScene>()->myVideoPlayer = player;
        engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    });
    engine::SceneManager::RegisterScene("Scene_Start", [] {
        engine::GameObject::Create("Scene_Start")->AddComponent<TitleCancel>();
        StartBG::Create();
        engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    });
    PanelTemplate<UILoading>("UI_Loading");
    // Two names for the same component type, so music and sound players can be told apart by
    // template name.
    PanelTemplate<AudioPlayer>("AudioPlayer_Music");
    PanelTemplate<AudioPlayer>("AudioPlayer_Sound");
}

void RootSystems::Build(engine::GameObject* launcher, Game& game) {
    // One list stands for the whole catalog: if SceneStoreSO is present, the folder is not read at
    // all. Whoever preloads it has to bring the lists of the other stores too.
    if (!engine::Catalog::HasList("SceneStoreSO"))
        engine::Catalog::LoadFolder(engine::Paths::CatalogPath());
    // Has to come before the LayoutFile::Build calls below, so that the types and templates
    // registered here are known when the files are read.
    RegisterContent();
    engine::Transform* root = launcher->transform();

    auto* scene = AddSystem<SceneSystem>(root, "SceneSystem");
    scene->Store = ReadStore<SceneStoreSO>("SceneStoreSO");

    auto* ui = AddSystem<UISystem>(root, "UISystem");
    ui->SetStore(ReadStore<UIStoreSO>("UIStoreSO"));
    // The scene's "UI": the shared canvas with its pointer events, the UI camera and the loading panel
    // from its layout file. The overlay canvases draw without the UI camera and conversions are seen
    // from it; it draws after every scene camera and leaves their picture, unless a card asks it to
    // clear to its plain background over them.
    engine::GameObject* uiRoot = engine::GameObject::Create("UI", ui->transform());
    uiRoot->AddComponent<engine::ui::EventSystem>();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas", uiRoot->transform());
    ui->_Canvas = canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::GraphicRaycaster>();
    // The same canvas is kept in three forms: as component, as rectangle and, through SetRoot
    // below, as the parent transform for panels.
    ui->_CanvasTran = engine::ui::RectTransform::Of(canvas);
    engine::GameObject* uiCamera = engine::GameObject::Create("UI Camera", uiRoot->transform());
    ui->_UICamera = uiCamera->AddComponent<engine::Camera>();
    ui->_UICamera->cullingMask = GameGloble::LayerMask_UI;
    ui->_UICamera->depth = 1;
    // Clears depth only, which keeps the colours the scene cameras have drawn; the background
    // colour counts only once the flags are changed to a plain clear.
    ui->_UICamera->clearFlags = engine::CameraClearFlags::Depth;
    ui->_UICamera->backgroundColor = {0, 0, 0, 1};
    ui->SetRoot(canvas->transform());
    engine::GameObject* loading = engine::ui::LayoutFile::Build(
        engine::Paths::ContentRoot() + "/ui/UI_Loading.xml", canvas->transform(), "ui/UI_Loading.xml");
    // Null if the layout could not be built or its root carries no UILoading. A bare panel then
    // takes its place, so _Loding is set in either case.
    UILoading* panel = loading ? loading->GetComponent<UILoading>() : nullptr;
    if (!panel)
        panel = engine::GameObject::Create("UI_Loading", canvas->transform())->AddComponent<UILoading>();
    ui->_Loding = panel;
    engine::GameObject* debug = engine::ui::LayoutFile::Build(
        engine::Paths::ContentRoot() + "/ui/UI_Debug.xml", canvas->transform(), "ui/UI_Debug.xml");
    // Unlike the loading panel this one has no substitute: _Debug stays null without its layout,
    // and users must check it.
    ui->_Debug = debug ? debug->GetComponent<UIDebug>() : nullptr;

    auto* effect = AddSystem<EffectSystem>(root, "EffectSystem");
    effect->SetStore(ReadStore<EffectStoreSO>("EffectStoreSO"));

    auto* audio = AddSystem<AudioSystem>(root, "AudioSystem");
    // Clips and Players hang under the audio system's own object, not under the launcher, and each
    // has its own store.
    audio->Clips = AddSystem<AudioClipSystem>(audio->transform(), "Clips");
    audio->Clips->SetStore(ReadStore<AudioClipStoreSO>("AudioClipStoreSO"));
    audio->Players = AddSystem<AudioPlayerSytem>(audio->transform(), "Players");
    audio->Players->SetStore(ReadStore<AudioPlayerStoreSO>("AudioPlayerStoreSO"));

    auto* camera = AddSystem<CameraSystem>(root, "CameraSystem");
    // Shares the UI system's camera instead of making a second one, so this line must stay below
    // the creation of _UICamera.
    camera->UI(ui->_UICamera.get());
    // Comes last, so the record receives the systems with their stores, canvas and panels already
    // in place.
    game.SetSystems(scene, ui, effect, audio, camera);
}
