#include "units/IActorFeedback.h"

namespace {

// A battle without its presentation (the tables' tools, the rules' own tests, a headless run before
// start-up) shows nothing; the one line says why nothing shows.
class SkippedFeedback final : public IActorFeedback {
  public:
    void AddMsg(const std::string&) override { Skip(); }
    void ShowNumber(const std::string&, NumberType, engine::Vector3, float) override { Skip(); }
    void PlayAttackEffect(engine::GameObject*, engine::GameObject*) override { Skip(); }
    void PlayAttackHitEffect(engine::GameObject*, engine::GameObject*) override { Skip(); }
    void PlayMissEffect(engine::GameObject*) override { Skip(); }
    void PlayGeDangEffect(engine::GameObject*) override { Skip(); }
    void PlayWuShangEffect(engine::GameObject*) override { Skip(); }
    engine::Task<engine::GameObject*> PlayEffect(const std::string&, engine::GameObject*, engine::Vector3,
                                                 int) override {
        Skip();
        return engine::FromResult<engine::GameObject*>(nullptr);
    }
    void AddHintInfo(const std::string&) override { Skip(); }

  private:
    static void Skip() { NoteDefault("IActorFeedback", "tips, numbers, log lines and effects are skipped"); }
};

}  // namespace

IActorFeedback& IActorFeedback::Default() {
    static SkippedFeedback feedback;
    return feedback;
}
