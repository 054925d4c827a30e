// Rebuilding the depot's warehouse list of 300 bag weapons on its real layout: the pooled rows the
// depot keeps, against building the panel afresh (every row made again) for each rebuild. Figures go
// to docs/performance.md ("UI").
//
// Before timing, each checks what the list shows: 300 rows shown, each with the weapon's name and its
// selling price (half of its 200); a wrong list reports an error instead of a figure (TAVREL_BENCH_BREAK
// hands the check a row with another name, to show that it sees one).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <fmt/format.h>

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

// Empty when the list shows kWeapons rows of the one weapon with its name and selling price; otherwise
// what it shows instead.
std::string CheckList(const UIFightDepot& depot) {
    int shown = 0;
    bool damage = std::getenv("TAVREL_BENCH_BREAK") != nullptr;
    for (const auto& item : depot.depotItems->mItems) {
        if (!item->mSelf || !item->mSelf->activeSelf())
            continue;
        ++shown;
        std::string name = item->nameText ? item->nameText->text : "";
        if (damage) {
            name += "·";
            damage = false;
        }
        const std::string price = item->priceText ? item->priceText->text : "";
        if (name != "青锋剑" || price != "100")
            return fmt::format("row {} shows \"{}\" at \"{}\"", shown, name, price);
    }
    if (shown != kWeapons)
        return fmt::format("{} rows shown, {} weapons in the bag", shown, kWeapons);
    return {};
}

void BM_DepotRebuildPooled(benchmark::State& state) {
    Scene scene;
    UIFightDepot* depot = Scene::Build();
    depot->depotItems->CheckItem();
    if (const std::string fault = CheckList(*depot); !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    for (auto _ : state)
        depot->depotItems->CheckItem();
    state.counters["rows"] = static_cast<double>(depot->depotItems->mItems.size());
}
BENCHMARK(BM_DepotRebuildPooled)->Unit(benchmark::kMicrosecond);

void BM_DepotRebuildFresh(benchmark::State& state) {
    Scene scene;
    {
        UIFightDepot* depot = Scene::Build();
        const std::string fault = CheckList(*depot);
        engine::DestroyImmediate(depot->gameObject());
        if (!fault.empty()) {
            state.SkipWithError(fault.c_str());
            return;
        }
    }
    for (auto _ : state) {
        UIFightDepot* depot = Scene::Build();
        benchmark::DoNotOptimize(depot->depotItems->mItems.size());
        engine::DestroyImmediate(depot->gameObject());
    }
}
BENCHMARK(BM_DepotRebuildFresh)->Unit(benchmark::kMicrosecond);

}  // namespace
