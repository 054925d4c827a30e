/*
 * Fills the global registry from the source tree's CSV tables and JSON rules. Tables are emptied
 * before loading, so repeated calls do not pile up rows, and an unreadable file reads as empty
 * text.
 */
#include "support/HeroTables.h"

#include <optional>

#include "engine/core/Files.h"
#include "framework/ConfigAsset.h"
#include "units/ActorConfig.h"
#include "units/WeaponConfig.h"

namespace hero_tables {

std::string Read(const std::string& relative) {
    std::optional<std::string> text = engine::ReadTextFile(std::string(TAVREL_SOURCE_DIR) + "/" + relative);
    return text ? *text : std::string();
}

void LoadCampaign() {
    Load(GameGloble::actors);
    Load(GameGloble::professions);
    Load(GameGloble::weapons);
    Load(GameGloble::equipments);
    Load(GameGloble::materials);
    Load(GameGloble::medicines);
    Load(GameGloble::props);
    Load(GameGloble::treasures);
    Load(GameGloble::actorState);
    Load(GameGloble::passiveSkill);
    // Each configuration is read into a local first, so a failed read leaves the shared instance
    // as it was.
    ActorConfig loaded;
    if (ReadConfigAsset(loaded, Read("assets/config/ActorConfig.json"), "ActorConfig.json"))
        *ActorConfig::Instance() = loaded;
    WeaponConfig weapons;
    if (ReadConfigAsset(weapons, Read("assets/config/WeaponConfig.json"), "WeaponConfig.json"))
        *WeaponConfig::Instance() = weapons;
}

}  // namespace hero_tables
