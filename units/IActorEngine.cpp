#include "units/IActorEngine.h"

namespace {

// The empty field: a unit outside a battle (the tables' tools, the rules' own tests) asks no engine.
// Its answers are whole answers, not skipped work, so it stays quiet.
class EmptyField final : public IActorEngine {
  public:
    int NowRounds() const override { return 0; }
    std::vector<GameActor*> OurActors() const override { return {}; }
    int FindActorModelID(const TbActorData&, ActorGroupType, bool) const override { return 0; }
};

}  // namespace

IActorEngine& IActorEngine::Default() {
    static EmptyField field;
    return field;
}
