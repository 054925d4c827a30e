#include "battle/BattleMarkers.h"

#include <memory>
#include <string>

#include "data/GameGloble.h"
#include "engine/assets/Asset.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderers.h"
#include "framework/LogUtils.h"
#include "framework/RELoader.h"
#include "units/MapItemManager.h"

namespace battle_markers {

namespace {

// A thin tile just above the ground with a notch toward its facing (+z before the turn), so the
// player sees which way a hero placed there will look.
engine::GameObject* BuildShowPos(engine::Transform* parent) {
    engine::GameObject* marker = engine::GameObject::Create("ShowPos", parent);
    marker->setLayer(GameGloble::Layer_Area);
    auto mesh = std::make_shared<engine::Mesh>();
    const engine::ColorF tile{0.25f, 0.55f, 0.95f, 0.8f};
    const engine::ColorF notch{0.95f, 0.95f, 0.55f, 0.9f};
    auto add = [&mesh](engine::Vector3 centre, engine::Vector3 size, engine::ColorF colour) {
        const auto box = engine::Mesh::Cube(centre, size);
        const int base = static_cast<int>(mesh->vertices.size());
        for (const engine::Vector3& v : box->vertices) {
            mesh->vertices.push_back(v);
            mesh->colors.push_back(colour);
        }
        for (int t : box->triangles)
            mesh->triangles.push_back(base + t);
    };
    add({0, 0.02f, 0}, {0.9f, 0.03f, 0.9f}, tile);
    add({0, 0.04f, 0.32f}, {0.2f, 0.03f, 0.2f}, notch);
    marker->AddComponent<engine::MeshRenderer>()->mesh = std::move(mesh);
    return marker;
}

// A diamond of four upper and four lower faces, each drawn from both sides so no turn of the camera
// hides a face.
void AddDiamond(engine::Mesh& mesh, engine::Vector3 centre, float radius, float height,
                engine::ColorF colour) {
    const engine::Vector3 ring[4] = {{radius, 0, 0}, {0, 0, radius}, {-radius, 0, 0}, {0, 0, -radius}};
    const engine::Vector3 tips[2] = {{0, height, 0}, {0, -height, 0}};
    for (const engine::Vector3& tip : tips) {
        for (int i = 0; i < 4; ++i) {
            const int base = static_cast<int>(mesh.vertices.size());
            for (const engine::Vector3& v : {tip, ring[i], ring[(i + 1) % 4]}) {
                mesh.vertices.push_back(centre + v);
                mesh.colors.push_back(colour);
            }
            for (int t : {0, 1, 2, 0, 2, 1})
                mesh.triangles.push_back(base + t);
        }
    }
}

// A yellow diamond over the hero picked first, until its partner is picked.
engine::GameObject* BuildJiaoHuan(engine::Transform* parent) {
    engine::GameObject* marker = engine::GameObject::Create("JiaoHuan", parent);
    marker->setLayer(GameGloble::Layer_Area);
    auto mesh = std::make_shared<engine::Mesh>();
    AddDiamond(*mesh, {0, 2.0f, 0}, 0.22f, 0.32f, {0.98f, 0.85f, 0.2f, 1});
    marker->AddComponent<engine::MeshRenderer>()->mesh = std::move(mesh);
    return marker;
}

}  // namespace

engine::GameObject* MakeCanAttackMarker() {
    engine::GameObject* marker = engine::GameObject::Create("CanAttackAnim");
    marker->setLayer(GameGloble::Layer_Area);
    auto mesh = std::make_shared<engine::Mesh>();
    // A red point standing over the enemy's head: the lower half longer, so it reads as an arrow.
    AddDiamond(*mesh, {}, 0.2f, 0.3f, {0.95f, 0.2f, 0.15f, 1});
    marker->AddComponent<engine::MeshRenderer>()->mesh = std::move(mesh);
    marker->SetActive(false);
    return marker;
}

void Register() {
    const std::string showPos = std::string(kFolder) + "ShowPos";
    if (!engine::Templates::Has(showPos))
        engine::Templates::Register(showPos, BuildShowPos);
    const std::string jiaoHuan = std::string(kFolder) + "JiaoHuan";
    if (!engine::Templates::Has(jiaoHuan))
        engine::Templates::Register(jiaoHuan, BuildJiaoHuan);
}

engine::GameObject* MakeAt(const char* name, engine::Vector3 position) {
    std::shared_ptr<engine::ObjectTemplate> tpl =
        RELoader::Load<engine::ObjectTemplate>(name, kFolder, false);
    engine::GameObject* obj = tpl ? tpl->Build(nullptr, true) : nullptr;
    if (!obj) {
        LogUtils::Warning(std::string("Marker template missing: ") + kFolder + name);
        return nullptr;
    }
    obj->transform()->setPosition(position);
    return obj;
}

engine::GameObject* Make(const char* name, engine::Vector2Int cell) {
    return MakeAt(name, MapItemManager::GetLandPos(GamePos(cell)));
}

engine::GameObject* MakeSlotMarker(engine::Vector2Int cell, ActorDir dir) {
    engine::GameObject* obj = Make("ShowPos", cell);
    if (obj)
        obj->transform()->setEulerAngles({0, static_cast<float>(static_cast<int>(dir)) * 90.0f, 0});
    return obj;
}

}  // namespace battle_markers
