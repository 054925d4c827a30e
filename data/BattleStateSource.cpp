#include "data/BattleStateSource.h"

namespace {

// Outside a battle (the title menu's new game, a save from the roster, the record tests) there is no
// battle to read: the record's battle fields stay as they are.
class NoBattle final : public BattleStateSource {
  public:
    int NowRounds() const override {
        Skip();
        return 0;
    }
    ActorGroupType NowOpGroup() const override {
        Skip();
        return ActorGroupType::None;
    }
    GameState NowGameState() const override {
        Skip();
        return GameState::Null;
    }
    int NowLevelNodeGuid() const override {
        Skip();
        return 0;
    }
    std::vector<std::shared_ptr<ActorData>> CampActorDatas(ActorGroupType) override {
        Skip();
        return {};
    }
    void RefreshRecordLists(GameRecordData&) override { Skip(); }
    void ResetAdviser() override { Skip(); }

  private:
    static void Skip() {
        NoteDefault("BattleStateSource", "no battle runs: the record's battle fields stay");
    }
};

}  // namespace

BattleStateSource& BattleStateSource::Default() {
    static NoBattle none;
    return none;
}
