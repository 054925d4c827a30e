// Loading the game tables: the campaign's 21 tables, and a synthetic set of 20 tables x 3,000 rows
// made from the campaign rows (new ids, Chinese text cells widened with a comma so they are quoted).
// Each iteration builds fresh table objects and runs their LoadFromString on texts already in memory.
// With TAVREL_BENCH_TABLES_DIR set, the synthetic texts are also written there, one .csv per table,
// for the peer bench/tables_peer.py to read with Python's csv module.
//
// Before timing, each benchmark loads once and checks what it got: every table's number of rows and
// the sum of its row ids against the texts, and every field of two weapon rows against values written
// out here by hand from the campaign's rows (so a column read into the wrong field shows); a wrong load
// reports an error instead of a figure. With TAVREL_BENCH_BREAK set, the check is handed a damaged
// count and a damaged field, to show that it sees both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "data/GameGloble.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "framework/CSVUtil.h"
#include "support/TableSet.h"
#include "units/WeaponManager.h"

namespace {

namespace fs = std::filesystem;

const char* const kTableNames[] = {"map_items",
                                   "tb_level_list",
                                   "tb_actors_model",
                                   "tb_weapons",
                                   "tb_skills",
                                   "tb_actors",
                                   "tb_professions",
                                   "tb_equipments",
                                   "tb_materials",
                                   "tb_medicines",
                                   "tb_props",
                                   "tb_treasures",
                                   "map_cells",
                                   "tb_actor_state",
                                   "tb_actors_attack_effect",
                                   "tb_army_adviser_plot",
                                   "tb_army_adviser_actor",
                                   "tb_passive_skill",
                                   "tb_achievement",
                                   "tb_explain",
                                   "tb_loading_notice"};

// What a loaded table holds, as the check reads it.
struct Loaded {
    std::size_t rows = 0;
    long long idSum = 0;
};

template <class Table>
Loaded Inspect(const MyDataBaseList& table) {
    const auto& typed = static_cast<const Table&>(table);
    Loaded l;
    l.rows = typed.Items.size();
    for (const auto& [id, row] : typed.IDList)
        l.idSum += id;
    return l;
}

// By kTableNames, as MakeTables makes them.
using Inspector = Loaded (*)(const MyDataBaseList&);
const Inspector kInspect[] = {Inspect<TbMapItems>,
                              Inspect<TbLevelList>,
                              Inspect<TbActorsModel>,
                              Inspect<TbWeapons>,
                              Inspect<TbSkills>,
                              Inspect<TbActors>,
                              Inspect<TbProfessions>,
                              Inspect<TbEquipments>,
                              Inspect<TbMaterials>,
                              Inspect<TbMedicines>,
                              Inspect<TbProps>,
                              Inspect<TbTreasures>,
                              Inspect<TbMapCells>,
                              Inspect<TbActorState>,
                              Inspect<TbActorsAttackEffect>,
                              Inspect<TbArmyAdviserPlot>,
                              Inspect<TbArmyAdviserActor>,
                              Inspect<TbPassiveSkill>,
                              Inspect<TbAchievement>,
                              Inspect<TbExplain>,
                              Inspect<TbLoadingNotice>};

using testsupport::MakeTables;

std::string ReadCampaignTable(const std::string& name) {
    const fs::path source = TAVREL_SOURCE_DIR;
    return engine::ReadTextFile((source / "assets/resources/Table" / (name + ".csv")).string()).value_or("");
}

std::string CsvCell(std::string_view cell) {
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(cell);
    std::string out = "\"";
    for (char c : cell) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

bool IsPlainText(std::string_view cell) {
    bool wide = false;
    for (unsigned char c : cell) {
        if (c >= 0x80)
            wide = true;
        if (c == '[' || c == '&' || c == '*')
            return false;
    }
    return wide;
}

// 3,000 rows cycling through the campaign rows, with ids 1.. and widened text cells.
std::string Synthesize(const std::string& sample, int rows) {
    const CsvGrid grid = CSVUtil::SplitCSV(sample);
    std::string out;
    for (std::size_t c = 0; c < grid.Width(); ++c) {
        if (c)
            out += ',';
        out += CsvCell(grid.Cell(0, c));
    }
    out += "\r\n";
    const std::size_t n = grid.RowCount() - 1;
    for (int k = 0; k < rows; ++k) {
        const std::size_t r = 1 + static_cast<std::size_t>(k) % n;
        out += std::to_string(k + 1);
        for (std::size_t c = 1; c < grid.Width(); ++c) {
            std::string cell(grid.Cell(r, c));
            if (IsPlainText(cell))
                cell += "，第" + std::to_string(k + 1) + "号,\"甲\"";
            out += "," + CsvCell(cell);
        }
        out += "\r\n";
    }
    return out;
}

struct TableTexts {
    std::vector<std::string> campaign;   // by kTableNames
    std::vector<std::string> synthetic;  // by kTableNames; map_cells left empty (its ids are bytes)
    std::size_t syntheticBytes = 0;
};

const TableTexts& Texts() {
    static const TableTexts texts = [] {
        TableTexts t;
        for (const char* name : kTableNames) {
            t.campaign.push_back(ReadCampaignTable(name));
            const bool byteIds = std::string_view(name) == "map_cells";
            t.synthetic.push_back(byteIds ? "" : Synthesize(t.campaign.back(), 3000));
            t.syntheticBytes += t.synthetic.back().size();
        }
        if (const char* dir = std::getenv("TAVREL_BENCH_TABLES_DIR")) {
            fs::create_directories(dir);
            for (std::size_t i = 0; i < t.synthetic.size(); ++i) {
                if (!t.synthetic[i].empty()) {
                    engine::WriteFileAtomic((fs::path(dir) / (std::string(kTableNames[i]) + ".csv")).string(),
                                            t.synthetic[i]);
                }
            }
        }
        return t;
    }();
    return texts;
}

// The rows a text should give and the sum of their ids (the first cell of every row after the header).
Loaded Expected(const std::string& text) {
    Loaded l;
    if (text.empty())
        return l;
    const CsvGrid grid = CSVUtil::SplitCSV(text);
    for (std::size_t r = 1; r < grid.RowCount(); ++r) {
        l.idSum += std::stoll(std::string(grid.Cell(r, 0)));
        ++l.rows;
    }
    return l;
}

// Every field of a weapon row in declaration order, as text (lists as their items joined by '|').
std::vector<std::string> WeaponFields(const TbWeaponData& w) {
    auto list = [](const TableList<int>& l) {
        std::string out;
        for (int v : l.items())
            out += (out.empty() ? "" : "|") + std::to_string(v);
        return out;
    };
    auto n = [](auto v) { return std::to_string(static_cast<int>(v)); };
    return {n(w.ID),
            std::string(w.Name),
            std::string(w.modelID),
            std::string(w.icon),
            n(w.hasExpOrLevel),
            n(w.weaponType),
            n(w.weaponAgainstType),
            n(w.weaponAttribute),
            list(w.specialEffectProfessions),
            n(w.attackDistanceMin),
            n(w.attackDistanceMax),
            n(w.attackRange),
            n(w.attackNumOfTimes),
            n(w.attackTargetGroup),
            n(w.CE),
            n(w.hitRate),
            n(w.critical),
            n(w.durability),
            n(w.durabilityPrice),
            n(w.addCE),
            n(w.addDEF),
            n(w.addSpirit),
            n(w.addMP),
            n(w.changeHPWay),
            n(w.changeHPValue),
            n(w.stateValue),
            n(w.price),
            n(w.canBuy),
            n(w.canSell),
            n(w.getNeedWeaponID),
            n(w.getNeedWeaponLevel),
            n(w.getNeedWeaponCount),
            n(w.getNeedMaterialID),
            n(w.getNeedMaterialCount),
            n(w.QHNeedMaterialID),
            std::string(w.ownActorName),
            n(w.ownActorID),
            std::string(w.describe),
            list(w.passiveSkillIDs)};
}

// Two campaign weapon rows written out by hand, field by field in WeaponFields' order. In the
// synthetic set they are the rows with ids 1 and 2, their Chinese texts widened as Synthesize widens
// them.
struct ExpectedWeapon {
    int id;
    int syntheticId;
    std::vector<std::string> fields;
    std::vector<std::size_t> texts;  // the fields Synthesize widens

    std::vector<std::string> Fields(bool synthetic) const {
        std::vector<std::string> out = fields;
        if (synthetic) {
            out[0] = std::to_string(syntheticId);
            for (std::size_t f : texts)
                out[f] += "，第" + std::to_string(syntheticId) + "号,\"甲\"";
        }
        return out;
    }
};

const ExpectedWeapon kExpectedWeapons[] = {
    {1,
     1,
     {"1",
      "岚心剑",
      "Weapon/w01_b",
      "Icon_Weapon_1",
      "1",
      "1",
      "1",
      "4",
      "",
      "1",
      "1",
      "1",
      "1",
      "0",
      "50",
      "95",
      "11",
      "72",
      "2",
      "3",
      "0",
      "0",
      "0",
      "0",
      "0",
      "0",
      "900",
      "0",
      "1",
      "12",
      "5",
      "1",
      "6",
      "1",
      "3",
      "沈岚",
      "1",
      "沈岚家传之剑，唯有她能唤醒其中的岚光。",
      "6"},
     {1, 35, 37}},
    {11,
     2,
     {"11",
      "青锋剑",
      "Weapon/w01_a",
      "Icon_Weapon_11",
      "1",
      "1",
      "1",
      "1",
      "",
      "1",
      "1",
      "1",
      "1",
      "0",
      "28",
      "92",
      "8",
      "40",
      "1",
      "0",
      "0",
      "0",
      "0",
      "0",
      "0",
      "0",
      "300",
      "1",
      "1",
      "0",
      "0",
      "0",
      "0",
      "0",
      "1",
      "",
      "0",
      "轻巧的直剑，出手迅捷。",
      ""},
     {1, 37}},
};

// Loads once and compares every table with its text; false (and the benchmark fails) on a difference.
bool Verify(benchmark::State& state, const std::vector<std::string>& texts) {
    auto tables = MakeTables();
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (!texts[i].empty())
            tables[i]->LoadFromString(texts[i]);
        Loaded got = kInspect[i](*tables[i]);
        if (std::getenv("TAVREL_BENCH_BREAK") && i == 3)
            --got.rows;
        const Loaded want = Expected(texts[i]);
        if (got.rows != want.rows || got.idSum != want.idSum) {
            state.SkipWithError(fmt::format("{}: {} rows with ids summing to {}, the text has {} and {}",
                                            kTableNames[i], got.rows, got.idSum, want.rows, want.idSum)
                                    .c_str());
            return false;
        }
    }
    // Every field of two weapon rows against the hand-written expectation.
    const auto& table = static_cast<const TbWeapons&>(*tables[3]);
    const bool synthetic = texts[3] != Texts().campaign[3];
    for (const ExpectedWeapon& want : kExpectedWeapons) {
        const int id = synthetic ? want.syntheticId : want.id;
        const TbWeaponData* row = table.Find(id);
        if (row == nullptr) {
            state.SkipWithError(fmt::format("tb_weapons has no row {}", id).c_str());
            return false;
        }
        std::vector<std::string> got = WeaponFields(*row);
        if (std::getenv("TAVREL_BENCH_BREAK"))
            got[14] += "0";
        const std::vector<std::string> expected = want.Fields(synthetic);
        for (std::size_t f = 0; f < expected.size(); ++f) {
            if (got[f] != expected[f]) {
                state.SkipWithError(fmt::format("tb_weapons row {} field {}: \"{}\", expected \"{}\"", id, f,
                                                got[f], expected[f])
                                        .c_str());
                return false;
            }
        }
    }
    WeaponManager::WeaponSmiltResultInfo.clear();
    return true;
}

void LoadAll(benchmark::State& state, const std::vector<std::string>& texts) {
    if (!Verify(state, texts))
        return;
    for (auto _ : state) {
        auto tables = MakeTables();
        for (std::size_t i = 0; i < tables.size(); ++i) {
            if (!texts[i].empty())
                tables[i]->LoadFromString(texts[i]);
        }
        benchmark::DoNotOptimize(tables.data());
        // The game never frees its tables: their teardown is no part of a load. One large block
        // makes the allocator merge the freed rows now, not inside the next timed load.
        state.PauseTiming();
        tables.clear();
        WeaponManager::WeaponSmiltResultInfo.clear();
        {
            std::vector<char> merge(1 << 20);
            benchmark::DoNotOptimize(merge.data());
        }
        state.ResumeTiming();
    }
}

void BM_LoadCampaignTables(benchmark::State& state) {
    LoadAll(state, Texts().campaign);
}

void BM_LoadSyntheticTables(benchmark::State& state) {
    LoadAll(state, Texts().synthetic);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(Texts().syntheticBytes));
    std::size_t rows = 0;
    for (const std::string& text : Texts().synthetic)
        rows += Expected(text).rows;
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_SplitSyntheticTables(benchmark::State& state) {
    for (std::size_t i = 0; i < Texts().synthetic.size(); ++i) {
        const Loaded want = Expected(Texts().synthetic[i]);
        const std::size_t rows = want.rows + (std::getenv("TAVREL_BENCH_BREAK") ? 1 : 0);
        if (!Texts().synthetic[i].empty() && (want.rows != 3000 || rows != 3000)) {
            state.SkipWithError(fmt::format("{}: {} rows split, 3000 written", kTableNames[i], rows).c_str());
            return;
        }
    }
    for (auto _ : state) {
        for (const std::string& text : Texts().synthetic)
            benchmark::DoNotOptimize(CSVUtil::SplitCSV(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(Texts().syntheticBytes));
}

}  // namespace

// The machine is shared: the best of the repetitions is reported beside the median.
double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_LoadCampaignTables)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_LoadSyntheticTables)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SplitSyntheticTables)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
