/*
 * Builds the grid test screen entirely in code. Register only files Build under the scene's name,
 * so the objects come into being when that scene is loaded, and the level name is read then too.
 * Build makes the canvas first, then the board with its template cell and markers, then the tool
 * toggles, and last the controller. The helpers above it share one convention: rectangles sit on a
 * single anchor point and grow up and to the right from it.
 */
#include "game/NodeTestScene.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "screens/MapNodeTest.h"

namespace {

using engine::GameObject;
using engine::Transform;
namespace ui = engine::ui;

// Float copy of the cell size, so that the quarter and half sizes below divide without integer
// rounding.
constexpr float kCell = NodeTestScene::kCellSize;

// A rectangle of the given size, anchored at `anchor` of its parent and pivoted at its lower left.
GameObject* Box(const char* name, Transform* parent, engine::Vector2 size, engine::Vector2 anchor) {
    // Both anchors get the same point, so the rectangle does not stretch with its parent and
    // sizeDelta is its full size.
    GameObject* go = GameObject::Create(name, parent);
    auto* r = ui::RectTransform::Of(go);
    r->SetAnchors(anchor, anchor);
    r->pivot = {0, 0};
    r->sizeDelta = size;
    return go;
}

// A coloured square of one cell. The image is returned so that a caller can resize it or take its
// object; it lets the pointer through unless `raycast` is set.
ui::Image* Picture(const char* name, Transform* parent, engine::ColorF color, engine::Vector2 anchor,
                   bool raycast = false) {
    auto* image = Box(name, parent, {kCell, kCell}, anchor)->AddComponent<ui::Image>();
    image->color = color;
    image->raycastTarget = raycast;
    return image;
}

// The label covers the whole cell and only the alignment moves its text into a corner, so four
// labels can share one cell. Wrapping is off to keep a long value on one line.
void Label(const char* name, Transform* cell, ui::TextAnchor alignment) {
    GameObject* go = GameObject::Create(name, cell);
    ui::RectTransform::Of(go)->Stretch();
    auto* text = go->AddComponent<ui::Text>();
    text->fontSize = 9;
    text->wrap = false;
    text->alignment = alignment;
    text->color = {0, 0, 0, 1};
}

// The cell template: a background taking the pointer, the three overlays and the four corner labels.
GameObject* CellTemplate(Transform* board) {
    GameObject* cell = Box("Node", board, {kCell, kCell}, {0, 0});
    Picture("BG", cell->transform(), {0.85f, 0.85f, 0.85f, 1}, {0, 0}, true);
    Picture("Area", cell->transform(), {0, 0, 1, 0.5f}, {0, 0});
    // The pivot is at the lower left, so shrinking takes from the top and right: with a 36 pixel
    // cell, Path becomes 36 by 9 and Actor 18 by 18.
    Picture("Path", cell->transform(), {1, 0.5f, 0, 1}, {0, 0})->rectTransform()->sizeDelta = {kCell,
                                                                                               kCell / 4};
    Picture("Actor", cell->transform(), {0, 0, 1, 1}, {0, 0})->rectTransform()->sizeDelta = {kCell / 2,
                                                                                             kCell / 2};
    Label("lt", cell->transform(), ui::TextAnchor::UpperLeft);
    Label("lb", cell->transform(), ui::TextAnchor::LowerLeft);
    Label("rt", cell->transform(), ui::TextAnchor::UpperRight);
    Label("rb", cell->transform(), ui::TextAnchor::LowerRight);
    cell->AddComponent<MapNodeTest::UIMapNode>();
    return cell;
}

void Build() {
    GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<ui::Canvas>();
    canvasObject->AddComponent<ui::GraphicRaycaster>();
    Transform* canvas = canvasObject->transform();

    // A zero-sized board at the canvas centre is just an origin. The markers below are children of
    // the canvas, not of the board, but are anchored at the same centre, so equal offsets land on
    // equal places.
    GameObject* boardObject = Box("Board", canvas, {0, 0}, {0.5f, 0.5f});
    GameObject* cell = CellTemplate(boardObject->transform());
    auto* board = boardObject->AddComponent<MapNodeTest::UIMapNodeManager>();
    board->CellSize = NodeTestScene::kCellSize;
    board->ObjNodeTemplate = engine::Ref<GameObject>(cell);
    const engine::Vector2 centre{0.5f, 0.5f};
    board->ObjSelect =
        engine::Ref<GameObject>(Picture("Select", canvas, {1, 1, 1, 0.4f}, centre)->gameObject());
    for (int k = 0; k < 4; ++k)
        board->ObjArounds[k] =
            engine::Ref<GameObject>(Picture("Around", canvas, {0, 1, 1, 0.3f}, centre)->gameObject());
    board->ObjParent =
        engine::Ref<GameObject>(Picture("Parent", canvas, {1, 0, 1, 0.4f}, centre)->gameObject());
    board->ObjBeAttack =
        engine::Ref<GameObject>(Picture("BeAttack", canvas, {1, 0.5f, 0, 0.4f}, centre)->gameObject());

    // The tools, one toggle each, down the left edge; the first is on.
    GameObject* tools = GameObject::Create("Tools", canvas);
    auto* group = tools->AddComponent<ui::ToggleGroup>();
    const char* names[] = {"移动范围", "攻击范围", "寻路", "寻路至", "攻击目标"};
    for (int i = 0; i < 5; ++i) {
        GameObject* go = Box(names[i], tools->transform(), {160, 40}, {0, 1});
        // Measured from the upper left corner: the offsets run -60, -120 down to -300, and with a
        // height of 40 this leaves 20 pixels between toggles.
        ui::RectTransform::Of(go)->anchoredPosition = {10, -60.0f * static_cast<float>(i + 1)};
        auto* bg = go->AddComponent<ui::Image>();
        bg->color = {0.3f, 0.3f, 0.3f, 1};
        GameObject* caption = GameObject::Create("Label", go->transform());
        ui::RectTransform::Of(caption)->Stretch();
        auto* text = caption->AddComponent<ui::Text>();
        text->text = names[i];
        text->alignment = ui::TextAnchor::MiddleCenter;
        auto* toggle = go->AddComponent<ui::Toggle>();
        toggle->targetGraphic = engine::Ref<ui::Graphic>(bg);
        toggle->SetGroup(group);
        // Sets the state without a change notice, so no tool item hears of the first choice; the
        // current tool is therefore set by hand after the loop.
        toggle->SetIsOnWithoutNotify(i == 0);
        // The index becomes the tool type, so the order of `names` must follow the values of
        // ToolsType.
        go->AddComponent<MapNodeTest::UI_MNT_ToolsItem>()->Type = static_cast<MapNodeTest::ToolsType>(i);
    }
    // A static that outlives the scene: without this, a second build would show the first toggle
    // on while an earlier tool stayed current.
    MapNodeTest::UI_MNT_ToolsItem::NowToolsType = MapNodeTest::ToolsType::MoveArea;

    auto* main = GameObject::Create("NodeTestMain")->AddComponent<MapNodeTest::NodeTestMain>();
    main->LevelName = NodeTestScene::LevelName;
}

}  // namespace

void NodeTestScene::Register() {
    engine::SceneManager::RegisterScene(kSceneName, Build);
}
