#include "data/UnitTables.h"

#include <array>

namespace {

using EffectDic = FlatMap<int, FlatMap<int, TbActorsAttackEffectByWeaponData>>;

struct EffectEntry {
    int type = 0;
    int weapon = 0;
    std::string_view effect;
    std::string_view audio;
};

// One "type,id,effect,audio" entry of an attack-effect cell, its brackets gone; `cell` is for the
// error text.
void ReadEffect(std::string_view entry, std::string_view cell, std::vector<EffectEntry>& entries) {
    std::array<std::string_view, 4> pieces;
    std::size_t count = 0;
    std::size_t at = 0;
    while (at <= entry.size()) {
        std::size_t comma = entry.find(',', at);
        if (comma == std::string_view::npos)
            comma = entry.size();
        if (comma > at) {
            if (count < pieces.size())
                pieces[count] = entry.substr(at, comma - at);
            ++count;
        }
        at = comma + 1;
    }
    if (count == 0)
        return;
    if (count < 2)
        throw CellParseError::Index(cell);
    entries.push_back({ExcelImportUtils::ReadInt(pieces[0]), ExcelImportUtils::ReadInt(pieces[1]),
                       count > 2 ? pieces[2] : std::string_view(),
                       count > 3 ? pieces[3] : std::string_view()});
}

// True when every `bracket` of the cell passes `ok` at its place. Cells hold a bracket or two per
// entry among long names, so they are found by the library's search rather than a byte at a time.
template <class Ok>
bool EveryBracket(std::string_view cell, char bracket, Ok ok) {
    for (std::size_t i = cell.find(bracket); i != std::string_view::npos; i = cell.find(bracket, i + 1)) {
        if (!ok(i))
            return false;
    }
    return true;
}

// True when every bracket of the cell opens an entry (at its start or after "&") or closes one
// (before "&" or at its end), as the game's cells write them: the brackets are then each entry's
// first and last bytes.
bool BracketsOnlyAroundEntries(std::string_view cell) {
    return EveryBracket(cell, '[', [&](std::size_t i) { return i == 0 || cell[i - 1] == '&'; }) &&
           EveryBracket(cell, ']', [&](std::size_t i) { return i + 1 == cell.size() || cell[i + 1] == '&'; });
}

// The text lists of an attack-effect cell ("[type,id,effect,audio]&..."), read as ParseStringList
// reads them (brackets dropped wherever they stand, then "&" entries of "," pieces, empty ones
// skipped) but without building the lists: the table has thousands of such cells.
void ReadEffects(std::string_view cell, const RowCells& c, EffectDic& dic) {
    const bool trimmed = BracketsOnlyAroundEntries(cell);
    thread_local std::string plain;
    std::string_view text = cell;
    if (!trimmed) {
        plain.clear();
        for (char ch : cell) {
            if (ch != '[' && ch != ']')
                plain.push_back(ch);
        }
        text = plain;
    }
    thread_local std::vector<EffectEntry> entries;
    entries.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view entry = text.substr(start, end - start);
        start = end + 1;
        if (trimmed) {
            if (entry.starts_with('['))
                entry.remove_prefix(1);
            if (entry.ends_with(']'))
                entry.remove_suffix(1);
        }
        ReadEffect(entry, cell, entries);
    }
    // Every entry is placed before any name is set: placing one moves the entries after it, and a
    // moved name would copy itself out of the table's store.
    for (const EffectEntry& e : entries)
        dic[e.type][e.weapon];
    for (const EffectEntry& e : entries) {
        TbActorsAttackEffectByWeaponData& d = dic[e.type][e.weapon];
        d.waponType = e.type;
        d.weaponID = e.weapon;
        d.effectName = c.Keep(e.effect);
        d.audioName = c.Keep(e.audio);
    }
}

}  // namespace

void TbActors::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbActorData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.name = c.Text(1);
        d.nameEx = c.Text(2);
        d.modelID = c.Int(3);
        d.modelIDFriend = c.Int(4);
        d.modelIDEnemy = c.Int(5);
        d.modelIDHigh = c.Int(6);
        d.modelIDHighFriend = c.Int(7);
        d.modelIDHighEnemy = c.Int(8);
        d.country = c.Int(9);
        d.professionID = c.Int(10);
        d.professionIDHigh = c.Int(11);
        d.armClass = c.Int(12);
        d.worth = c.Int(13);
        d.iconName = c.Text(14);
        d.SelectedAudio = c.Text(15);
        d.DeadAudio = c.Text(16);
        d.defWeaponId = c.Int(17);
        d.canUseWeaponTypes = c.IdList(18);
        d.canUseWeaponHighTypes = c.IdList(19);
        int* initial[] = {&d.initialHP,     &d.initialCE,         &d.initialMP,   &d.initialINT,
                          &d.initialAGI,    &d.initialTE,         &d.initialLuck, &d.initialDEF,
                          &d.initialSpirit, &d.initialLeadership, &d.initialMove};
        int* grow[] = {&d.growHP,   &d.growCE,  &d.growMP,     &d.growINT,        &d.growAGI, &d.growTE,
                       &d.growLuck, &d.growDEF, &d.growSpirit, &d.growLeadership, &d.growMove};
        int* growPer[] = {&d.growHPPer,     &d.growCEPer,         &d.growMPPer,   &d.growINTPer,
                          &d.growAGIPer,    &d.growTEPer,         &d.growLuckPer, &d.growDEFPer,
                          &d.growSpiritPer, &d.growLeadershipPer, &d.growMovePer};
        for (int k = 0; k < 11; ++k)
            *initial[k] = c.Int(20 + k);
        for (int k = 0; k < 11; ++k)
            *grow[k] = c.Int(31 + k);
        for (int k = 0; k < 11; ++k)
            *growPer[k] = c.Int(42 + k);
        d.initialATR = c.Int(53);
        d.passiveSkillIDs = c.IdList(54);
        d.initProficiencyLevel = c.Enum<WeaponProficiencyLevel>(55);
        return d.ID;
    });
}

void TbActorsModel::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbActorModelData& d, const RowCells& c) {
        d.ModelID = c.Int(0);
        d.Name = c.Text(1);
        d.ActorAsset = c.Text(2);
        d.HorseAsset = c.Text(3);
        d.WeaponAsset = c.Text(4);
        d.WeaponBone = c.Text(5);
        d.WeaponType = c.Int(6);
        d.WeaponJob = c.Int(7);
        d.MoveSpeed = c.Float(8);
        return d.ModelID;
    });
}

void TbActorState::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbActorStateData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.name = c.Text(1);
        d.roundCount = c.Int(2);
        engine::Vector2Int* offsets[] = {&d.offsetHP,     &d.offsetCE,         &d.offsetMP,
                                         &d.offsetSpirit, &d.offsetINT,        &d.offsetDEF,
                                         &d.offsetAGI,    &d.offsetLeadership, &d.offsetLuck};
        for (int k = 0; k < 9; ++k)
            *offsets[k] = c.OnePair(3 + k);
        d.dec = c.Text(12);
        return d.ID;
    });
}

void TbActorsAttackEffect::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbActorsAttackEffectData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.name = c.Text(1);
        d.delayTime = c.Int(2);
        d.rotationOffsetY = c.Int(3);
        d.posOffsetY = c.Float(4);
        d.scaleOffset = c.Int(5);
        d.weaponCount = c.Int(6);
        if (!c.At(7).empty())
            ReadEffects(c.At(7), c, d.effectDic);
        return d.ID;
    });
}

void TbProfessions::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbProfessionData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.name = c.Text(1);
        d.attribute = c.Int(2);
        d.skillCount = c.Int(3);
        d.skillID1 = c.Int(4);
        d.skillID2 = c.Int(5);
        int* max[] = {&d.maxHP,   &d.maxCE,  &d.maxMP,     &d.maxINT,        &d.maxAGI, &d.maxTE,
                      &d.maxLuck, &d.maxDEF, &d.maxSpirit, &d.maxLeadership, &d.maxMove};
        int* transfer[] = {&d.transferHP,     &d.transferCE,         &d.transferMP,   &d.transferINT,
                           &d.transferAGI,    &d.transferTE,         &d.transferLuck, &d.transferDEF,
                           &d.transferSpirit, &d.transferLeadership, &d.transferMove};
        for (int k = 0; k < 11; ++k)
            *max[k] = c.Int(6 + k);
        for (int k = 0; k < 11; ++k)
            *transfer[k] = c.Int(17 + k);
        d.passiveSkillIDs = c.IdList(28);
        engine::Vector2Int need = c.OnePair(29);
        if (need.x > 0)
            d.changeProfessionNeedInfo = ChangeProfessionNeedPropInfo{need.x, need.y};
        return d.ID;
    });
}
