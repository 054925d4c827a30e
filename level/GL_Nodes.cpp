/*
 * Turns the typed fields of level nodes into Key=Value script text and back, and builds the labels
 * a level editor shows for them. On load a node's script is split into key and value pairs, and
 * each known key goes to a reader that converts the text and fills one field; on save the text is
 * composed from the fields again. Actions go through a table that maps each kind to its keys, so
 * the kind has to be set before its script is read. Readers throw on bad text as they reach it, so
 * fields filled by earlier keys stay changed. A file name held in one shared string gives cell
 * faults their context, and the labels also draw on the loaded level and the game tables.
 */
#include "level/GL_Nodes.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <type_traits>
#include <utility>

#include "data/GameConst.h"
#include "data/GameGloble.h"
#include "engine/core/Log.h"
#include "engine/serial/Xml.h"
#include "framework/MethodLibrary.h"
#include "level/GL_Const.h"
#include "level/GameLevel.h"

namespace {

// A static inside a function is built on first use, so it is ready even if another static object
// asks for it during start-up. GL_ScriptSource writes the string and ReadCell reads it.
std::string& CurrentSource() {
    static std::string source;
    return source;
}

// ---- script text ----
// Every space removed, split at '|', each part at '='; the first piece is the key, the second the
// value (nothing when the part has no '='), further pieces are dropped; empty parts are skipped.
using ScriptPairs = std::vector<std::pair<std::string, std::optional<std::string>>>;

// "Pos=Left | Actor=12" becomes {Pos, Left} and {Actor, 12}. Spaces inside a value go too, so
// "Name=Big Fire" yields BigFire. Order and repeated keys are kept, which lets the last of two
// equal keys win in the callers.
ScriptPairs SplitScript(const std::string& script) {
    std::string text;
    text.reserve(script.size());
    for (char c : script) {
        if (c != ' ')
            text.push_back(c);
    }
    ScriptPairs pairs;
    std::size_t start = 0;
    // The test includes the end position: after "a=1|" start is 4, equal to the size, and the last
    // pass sees an empty part and skips it. Setting start to bar + 1 then moves it past the size
    // and ends the loop.
    while (start <= text.size()) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string::npos)
            bar = text.size();
        // A view into the local text, so the pieces must be copied into strings before they are
        // stored; the views die with this function.
        std::string_view part(text.data() + start, bar - start);
        if (!part.empty()) {
            std::size_t eq = part.find('=');
            // "Loop" gives no value while "Loop=" gives an empty one. Need rejects only the first,
            // so the two must stay distinct.
            if (eq == std::string_view::npos) {
                pairs.emplace_back(std::string(part), std::nullopt);
            } else {
                std::string_view value = part.substr(eq + 1);
                // For "A=b=c" the value starts as "b=c" and is cut to "b". With no second '=' the
                // find returns npos and the whole value is kept.
                value = value.substr(0, value.find('='));
                pairs.emplace_back(std::string(part.substr(0, eq)), std::string(value));
            }
        }
        start = bar + 1;
    }
    return pairs;
}

// Does not return, which is why the readers can use a value right after their check without an
// else branch.
[[noreturn]] void ScriptFault(std::string_view key, std::string_view what) {
    throw engine::XmlError(fmt::format("script key {0}: {1}", key, what));
}

// Hands back a reference into the caller's optional, so it is valid only as long as the pair from
// SplitScript lives.
const std::string& Need(std::string_view key, const std::optional<std::string>& value) {
    if (!value)
        ScriptFault(key, "has no value");
    return *value;
}

// An optional sign and decimal digits within the int range.
std::optional<int> ParseInt(std::string_view t) {
    // from_chars accepts a leading minus but not a plus, so the plus is taken off by hand.
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The end check rejects trailing text: for "12x" parsing stops at the x and the result is
    // nothing. A number too large for int sets ec and is rejected the same way.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return v;
}

void ReadInt(std::string_view key, const std::optional<std::string>& value, int& out) {
    const std::string& t = Need(key, value);
    std::optional<int> v = ParseInt(t);
    if (!v)
        ScriptFault(key, fmt::format("'{0}' is not a number", t));
    // Assigned only after the whole text has parsed, so a fault leaves the field as it was; the
    // bool, enum and area readers keep the same rule.
    out = *v;
}

void ReadBool(std::string_view key, const std::optional<std::string>& value, bool& out) {
    const std::string& t = Need(key, value);
    std::optional<bool> v = engine::reflect::ParseText<bool>(t);
    // 1 and 0 are refused whatever ParseText makes of them, which leaves the words as the accepted
    // form. WriteMember writes True and False to match.
    if (!v || t == "1" || t == "0")
        ScriptFault(key, fmt::format("'{0}' is not True or False", t));
    out = *v;
}

template <class E>
void ReadEnum(std::string_view key, const std::optional<std::string>& value, E& out) {
    const std::string& t = Need(key, value);
    std::optional<E> v = engine::reflect::EnumParse<E>(t);
    if (!v)
        ScriptFault(
            key, fmt::format("'{0}' is not a member of {1}", t, engine::reflect::DescribeEnum<E>::FullName));
    out = *v;
}

// An empty value is allowed here: "File=" clears the string, while a bare "File" faults in Need.
void ReadString(std::string_view key, const std::optional<std::string>& value, std::string& out) {
    out = Need(key, value);
}

// A malformed cell is no fault of the level: it logs and reads as (0, 0).
void ReadCell(std::string_view key, const std::optional<std::string>& value, engine::Vector2Int& out,
              const GL_ObjectBase& node) {
    const std::string& t = Need(key, value);
    // The context text is built on every call, good cells included, because StrToVec2Int needs it
    // in hand to log a malformed one. A key without any value still throws in Need.
    out = MethodLibrary::StrToVec2Int(
        t, fmt::format("{0} {1} Guid={2} key {3} '{4}'", CurrentSource(),
                       engine::reflect::EnumName(node.ItemType()), node.Guid, key, t));
}

void ReadArea(std::string_view key, const std::optional<std::string>& value, AreaSize& out) {
    const std::string& t = Need(key, value);
    if (!out.SetString(t))
        ScriptFault(key, fmt::format("'{0}' is not an area (Up,Down,Left,Right)", t));
}

// Writes a space after the comma. SplitScript removes it again on load, so "(3, 5)" reaches
// ReadCell as "(3,5)".
std::string CellText(engine::Vector2Int cell) {
    return fmt::format("({0}, {1})", cell.x, cell.y);
}

template <class E>
std::string_view Name(E value) {
    return engine::reflect::EnumName(value);
}

}  // namespace

// The old name is moved into previous_ before the body overwrites the shared string, so scopes can
// nest: opening B inside A brings A back when B ends. They must end in reverse order of opening,
// or the wrong name is restored.
GL_ScriptSource::GL_ScriptSource(std::string fileName) : previous_(std::move(CurrentSource())) {
    CurrentSource() = std::move(fileName);
}

GL_ScriptSource::~GL_ScriptSource() {
    CurrentSource() = std::move(previous_);
}

const std::string& GL_ScriptSource::Current() {
    return CurrentSource();
}

// ---- AreaSize ----

std::string AreaSize::ToString() const {
    // The order Up, Down, Left, Right is the one SetString reads, so the two must change together.
    return fmt::format("({0},{1},{2},{3})", Up, Down, Left, Right);
}

// "(3,0,1,2)" gives Up 3, Down 0, Left 1 and Right 2. The first and last characters are dropped
// without a look at what they are, and the size check keeps the subtraction below from wrapping
// around.
bool AreaSize::SetString(std::string_view value) {
    if (value.size() < 2)
        return false;
    std::string_view inner = value.substr(1, value.size() - 2);
    // Numbers are gathered here first and copied to the fields only when all four have parsed, so
    // a false result leaves the area unchanged.
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        std::size_t comma = inner.find(',');
        std::optional<int> n = ParseInt(inner.substr(0, comma));
        // The first three numbers need a comma after them. The fourth does not, and anything after
        // a comma that follows it is ignored.
        if (!n || (i < 3 && comma == std::string_view::npos))
            return false;
        numbers[i] = *n;
        inner = comma == std::string_view::npos ? std::string_view() : inner.substr(comma + 1);
    }
    Up = numbers[0];
    Down = numbers[1];
    Left = numbers[2];
    Right = numbers[3];
    return true;
}

// Compares the cell directly with the four fields as edges, both ends included. Taking the smaller
// and larger edge makes it work before Rectify: Left 5 and Right 2 accept x from 2 to 5.
bool AreaSize::CheckPosInArea(engine::Vector2Int cell) const {
    return cell.x >= std::min(Left, Right) && cell.x <= std::max(Left, Right) &&
           cell.y >= std::min(Down, Up) && cell.y <= std::max(Down, Up);
}

// SetArea(2, 3, 4, 1) sets Left 2, Right 6, Down 3 and Up 4. width() then returns 4, while
// CheckPosInArea accepts the five columns 2 to 6.
void AreaSize::SetArea(int x, int z, int w, int h) {
    Up = z + h;
    Down = z;
    Left = x;
    Right = x + w;
}

// Puts the edges in ascending order for code that reads the fields directly. The position and size
// getters and CheckPosInArea give the same answers before and after.
void AreaSize::Rectify() {
    if (Right < Left)
        std::swap(Left, Right);
    if (Up < Down)
        std::swap(Up, Down);
}

int AreaSize::x() const {
    return std::min(Left, Right);
}
int AreaSize::z() const {
    return std::min(Up, Down);
}
int AreaSize::width() const {
    return std::abs(Right - Left);
}
int AreaSize::height() const {
    return std::abs(Up - Down);
}

// ---- nodes ----

bool GL_ObjectBase::IsStory() const {
    return ItemType() == GL_ItemType::Story || ItemType() == GL_ItemType::Options;
}

std::string GL_Actor::GetName(bool includeGuid) const {
    std::string name;
    if (!Name.empty()) {
        name = Name;
    } else if (ActorId != 0) {
        // Every nonzero id comes here, the cell markers -1 and -2 included. Without a row the name
        // stays empty, so a unit with Guid 7 reads as "(7)" when the Guid is asked for.
        if (const TbActorData* row = GameGloble::actors.Find(ActorId))
            name = row->name;
    } else {
        name = "出战位置";
    }
    return includeGuid ? fmt::format("{0}({1})", name, Guid) : name;
}

// With Level 10, Level2 0 and Level3 20, Normal gives 10 and Hard gives 20. Hard without a Level3
// falls back to Level and does not try Level2.
int GL_Actor::GetLevel(GameDifficulty difficulty) const {
    if (difficulty == GameDifficulty::Hard && Level3 > 0)
        return Level3;
    if (difficulty == GameDifficulty::Normal && Level2 > 0)
        return Level2;
    return Level;
}

// Only the fields the story's kind uses are written. The others are marked as not stored, apart
// from FileName, which also has an attribute of its own.
std::string GL_Story::GetValue() const {
    switch (Type) {
        case StoryType::FromFile:
            return "File=" + FileName;
        case StoryType::ActorTalk:
            return fmt::format("Pos={0} | Actor={1}", Name(HeadPos), ActorId);
        case StoryType::Narrator:
        case StoryType::HintInfo:
            return fmt::format("Pos={0}", Name(NarratorPos));
    }
    return "";
}

// Unknown keys are ignored and fields without a key keep their value. A File key replaces whatever
// the separate FileName attribute has set.
void GL_Story::SetValue(const std::string& script) {
    for (const auto& [key, value] : SplitScript(script)) {
        if (key == "File") {
            ReadString(key, value, FileName);
        } else if (key == "Actor") {
            ReadInt(key, value, ActorId);
        } else if (key == "Pos") {
            // Pos is written from two different enums, so Type decides which one the text is
            // matched against and must be set before this call.
            if (Type == StoryType::Narrator)
                ReadEnum(key, value, NarratorPos);
            else if (Type == StoryType::ActorTalk)
                ReadEnum(key, value, HeadPos);
        }
    }
}

// For any other trigger kind the result is empty, so a Size set on it is not saved.
std::string GL_Trigger::GetValues() const {
    return Type == GL_TriggerType::EnterArea ? "Size=" + Size.ToString() : "";
}

void GL_Trigger::SetValues(const std::string& script) {
    for (const auto& [key, value] : SplitScript(script)) {
        if (key == "Size")
            ReadArea(key, value, Size);
    }
}

// Fields are copied one by one, so a field added to GL_Trap needs a line here or copies keep its
// default without notice.
std::shared_ptr<GL_Trap> GL_Trap::Copy(const GL_Trap& source) {
    auto trap = std::make_shared<GL_Trap>();
    trap->Enabled = source.Enabled;
    trap->Camp = source.Camp;
    trap->Effect = source.Effect;
    trap->Pos = source.Pos;
    trap->Type = source.Type;
    trap->Id = source.Id;
    trap->Level = source.Level;
    trap->Damage = source.Damage;
    trap->AdviserPlotId = source.AdviserPlotId;
    return trap;
}

// Guid, Init, UiPos, LinkNext and ViewObj keep their defaults, so the result has Guid 0 until the
// caller gives it one.
std::shared_ptr<GL_Copy> GL_Copy::Copy(const GL_Copy& source) {
    auto copy = std::make_shared<GL_Copy>();
    copy->Enabled = source.Enabled;
    copy->Name = source.Name;
    copy->File = source.File;
    copy->Info = source.Info;
    copy->Pos = source.Pos;
    return copy;
}

namespace {

// ---- the action kinds' scripts ----
// One row per action kind: the script keys it reads, each bound to the field it fills, in the order
// its script writes them. A kind whose text depends on its sub-kind or its values composes the text
// itself; its row still names every key it reads.

struct ActionKey {
    // Views a string literal from the table below, so the row owns no text.
    std::string_view key;
    // Plain function pointers hide the field's type, which lets int, enum, cell and area fields
    // share one list.
    void (*read)(GL_Action&, std::string_view, const std::optional<std::string>&);
    std::string (*write)(const GL_Action&);
};

// The member pointer is a template argument, so each field gets its own function and its type
// picks the reader at compile time. The last branch takes every type not listed as an enum; a
// field of a new kind of type needs a branch here and in WriteMember.
template <auto Member>
void ReadMember(GL_Action& action, std::string_view key, const std::optional<std::string>& value) {
    auto& field = action.*Member;
    using F = std::remove_reference_t<decltype(field)>;
    if constexpr (std::is_same_v<F, int>)
        ReadInt(key, value, field);
    else if constexpr (std::is_same_v<F, bool>)
        ReadBool(key, value, field);
    else if constexpr (std::is_same_v<F, std::string>)
        ReadString(key, value, field);
    else if constexpr (std::is_same_v<F, engine::Vector2Int>)
        ReadCell(key, value, field, action);
    else if constexpr (std::is_same_v<F, AreaSize>)
        ReadArea(key, value, field);
    else
        ReadEnum(key, value, field);
}

template <auto Member>
std::string WriteMember(const GL_Action& action) {
    // The reference is const here, so the type must lose const as well as the reference; otherwise
    // no test against int, bool and the rest would match.
    const auto& field = action.*Member;
    using F = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<F, int>)
        return std::to_string(field);
    else if constexpr (std::is_same_v<F, bool>)
        return field ? "True" : "False";
    else if constexpr (std::is_same_v<F, std::string>)
        return field;
    else if constexpr (std::is_same_v<F, engine::Vector2Int>)
        return CellText(field);
    else if constexpr (std::is_same_v<F, AreaSize>)
        return field.ToString();
    else
        return std::string(Name(field));
}

// Ties a key to the reader and writer of the same member, so the two directions cannot point at
// different fields.
template <auto Member>
ActionKey Key(std::string_view key) {
    return {key, &ReadMember<Member>, &WriteMember<Member>};
}

using ActionKeys = std::vector<ActionKey>;

// "Key=Value | Key=Value" of the keys, in order.
std::string WriteKeys(const GL_Action& action, const ActionKeys& keys) {
    // An action of kind PlayAudio with file a.ogg gives "File=a.ogg | Type=Sound".
    std::string s;
    for (const ActionKey& key : keys) {
        if (!s.empty())
            s += " | ";
        s += std::string(key.key) + "=" + key.write(action);
    }
    return s;
}

// The units an ActorState or DoTrap action reaches: one unit, or an area for the area kinds.
std::string TargetScript(const GL_Action& a) {
    // Begins with the separator because both callers append it to a first pair of their own.
    std::string target = fmt::format(" | TargetType={0}", Name(a.TargetType));
    // The comparison below relies on the enum's order: apart from Actor, each kind up to and
    // including AreaOurAndFriend writes an area, and later ones write only their type. Adding or
    // moving an enumerator can change which group it falls in.
    if (a.TargetType == GL_ActionTargetType::Actor)
        target += fmt::format(" | TargetGuid={0}", a.TargetGuid);
    else if (a.TargetType <= GL_ActionTargetType::AreaOurAndFriend)
        target += " | Area=" + a.Area.ToString();
    return target;
}

// Writes only what the sub-kind uses, as in "Actor=5 | Type=Move | TargetPos=(3, 4)". Other fields
// set on the node are not stored and come back as defaults after a load.
std::string ActorCtrScript(const GL_Action& a) {
    std::string s = fmt::format("Actor={0} | Type={1}", a.ActorGuid, Name(a.ActorCtrType));
    switch (a.ActorCtrType) {
        case GL_ActorCtrType::Show:
            s += fmt::format(" | TargetPos={0} | Dir={1}", CellText(a.TargetPos), Name(a.Dir));
            break;
        case GL_ActorCtrType::Move:
            s += " | TargetPos=" + CellText(a.TargetPos);
            break;
        case GL_ActorCtrType::Dir:
            s += fmt::format(" | Dir={0}", Name(a.Dir));
            break;
        case GL_ActorCtrType::Attack:
            s += fmt::format(" | Target={0}", a.TargetGuid);
            // Zero is the field's default, so leaving the key out reads back the same in a fresh
            // node.
            if (a.FixedDamage != 0)
                s += fmt::format(" | Damage={0}", a.FixedDamage);
            break;
        case GL_ActorCtrType::UseItem:
            s += fmt::format(" | ItemId={0}", a.ItemId);
            break;
        case GL_ActorCtrType::Anim:
            s += " | AnimName=" + a.AnimName;
            break;
        case GL_ActorCtrType::ChangeCamp:
            s += fmt::format(" | Camp={0}", Name(a.ActorCamp));
            break;
        case GL_ActorCtrType::ChangeAI:
            s += fmt::format(" | AIType={0}", Name(a.AIType));
            // TargetGuid matters for one rule and TargetPos for another; the remaining rules write
            // neither.
            if (a.AIType == ActorAIActionType::ZDCJ && a.TargetGuid >= 1)
                s += fmt::format(" | Target={0}", a.TargetGuid);
            else if (a.AIType == ActorAIActionType::YXCT)
                s += " | TargetPos=" + CellText(a.TargetPos);
            break;
        default:
            break;
    }
    return s;
}

std::string AwardScript(const GL_Action& a) {
    if (a.AwardType == GameAwardType::Gold)
        return fmt::format("Type={0} | Value={1}", Name(a.AwardType), a.AwardValue);
    // The spaces around '=' vanish in SplitScript, so "ID = 7" is read as key ID with value 7.
    // These three kinds carry no amount, so a changed AwardValue is not stored for them.
    if (a.AwardType == GameAwardType::Weapon || a.AwardType == GameAwardType::Equipment ||
        a.AwardType == GameAwardType::Treasure)
        return fmt::format("Type={0} | ID = {1}", Name(a.AwardType), a.AwardId);
    return fmt::format("Type={0} | ID = {1} | Value={2}", Name(a.AwardType), a.AwardId, a.AwardValue);
}

std::string HeroChangeScript(const GL_Action& a) {
    if (a.HC_Type == HeroChangeType::Join) {
        std::string s = fmt::format("Type={0} | Hero={1} | JoinLv={2} | JobLv={3}", Name(a.HC_Type), a.HeroId,
                                    a.JoinLevel, Name(a.JobLevel));
        // A level is written only along with its item: with WeaponId 0 both Weapon and WeaponLv
        // are left out, whatever WeaponLevel holds.
        if (a.WeaponId > 0)
            s += fmt::format(" | Weapon={0} | WeaponLv={1}", a.WeaponId, a.WeaponLevel);
        if (a.EquipId > 0)
            s += fmt::format(" | Equip={0} | EquipLv={1}", a.EquipId, a.EquipLevel);
        if (a.TreasureId > 0)
            s += fmt::format(" | Treasure={0}", a.TreasureId);
        return s;
    }
    if (a.HC_Type == HeroChangeType::Leave || a.HC_Type == HeroChangeType::Back)
        return fmt::format("Type={0} | Hero={1}", Name(a.HC_Type), a.HeroId);
    // Harmless if it is read back: SplitScript makes it a key without a value, and since no row
    // has a key named Error, no reader is called and nothing faults.
    return "Error";
}

std::string ActorStateScript(const GL_Action& a) {
    return fmt::format("State={0}", Name(a.ActorState)) + TargetScript(a);
}

std::string DoTrapScript(const GL_Action& a) {
    return fmt::format("Type={0} | Level={1}", Name(a.TrapType), a.TrapLevel) + TargetScript(a);
}

// The keys serve reading for every row, but writing only when compose is null. A composed text
// must use keys from its own row, or SetScript skips them on load.
struct ActionScript {
    GL_ActionType kind;
    ActionKeys keys;
    std::string (*compose)(const GL_Action&) = nullptr;  // none: the keys in order
};

// Kinds without a row (Unknow, CameraCtr, SceneObjCtr) read nothing and write "Error".
const ActionScript* FindActionScript(GL_ActionType kind) {
    using T = GL_ActionType;
    using A = GL_Action;
    // Shared by the two kinds that aim at units, and copied into their rows, so it has to be built
    // before the table. Each of the two therefore also accepts the other's keys.
    static const ActionKeys kTargetKeys = {
        Key<&A::ActorState>("State"),      Key<&A::TrapType>("Type"),         Key<&A::TrapLevel>("Level"),
        Key<&A::TargetType>("TargetType"), Key<&A::TargetGuid>("TargetGuid"), Key<&A::Area>("Area"),
    };
    // Built once on the first call and never changed, so the row pointers handed out stay valid.
    // The same key can fill different fields by kind: Type is an audio type in one row and an
    // award type in another, and TargetGuid is stored as TargetGuid, Target, TriggerId or TaskId.
    // A row with no keys writes an empty script, unlike a kind with no row.
    static const std::vector<ActionScript> rows = {
        {T::PlayAudio, {Key<&A::AudioFile>("File"), Key<&A::AudioType>("Type")}},
        {T::PlayEffect, {Key<&A::EffectName>("Name"), Key<&A::TargetPos>("Pos"), Key<&A::Loop>("Loop")}},
        {T::ShowImage, {Key<&A::ImageName>("Name")}},
        {T::ActorCtr,
         {Key<&A::ActorGuid>("Actor"), Key<&A::ActorCtrType>("Type"), Key<&A::TargetPos>("TargetPos"),
          Key<&A::Dir>("Dir"), Key<&A::TargetGuid>("Target"), Key<&A::AnimName>("AnimName"),
          Key<&A::ActorCamp>("Camp"), Key<&A::AIType>("AIType"), Key<&A::FixedDamage>("Damage"),
          Key<&A::ItemId>("ItemId")},
         &ActorCtrScript},
        {T::Award,
         {Key<&A::AwardId>("ID"), Key<&A::AwardValue>("Value"), Key<&A::AwardType>("Type")},
         &AwardScript},
        {T::HeroChange,
         {Key<&A::HeroId>("Hero"), Key<&A::JoinLevel>("JoinLv"), Key<&A::JobLevel>("JobLv"),
          Key<&A::WeaponId>("Weapon"), Key<&A::WeaponLevel>("WeaponLv"), Key<&A::EquipId>("Equip"),
          Key<&A::EquipLevel>("EquipLv"), Key<&A::TreasureId>("Treasure"), Key<&A::HC_Type>("Type")},
         &HeroChangeScript},
        {T::Sleep, {Key<&A::SleepTime>("Time")}},
        {T::LevelEnd, {Key<&A::NextLevel>("NextLevel")}},
        {T::AllEnemiesChangeAI, {Key<&A::AIType>("AIRule")}},
        {T::AllFriendsChangeAI, {Key<&A::AIType>("AIRule")}},
        {T::CloseTrigger, {Key<&A::TargetGuid>("TriggerId")}},
        {T::OpLimit, {Key<&A::OpLimit>("OpLimit")}},
        {T::MoveLimit, {Key<&A::TargetPos>("LimitPos")}},
        {T::ShowLeaveArea, {Key<&A::TargetPos>("Pos")}},
        {T::ShowFightArea, {Key<&A::TargetPos>("Pos")}},
        {T::ActorState, kTargetKeys, &ActorStateScript},
        {T::DoTrap, kTargetKeys, &DoTrapScript},
        {T::DecGold, {Key<&A::Gold>("Gold")}},
        {T::TaskChange, {Key<&A::TargetGuid>("TaskId"), Key<&A::TaskAction>("Action")}},
        {T::GetAchievement, {Key<&A::AchievementId>("Id")}},
        {T::NumberSet, {Key<&A::NumberIndex>("Index"), Key<&A::SetType>("Type"), Key<&A::SetValue>("Value")}},
        {T::GameOver, {}},
        {T::GameEnd, {}},
        {T::AllFriendsMutiny, {}},
        {T::HideLeaveArea, {}},
        {T::HideFightArea, {}},
    };
    for (const ActionScript& row : rows) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

}  // namespace

std::string GL_Action::GetScript() const {
    const ActionScript* row = FindActionScript(ActionType);
    if (!row)
        return "Error";
    return row->compose ? row->compose(*this) : WriteKeys(*this, row->keys);
}

// Fields whose key is absent keep their present value, so reading into a node already in use can
// leave old values behind. Keys the kind does not know are skipped, and a repeated key is read
// again, so its last value stands.
void GL_Action::SetScript(const std::string& script) {
    const ActionScript* row = FindActionScript(ActionType);
    if (!row)
        return;
    for (const auto& [key, value] : SplitScript(script)) {
        for (const ActionKey& known : row->keys) {
            if (known.key == key) {
                known.read(*this, known.key, value);
                break;
            }
        }
    }
}

// Only judges have parameters in the script; for other kinds the stored text becomes empty. Index
// is added just for the one judge that looks at a numbered slot.
std::string GL_Logic::GetScript() const {
    if (LogicType != GL_LogicType::Judge)
        return "";
    std::string s = fmt::format("Type={0} | Value={1}", Name(JudgeType), JudgeValue);
    if (JudgeType == GL_JudgeType::GlobalNumbersGreater)
        s += fmt::format(" | Index={0}", JudgeNumberIndex);
    return s;
}

// Reads the keys whatever LogicType is, so a bad value faults even on a node that is not a judge.
void GL_Logic::SetScript(const std::string& script) {
    for (const auto& [key, value] : SplitScript(script)) {
        if (key == "Type")
            ReadEnum(key, value, JudgeType);
        else if (key == "Value")
            ReadInt(key, value, JudgeValue);
        else if (key == "Index")
            ReadInt(key, value, JudgeNumberIndex);
    }
}

// With Guid 12 and items leading to 12 and 15, the first becomes 0 and the second stays. Only
// direct links to itself are found, not loops through other nodes, and LinkNext is not looked at.
bool GL_Logic::CheckLogic() {
    bool repaired = false;
    for (GL_Logic_Item& item : Items) {
        if (item.NextNode == Guid) {
            item.NextNode = 0;
            repaired = true;
            engine::Log::Warning(fmt::format("逻辑节点有错误，自己连自己。已自动修复。Guid:{0}", Guid));
        }
    }
    return repaired;
}

// ---- editor texts ----

namespace {

// The name of a member in one of the display lists; an index outside the list names nothing.
template <class E>
const std::string& Listed(const std::vector<std::string>& names, E value) {
    // Gives the fallback a lifetime beyond the call, since the result is returned by reference.
    static const std::string none;
    // A negative value turns into a very large unsigned one, so the single size test below covers
    // both ends.
    const auto at = static_cast<std::size_t>(value);
    return at < names.size() ? names[at] : none;
}

// With no level loaded there is no one to look up, and the label shows an empty name.
std::string UnitName(int guid) {
    return GameGloble::NowLevel ? GameGloble::NowLevel->GetActorName(guid, true) : std::string();
}

std::string AwardName(GameAwardType type, int id) {
    return GameGloble::GetAwardName(type, id).value_or("");
}

std::string UiStringActorCtr(const GL_Action& a) {
    // The text comes from the fixed entry 8, not from the enum value, and the access is unchecked:
    // the list must keep at least nine entries and this one in its place.
    if (a.ActorCtrType == GL_ActorCtrType::Anim)
        return GL_Const::ActorCtrTypeNames[8] + ": " + a.AnimName;
    return Listed(GL_Const::ActorCtrTypeNames, a.ActorCtrType) + ": " + UnitName(a.ActorGuid);
}

std::string UiStringAward(const GL_Action& a) {
    switch (a.AwardType) {
        case GameAwardType::Weapon:
        case GameAwardType::Equipment:
        case GameAwardType::Treasure:
            return AwardName(a.AwardType, a.AwardId);
        default:
            // The three item kinds above show just the name; the rest add the amount, in the form
            // "name x 5".
            return fmt::format("{0} x {1}", AwardName(a.AwardType, a.AwardId), a.AwardValue);
    }
}

std::string UiStringHeroChange(const GL_Action& a) {
    // The row is looked up before the change kind is considered, so an unknown hero id gives an
    // empty label for all of them.
    const TbActorData* row = GameGloble::actors.Find(a.HeroId);
    if (!row)
        return "";
    switch (a.HC_Type) {
        case HeroChangeType::Join:
            return row->name + " 加入";
        case HeroChangeType::Leave:
            return row->name + " 离开";
        case HeroChangeType::Back:
            return row->name + " 回归";
    }
    return "";
}

}  // namespace

std::shared_ptr<GL_Logic> GL_Options::ToLogic() const {
    // Guards the unchecked LinkNext[0] and LinkNext[1] below.
    if (LinkNext.size() < 2) {
        engine::Log::Error(
            fmt::format("GL_Options.ToLogic Guid={0}: a choice of {1} links, two or three needed", Guid,
                        LinkNext.size()));
        return nullptr;
    }
    auto logic = std::make_shared<GL_Logic>();
    logic->Guid = Guid;
    logic->Init = Init;
    logic->UiPos = UiPos;
    logic->LogicType = GL_LogicType::Options;
    // Answers and links are paired by position, so the order of LinkNext decides where each answer
    // leads.
    logic->Items.push_back({Text1, LinkNext[0]});
    logic->Items.push_back({Text2, LinkNext[1]});
    if (LinkNext.size() == 3)
        logic->Items.push_back({Text3, LinkNext[2]});
    return logic;
}

std::string GL_Action::GetTargetName() const {
    if (TargetType == GL_ActionTargetType::Actor)
        return UnitName(TargetGuid);
    return Listed(GL_Const::TargetTypeNames, TargetType);
}

std::string GL_Action::GetUiString() const {
    using T = GL_ActionType;
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // added without a case. Unknow and values outside the enum end at "Error" below.
    switch (ActionType) {
        case T::PlayAudio:
            return AudioFile;
        case T::PlayEffect:
            return EffectName;
        case T::ShowImage:
            return ImageName;
        case T::ActorCtr:
            return UiStringActorCtr(*this);
        case T::CameraCtr:
            return "CameraCtr";
        case T::SceneObjCtr:
            return "SceneObjCtr";
        case T::GameOver:
            return "GameOver";
        case T::GameEnd:
            return "GameEnd";
        case T::Award:
            return UiStringAward(*this);
        case T::HeroChange:
            return UiStringHeroChange(*this);
        case T::Sleep:
            return fmt::format("等待({0}毫秒)", SleepTime);
        case T::LevelEnd:
            return "下一关：" + NextLevel;
        case T::AllEnemiesChangeAI:
        case T::AllFriendsChangeAI:
            return fmt::format("AI策略：{0}", Name(AIType));
        case T::AllFriendsMutiny:
            return "变为敌军";
        case T::CloseTrigger:
            return fmt::format("关闭触发器({0})", TargetGuid);
        case T::OpLimit:
            return "操作限制：" + Listed(GL_Const::OpLimitNames, OpLimit);
        case T::MoveLimit:
            return "移动限制：" + CellText(TargetPos);
        case T::ShowLeaveArea:
        case T::ShowFightArea:
            return "显示位置：" + CellText(TargetPos);
        case T::HideLeaveArea:
        case T::HideFightArea:
            return "隐藏";
        case T::ActorState:
            return Listed(GameConst::ActorStateNames, ActorState) + "->" + GetTargetName();
        case T::DoTrap:
            return fmt::format("{0}({1})->{2}", Listed(GL_Const::TrapTypeNames, TrapType), TrapLevel,
                               GetTargetName());
        case T::DecGold:
            return fmt::format("扣金币({0})", Gold);
        case T::TaskChange:
            // The number shown is the task's Guid, which shares the TargetGuid field with unit and
            // trigger targets.
            return fmt::format("{0} - {1}", Listed(GL_Const::TaskActionNames, TaskAction), TargetGuid);
        case T::GetAchievement:
            return fmt::format("Id={0}", AchievementId);
        case T::NumberSet:
            return fmt::format("{0}# {1}: {2}", NumberIndex, Listed(GL_Const::NumberSetTypeNames, SetType),
                               SetValue);
        case T::Unknow:
            break;
    }
    return "Error";
}

std::string GL_Logic::GetUiString() const {
    if (LogicType != GL_LogicType::Judge)
        return "";
    // Safe to hold by reference, as Listed returns either the list's own entry or its static empty
    // string.
    const std::string& judge = Listed(GL_Const::JudgeTypeNames, JudgeType);
    switch (JudgeType) {
        case GL_JudgeType::GoldGreater:
        case GL_JudgeType::OurDeadGreater:
        case GL_JudgeType::FriendDeadGreater:
        case GL_JudgeType::KillEnemiesGreater:
            return fmt::format("{0}{1}", judge, JudgeValue);
        case GL_JudgeType::GlobalNumbersGreater:
            // Puts the slot before the judge's name and the value after it. The name is the fixed
            // entry 9, read without a bounds check, so the list's length and order matter here.
            return fmt::format("{0}#{1}{2}", JudgeNumberIndex, GL_Const::JudgeTypeNames[9], JudgeValue);
        default:
            // Every other judge shows its name and value joined by "?=", so a value of 3 ends the
            // label with "?=3".
            return fmt::format("{0}?={1}", judge, JudgeValue);
    }
}
