/*
 * Turns a fixed table of effect names into object templates: a name selects a kind of particle
 * motion and a colour, and the kind fixes the emission numbers. RegisterAll gives the template
 * registry the function Builder, which looks a name up and returns a second function that makes
 * the object. That one creates the root, shapes its particle system from the look and adds the
 * component that restarts it on activation. Builder and Names read the same table, so the names
 * listed are exactly those that can be built.
 */
#include "presentation/EffectLooks.h"

#include <map>

#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Asset.h"
#include "engine/render/Renderers.h"

namespace {

using engine::ColorF;
using engine::GameObject;

// Motion presets whose numbers are in Shape. Aura is the only one that loops; the other four emit
// for a fraction of a second and run out.
enum class Kind { Burst, Spark, Rise, Aura, Ring };

// What sets one effect apart from another: effects of the same kind differ in colour alone.
struct Look {
    Kind kind;
    ColorF colour;
};

// A pooled effect plays again from its start each time the pool activates it.
class EffectReplay final : public engine::Behaviour {
  protected:
    // The search includes inactive children, and each system found is rewound to time 0 before it
    // plays. Without the rewind a reused one-shot effect could carry on from where its last use
    // stopped.
    void OnEnable() override {
        for (engine::ParticleSystem* system : GetComponentsInChildren<engine::ParticleSystem>(true)) {
            system->Simulate(0, false, true);
            system->Play(false);
        }
    }
};

// Built on the first call and kept until the program ends, so references to it stay valid. A new
// effect needs only a new row here, with its full name including the prefix.
const std::map<std::string, Look, std::less<>>& Looks() {
    static const std::map<std::string, Look, std::less<>> looks{
        // Blows landing, missing, blocked, harmless.
        {"Effect_Hit_WL", {Kind::Spark, {1, 0.55f, 0.2f, 1}}},
        {"Effect_Hit_Miss", {Kind::Rise, {0.85f, 0.9f, 1, 1}}},
        {"Effect_Hit_GeDang", {Kind::Spark, {0.75f, 0.8f, 0.95f, 1}}},
        {"Effect_Hit_Dun01", {Kind::Ring, {0.6f, 0.7f, 0.8f, 1}}},
        {"Effect_Hit_ShiPo", {Kind::Spark, {0.95f, 0.25f, 0.2f, 1}}},
        {"Effect_Hit_JiCeChengGong", {Kind::Burst, {0.4f, 0.9f, 0.5f, 1}}},
        {"Effect_Hit_JiCeShiBai", {Kind::Burst, {0.5f, 0.5f, 0.55f, 1}}},
        // Skills, items and the map.
        {"Effect_Attack_HuiFuShu", {Kind::Rise, {0.45f, 1, 0.55f, 1}}},
        {"Effect_Attack_HuoLi", {Kind::Rise, {1, 0.8f, 0.3f, 1}}},
        {"Effect_Attack_TanZou", {Kind::Ring, {0.85f, 0.6f, 1, 1}}},
        {"Effect_ChiYao1", {Kind::Rise, {0.5f, 1, 0.8f, 1}}},
        {"Effect_DiXingHuiFu", {Kind::Rise, {0.4f, 0.95f, 0.4f, 1}}},
        {"Effect_Gold", {Kind::Rise, {1, 0.85f, 0.1f, 1}}},
        {"Effect_Map_ClickMove", {Kind::Ring, {0.5f, 0.85f, 1, 1}}},
        {"Effect_Map_ZhaoHuan", {Kind::Burst, {0.7f, 0.4f, 1, 1}}},
        // Status auras, looping while the status lasts.
        {"Effect_State_BingDong", {Kind::Aura, {0.6f, 0.85f, 1, 1}}},
        {"Effect_State_ChenMo", {Kind::Aura, {0.55f, 0.55f, 0.6f, 1}}},
        {"Effect_State_DuQi", {Kind::Aura, {0.45f, 0.8f, 0.2f, 1}}},
        {"Effect_State_FenNu", {Kind::Aura, {1, 0.25f, 0.15f, 1}}},
        {"Effect_State_HunLuan", {Kind::Aura, {0.95f, 0.9f, 0.3f, 1}}},
        {"Effect_State_KuangLuan", {Kind::Aura, {0.85f, 0.2f, 0.6f, 1}}},
        {"Effect_State_MaBi", {Kind::Aura, {1, 1, 0.5f, 1}}},
        {"Effect_State_ShuiMian", {Kind::Aura, {0.5f, 0.55f, 0.95f, 1}}},
        {"Effect_State_XingFen", {Kind::Aura, {1, 0.6f, 0.2f, 1}}},
        {"Effect_State_YiXin", {Kind::Aura, {0.3f, 0.9f, 0.9f, 1}}},
        {"Effect_State_ZhuanZhu", {Kind::Aura, {1, 1, 1, 1}}},
        {"Effect_State_ZuZhou", {Kind::Aura, {0.45f, 0.15f, 0.55f, 1}}},
        // The swings of the attack-effect table.
        {"Effect_Slash", {Kind::Burst, {0.95f, 0.95f, 1, 1}}},
        {"Effect_Slash_Heavy", {Kind::Burst, {1, 0.85f, 0.7f, 1}}},
        {"Effect_Slash_Mist", {Kind::Burst, {0.7f, 0.85f, 0.95f, 1}}},
        {"Effect_Thrust", {Kind::Spark, {0.9f, 0.95f, 1, 1}}},
        {"Effect_Sweep", {Kind::Ring, {0.9f, 0.9f, 0.8f, 1}}},
        {"Effect_Smash", {Kind::Burst, {0.8f, 0.6f, 0.4f, 1}}},
        {"Effect_Boulder", {Kind::Burst, {0.6f, 0.5f, 0.4f, 1}}},
        {"Effect_Claw", {Kind::Spark, {0.9f, 0.3f, 0.3f, 1}}},
        {"Effect_Punch", {Kind::Spark, {1, 0.9f, 0.6f, 1}}},
        {"Effect_Arrow", {Kind::Spark, {0.85f, 0.75f, 0.5f, 1}}},
        {"Effect_Bolt", {Kind::Spark, {0.75f, 0.7f, 0.6f, 1}}},
        {"Effect_Charm", {Kind::Ring, {1, 0.5f, 0.8f, 1}}},
        {"Effect_Scheme", {Kind::Ring, {0.6f, 0.5f, 1, 1}}},
        {"Effect_Heal", {Kind::Rise, {0.5f, 1, 0.6f, 1}}},
        {"Effect_Wind", {Kind::Ring, {0.75f, 1, 0.85f, 1}}},
        {"Effect_Fire", {Kind::Burst, {1, 0.45f, 0.1f, 1}}},
        {"Effect_Ice", {Kind::Burst, {0.6f, 0.9f, 1, 1}}},
        {"Effect_Thunder", {Kind::Spark, {1, 1, 0.4f, 1}}},
    };
    return looks;
}

// For a one-shot kind, rate times duration gives the particles emitted, and duration plus lifetime
// tells when the last one fades. Burst: 120 x 0.25 = 30 particles, gone after 0.75 s; Rise: 40 x
// 0.6 = 24, gone after 1.5 s, the longest of the four.
void Shape(engine::ParticleSystem& system, const Look& look) {
    system.startColor = look.colour;
    system.playOnAwake = true;
    // There is no default case, so a new Kind needs its own block here or its systems keep the
    // component's initial settings.
    switch (look.kind) {
        case Kind::Burst:
            system.loop = false;
            system.duration = 0.25f;
            system.startLifetime = 0.5f;
            system.rateOverTime = 120;
            system.startSpeed = 2.5f;
            system.startSize = 0.14f;
            system.coneAngle = 80;
            break;
        case Kind::Spark:
            system.loop = false;
            system.duration = 0.15f;
            system.startLifetime = 0.35f;
            system.rateOverTime = 160;
            system.startSpeed = 3.5f;
            system.startSize = 0.08f;
            system.coneAngle = 60;
            break;
        case Kind::Rise:
            system.loop = false;
            system.duration = 0.6f;
            system.startLifetime = 0.9f;
            system.rateOverTime = 40;
            system.startSpeed = 1.2f;
            system.startSize = 0.1f;
            system.coneAngle = 15;
            break;
        // Looping, so it settles at about rate times lifetime: 14 x 1.2, roughly 17 particles
        // alive at once.
        case Kind::Aura:
            system.loop = true;
            system.duration = 1;
            system.startLifetime = 1.2f;
            system.rateOverTime = 14;
            system.startSpeed = 0.5f;
            system.startSize = 0.09f;
            system.coneAngle = 35;
            break;
        case Kind::Ring:
            system.loop = false;
            system.duration = 0.2f;
            system.startLifetime = 0.5f;
            system.rateOverTime = 150;
            system.startSpeed = 2;
            system.startSize = 0.1f;
            system.coneAngle = 88;
            break;
    }
    // Well above what the presets reach (about 30 at most), so the cap does not cut an effect
    // short.
    system.maxParticles = 200;
}

// Receives the part of the name after the prefix: "Gold" becomes "Effect_Gold" and finds a Rise
// look. An unknown name gives an empty function, which stands for no template.
engine::ObjectTemplate::Builder Builder(std::string_view rest) {
    const std::string name = "Effect_" + std::string(rest);
    const auto it = Looks().find(name);
    if (it == Looks().end())
        return {};
    const Look look = it->second;
    // Name and look are captured by value, because the returned function can run long after rest
    // has gone.
    return [name, look](engine::Transform* parent) {
        GameObject* root = GameObject::Create(name, parent);
        auto* system = root->AddComponent<engine::ParticleSystem>();
        // Shaped before the replay component joins, so that component finds a configured system
        // whenever it is enabled.
        Shape(*system, look);
        root->AddComponent<engine::ParticleSystemRenderer>()->sortingOrder = 6;
        root->AddComponent<EffectReplay>();
        return root;
    };
}

}  // namespace

void EffectLooks::RegisterAll() {
    // The family key has no underscore; Builder adds it when it restores the full name.
    engine::Templates::RegisterFamily("Effect", Builder);
}

// Returns copies in the map's sorted order, from "Effect_Arrow" to "Effect_Wind", so the caller
// may change the list freely.
std::vector<std::string> EffectLooks::Names() {
    std::vector<std::string> names;
    for (const auto& [name, look] : Looks())
        names.push_back(name);
    return names;
}
