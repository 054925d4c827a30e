#include "units/ActorConfig.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include <fmt/format.h>

#include "data/UnitTables.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "units/PassiveSkillManager.h"

std::string ActorGrow::GetGrowRange() const {
    return min == max ? fmt::format("{0}", min) : fmt::format("{0}-{1}", min, max);
}

ActorConfig& ActorConfig::Instance() {
    static std::unique_ptr<ActorConfig> cachedInstance;
    if (!cachedInstance) {
        auto loaded = std::make_unique<ActorConfig>();
        const std::string path = engine::Paths::ConfigPath() + "/ActorConfig.json";
        std::optional<std::string> text = engine::ReadTextFile(path);
        if (!text || !loaded->LoadFromJson(*text)) {
            engine::Log::Warning("No instance of ActorConfig found, using default values");
            loaded = std::make_unique<ActorConfig>();
        }
        cachedInstance = std::move(loaded);
    }
    return *cachedInstance;
}

namespace {

bool ReadGrowList(const nlohmann::json& value, std::vector<ActorGrow>& out) {
    if (!value.is_array())
        return false;
    std::vector<ActorGrow> rows;
    for (const auto& item : value) {
        if (!item.is_object())
            return false;
        ActorGrow grow;
        for (auto [key, field] : {std::pair{"level", &grow.level}, {"min", &grow.min}, {"max", &grow.max}}) {
            auto it = item.find(key);
            if (it == item.end())
                continue;
            if (!it->is_number_integer())
                return false;
            *field = it->get<int>();
        }
        rows.push_back(grow);
    }
    out = std::move(rows);
    return true;
}

bool ReadExpList(const nlohmann::json& value, std::vector<ActorExpConfig>& out) {
    if (!value.is_array())
        return false;
    std::vector<ActorExpConfig> rows;
    for (const auto& item : value) {
        if (!item.is_object())
            return false;
        ActorExpConfig row;
        if (auto it = item.find("gameDifficulty"); it != item.end()) {
            if (!it->is_number_integer())
                return false;
            row.gameDifficulty = static_cast<GameDifficulty>(it->get<int>());
        }
        if (auto it = item.find("expOffset"); it != item.end()) {
            if (!it->is_number())
                return false;
            row.expOffset = it->get<float>();
        }
        rows.push_back(row);
    }
    out = std::move(rows);
    return true;
}

}  // namespace

bool ActorConfig::LoadFromJson(std::string_view text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("ActorConfig: not a JSON object");
        return false;
    }
    ActorConfig read = *this;
    bool ok = true;
    engine::reflect::ForEachField<ActorConfig>([&](const auto& field) {
        auto it = doc.find(std::string(field.name));
        if (it == doc.end() || !ok)
            return;
        using M = std::remove_cvref_t<decltype(field.Get(read))>;
        bool fieldOk = false;
        if constexpr (std::is_same_v<M, int>) {
            fieldOk = it->is_number_integer();
            if (fieldOk)
                field.Get(read) = it->template get<int>();
        } else if constexpr (std::is_same_v<M, std::vector<ActorGrow>>) {
            fieldOk = ReadGrowList(*it, field.Get(read));
        } else {
            fieldOk = ReadExpList(*it, field.Get(read));
        }
        if (!fieldOk) {
            engine::Log::Error("ActorConfig: field " + std::string(field.name) + " has the wrong shape");
            ok = false;
        }
    });
    if (ok)
        *this = std::move(read);
    return ok;
}

const ActorGrow* ActorConfig::FindActorGrow(int level) const {
    for (const ActorGrow& grow : actorGrowInfo)
        if (grow.level == level)
            return &grow;
    return nullptr;
}

const ActorGrow* ActorConfig::FindArmyAdviserActorGrow(int level) const {
    for (const ActorGrow& grow : armyAdviserActorGrowInfo)
        if (grow.level == level)
            return &grow;
    return nullptr;
}

const ActorExpConfig* ActorConfig::FindActorExpConfigByDifficulty(GameDifficulty gameDifficulty) const {
    for (const ActorExpConfig& row : actorExpConfigInfo)
        if (row.gameDifficulty == gameDifficulty)
            return &row;
    return nullptr;
}

int ActorConfig::GetCriticalAdd(const ActorData& actorData) const {
    const float x =
        PassiveSkillManager::GetAttributeOffsetSum(actorData, SkillSpecialAttributeID::CritTimes, 0, false);
    return x > 0 ? static_cast<int>(x) : criticalAdd;
}

int ActorInfo::RandomRange(int min, int maxExclusive) {
    return engine::Random::Range(min, maxExclusive);
}

bool ActorInfo::CheckGrow(const TbActorData& row, HeroPoint growType) {
    int chance = 0;
    switch (growType) {
        case HeroPoint::HP:
            chance = row.growHPPer;
            break;
        case HeroPoint::CE:
            chance = row.growCEPer;
            break;
        case HeroPoint::MP:
            chance = row.growMPPer;
            break;
        case HeroPoint::INT:
            chance = row.growINTPer;
            break;
        case HeroPoint::AGI:
            chance = row.growAGIPer;
            break;
        case HeroPoint::TE:
            chance = row.growTEPer;
            break;
        case HeroPoint::Luck:
            chance = row.growLuckPer;
            break;
        case HeroPoint::DEF:
            chance = row.growDEFPer;
            break;
        case HeroPoint::Spirit:
            chance = row.growSpiritPer;
            break;
        case HeroPoint::Leadership:
            chance = row.growLeadershipPer;
            break;
        case HeroPoint::Move:
            chance = row.growMovePer;
            break;
        default:
            return false;
    }
    if (chance < 1)
        return false;
    return RandomRange(1, 101) <= chance;
}

int ActorInfo::GetGrowValue(int growLevel) {
    const ActorGrow* grow = ActorConfig::Instance().FindActorGrow(growLevel);
    if (grow == nullptr) {
        engine::Log::Info(fmt::format("GetGrowValue grow null,growType:{0}", growLevel));
        return 0;
    }
    return RandomRange(grow->min, grow->max + 1);
}
