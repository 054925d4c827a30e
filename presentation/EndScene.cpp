/*
 * Builds the closing card in code and leads back to the title on a click. Create lays a backdrop,
 * a dimmed band with three text lines and a clear button on one canvas, then adds the component
 * whose BackToTitle the button calls. Fill and Line place these objects by anchors, so they
 * stretch with their parents. The flag leaving_ lets only the first call of BackToTitle start the
 * scene change.
 */
#include "presentation/EndScene.h"

#include <string>

#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "framework/Game.h"
#include "presentation/StartBG.h"
#include "presentation/UIButtonAudio.h"

namespace {

// A child filling its parent, inset by the given margins in canvas units.
engine::GameObject* Fill(const char* name, engine::Transform* parent, float left = 0, float bottom = 0,
                         float right = 0, float top = 0) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    engine::ui::RectTransform* rect = engine::ui::RectTransform::Of(go);
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    // With the anchors at the parent's corners, sizeDelta is added to the parent's size, so
    // margins go in negative and the centre shifts by half their difference: bottom 100 and top 40
    // give -140 and 30.
    rect->sizeDelta = {-(left + right), -(bottom + top)};
    rect->anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
    return go;
}

// The line spans the parent's width less 80 units on each side, with y counted from the parent's
// middle. The title at 120 with height 80 covers 80 to 160 and the words at 10 with height 90
// cover -35 to 55, so they do not overlap.
engine::ui::Text* Line(const char* name, engine::Transform* parent, float y, float height, int size,
                       std::string words, engine::ColorF colour) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    engine::ui::RectTransform* rect = engine::ui::RectTransform::Of(go);
    rect->anchorMin = {0, 0.5f};
    rect->anchorMax = {1, 0.5f};
    rect->sizeDelta = {-160, height};
    rect->anchoredPosition = {0, y};
    auto* text = go->AddComponent<engine::ui::Text>();
    text->text = std::move(words);
    text->fontSize = size;
    text->alignment = engine::ui::TextAnchor::MiddleCenter;
    text->color = colour;
    return text;
}

}  // namespace

EndScene* EndScene::Create() {
    engine::GameObject* go = engine::GameObject::Create("EndScene");
    engine::GameObject* canvas = engine::GameObject::Create("Screen", go->transform());
    engine::ui::RectTransform::Of(canvas);
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::GraphicRaycaster>();
    auto* sky = Fill("Backdrop", canvas->transform())->AddComponent<engine::ui::RawImage>();
    sky->picture = StartBG::BackdropPicture();
    sky->raycastTarget = false;
    // The words stand on a dimmed band across the middle; the band takes the click.
    engine::GameObject* band = Fill("Card", canvas->transform(), 0, 150, 0, 150);
    auto* shade = band->AddComponent<engine::ui::RawImage>();
    shade->color = {0.05f, 0.06f, 0.09f, 0.78f};
    const engine::ColorF ink{0.96f, 0.93f, 0.86f, 1};
    Line("Title", band->transform(), 120, 80, 64, "全剧终", ink);
    Line("Words", band->transform(), 10, 90, 26,
         "苍岭关的烽烟散尽，墨鸦的黑狼军溃退北去。沈岚与同伴们收起刀兵，\n"
         "沿着来时的山道，把关下的消息带回了故乡。",
         ink);
    Line("Hint", band->transform(), -120, 40, 22, "点击任意处返回标题画面", {0.78f, 0.74f, 0.66f, 1});
    // The whole screen answers: a button over everything, drawn clear.
    engine::GameObject* catcher = Fill("Click", canvas->transform());
    auto* clear = catcher->AddComponent<engine::ui::RawImage>();
    clear->color = {0, 0, 0, 0};
    auto* button = catcher->AddComponent<engine::ui::Button>();
    button->targetGraphic = clear;
    catcher->AddComponent<UIButtonAudio>();
    auto* scene = go->AddComponent<EndScene>();
    // The listener keeps a Ref and tests it, so a click with an empty reference does nothing.
    engine::Ref<EndScene> self(scene);
    button->onClick.AddListener([self] {
        if (self)
            self->BackToTitle();
    });
    return scene;
}

void EndScene::Start() {
    engine::Log::Info("EndScene shown");
}

void EndScene::BackToTitle() {
    if (leaving_)
        return;
    // Set before the scene change starts, because the button is not disabled meanwhile; nothing
    // here sets it back.
    leaving_ = true;
    engine::Log::Info("EndScene back to the title");
    engine::Start(Game::Enter("Start", true), "EndScene.BackToTitle");
}
