/*
 * Shows the player's marks on the battle map (cell grid, selection, path, areas, attack curves)
 * with pictures generated in code. Create registers the pictures and builds one object per kind of
 * mark; Start then notes the arrow's height and hides all but the terrain. Single marks are moved
 * and switched on and off, while terrain cells, path pieces and attack curves are copies of a
 * template, held in lists until they are destroyed. ShowSelect also plays a click sound through a
 * task and remembers its audio player between calls. Start must run before the arrow is first
 * shown.
 */
#include "presentation/OperateHelper.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/physics/Physics.h"
#include "engine/render/Renderers.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "framework/MathEx.h"

namespace {

constexpr int kCell = 32;
// Raises the ring and the two areas above the given point. IsLeaveAreaShow and IsFightAreaShow
// subtract the same value, so they hand back the point that was shown.
constexpr float kLift = 0.06f;

// Markers are drawn in their object's x-y plane and laid flat by the object's own (90, a, 0)
// rotation, so the rotations of the path table read as the markers' headings. The flat sprite lies
// in its object's x-z plane, hence the child turned back by -90 about x.
engine::SpriteRenderer* AddFlatSprite(engine::GameObject* marker, const std::string& key, int order) {
    engine::GameObject* face = engine::GameObject::Create("Face", marker->transform());
    face->transform()->setLocalEulerAngles({-90, 0, 0});
    auto* sprite = face->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::SpriteAtlas::World().GetSprite(key);
    sprite->size = {1, 1};
    sprite->sortingOrder = order;
    return sprite;
}

engine::SpriteRenderer* SpriteOf(const engine::Ref<engine::GameObject>& marker) {
    return marker ? marker->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
}

// Accepts an empty Ref and leaves an object alone that is already in the wanted state, so callers
// need no test of their own.
void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (obj && obj->activeSelf() != shown)
        obj->SetActive(shown);
}

bool Shown(const engine::Ref<engine::GameObject>& obj) {
    return obj && obj->activeSelf();
}

using Pixels = std::vector<std::uint8_t>;

void Put(Pixels& px, int x, int y, std::array<std::uint8_t, 4> c) {
    if (x < 0 || y < 0 || x >= kCell || y >= kCell)
        return;
    // Four bytes per pixel, row after row: pixel (1, 2) starts at byte (2 * 32 + 1) * 4 = 260.
    std::copy(c.begin(), c.end(), px.begin() + (y * kCell + x) * 4);
}

// A picture of kCell × kCell from a coverage rule; y runs down the picture (the marker's heading,
// its up, is the picture's top).
template <class Rule>
Pixels Draw(std::array<std::uint8_t, 4> colour, Rule inside) {
    // Zero bytes, alpha included, leave the pixels that the rule rejects transparent.
    Pixels px(kCell * kCell * 4, 0);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            if (inside(x, y))
                Put(px, x, y, colour);
    return px;
}

void AddLook(const std::string& key, const Pixels& px) {
    engine::SpriteAtlas& atlas = engine::SpriteAtlas::World();
    // The atlas is shared, so a second Create finds the keys present and keeps the first pictures.
    // A different picture needs a key of its own.
    if (!atlas.Has(key))
        atlas.Add(key, kCell, kCell, px, kCell);
}

// The generated looks: the frame, the ring, the arrow, the three path pieces, terrain and areas.
void RegisterLooks() {
    const int n = kCell - 1;
    auto border = [n](int w) {
        // With n = 31 a width of 2 covers columns 0, 1, 30 and 31, and the same rows.
        return [n, w](int x, int y) { return x < w || y < w || x > n - w || y > n - w; };
    };
    AddLook("Operate_Select", Draw({255, 220, 60, 255}, border(2)));
    AddLook("Operate_Terrain", Draw({255, 255, 255, 40}, border(1)));
    AddLook("Operate_LeaveArea", Draw({60, 200, 90, 150}, [](int, int) { return true; }));
    AddLook("Operate_FightArea", Draw({220, 60, 50, 150}, [](int, int) { return true; }));
    AddLook("Operate_Ring", Draw({255, 255, 255, 255}, [](int x, int y) {
                // 15.5 is the middle of pixels 0 to 31, and an outer radius of 14.5 keeps the ring
                // inside the picture. Its colour on the map is set later by ShowSelectedEffect.
                const float d = std::hypot(x - 15.5f, y - 15.5f);
                return d > 11 && d < 14.5f;
            }));
    AddLook("Operate_JianTou", Draw({255, 230, 80, 255}, [](int x, int y) {
                // The shape narrows down the picture: the half-width is 11.4 pixels at y = 7 and
                // 0.6 at y = 25, which leaves two pixels, so the tip points down at the marked
                // spot.
                return y > 6 && y < 26 && std::abs(x - 15.5f) < (26 - y) * 0.6f;
            }));
    // Straight: a band along the heading. Corner: a band from the bottom edge turning to the right
    // edge. End: a head pointing along the heading.
    const std::array<std::uint8_t, 4> path{90, 200, 255, 220};
    AddLook("Operate_Path1", Draw(path, [](int x, int) { return x >= 11 && x <= 20; }));
    AddLook("Operate_Path2", Draw(path, [](int x, int y) {
                return (x >= 11 && x <= 20 && y >= 11) || (y >= 11 && y <= 20 && x >= 11);
            }));
    AddLook("Operate_Path3", Draw(path, [](int x, int y) {
                // The shaft fills the lower half; the head grows from 2 pixels wide at y = 4 to 24
                // pixels at y = 15, just above the shaft.
                return (x >= 11 && x <= 20 && y >= 16) || (y >= 4 && y < 16 && std::abs(x - 15.5f) < (y - 3));
            }));
}

engine::GameObject* MakeMarker(const char* name, engine::Transform* parent, const std::string& look,
                               int order) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->setLocalEulerAngles({90, 0, 0});
    AddFlatSprite(go, look, order);
    return go;
}

const char* DirName(ActorDir dir) {
    switch (dir) {
        case ActorDir::Up:
            return "Up";
        case ActorDir::Right:
            return "Right";
        case ActorDir::Down:
            return "Down";
        case ActorDir::Left:
            return "Left";
    }
    return "Up";
}

struct CornerLook {
    engine::Vector3 euler;
    bool mirrored;
};

// The corner piece of the cell where the path turns from `previous` to `current`.
CornerLook CornerFor(ActorDir current, ActorDir previous) {
    // Turns into Right share one rotation and are told apart by the mirror flag alone, and so are
    // turns into Left. Turns into Down or Up differ by rotation instead and are not mirrored. Down
    // then Right gives {90, -90, 0} mirrored; Up then Right gives the same angles unmirrored.
    switch (current) {
        case ActorDir::Right:
            return {{90, -90, 0}, previous == ActorDir::Down};
        case ActorDir::Left:
            return {{90, 90, 0}, previous == ActorDir::Up};
        case ActorDir::Down:
            return {{90, previous == ActorDir::Right ? 0.0f : -90.0f, 0}, false};
        case ActorDir::Up:
            return previous == ActorDir::Right ? CornerLook{{-90, 0, 0}, false}
                                               : CornerLook{{90, -180, 0}, false};
    }
    return {{90, 0, 0}, false};
}

}  // namespace

OperateHelper* OperateHelper::Create(engine::Transform* parent) {
    // The pictures must be in the atlas before the markers below ask for their sprites.
    RegisterLooks();
    engine::GameObject* root = engine::GameObject::Create("OperateHelper", parent);
    engine::Transform* at = root->transform();
    auto* helper = root->AddComponent<OperateHelper>();
    // The last argument is the sorting order among marks that overlap: terrain and areas 0, path
    // 1, ring 2, selection 3, and the arrow 5 further down.
    helper->Select = MakeMarker("Select", at, "Operate_Select", 3);
    helper->SelectedEffect = MakeMarker("SelectedEffect", at, "Operate_Ring", 2);
    engine::GameObject* terrainRoot = engine::GameObject::Create("TerrainNodes", at);
    helper->TerrainNode = MakeMarker("TerrainNode", terrainRoot->transform(), "Operate_Terrain", 0);
    // Each terrain copy is what a click on its cell hits (the marker lies flat: its local z is up).
    helper->TerrainNode->setLayer(GameGloble::Layer_Terrain);
    // Layer and collider go on the template before InitTerrain copies it, so the copies carry
    // both.
    helper->TerrainNode->AddComponent<engine::BoxCollider>()->size = {1, 1, 0.02f};
    helper->PathNode = MakeMarker("PathNode", at, "Operate_Path1", 1);
    helper->spPath1 = engine::SpriteAtlas::World().GetSprite("Operate_Path1");
    helper->spPath2 = engine::SpriteAtlas::World().GetSprite("Operate_Path2");
    helper->spPath3 = engine::SpriteAtlas::World().GetSprite("Operate_Path3");
    // The arrow stands upright over the marked point, facing the camera.
    engine::GameObject* arrow = engine::GameObject::Create("JianTou", at);
    arrow->transform()->setPosition({0, 1.4f, 0});
    auto* arrowSprite = arrow->AddComponent<engine::SpriteRenderer>();
    arrowSprite->sprite = engine::SpriteAtlas::World().GetSprite("Operate_JianTou");
    arrowSprite->upright = true;
    arrowSprite->size = {0.5f, 0.5f};
    arrowSprite->sortingOrder = 5;
    helper->JianTou = arrow;
    helper->LeaveArea = MakeMarker("LeaveArea", at, "Operate_LeaveArea", 0);
    helper->FightArea = MakeMarker("FightArea", at, "Operate_FightArea", 0);
    engine::GameObject* lineRoot = engine::GameObject::Create("AtkLines", at);
    engine::GameObject* line = engine::GameObject::Create("AtkLine", lineRoot->transform());
    auto* renderer = line->AddComponent<engine::LineRenderer>();
    renderer->width = 0.06f;
    renderer->color = {0.9f, 0.15f, 0.1f, 0.9f};
    helper->AtkLine = line;
    return helper;
}

void OperateHelper::Start() {
    SetShown(Select, false);
    SetShown(SelectedEffect, false);
    SetShown(PathNode, false);
    // This first position serves as the offset from a marked point, so it must be read before
    // ShowJianTou moves the arrow. With an offset of (0, 1.4, 0), a mark at (3, 0, 5) puts the
    // arrow at (3, 1.4, 5).
    if (JianTou)
        JianTouLocalPos = JianTou->transform()->position();
    SetShown(JianTou, false);
    SetShown(LeaveArea, false);
    SetShown(FightArea, false);
    SetShown(AtkLine, false);
}

// Hides the single marks, then fits the number of terrain copies to the points and places them.
// Path pieces and attack curves already built are not touched; ClearPath and HideAtkLines remove
// those.
void OperateHelper::InitTerrain(const std::vector<GamePos>& points, float landY) {
    SetShown(Select, false);
    SetShown(SelectedEffect, false);
    SetShown(PathNode, false);
    SetShown(JianTou, false);
    SetShown(LeaveArea, false);
    SetShown(FightArea, false);
    SetShown(AtkLine, false);
    if (!TerrainNode)
        return;
    while (TerrainNodes.size() < points.size())
        TerrainNodes.emplace_back(engine::Instantiate(TerrainNode.get(), TerrainNode->transform()->parent()));
    // Copies are reused from one call to the next. Going from 10 cells to 7 removes whatever sits
    // at index 7 three times over. The entry is erased even when its object is already gone, or
    // the loop would never end.
    while (TerrainNodes.size() > points.size()) {
        if (engine::GameObject* surplus = TerrainNodes[points.size()].get())
            engine::Destroy(surplus);
        TerrainNodes.erase(TerrainNodes.begin() + static_cast<std::ptrdiff_t>(points.size()));
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (engine::GameObject* node = TerrainNodes[i].get())
            node->transform()->setPosition(points[i].GetVector3(landY));
    }
}

void OperateHelper::ShowSelect(engine::Vector3 pos, bool changeJianTou, bool showJianTou) {
    if (Select) {
        SetShown(Select, true);
        Select->transform()->setPosition(pos + Offset);
    }
    if (changeJianTou) {
        if (showJianTou)
            ShowJianTou(pos);
        else
            HideJianTou();
    }
    // A number other than the one noted in PlayClick means the player has since been given to
    // another sound, so it is forgotten here without being stopped.
    if (GuanBiaoPlayer && GuanBiaoPlayer->Allotment() != GuanBiaoAllotment)
        GuanBiaoPlayer = nullptr;
    if (!GuanBiaoPlayer) {
        if (!clickPending_)
            engine::Start(PlayClick(), "OperateHelper.ShowSelect");
    } else if (!GuanBiaoPlayer->isRuning) {
        // A click that has ended is only released here, and the next ShowSelect starts a new one.
        // While the click still runs, further selections add no sound.
        GuanBiaoPlayer->Stop();
        GuanBiaoPlayer = nullptr;
    }
}

engine::Task<void> OperateHelper::PlayClick() {
    AudioSystem* audio = Game::Audio();
    if (!audio)
        co_return;
    engine::Ref<OperateHelper> self(this);
    // Set before the wait, so that selections made until the player arrives do not start a second
    // click.
    clickPending_ = true;
    AudioPlayer* player = co_await audio->Sound("UI-GuangBiao", false, 0);
    // The helper may be destroyed during the wait, and then no member may be written. If no player
    // came back, the pending flag is still cleared and the next ShowSelect tries again.
    if (!self)
        co_return;
    clickPending_ = false;
    GuanBiaoPlayer = player;
    GuanBiaoAllotment = player ? player->Allotment() : 0;
}

void OperateHelper::HideSelect(bool hideJianTou) {
    SetShown(Select, false);
    if (hideJianTou)
        HideJianTou();
}

void OperateHelper::ShowJianTou(engine::Vector3 pos) {
    if (!JianTou)
        return;
    JianTou->transform()->setPosition(pos + JianTouLocalPos);
    SetShown(JianTou, true);
}

void OperateHelper::HideJianTou() {
    SetShown(JianTou, false);
}

void OperateHelper::ShowSelectedEffect(engine::Vector3 pos, engine::Quaternion tempRotation,
                                       engine::ColorF tempColor) {
    if (!SelectedEffect)
        return;
    SetShown(SelectedEffect, true);
    SelectedEffect->transform()->setPosition(pos + engine::Vector3{0, kLift, 0});
    // This replaces the marker's own (90, 0, 0) rotation, so tempRotation has to include the turn
    // that lays the ring flat.
    SelectedEffect->transform()->setLocalRotation(tempRotation);
    if (engine::SpriteRenderer* sprite = SpriteOf(SelectedEffect))
        sprite->color = tempColor;
}

void OperateHelper::HideSelectedEffect() {
    SetShown(SelectedEffect, false);
}

// Covers the selection, arrow, ring and path; the two areas and the attack curves stay as they are
// and have their own hide methods.
void OperateHelper::HideAll() {
    HideSelect(true);
    HideSelectedEffect();
    ClearPath();
}

void OperateHelper::ShowPath(const MovePath<GamePos>& path, float landY) {
    ClearPath();
    if (!PathNode)
        return;
    ActorDir previousDir = ActorDir::Up;
    engine::Ref<engine::GameObject> previous;
    const engine::Vector3 templateEuler = PathNode->transform()->localEulerAngles();
    for (const MoveNode<GamePos>& node : path.TopFirst()) {
        engine::GameObject* marker = engine::Instantiate(PathNode.get(), transform());
        marker->setName("PathNode");
        // Start has hidden the template, and a copy of a hidden object starts hidden too.
        marker->SetActive(true);
        marker->transform()->setPosition(node.Pos.GetVector3(landY));
        if (engine::SpriteRenderer* sprite = SpriteOf(marker)) {
            sprite->sprite = spPath1;
            sprite->flipX = false;
        }
        switch (node.Dir) {
            case ActorDir::Right:
                marker->transform()->setLocalEulerAngles({90, 90, 0});
                break;
            case ActorDir::Down:
                marker->transform()->setLocalEulerAngles({90, 180, 0});
                break;
            case ActorDir::Left:
                marker->transform()->setLocalEulerAngles({90, -90, 0});
                break;
            case ActorDir::Up:
                marker->transform()->setLocalEulerAngles(templateEuler);
                break;
        }
        // A turn is known only when the next node is reached, so the piece placed before it is
        // changed into a corner afterwards. Directions Right, Right, Up give a straight piece, a
        // corner named "Right_Up" and the end piece. The first node has no previous piece, so the
        // initial Up is never taken for a turn.
        if (previous && previousDir != node.Dir) {
            const CornerLook corner = CornerFor(node.Dir, previousDir);
            previous->setName(std::string(DirName(previousDir)) + "_" + DirName(node.Dir));
            previous->transform()->setLocalEulerAngles(corner.euler);
            if (engine::SpriteRenderer* sprite = SpriteOf(previous)) {
                sprite->sprite = spPath2;
                sprite->flipX = corner.mirrored;
            }
        }
        previousDir = node.Dir;
        PathNodes.emplace_back(marker);
        previous = marker;
    }
    // The last piece becomes the head, which for a path of one node is also the first. An empty
    // path leaves previous empty, and nothing happens.
    if (engine::SpriteRenderer* sprite = SpriteOf(previous))
        sprite->sprite = spPath3;
}

// Drops the piece of the path's first remaining node, in TopFirst order, and leaves the others as
// drawn. The entry goes even if its object is already gone, so one call always stands for one
// node.
void OperateHelper::RemoveAPathNode() {
    if (PathNodes.empty())
        return;
    if (engine::GameObject* first = PathNodes.front().get())
        engine::Destroy(first);
    PathNodes.erase(PathNodes.begin());
}

void OperateHelper::ClearPath() {
    for (const engine::Ref<engine::GameObject>& node : PathNodes)
        if (node)
            engine::Destroy(node.get());
    PathNodes.clear();
}

void OperateHelper::ShowLeaveArea(engine::Vector3 pos) {
    if (!LeaveArea)
        return;
    LeaveArea->transform()->setPosition(pos + engine::Vector3{0, kLift, 0});
    SetShown(LeaveArea, true);
}

void OperateHelper::HideLeaveArea() {
    SetShown(LeaveArea, false);
}

bool OperateHelper::IsLeaveAreaShow(engine::Vector3& pos) const {
    if (!LeaveArea)
        return false;
    pos = LeaveArea->transform()->position() - engine::Vector3{0, kLift, 0};
    return Shown(LeaveArea);
}

void OperateHelper::ShowFightArea(engine::Vector3 pos) {
    if (!FightArea)
        return;
    FightArea->transform()->setPosition(pos + engine::Vector3{0, kLift, 0});
    SetShown(FightArea, true);
}

void OperateHelper::HideFightArea() {
    SetShown(FightArea, false);
}

// Works as IsLeaveAreaShow does: pos may be filled although the result is false.
bool OperateHelper::IsFightAreaShow(engine::Vector3& pos) const {
    if (!FightArea)
        return false;
    pos = FightArea->transform()->position() - engine::Vector3{0, kLift, 0};
    return Shown(FightArea);
}

// Adds one curve per enemy, running from the enemy to pos, on top of those already shown. To
// replace the old curves, call HideAtkLines first.
void OperateHelper::ShowAtkLines(engine::Vector3 pos, const std::vector<engine::Vector3>& enemies) {
    if (!AtkLine)
        return;
    const engine::Vector3 target = pos + engine::Vector3::up();
    for (const engine::Vector3& enemy : enemies) {
        const engine::Vector3 start = enemy + engine::Vector3::up();
        engine::GameObject* line = engine::Instantiate(AtkLine.get(), AtkLine->transform()->parent());
        _atkLines.emplace_back(line);
        line->SetActive(true);
        // Eleven points make ten segments. Steps 1 to 9 take the parabola at 0.1 to 0.9, so point
        // 5 is its middle, while both ends are set directly and meet start and target exactly, one
        // unit above the given positions.
        std::vector<engine::Vector3> points(11);
        points[0] = start;
        for (int i = 1; i < 10; ++i)
            points[i] = MathEx::Parabola(start, target, 2, i * 0.1f);
        points[10] = target;
        if (auto* renderer = line->GetComponent<engine::LineRenderer>())
            renderer->SetPositions(std::move(points));
    }
}

// Destroys the copies only; the hidden template stays for the next ShowAtkLines.
void OperateHelper::HideAtkLines() {
    for (const engine::Ref<engine::GameObject>& line : _atkLines)
        if (line)
            engine::Destroy(line.get());
    _atkLines.clear();
}
