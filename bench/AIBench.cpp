// One enemy side's whole turn, compute only, on a 64 × 64 map with scattered walls: 20 of our units
// in the west, 50 or 200 enemy units in the east with the seven rules mixed and three weapon reaches.
// The engine is stepped headless; the walk and the blow are the benchmark's stubs, not the game's (a
// move and an attack complete on the next frame, no blow does damage), so every iteration plays the
// same turn, and the benchmark's name says so. The manual time is
// the sum of the frames in which the turn did something (a step of the unit loop, an arrival, a blow's
// end, a unit finished): the frames that only wait between them, and putting the units back on their
// cells, are left out. Beside it, the floor: the grid searches alone that the turn asks for (each
// unit's move area and target list, its march path, its in-place range), from the same cells.
// Figures: docs/performance.md, "Computer sides".
//
// Before timing, the turn is played once and checked: the side changed, the loop passed every unit,
// units moved and attacked, the blows struck the targets recorded for this map and these units (in
// order, attacker and target), and the grid holds every unit on its cell. With TAVREL_BENCH_BREAK set
// the check is handed a unit missing from the grid and a blow struck at another target, to show that
// it sees both. The log goes to a file while the benchmark runs (TAVREL_BENCH_LOG, or one in the
// temporary folder), not to the terminal nor to memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "battle/AIManager.h"
#include "battle/BattleUnitRules.h"
#include "battle/GameEngine.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/GameSettings.h"
#include "support/BattleUnits.h"
#include "support/GridFixture.h"
#include "support/HeroTables.h"
#include "units/ActorManager.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

// The engine's side in turn is private; the tests reach it through this peer, and so does the bench.
struct GameEngineTestPeer {
    static void SetSide(GameEngine& e, ActorGroupType side) {
        e.NowOpGroup = side;
        e.NowOpActors = e.ListOf(side);
    }
};

namespace {

using Clock = std::chrono::steady_clock;
using AI = ActorAIActionType;

constexpr int kSize = 64;
constexpr int kOurCount = 20;

struct Start {
    engine::Ref<GameActor> actor;
    GamePos cell;
    AI rule = AI::None;
    GamePos targetPos;
};

// What the turn has done so far, to tell a frame that worked from one that only waited.
struct Mark {
    int index = 0;
    AIRunState state = AIRunState::Idle;
    std::size_t queue = 0;
    GameActor* selected = nullptr;
    int events = 0;
    bool operator==(const Mark&) const = default;
};

// The blows of the turn on this map with these units, "attacker>target" by guid in the turn's order,
// as the computer side strikes them.
std::string ExpectedStrikes(std::size_t enemies) {
    if (enemies == 50)
        return "25>71 33>72 47>20 54>12 55>1 63>19 67>72 70>13";
    return "25>221 33>222 47>20 54>12 55>1 63>19 67>222 70>13 71>7 75>222 78>221 88>13 91>13 95>1 99>7 "
           "117>20 "
           "118>7 127>1 145>20 152>1 168>222 190>221 200>15 203>15";
}

// The strikes with the first blow's target changed.
std::string Damaged(std::string strikes) {
    const auto at = strikes.find('>');
    if (at != std::string::npos)
        strikes.insert(at + 1, "9");
    return strikes;
}

class Battle {
  public:
    explicit Battle(int enemies) {
        engine::Engine::Reset();
        BattleUnitRules::Reset();
        hero_tables::LoadCampaign();
        hero_tables::Load(GameGloble::tbActorsModel);
        battle_units::UseLooks();
        GameSettings::AddSpeedOnOtherRound(true);
        GameSettings::AutoLookMainActor(false);
        GameSettings::AutoChangeRound(true);
        BuildMap();
        InstallHooks();
        eng = std::make_unique<GameEngine>();
        eng->GameState = GameState::Playing;

        std::mt19937 rng(20261227);
        auto freeCell = [&](int x0, int x1) {
            std::uniform_int_distribution<int> x(x0, x1), y(0, kSize - 1);
            for (;;) {
                const GamePos cell{x(rng), y(rng)};
                if (MapNodeManager::GetNode(cell) && !MapNodeManager::FindMapNodeActorObj(cell))
                    return cell;
            }
        };
        const int ourHeroes[] = {1, 2, 3, 4, 5, 6, 7, 8};
        for (int i = 0; i < kOurCount; ++i)
            Add(ourHeroes[i % 8], ActorGroupType::Our, freeCell(2, 21), 11, AI::None, {});
        const int enemyHeroes[] = {13, 14, 15, 17, 9, 10, 11, 12};
        const int weapons[] = {31, 101, 61};
        const AI rules[] = {AI::ZDCJ, AI::FSCJ, AI::JSFJ, AI::BDCJ, AI::ZDHF, AI::ZDLS, AI::YXCT};
        for (int i = 0; i < enemies; ++i)
            Add(enemyHeroes[i % 8], ActorGroupType::Enemy, freeCell(14, kSize - 3), weapons[i % 3],
                rules[i % 7], freeCell(2, 17));
        // Two of our units alike beside an enemy that attacks: the same score from the same cell, so
        // the order of its target list alone decides which one it strikes.
        const GamePos beside = starts[kOurCount + 4].cell;
        int twins = 0;
        for (const GamePos off : {GamePos{-1, 0}, GamePos{1, 0}, GamePos{0, -1}, GamePos{0, 1}}) {
            const GamePos cell{beside.X + off.X, beside.Y + off.Y};
            if (twins < 2 && MapNodeManager::GetNode(cell) && !MapNodeManager::FindMapNodeActorObj(cell)) {
                Add(8, ActorGroupType::Our, cell, 11, AI::None, {});
                ++twins;
            }
        }
    }
    ~Battle() {
        AIManager::Instance()->EndAI();
        eng->actorManager->Clear(true);
        eng.reset();
        BattleUnitRules::Reset();
        engine::Engine::Reset();
    }

    // Every unit back on its cell with its rule, the stack empty, the side handed over, not started.
    void Restore() {
        engine::Scheduler::Reset();
        for (const Start& s : starts) {
            GameActor* actor = s.actor.get();
            actor->MyController()->SetActorPosition(MapItemManager::GetLandPos(s.cell));
            MapNodeManager::RefreshMapNodeActorInfo(s.cell, actor->gameObject(), actor->Camp());
            actor->SetActorOPTypeInfo(ActorOPType::Waiting);
            actor->ChangeAIType(s.rule, s.targetPos, 0);
            actor->SetMoveDis(0);
        }
        eng->ActionQueue.clear();
        eng->SelectedActor = nullptr;
        eng->GameState = GameState::Playing;
        GameEngineTestPeer::SetSide(*eng, ActorGroupType::Enemy);
        engine::Time::setTimeScale(3);
        AIManager* ai = AIManager::Instance();
        ai->UseEngine(eng.get());
        ai->RunActorsAI(ActorGroupType::Enemy, &eng->EnemyActors, false);
        moves = blows = 0;
        struck.clear();
    }

    // The turn from StartAI to the side change; the seconds of the frames that worked.
    double PlayTurn() {
        AIManager* ai = AIManager::Instance();
        double busy = 0;
        auto t0 = Clock::now();
        ai->StartAI(0);
        busy += std::chrono::duration<double>(Clock::now() - t0).count();
        for (int frame = 0; frame < 100000 && eng->NowOpGroup == ActorGroupType::Enemy; ++frame) {
            const Mark before = Now();
            t0 = Clock::now();
            engine::Engine::Step();
            const auto t1 = Clock::now();
            if (!(Now() == before))
                busy += std::chrono::duration<double>(t1 - t0).count();
        }
        return busy;
    }

    // The searches the turn asks for, from the units' starting cells.
    void Searches() const {
        GameActor* goal = starts.front().actor.get();
        for (const Start& s : starts) {
            GameActor* actor = s.actor.get();
            if (actor->Camp() != ActorGroupType::Enemy || s.rule == AI::BDCJ)
                continue;
            const std::vector<GamePos> range = actor->GetAttackRange();
            if (s.rule == AI::JSFJ) {
                if (auto cells = actor->GetActorAttackRangeByPos(actor->transform()->position(), false))
                    for (const engine::Vector3Int& cell : *cells)
                        benchmark::DoNotOptimize(
                            MapNodeManager::FindMapNodeActorObj(GamePos{cell.x, cell.z}));
                continue;
            }
            const auto area = MapNodeManager::GetMoveArea(actor, true);
            const auto targets = MapNodeManager::GetMoveAreaTargetList(*area, range, actor->Camp(), true);
            benchmark::DoNotOptimize(targets.data());
            if (!targets.empty() || s.rule == AI::FSCJ)
                continue;
            std::optional<MovePath<GamePos>> path;
            const bool oneMove = actor->OwnActorData()->IsAnyWayOnlyNeedOneMove();
            if (s.rule == AI::YXCT) {
                engine::GameObject* target = nullptr;
                MapNodeManager::GetMovePath_ToNearestEnd(actor->MapPos(), s.targetPos,
                                                         actor->GetMoveValue(true), actor->ArmClass(),
                                                         actor->Camp(), &range, path, target, oneMove);
            } else {
                MapNodeManager::GetMovePath_ToNearestEnd(actor->MapPos(), goal->MapPos(),
                                                         actor->GetMoveValue(true), actor->ArmClass(),
                                                         actor->Camp(), path, oneMove);
            }
            benchmark::DoNotOptimize(path);
        }
    }

    // Empty when the turn just played is sound.
    std::string Check(bool damaged) const {
        const AIManager* ai = AIManager::Instance();
        if (eng->NowOpGroup != ActorGroupType::Our)
            return "the enemy side's turn did not end";
        if (ai->NowAIActorIndex != static_cast<int>(eng->EnemyActors.size()))
            return fmt::format("the loop passed {0} of {1} units", ai->NowAIActorIndex,
                               eng->EnemyActors.size());
        if (moves == 0 || blows == 0)
            return fmt::format("{0} moves and {1} blows in the turn", moves, blows);
        const std::string want = ExpectedStrikes(eng->EnemyActors.size());
        const std::string got = damaged ? Damaged(struck) : struck;
        if (got != want)
            return fmt::format("the blows struck \"{}\", expected \"{}\"", got, want);
        if (damaged)
            MapNodeManager::RemoveMapNodeActorInfo(starts.back().actor->gameObject());
        for (const Start& s : starts) {
            const GameActor* actor = s.actor.get();
            const auto& info = MapNodeManager::actorMapNodeInfo();
            const auto entry = info.find(actor->gameObject()->GetInstanceID());
            const MapNode* node = MapNodeManager::GetNode(actor->MapPos());
            if (entry == info.end() || entry->second.cell != actor->MapPos() || !node ||
                node->Actor.get() != actor->gameObject())
                return fmt::format("unit {0} stands on ({1}, {2}) but the grid does not have it there",
                                   actor->Guid(), actor->MapPos().X, actor->MapPos().Y);
        }
        return {};
    }

  private:
    static void BuildMap() {
        std::mt19937 rng(64);
        std::uniform_int_distribution<int> roll(0, 99);
        std::vector<std::string> rows(kSize, std::string(kSize, '.'));
        for (std::string& row : rows)
            for (char& cell : row)
                if (roll(rng) < 12)
                    cell = '#';
        gridfix::Build(rows);
    }

    static engine::Task<void> NextFrameThen(std::function<void()> then) {
        co_await engine::NextFrame();
        then();
    }

    void InstallHooks() {
        BattleUnitRules& rules = BattleUnitRules::Current();
        rules.AttackLogicAsync = [this](GameActor& attacker, GameActor& target, bool) {
            if (!struck.empty())
                struck += ' ';
            struck += fmt::format("{}>{}", attacker.Guid(), target.Guid());
            return NextFrameThen([this] { ++blows; });
        };
        rules.CanDoubleAttack = [](const GameActor&, bool) { return false; };
        rules.CanAttackBack = [](const GameActor&, const GameActor&) { return false; };
        rules.CanAttackAgain = [](const GameActor&, const GameActor&, bool) { return false; };
        rules.CanUseOtherTypeSkill = [](const GameActor&, SkillOtherType, bool) { return false; };
        rules.Move = [this](GameActor& actor, MovePath<GamePos> path, std::function<void(bool)> onStep,
                            std::function<void(engine::GameObject*)> onArrive) {
            if (!path.Nodes.empty())
                actor.MyController()->SetActorPosition(MapItemManager::GetLandPos(path.Nodes.front().Pos));
            if (onStep)
                onStep(true);
            engine::Ref<engine::GameObject> obj(actor.gameObject());
            engine::Start(NextFrameThen([this, obj, onArrive] {
                              ++moves;
                              if (obj && onArrive)
                                  onArrive(obj.get());
                          }),
                          "bench.Move");
        };
    }

    void Add(int heroId, ActorGroupType side, GamePos cell, int weaponId, AI rule, GamePos targetPos) {
        const TbActorData* row = GameGloble::actors.Find(heroId);
        const TbActorModelData* model =
            GameGloble::tbActorsModel.Find(GameEngine::FindActorModelID(*row, side, false));
        const int guid = static_cast<int>(starts.size()) + 1;
        engine::GameObject* obj = eng->actorManager->AddActor(
            guid, *model, "", {static_cast<float>(cell.X), 0, static_cast<float>(cell.Y)});
        GameActor* actor = obj->AddComponent<GameActor>();
        actor->InitActorInfo(heroId, 1, nullptr, side, false);
        actor->SetGuid(guid);
        battle_units::Arm(actor, weaponId);
        actor->ChangeAIType(rule, targetPos, 0);
        eng->AddActorCallBack(actor, false);
        starts.push_back({actor, cell, rule, targetPos});
    }

    Mark Now() const {
        const AIManager* ai = AIManager::Instance();
        return {ai->NowAIActorIndex, ai->RunState(), eng->ActionQueue.size(), eng->SelectedActor.get(),
                moves + blows};
    }

  public:
    std::string struck;  // "attacker>target" by guid, one per blow, in the turn's order

  private:
    std::unique_ptr<GameEngine> eng;
    std::vector<Start> starts;
    int moves = 0;
    int blows = 0;
};

// The log of the runs goes to a file, so that writing it costs what the game's own log file costs.
class LogToFile {
  public:
    LogToFile() {
        const char* path = std::getenv("TAVREL_BENCH_LOG");
        engine::Log::SetStderr(false);
        engine::Log::OpenFile(
            path != nullptr ? std::string(path)
                            : (std::filesystem::temp_directory_path() / "tavrel_bench_ai.log").string());
    }
    ~LogToFile() {
        engine::Log::CloseFile();
        engine::Log::SetStderr(true);
    }
};

void BM_AISideTurnStubbedWalkAndBlow(benchmark::State& state) {
    LogToFile log;
    Battle battle(static_cast<int>(state.range(0)));
    battle.Restore();
    battle.PlayTurn();
    if (const std::string fault = battle.Check(std::getenv("TAVREL_BENCH_BREAK") != nullptr);
        !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    for (auto _ : state) {
        battle.Restore();
        state.SetIterationTime(battle.PlayTurn());
    }
}

void BM_AISearchFloor(benchmark::State& state) {
    LogToFile log;
    Battle battle(static_cast<int>(state.range(0)));
    battle.Restore();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        battle.Searches();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}

double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_AISideTurnStubbedWalkAndBlow)
    ->Arg(50)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_AISearchFloor)
    ->Arg(50)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

}  // namespace
