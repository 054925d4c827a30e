// The whole campaign as a new player plays it, end to end: tests/fixtures/e2e/campaign.input split
// at its `restart` lines, each leg one start of tavrel as its executable starts it (headless,
// `--seed 7`) in one user folder, so the later starts find what the earlier ones saved. Every run
// exits 0 and logs no "[Error]" and no "[Exception]"; every shot the script names is written (the
// last line of each leg is a shot, and the run ends as it is written) and equals
// tests/fixtures/e2e/campaign/<name>.png; TAVREL_UPDATE_GOLDEN=1 records them instead. With
// TAVREL_E2E_WINDOW=1 (under a display, such as xvfb-run -a) the runs play in a real window drawn by
// the software renderer against the same pictures. What the game holds at a shot is taken by a probe
// run as that shot is written; the checks after each run read what the probes took.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/GameBag.h"
#include "data/GameRecordData.h"
#include "data/GameRecordManager.h"
#include "data/GameRecordPath.h"
#include "e2e/E2eRun.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "framework/GameSettings.h"
#include "framework/UISystem.h"
#include "presentation/StartBG.h"
#include "support/TempDir.h"
#include "ui/UISetting.h"
#include "units/ActorData.h"
#include "units/MapItemManager.h"
#include "units/WeaponBase.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

// One start of tavrel: its lines of the script and the names of the shots they take, in order.
struct Leg {
    int firstLine = 1;  // where it begins in campaign.input
    std::string text;
    std::vector<std::string> shots;
    std::string lastCommand;  // the command of its last line that is neither blank nor a comment
};

// The campaign script cut at the lines that hold only `restart`; those lines go to no run.
std::vector<Leg> SplitAtRestarts(const std::string& script) {
    std::vector<Leg> legs(1);
    std::istringstream lines(script);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "restart" && !(words >> word)) {
            legs.push_back(Leg{number + 1, "", {}, ""});
            continue;
        }
        legs.back().text += line + "\n";
        if (word.empty() || word[0] == '#')
            continue;
        if (word[0] == '+' || std::isdigit(static_cast<unsigned char>(word[0])))
            words >> word;
        legs.back().lastCommand = word;
        if (word == "shot" && words >> word)
            legs.back().shots.push_back(word);
    }
    return legs;
}

// How a run ended: its exit code and its log.
struct Played {
    int code = 1;
    std::string log;
};

// The music volume as the settings screen on top shows it, as the setting holds it and as the mixer
// plays it; the game speed in force.
struct SettingsSeen {
    std::optional<float> slider;
    std::optional<float> setting;
    std::optional<float> mixer;
    std::optional<GameSpeed> speed;
};

SettingsSeen SettingsNow() {
    SettingsSeen seen;
    UISystem* ui = Game::UI();
    if (auto* screen = ui ? dynamic_cast<UISetting*>(ui->PopPanel()) : nullptr)
        if (screen->mLable.mMusic)
            seen.slider = screen->mLable.mMusic->value();
    seen.setting = GameSettings::AudioMusic.Value;
    if (AudioSystem* audio = Game::Audio())
        seen.mixer = audio->GetMusicVolume();
    seen.speed = GameSettings::speed();
    return seen;
}

void ExpectMusicVolume(const SettingsSeen& seen, float volume) {
    ASSERT_TRUE(seen.slider && seen.setting && seen.mixer);
    EXPECT_NEAR(*seen.slider, volume, 1e-4);
    EXPECT_NEAR(*seen.setting, volume, 1e-4);
    EXPECT_NEAR(*seen.mixer, volume, 1e-4);
}

// The guid of the weapon the hero of the current record carries (0 without one), and its table id.
int WeaponGuidOf(int actorId, int* weaponId = nullptr) {
    const GameRecordManager* records = GameRecordManager::Instance();
    const std::shared_ptr<ActorData> hero = records ? records->FindOwnActorData(actorId) : nullptr;
    if (!hero || !hero->Weapon)
        return 0;
    if (weaponId)
        *weaponId = hero->Weapon->WeaponID;
    return hero->Weapon->WeaponGuid;
}

class Campaign : public ::testing::Test {
  protected:
    void SetUp() override { engine::Screen::Reset(); }
    void TearDown() override {
        engine::Log::RemoveListener(listener_);
        engine::PlayerPrefs::Open("");
        engine::Screen::Reset();
    }

    // The leg played by a fresh start of tavrel, ended as its last shot is written (or by the game
    // itself, or at a frame limit no leg comes near).
    Played Play(const Leg& leg, int index) {
        const std::string input = tmp_.File("leg" + std::to_string(index) + ".input");
        EXPECT_TRUE(engine::WriteFileAtomic(input, leg.text));
        lastShot_ = leg.shots.empty() ? "" : leg.shots.back();
        const std::vector<std::string> args = {Windowed() ? "--software" : "--headless",
                                               "--seed",
                                               "7",
                                               "--user-dir",
                                               User(),
                                               "--input",
                                               input,
                                               "--shots",
                                               Shots(),
                                               "--frames",
                                               "150000"};
        Played played;
        played.code = RunTavrel(args);
        engine::PlayerPrefs::Open("");
        played.log = engine::ReadTextFile(tmp_.File("user/tavrel.log")).value_or("");
        return played;
    }

    // Runs `probe` as the shot of that name is written.
    void AtShot(const std::string& name, std::function<void()> probe) { probes_[name] = std::move(probe); }

    std::string User() const { return tmp_.File("user"); }
    std::string Shots() const { return tmp_.File("shots"); }

  private:
    void OnLine(std::string_view line) {
        constexpr std::string_view kWritten = "Shot written to ";
        if (line.find(kWritten) == std::string_view::npos)
            return;
        const std::string name =
            fs::path(std::string(line.substr(line.find(kWritten) + kWritten.size()))).stem();
        if (const auto probe = probes_.find(name); probe != probes_.end())
            probe->second();
        if (name == lastShot_)
            engine::Application::Quit();
    }

    TempDir tmp_{"e2e_campaign"};
    std::map<std::string, std::function<void()>> probes_;
    std::string lastShot_;
    int listener_ =
        engine::Log::AddListener([this](engine::LogType, std::string_view line) { OnLine(line); });
};

void ExpectCleanRun(const Played& run, const Leg& leg, const fs::path& shots) {
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(Lines(run.log, "[Exception]"), "");
    EXPECT_EQ(Lines(run.log, "[Error]"), "");
    // Every screen the campaign opens draws its pictures: none names a key the game does not make.
    EXPECT_EQ(Lines(run.log, "placeholder is drawn"), "");
    for (const std::string& shot : leg.shots)
        EXPECT_TRUE(fs::exists(shots / (shot + ".png")))
            << "shot " << shot << " not taken: the run stopped short";
}

TEST_F(Campaign, PlayedByClicksWithASaveARestartAndALoad) {
    const std::optional<std::string> script = engine::ReadTextFile(Input("campaign.input"));
    ASSERT_TRUE(script.has_value());
    const std::vector<Leg> legs = SplitAtRestarts(*script);
    ASSERT_EQ(legs.size(), 2u) << "one restart, between the save and the load";
    std::vector<std::string> shots;
    for (const Leg& leg : legs) {
        EXPECT_EQ(leg.lastCommand, "shot") << "the part from line " << leg.firstLine << " must end on a shot";
        shots.insert(shots.end(), leg.shots.begin(), leg.shots.end());
    }
    ASSERT_EQ(std::set<std::string>(shots.begin(), shots.end()).size(), shots.size())
        << "two shots of one name";

    // The first start: the settings changed on the title, level 001 won, 002's hub visited and saved
    // in slot 2.
    const RecordAt saved("SaveData slot:1 written");
    std::string slot1, slot2;
    // 苏砚's weapon before the hub's replacement and after it, and whether the one she gave up is in
    // the bag.
    int before = 0, after = 0, afterId = 0;
    bool givenUpInBag = false;
    AtShot("002-hub", [&] { before = WeaponGuidOf(3); });
    AtShot("002-saved", [&] {
        slot1 = GameRecordPath::GetRecordDataFilePath(0);
        slot2 = GameRecordPath::GetRecordDataFilePath(1);
        after = WeaponGuidOf(3, &afterId);
        const GameRecordManager* records = GameRecordManager::Instance();
        const GameRecordData* record = records ? records->NowGameRecordData.get() : nullptr;
        givenUpInBag = record && record->gameBag && record->gameBag->weaponBag.GetWeapon(before);
    });
    const Played first = Play(legs[0], 0);
    ExpectCleanRun(first, legs[0], Shots());
    EXPECT_NE(first.log.find("GameFight.ChangeWay_Black 002"), std::string::npos);
    EXPECT_EQ(saved.level(), "002");
    // 500 gold won in 001 on the 100 a new game starts with, less the 8 the chief's passive took in
    // his two blows and the 300 the 猎弓 cost.
    EXPECT_EQ(saved.gold(), 292);
    EXPECT_NE(before, 0);
    EXPECT_NE(after, before) << "苏砚 kept her own weapon";
    EXPECT_EQ(afterId, 91) << "苏砚 does not carry a 猎弓";
    EXPECT_TRUE(givenUpInBag) << "the weapon 苏砚 gave up is not in the bag";
    ASSERT_FALSE(saved.bytes().empty());
    EXPECT_TRUE(fs::exists(slot2)) << slot2;
    EXPECT_FALSE(fs::exists(slot1)) << "the save went to slot 1";
    engine::PlayerPrefs::Open(User() + "/prefs.json");
    const float music = engine::PlayerPrefs::GetFloat("AudioMusic", -1);
    const std::string speed = engine::PlayerPrefs::GetString("Game.GameSpeed");
    engine::PlayerPrefs::Open("");
    EXPECT_NEAR(music, 0.5f, 0.05f);
    EXPECT_EQ(speed, "Two");

    // The second start, in the same folder: slot 2 loaded from the title into 002's hub, whose
    // settings show the volume chosen before the restart.
    RecordAt loaded("场景Fight切换完成!");
    SettingsSeen kept;
    AtShot("002-loaded-settings", [&] { kept = SettingsNow(); });
    std::optional<std::size_t> mapItemsAtTheTitle;
    bool backdropAtTheTitle = false;
    // 沈岚's sword (hero 1), strengthened before 003: one level up, for one point of might (40) after a
    // 铜矿石 (100) from the depot.
    int swordLevel = 0;
    int goldBefore = 0, goldAfter = 0;
    const auto gold = [] {
        const GameRecordManager* records = GameRecordManager::Instance();
        return records && records->NowGameRecordData ? records->NowGameRecordData->gold : -1;
    };
    AtShot("003-hub", [&] { goldBefore = gold(); });
    AtShot("003-strengthened", [&] {
        goldAfter = gold();
        const GameRecordManager* records = GameRecordManager::Instance();
        const std::shared_ptr<ActorData> hero = records ? records->FindOwnActorData(1) : nullptr;
        swordLevel = hero && hero->Weapon ? hero->Weapon->weaponLevel : 0;
    });
    AtShot("title-after-end", [&] {
        mapItemsAtTheTitle = MapItemManager::lstItems().size();
        backdropAtTheTitle = StartBG::Instance() != nullptr;
    });
    const Played second = Play(legs[1], 1);
    ExpectCleanRun(second, legs[1], Shots());
    EXPECT_EQ(loaded.level(), "002");
    EXPECT_TRUE(loaded.bytes() == saved.bytes()) << "the loaded record differs from the saved one";
    ExpectMusicVolume(kept, music);
    EXPECT_EQ(kept.speed, GameSpeed::Two);
    // Between 002 and 003 the road north, whose side level this run leaves alone.
    EXPECT_NE(second.log.find("GameFight.ChangeWay_Loading 004"), std::string::npos);
    EXPECT_EQ(second.log.find("GameFight.ChangeWay_Black 005"), std::string::npos);
    EXPECT_EQ(swordLevel, 2);
    EXPECT_EQ(goldBefore - goldAfter, 140);
    // 003 ends with 沈岚's blow on 墨鸦; the end card shows once, and a click on it goes back to the
    // title, where nothing of the battle is left behind the backdrop.
    EXPECT_TRUE(
        std::regex_search(second.log, std::regex("沈岚Attack 墨鸦,criticalValue:[^\n]*targetDieFlag:true")));
    EXPECT_EQ(Count(second.log, "EndScene shown"), 1u);
    EXPECT_EQ(Count(second.log, "EndScene back to the title"), 1u);
    EXPECT_EQ(mapItemsAtTheTitle, std::optional<std::size_t>(0));
    EXPECT_TRUE(backdropAtTheTitle);

    // The save screens show the time of each save: they are looked at rather than compared.
    std::erase_if(shots, [](const std::string& name) { return name == "002-saved" || name == "002-load"; });
    ExpectShotsAsRecorded(Shots(), "campaign", shots);
}

}  // namespace
