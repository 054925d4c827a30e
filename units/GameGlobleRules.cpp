// GameGloble's rule operations that read battle units and the grid: the attack ring, the target tests
// of the operate menu, the summon test and cells, the side lists, award names and icons, the level row.
#include <algorithm>
#include <cstdlib>

#include "data/GameGloble.h"
#include "engine/core/GameObject.h"
#include "units/ActorData.h"
#include "units/GameActor.h"
#include "units/MapNodeManager.h"
#include "units/PassiveSkillManager.h"

namespace {

// The loop the three target tests share: every cell of the unit's range from pos that holds a unit
// of one of the sides, standing on that cell, for which `holds` says yes.
template <class Holds>
bool CollectTargets(const GameActor& actor, engine::Vector3 pos, bool containMySelf,
                    const std::vector<ActorGroupType>& sides, std::vector<engine::Vector3>& attackPointList,
                    Holds holds) {
    const auto range = actor.GetActorAttackRangeByPos(pos, containMySelf);
    if (!range)
        return false;
    bool found = false;
    for (const engine::Vector3Int& cell : *range) {
        engine::GameObject* unit = MapNodeManager::FindMapNodeActorObj(GamePos{cell.x, cell.z});
        if (!unit)
            continue;
        const GameActor* target = unit->GetComponent<GameActor>();
        if (!target || !target->OwnActorData())
            continue;
        if (std::find(sides.begin(), sides.end(), target->Camp()) == sides.end())
            continue;
        const engine::Vector3 point{static_cast<float>(cell.x), static_cast<float>(cell.y),
                                    static_cast<float>(cell.z)};
        // Being registered on the cell isn't enough: the unit must also stand less than 1 world
        // unit from the cell's point, height included.
        if (engine::Vector3::Distance(unit->transform()->position(), point) >= 1)
            continue;
        if (holds(*target)) {
            // Points are appended and the list isn't cleared, so a reused list keeps its earlier
            // entries; the return value speaks for this call alone.
            attackPointList.push_back(point);
            found = true;
        }
    }
    return found;
}

bool Armed(const GameActor* actor) {
    return actor && actor->OwnActorData() && actor->OwnActorData()->Weapon;
}

}  // namespace

// Builds offsets around a unit at 0,0: straight arms from minValue to maxValue, plus diagonals
// with both bounds one lower. Range 1 to 1 gives the 4 neighbours, 2 to 2 gives 4 arm cells and 4
// diagonals, 1 to 2 gives 12 cells. Cells such as 1,2 lie on neither line and stay out even at
// range 3.
std::vector<engine::Vector2Int> GameGloble::GetWeaponAttackRange(int minValue, int maxValue) {
    std::vector<engine::Vector2Int> ring;
    for (int x = -maxValue; x <= maxValue; ++x) {
        for (int y = -maxValue; y <= maxValue; ++y) {
            const int ax = std::abs(x);
            const int ay = std::abs(y);
            const bool straight =
                (x == 0 && minValue <= ay && ay <= maxValue) || (y == 0 && minValue <= ax && ax <= maxValue);
            // With minValue 1 the lower bound becomes 0, so ax >= 1 is what keeps the unit's own
            // cell out.
            const bool diagonal = ax == ay && ax >= 1 && minValue - 1 <= ax && ax <= maxValue - 1;
            if (straight || diagonal)
                ring.push_back({x, y});
        }
    }
    return ring;
}

// Shu weapons are turned away here and belong to CheckActorShuFlag, so for one weapon at most one
// of the two tests can succeed. Armed comes first because the type is read through the weapon
// pointer.
bool GameGloble::CheckActorAttackFlag(const GameActor* actor, engine::Vector3 pos,
                                      const std::vector<ActorGroupType>& typeList,
                                      std::vector<engine::Vector3>& attackPointList) {
    if (!Armed(actor) || actor->OwnActorData()->Weapon->Type() == WeaponType::Shu)
        return false;
    return CollectTargets(*actor, pos, false, typeList, attackPointList,
                          [](const GameActor&) { return true; });
}

bool GameGloble::CheckActorShuFlag(const GameActor* actor, engine::Vector3 pos,
                                   std::vector<engine::Vector3>& attackPointList) {
    if (!Armed(actor))
        return false;
    const WeaponBase& weapon = *actor->OwnActorData()->Weapon;
    if (weapon.Type() != WeaponType::Shu || !actor->StateCanUseJiOrShu())
        return false;
    // A healing weapon skips units at full HP, so the test fails when nobody in range needs
    // healing; other Shu weapons take every unit of the chosen sides. The range is asked for with
    // the unit itself included.
    const bool heal = weapon.CanAddHP();
    return CollectTargets(
        *actor, pos, true, GetActorGroupTypes(actor->Camp(), weapon.TargetIsOurOrFriend()), attackPointList,
        [heal](const GameActor& target) { return !heal || !target.OwnActorData()->HPIsFull(); });
}

// Applies to the unit with actorID 8 and tests no weapon here. Targets must be of exactly its own
// camp, so an Our unit doesn't reach Friend units, and their operation state must be FinishAll.
bool GameGloble::CheckActorTanZouFlag(const GameActor* actor, engine::Vector3 pos,
                                      std::vector<engine::Vector3>& attackPointList) {
    if (!actor || !actor->OwnActorData() || actor->OwnActorData()->actorID != 8)
        return false;
    return CollectTargets(*actor, pos, true, {actor->Camp()}, attackPointList, [](const GameActor& target) {
        return target.ActorOPTypeInfo() == ActorOPType::FinishAll;
    });
}

bool GameGloble::CheckActorSummonFlag(const ActorData* actorData) {
    if (!actorData)
        return false;
    const TbPassiveSkillData* skill = nullptr;
    return PassiveSkillManager::CanSummon(*actorData, skill) && !actorData->OwnSummonChild();
}

std::vector<engine::Vector3> GameGloble::GetSummonPointList(engine::Vector3 pos) {
    std::vector<engine::Vector3> points;
    // The four side neighbours come in a fixed order. Cells off the map are dropped, but
    // occupation isn't tested, so callers may get fewer than four points or ones already taken.
    for (const engine::Vector3 p :
         {engine::Vector3{pos.x - 1, pos.y, pos.z}, engine::Vector3{pos.x, pos.y, pos.z - 1},
          engine::Vector3{pos.x, pos.y, pos.z + 1}, engine::Vector3{pos.x + 1, pos.y, pos.z}}) {
        if (MapNodeManager::CheckPointInMap(GamePos(p)))
            points.push_back(p);
    }
    return points;
}

std::vector<ActorGroupType> GameGloble::GetActorGroupTypes(ActorGroupType actorGroup, bool isSame) {
    const std::vector<ActorGroupType> ours{ActorGroupType::Our, ActorGroupType::Friend};
    const std::vector<ActorGroupType> theirs{ActorGroupType::Enemy};
    const bool ourSide = actorGroup == ActorGroupType::Our || actorGroup == ActorGroupType::Friend;
    // Equality covers both directions: an Enemy with isSame false gets ours, an Enemy with isSame
    // true gets theirs. Our and Friend count as one side.
    return ourSide == isSame ? ours : theirs;
}

std::string GameGloble::GetAwardIconName(GameAwardType type, int id) {
    const TableString* icon = nullptr;
    switch (type) {
        case GameAwardType::Gold:
            return "gold";
        case GameAwardType::Weapon:
            if (const auto* row = weapons.Find(id))
                icon = &row->icon;
            break;
        case GameAwardType::Equipment:
            if (const auto* row = equipments.Find(id))
                icon = &row->icon;
            break;
        case GameAwardType::Material:
            if (const auto* row = materials.Find(id))
                icon = &row->icon;
            break;
        case GameAwardType::Medicine:
            if (const auto* row = medicines.Find(id))
                icon = &row->icon;
            break;
        case GameAwardType::Prop:
            if (const auto* row = props.Find(id))
                icon = &row->icon;
            break;
        case GameAwardType::Treasure:
            if (const auto* row = treasures.Find(id))
                icon = &row->icon;
            break;
        default:
            break;
    }
    // A missing row, an empty icon and an unlisted type share this fallback, so the result isn't
    // empty.
    return icon && !icon->empty() ? *icon : std::string("unknow");
}

std::optional<std::string> GameGloble::GetAwardName(GameAwardType type, int id) {
    // The return type is spelled out because the two returns have different types, which deduction
    // would reject. Weapon can't use this helper, as its row's field is Name.
    auto nameOf = [](const auto* row) -> std::optional<std::string> {
        if (!row)
            return std::nullopt;
        return row->name;
    };
    switch (type) {
        case GameAwardType::Gold:
            return "金钱";
        case GameAwardType::Weapon:
            if (const auto* row = weapons.Find(id))
                return row->Name;
            return std::nullopt;
        case GameAwardType::Equipment:
            return nameOf(equipments.Find(id));
        case GameAwardType::Material:
            return nameOf(materials.Find(id));
        case GameAwardType::Medicine:
            return nameOf(medicines.Find(id));
        case GameAwardType::Prop:
            return nameOf(props.Find(id));
        case GameAwardType::Treasure:
            return nameOf(treasures.Find(id));
        // An unlisted type yields a text, whereas a missing row yields no value, so callers can
        // tell them apart.
        default:
            return "未知";
    }
}

const TbLevelListItem* GameGloble::GetTbLevelListItem() {
    return tbLevelList.FindItemByFileName(NextLevel);
}

std::vector<engine::Vector3Int> GameGloble::ListVector3ToInt(const std::vector<engine::Vector3>& tempList) {
    std::vector<engine::Vector3Int> cells;
    cells.reserve(tempList.size());
    // The casts truncate toward zero rather than round: 2.9 becomes 2 and -0.5 becomes 0.
    for (const engine::Vector3& p : tempList)
        cells.push_back({static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)});
    return cells;
}
