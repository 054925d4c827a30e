// soak: plays a shipped level headless with the computer on every side and checks the battle's
// invariants after each side's turn, so long runs can be left to find what scripted plays miss.
//
//   soak LEVEL ROUNDS SEED [--data DIR] [--script FILE]      the content root defaults to "assets"
//
// LEVEL is a file name of Data/Levels without its extension ("001"). Our units get the friendly
// side's computer rule (a unit without a rule attacks actively) and are played by the same driver
// as the other sides; the level's questions take their first answer and a ready phase starts the
// battle at once. The run ends when the level ends or ROUNDS rounds have passed. Every random source
// is seeded from SEED. Checked as every side hands over: each living unit's registered cell holds
// that unit and no other and is the cell it stands on; no unit stands on a cell its arm class cannot
// enter; the action stack is empty. Exit 0 when every check held; otherwise 1 with one line naming
// the check, the level, the round and the unit. 2 for bad arguments or a level that would not start.
// The last line of a run gives its figures: rounds, turns and seconds. A big map, where nothing
// fights, ends once its script offers its routes (none offered is a failure).
//
// With --script our side is played by FILE instead of the computer, command by command as a player
// clicks: `sortie ID ...` (the heroes the ready phase sends out, in slot order), `select X Y`,
// `move X Y`, `menu Attack`, `target X Y`, `wait`, `end` (a line starting with # is a comment). The
// run then has to end in a victory: a command that does not do what it says, a defeat, or the
// script running out before the level is won exits 1 naming the line.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "battle/AIManager.h"
#include "battle/BattleCommands.h"
#include "battle/BattleScreens.h"
#include "battle/BattleUnitRules.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "battle/GoToFightSystem.h"
#include "battle/MyEventSystem.h"
#include "data/AuxLists.h"
#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "framework/GameSettings.h"
#include "framework/MT19937.h"
#include "framework/RELoader.h"
#include "framework/RunReset.h"
#include "level/GL_Nodes.h"
#include "level/GameLevel.h"
#include "presentation/ActorLooks.h"
#include "presentation/OperateHelper.h"
#include "units/AreaManager.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace {

const char* kUsage = "usage: soak LEVEL ROUNDS SEED [--data DIR] [--script FILE]\n";

// A cost at or below this is a cell the arm class cannot enter (the terrain table's wall, river, cliff).
constexpr int kImpassableCost = -99;
// Frames without a side change before the run counts as stuck (a side's turn is seconds, not minutes).
constexpr int kStallFrames = 60 * 60 * 10;

std::string SideName(ActorGroupType side) {
    switch (side) {
        case ActorGroupType::Our:
            return "Our";
        case ActorGroupType::Friend:
            return "Friend";
        case ActorGroupType::Enemy:
            return "Enemy";
        default:
            return "None";
    }
}

std::string UnitName(const GameActor& unit) {
    const int heroId = unit.OwnActorData() ? unit.OwnActorData()->actorID : 0;
    const engine::Vector3 at = unit.transform()->position();
    return fmt::format("unit {0} (hero {1}, {2}, cell {3},{4}, world x {5:.2f} z {6:.2f})", unit.Guid(),
                       heroId, SideName(unit.Camp()), unit.MapPos().X, unit.MapPos().Y, at.x, at.z);
}

// The first broken invariant of the battle as a side hands over, empty when all hold.
std::string CheckBattle(const GameEngine& eng) {
    if (!eng.ActionQueue.empty())
        return fmt::format("action stack not empty at the side change ({0} left, top {1}), side {2}",
                           eng.ActionQueue.size(), eng.ActionQueue.back().name, SideName(eng.NowOpGroup));
    const auto& registered = MapNodeManager::actorMapNodeInfo();
    for (GameActor* unit : GameEngine::Living(eng.AllActors)) {
        if (unit->ActorDieFlag())
            continue;
        const ActorMapNodeEntry* entry = nullptr;
        for (const auto& [key, candidate] : registered)
            if (candidate.actor.get() == unit->gameObject()) {
                entry = &candidate;
                break;
            }
        if (!entry)
            return "unit not registered on the grid: " + UnitName(*unit);
        const MapNode* node = MapNodeManager::GetNode(entry->cell);
        if (!node)
            return fmt::format("registered cell {0},{1} is off the map: {2}", entry->cell.X, entry->cell.Y,
                               UnitName(*unit));
        if (node->Actor.get() != unit->gameObject()) {
            const GameActor* other = node->Actor ? node->Actor->GetComponent<GameActor>() : nullptr;
            return fmt::format("registered cell {0},{1} holds {2}: {3}", entry->cell.X, entry->cell.Y,
                               other ? UnitName(*other) : std::string("nothing"), UnitName(*unit));
        }
        if (unit->MapPos() != entry->cell)
            return fmt::format("unit stands off its registered cell {0},{1}: {2}", entry->cell.X,
                               entry->cell.Y, UnitName(*unit));
        if (!unit->IsSceneObj() && node->GetMoveCost(unit->ArmClass(), false) <= kImpassableCost)
            return fmt::format("unit on an impassable cell (terrain {0}): {1}", node->CellID,
                               UnitName(*unit));
    }
    return {};
}

class Soak {
  public:
    Soak(std::string level, int rounds, std::uint32_t seed)
        : level_(std::move(level)), rounds_(rounds), seed_(seed) {}

    // Our side's commands; false (with a line on stderr) when the text has a line it cannot read.
    bool UseScript(const std::string& text) {
        scripted_ = true;
        for (ScriptCommand& line : ScriptCommands(text)) {
            std::istringstream words(line.text);
            std::string verb;
            words >> verb;
            if (verb == "sortie") {
                int id = 0;
                while (words >> id)
                    sortie_.push_back(id);
                continue;
            }
            if (!BattleCommands::Known(verb)) {
                std::fprintf(stderr, "soak: script line %d: unknown command '%s'\n", line.number,
                             verb.c_str());
                return false;
            }
            commands_.push_back(std::move(line));
        }
        return true;
    }

    int Run() {
        SetUp();
        GameEngine::OnSideChange = [this](GameEngine& eng) {
            ++turns_;
            sinceChange_ = 0;
            if (failure_.empty()) {
                failure_ = CheckBattle(eng);
                failedRound_ = eng.NowRounds;
            }
        };
        const auto started = std::chrono::steady_clock::now();
        run_ = fight_->Run(level_);
        int result = Play();
        if (result == 0 && scripted_ && ending_ != "level won") {
            std::printf("soak FAILED the script did not win (%s): level %s, seed %u, command %zu of %zu\n",
                        ending_.c_str(), level_.c_str(), seed_, next_, commands_.size());
            result = 1;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        GameEngine* eng = GameEngine::Instance();
        const int round = eng ? eng->NowRounds : 0;
        GameEngine::OnSideChange = nullptr;
        if (result == 0)
            std::printf("soak %s seed %u: %d rounds, %d turns, %.1f s, %s\n", level_.c_str(), seed_, round,
                        turns_, seconds, ending_.c_str());
        TearDown();
        return result;
    }

  private:
    void SetUp() {
        RunReset::ResetForNewRun();
        engine::Engine::Reset();
        BattleUnitRules::Reset();
        MyEventSystem::Clear();
        GameSettings::AutoChangeRound(false);
        if (!engine::Catalog::HasList("MapItems"))
            engine::Catalog::LoadFolder(engine::Paths::CatalogPath());
        GameGloble::LoadTable();
        ActorLooks::RegisterAll();
        TbActorJoinInfoList::LoadData(nullptr);
        MapItemManager::RegisterTemplates();
        RELoader::ResetForNewRun();
        MapItemManager::Init(false);
        MapItemManager::Clear();
        GoToFightSystem::Clear();
        GameRecordManager* records =
            engine::GameObject::Create("GameRecordManager")->AddComponent<GameRecordManager>();
        // The records stay in memory: a soak writes nothing to the user folder.
        records->IsTest = true;
        GameGloble::NextLevel.clear();
        GameGloble::LoadFromRecordFlag = false;
        GameEngine::DebugLogic = true;
        engine::Random::InitState(seed_);
        MT19937::Init(seed_);
        GameEngine::SeedSource = [seed = seed_] { return seed; };
        camera_ = engine::GameObject::Create("Main Camera");
        camera_->AddComponent<engine::Camera>();
        OperateHelper::Create();
        engine::GameObject::Create("AreaManager")->AddComponent<AreaManager>()->UseGeneratedTemplates();
        fight_ = engine::GameObject::Create("GameFight")->AddComponent<GameFight>();
        player_.emplace(*fight_, *camera_, [this] { return WaitOurTurn(); });
        engine::Engine::Step();
    }

    void TearDown() {
        player_.reset();
        if (GameEngine* eng = GameEngine::Instance()) {
            eng->Clear(true);
            eng->GameState = GameState::Null;
        }
        GameEngine::SeedSource = nullptr;
        engine::Engine::Reset();
    }

    // A unit still acting (a blow resumed after a script chain) keeps the turn: it is no pause.
    bool OurTurnIdle(GameEngine& eng) const {
        return eng.GameState == GameState::Playing && eng.NowOpGroup == ActorGroupType::Our &&
               fight_->CanOperate() && fight_->GameOpType() == GameOperateType::Idle && !eng.SelectedActor &&
               eng.ActionQueue.empty();
    }

    // Our side's turn as the computer plays the others: the list handed to the driver once a turn,
    // the driver started again after each unit, the turn ended when the list is done.
    void PlayOurSide(GameEngine& eng) {
        AIManager* ai = AIManager::Instance();
        if (ourRound_ != eng.NowRounds) {
            ourRound_ = eng.NowRounds;
            for (GameActor* unit : GameEngine::Living(eng.OurActors))
                if (unit->AIType() == ActorAIActionType::None)
                    unit->SetAIType(ActorAIActionType::ZDCJ);
            ai->UseEngine(&eng);
            ai->RunActorsAI(ActorGroupType::Our, &eng.OurActors, true);
            return;
        }
        if (ai->RunState() == AIRunState::Stop) {
            ai->StartAI(0.1f);
            return;
        }
        if (ai->RunState() == AIRunState::Idle)
            fight_->OnChangeRound();
    }

    // The ready phase's sortie: the script's heroes, or own heroes not already on the field, in record
    // order, one a slot.
    void ChooseHeroes(const GameEngine& eng) const {
        if (scripted_) {
            for (int id : sortie_)
                GoToFightSystem::SetFight(id, true);
            return;
        }
        GameRecordManager* records = GameRecordManager::Instance();
        if (!records || !records->NowGameRecordData)
            return;
        int chosen = GoToFightSystem::ActorCount();
        for (const auto& [id, hero] : records->NowGameRecordData->ownActors) {
            if (chosen >= GoToFightSystem::PosCount())
                break;
            if (GoToFightSystem::IsFight(id) || eng.CheckOurActorGoToFight(id))
                continue;
            GoToFightSystem::SetFight(id, true);
            ++chosen;
        }
    }

    // Our turn from the script: its commands up to and including the next `end`, each run to where it
    // leaves the battle (the menu open, a target to pick, our next unit or the level's end).
    bool PlayScriptedTurn() {
        while (next_ < commands_.size()) {
            const ScriptCommand& line = commands_[next_++];
            if (!player_->Run(line.text)) {
                scriptFailure_ =
                    fmt::format("script line {0} '{1}' did not do what it says", line.number, line.text);
                return false;
            }
            GameEngine* eng = GameEngine::Instance();
            if (line.text == "end" || !eng || eng->GameState == GameState::End)
                return true;
        }
        scriptFailure_ = "the script ran out before the level ended";
        return false;
    }

    bool Settled() const {
        GameEngine* eng = GameEngine::Instance();
        return !eng || eng->GameState == GameState::End || OurTurnIdle(*eng);
    }
    // Frames until the battle comes back to us idle (or ends); the level's questions take their
    // first answer meanwhile, as the driver's loop gives them.
    bool WaitOurTurn() {
        return engine::Engine::RunUntil(
            [&] {
                if (GameEngine* eng = GameEngine::Instance())
                    if (log_.Count("options ") > answered_) {
                        ++answered_;
                        eng->OnSelectOption(1);
                    }
                return !failure_.empty() || Settled();
            },
            kStallFrames);
    }
    int Fail(const std::string& check, int round) const {
        std::printf("soak FAILED %s: level %s, seed %u, round %d\n", check.c_str(), level_.c_str(), seed_,
                    round);
        return 1;
    }

    int Play() {
        GameEngine* eng = nullptr;
        while (true) {
            engine::Engine::Step();
            ++sinceChange_;
            if (!failure_.empty())
                return Fail(failure_, failedRound_);
            eng = GameEngine::Instance();
            if (!eng) {
                if (sinceChange_ > kStallFrames)
                    return Fail("the level never started", 0);
                continue;
            }
            if (log_.Count("options ") > answered_) {
                ++answered_;
                eng->OnSelectOption(1);
            }
            if (eng->GameState == GameState::End ||
                (!GameGloble::NextLevel.empty() && GameGloble::NextLevel != level_)) {
                ending_ = log_.Contains("defeat card") ? "level lost" : "level won";
                return 0;
            }
            if (eng->NowRounds > rounds_) {
                ending_ = "round limit";
                return 0;
            }
            // A big map fights nothing: its script ends on the list of its routes, and no side ever
            // takes a turn.
            if (eng->NowLevel && eng->NowLevel->Type == GL_Type::BigMap &&
                log_.Contains("UIFightCopy: no copy list for")) {
                const auto& copies = eng->NowLevel->Copys;
                const auto offered = std::count_if(copies.begin(), copies.end(),
                                                   [](const auto& c) { return c && c->Enabled; });
                if (offered == 0)
                    return Fail("the big map offers no route", 0);
                ending_ = fmt::format("{0} routes offered", offered);
                return 0;
            }
            if (eng->GameState == GameState::Ready && !readyLeft_ && log_.Contains("UIFightReady open")) {
                readyLeft_ = true;
                ChooseHeroes(*eng);
                eng->ReadyBackFight();
            }
            if (OurTurnIdle(*eng)) {
                if (!scripted_) {
                    PlayOurSide(*eng);
                } else if (!PlayScriptedTurn()) {
                    return Fail(failure_.empty() ? scriptFailure_ : failure_, eng->NowRounds);
                }
            }
            if (sinceChange_ > kStallFrames)
                return Fail(
                    fmt::format("no side change for {0} frames, side {1}, game state {2}", kStallFrames,
                                SideName(eng->NowOpGroup), static_cast<int>(eng->GameState)),
                    eng->NowRounds);
        }
    }

    std::string level_;
    int rounds_;
    std::uint32_t seed_;
    bool scripted_ = false;
    std::vector<int> sortie_;
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    std::string scriptFailure_;
    engine::GameObject* camera_ = nullptr;
    GameFight* fight_ = nullptr;
    std::optional<BattleCommands> player_;
    engine::Task<void> run_;
    engine::LogCapture log_;
    int answered_ = 0;
    int turns_ = 0;
    int sinceChange_ = 0;
    int ourRound_ = -1;
    bool readyLeft_ = false;
    std::string failure_;
    int failedRound_ = 0;
    std::string ending_;
};

bool ParseInt(const char* text, long long& out) {
    const std::string s(text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    long long rounds = 0;
    long long seed = 0;
    if (!ParseInt(argv[2], rounds) || rounds < 1 || !ParseInt(argv[3], seed) || seed < 0 ||
        seed > 0xFFFFFFFFLL) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string data = "assets";
    std::string script;
    for (int i = 4; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--data" && data == "assets") {
            data = argv[i + 1];
        } else if (option == "--script" && script.empty()) {
            script = argv[i + 1];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    engine::Paths::SetContentRoot(data);
    const std::string level = argv[1];
    const std::string file = engine::Paths::StreamingAssetsPath() + "/Data/Levels/" + level + ".xml";
    if (level.empty() || level.find_first_of("/\\") != std::string::npos ||
        level.find("..") != std::string::npos || !std::filesystem::is_regular_file(file)) {
        std::fprintf(stderr, "soak: no level %s\n", file.c_str());
        return 2;
    }
    Soak soak(level, static_cast<int>(rounds), static_cast<std::uint32_t>(seed));
    if (!script.empty()) {
        const std::optional<std::string> text = engine::ReadTextFile(script);
        if (!text) {
            std::fprintf(stderr, "soak: cannot read the script %s\n", script.c_str());
            return 2;
        }
        if (!soak.UseScript(*text))
            return 2;
    }
    return soak.Run();
}
