// Rebuilding the depot's warehouse list of 300 bag weapons on its real layout: the pooled rows the
// depot keeps, against building the panel afresh (every row made again) for each rebuild. Figures go
// to docs/performance.md ("UI").
#include <benchmark/benchmark.h>

#include <memory>

#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "engine/core/Engine.h"
#include "engine/ui/LayoutFile.h"
#include "screens/UIFightDepot.h"
#include "ui/UiContent.h"
#include "units/WeaponManager.h"

namespace {

constexpr int kWeapons = 300;

struct Scene {
    GameRecordManager* record = nullptr;
    Scene() {
        engine::Engine::Reset();
        UiContent::Register();
        UIFightDepot::RegisterLayoutTypes();
        GameGloble::weapons.Items.clear();
        GameGloble::weapons.IDList.clear();
        auto row = std::make_unique<TbWeaponData>();
        row->ID = 11;
        row->Name = "青锋剑";
        row->price = 200;
        row->canBuy = row->canSell = true;
        row->attackRange = 1;
        GameGloble::weapons.AddItem(11, row.get());
        GameGloble::weapons.Items.push_back(std::move(row));
        record = engine::GameObject::Create("GameRecordManager")->AddComponent<GameRecordManager>();
        record->IsTest = true;
        record->NowGameRecordData = std::make_shared<GameRecordData>();
        WeaponManager::CreateWeaponsInBag(11, kWeapons);
    }
    ~Scene() {
        engine::Engine::Reset();
        GameGloble::weapons.Items.clear();
        GameGloble::weapons.IDList.clear();
    }
    static UIFightDepot* Build() {
        engine::GameObject* go = engine::ui::LayoutFile::Build(
            TAVREL_SOURCE_DIR "/assets/ui/UI_FightDepot.xml", nullptr, "ui/UI_FightDepot.xml");
        UIFightDepot* depot = go->GetComponent<UIFightDepot>();
        depot->Enter();
        return depot;
    }
};

void BM_DepotRebuildPooled(benchmark::State& state) {
    Scene scene;
    UIFightDepot* depot = Scene::Build();
    for (auto _ : state)
        depot->depotItems->CheckItem();
    state.counters["rows"] = static_cast<double>(depot->depotItems->mItems.size());
}
BENCHMARK(BM_DepotRebuildPooled)->Unit(benchmark::kMicrosecond);

void BM_DepotRebuildFresh(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        UIFightDepot* depot = Scene::Build();
        benchmark::DoNotOptimize(depot->depotItems->mItems.size());
        engine::DestroyImmediate(depot->gameObject());
    }
}
BENCHMARK(BM_DepotRebuildFresh)->Unit(benchmark::kMicrosecond);

}  // namespace
