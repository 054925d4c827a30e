#include "level/GL_Nodes.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <utility>

#include "data/GameConst.h"
#include "data/GameGloble.h"
#include "engine/core/Log.h"
#include "engine/serial/Xml.h"
#include "framework/MethodLibrary.h"
#include "level/GL_Const.h"
#include "level/GameLevel.h"

namespace {

std::string& CurrentSource() {
    static std::string source;
    return source;
}

// ---- script text ----
// Every space removed, split at '|', each part at '='; the first piece is the key, the second the
// value (nothing when the part has no '='), further pieces are dropped; empty parts are skipped.
using ScriptPairs = std::vector<std::pair<std::string, std::optional<std::string>>>;

ScriptPairs SplitScript(const std::string& script) {
    std::string text;
    text.reserve(script.size());
    for (char c : script) {
        if (c != ' ')
            text.push_back(c);
    }
    ScriptPairs pairs;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string::npos)
            bar = text.size();
        std::string_view part(text.data() + start, bar - start);
        if (!part.empty()) {
            std::size_t eq = part.find('=');
            if (eq == std::string_view::npos) {
                pairs.emplace_back(std::string(part), std::nullopt);
            } else {
                std::string_view value = part.substr(eq + 1);
                value = value.substr(0, value.find('='));
                pairs.emplace_back(std::string(part.substr(0, eq)), std::string(value));
            }
        }
        start = bar + 1;
    }
    return pairs;
}

[[noreturn]] void ScriptFault(std::string_view key, std::string_view what) {
    throw engine::XmlError(fmt::format("script key {0}: {1}", key, what));
}

const std::string& Need(std::string_view key, const std::optional<std::string>& value) {
    if (!value)
        ScriptFault(key, "has no value");
    return *value;
}

// An optional sign and decimal digits within the int range.
std::optional<int> ParseInt(std::string_view t) {
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return v;
}

void ReadInt(std::string_view key, const std::optional<std::string>& value, int& out) {
    const std::string& t = Need(key, value);
    std::optional<int> v = ParseInt(t);
    if (!v)
        ScriptFault(key, fmt::format("'{0}' is not a number", t));
    out = *v;
}

void ReadBool(std::string_view key, const std::optional<std::string>& value, bool& out) {
    const std::string& t = Need(key, value);
    std::optional<bool> v = engine::reflect::ParseText<bool>(t);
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

void ReadString(std::string_view key, const std::optional<std::string>& value, std::string& out) {
    out = Need(key, value);
}

// A malformed cell is no fault of the level: it logs and reads as (0, 0).
void ReadCell(std::string_view key, const std::optional<std::string>& value, engine::Vector2Int& out,
              const GL_ObjectBase& node) {
    const std::string& t = Need(key, value);
    out = MethodLibrary::StrToVec2Int(
        t, fmt::format("{0} {1} Guid={2} key {3} '{4}'", CurrentSource(),
                       engine::reflect::EnumName(node.ItemType()), node.Guid, key, t));
}

void ReadArea(std::string_view key, const std::optional<std::string>& value, AreaSize& out) {
    const std::string& t = Need(key, value);
    if (!out.SetString(t))
        ScriptFault(key, fmt::format("'{0}' is not an area (Up,Down,Left,Right)", t));
}

std::string CellText(engine::Vector2Int cell) {
    return fmt::format("({0}, {1})", cell.x, cell.y);
}

template <class E>
std::string_view Name(E value) {
    return engine::reflect::EnumName(value);
}

}  // namespace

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
    return fmt::format("({0},{1},{2},{3})", Up, Down, Left, Right);
}

bool AreaSize::SetString(std::string_view value) {
    if (value.size() < 2)
        return false;
    std::string_view inner = value.substr(1, value.size() - 2);
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        std::size_t comma = inner.find(',');
        std::optional<int> n = ParseInt(inner.substr(0, comma));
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

bool AreaSize::CheckPosInArea(engine::Vector2Int cell) const {
    return cell.x >= std::min(Left, Right) && cell.x <= std::max(Left, Right) &&
           cell.y >= std::min(Down, Up) && cell.y <= std::max(Down, Up);
}

void AreaSize::SetArea(int x, int z, int w, int h) {
    Up = z + h;
    Down = z;
    Left = x;
    Right = x + w;
}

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
        if (const TbActorData* row = GameGloble::actors.Find(ActorId))
            name = row->name;
    } else {
        name = "出战位置";
    }
    return includeGuid ? fmt::format("{0}({1})", name, Guid) : name;
}

int GL_Actor::GetLevel(GameDifficulty difficulty) const {
    if (difficulty == GameDifficulty::Hard && Level3 > 0)
        return Level3;
    if (difficulty == GameDifficulty::Normal && Level2 > 0)
        return Level2;
    return Level;
}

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

void GL_Story::SetValue(const std::string& script) {
    for (const auto& [key, value] : SplitScript(script)) {
        if (key == "File") {
            ReadString(key, value, FileName);
        } else if (key == "Actor") {
            ReadInt(key, value, ActorId);
        } else if (key == "Pos") {
            if (Type == StoryType::Narrator)
                ReadEnum(key, value, NarratorPos);
            else if (Type == StoryType::ActorTalk)
                ReadEnum(key, value, HeadPos);
        }
    }
}

std::string GL_Trigger::GetValues() const {
    return Type == GL_TriggerType::EnterArea ? "Size=" + Size.ToString() : "";
}

void GL_Trigger::SetValues(const std::string& script) {
    for (const auto& [key, value] : SplitScript(script)) {
        if (key == "Size")
            ReadArea(key, value, Size);
    }
}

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

std::shared_ptr<GL_Copy> GL_Copy::Copy(const GL_Copy& source) {
    auto copy = std::make_shared<GL_Copy>();
    copy->Enabled = source.Enabled;
    copy->Name = source.Name;
    copy->File = source.File;
    copy->Info = source.Info;
    copy->Pos = source.Pos;
    return copy;
}

std::string GL_Action::GetScript() const {
    using T = GL_ActionType;
    std::string target;
    if (ActionType == T::ActorState || ActionType == T::DoTrap) {
        target = fmt::format(" | TargetType={0}", Name(TargetType));
        if (TargetType == GL_ActionTargetType::Actor)
            target += fmt::format(" | TargetGuid={0}", TargetGuid);
        else if (TargetType <= GL_ActionTargetType::AreaOurAndFriend)
            target += " | Area=" + Area.ToString();
    }
    switch (ActionType) {
        case T::PlayAudio:
            return fmt::format("File={0} | Type={1}", AudioFile, Name(AudioType));
        case T::PlayEffect:
            return fmt::format("Name={0} | Pos={1} | Loop={2}", EffectName, CellText(TargetPos),
                               Loop ? "True" : "False");
        case T::ShowImage:
            return "Name=" + ImageName;
        case T::ActorCtr: {
            std::string s = fmt::format("Actor={0} | Type={1}", ActorGuid, Name(ActorCtrType));
            switch (ActorCtrType) {
                case GL_ActorCtrType::Show:
                    s += fmt::format(" | TargetPos={0} | Dir={1}", CellText(TargetPos), Name(Dir));
                    break;
                case GL_ActorCtrType::Move:
                    s += " | TargetPos=" + CellText(TargetPos);
                    break;
                case GL_ActorCtrType::Dir:
                    s += fmt::format(" | Dir={0}", Name(Dir));
                    break;
                case GL_ActorCtrType::Attack:
                    s += fmt::format(" | Target={0}", TargetGuid);
                    if (FixedDamage != 0)
                        s += fmt::format(" | Damage={0}", FixedDamage);
                    break;
                case GL_ActorCtrType::UseItem:
                    s += fmt::format(" | ItemId={0}", ItemId);
                    break;
                case GL_ActorCtrType::Anim:
                    s += " | AnimName=" + AnimName;
                    break;
                case GL_ActorCtrType::ChangeCamp:
                    s += fmt::format(" | Camp={0}", Name(ActorCamp));
                    break;
                case GL_ActorCtrType::ChangeAI:
                    s += fmt::format(" | AIType={0}", Name(AIType));
                    if (AIType == ActorAIActionType::ZDCJ && TargetGuid >= 1)
                        s += fmt::format(" | Target={0}", TargetGuid);
                    else if (AIType == ActorAIActionType::YXCT)
                        s += " | TargetPos=" + CellText(TargetPos);
                    break;
                default:
                    break;
            }
            return s;
        }
        case T::Award:
            if (AwardType == GameAwardType::Gold)
                return fmt::format("Type={0} | Value={1}", Name(AwardType), AwardValue);
            if (AwardType == GameAwardType::Weapon || AwardType == GameAwardType::Equipment ||
                AwardType == GameAwardType::Treasure)
                return fmt::format("Type={0} | ID = {1}", Name(AwardType), AwardId);
            return fmt::format("Type={0} | ID = {1} | Value={2}", Name(AwardType), AwardId, AwardValue);
        case T::HeroChange:
            if (HC_Type == HeroChangeType::Join) {
                std::string s = fmt::format("Type={0} | Hero={1} | JoinLv={2} | JobLv={3}", Name(HC_Type),
                                            HeroId, JoinLevel, Name(JobLevel));
                if (WeaponId > 0)
                    s += fmt::format(" | Weapon={0} | WeaponLv={1}", WeaponId, WeaponLevel);
                if (EquipId > 0)
                    s += fmt::format(" | Equip={0} | EquipLv={1}", EquipId, EquipLevel);
                if (TreasureId > 0)
                    s += fmt::format(" | Treasure={0}", TreasureId);
                return s;
            }
            if (HC_Type == HeroChangeType::Leave || HC_Type == HeroChangeType::Back)
                return fmt::format("Type={0} | Hero={1}", Name(HC_Type), HeroId);
            return "Error";
        case T::Sleep:
            return fmt::format("Time={0}", SleepTime);
        case T::LevelEnd:
            return "NextLevel=" + NextLevel;
        case T::AllEnemiesChangeAI:
        case T::AllFriendsChangeAI:
            return fmt::format("AIRule={0}", Name(AIType));
        case T::CloseTrigger:
            return fmt::format("TriggerId={0}", TargetGuid);
        case T::OpLimit:
            return fmt::format("OpLimit={0}", Name(OpLimit));
        case T::MoveLimit:
            return "LimitPos=" + CellText(TargetPos);
        case T::ShowLeaveArea:
        case T::ShowFightArea:
            return "Pos=" + CellText(TargetPos);
        case T::ActorState:
            return fmt::format("State={0}", Name(ActorState)) + target;
        case T::DoTrap:
            return fmt::format("Type={0} | Level={1}", Name(TrapType), TrapLevel) + target;
        case T::DecGold:
            return fmt::format("Gold={0}", Gold);
        case T::TaskChange:
            return fmt::format("TaskId={0} | Action={1}", TargetGuid, Name(TaskAction));
        case T::GetAchievement:
            return fmt::format("Id={0}", AchievementId);
        case T::NumberSet:
            return fmt::format("Index={0} | Type={1} | Value={2}", NumberIndex, Name(SetType), SetValue);
        case T::GameOver:
        case T::GameEnd:
        case T::AllFriendsMutiny:
        case T::HideLeaveArea:
        case T::HideFightArea:
            return "";
        case T::Unknow:
        case T::CameraCtr:
        case T::SceneObjCtr:
            break;
    }
    return "Error";
}

void GL_Action::SetScript(const std::string& script) {
    using T = GL_ActionType;
    for (const auto& [key, value] : SplitScript(script)) {
        const std::string& k = key;
        switch (ActionType) {
            case T::PlayAudio:
                if (k == "File")
                    ReadString(k, value, AudioFile);
                else if (k == "Type")
                    ReadEnum(k, value, AudioType);
                break;
            case T::PlayEffect:
                if (k == "Name")
                    ReadString(k, value, EffectName);
                else if (k == "Pos")
                    ReadCell(k, value, TargetPos, *this);
                else if (k == "Loop")
                    ReadBool(k, value, Loop);
                break;
            case T::ShowImage:
                if (k == "Name")
                    ReadString(k, value, ImageName);
                break;
            case T::ActorCtr:
                if (k == "Actor")
                    ReadInt(k, value, ActorGuid);
                else if (k == "Type")
                    ReadEnum(k, value, ActorCtrType);
                else if (k == "TargetPos")
                    ReadCell(k, value, TargetPos, *this);
                else if (k == "Dir")
                    ReadEnum(k, value, Dir);
                else if (k == "Target")
                    ReadInt(k, value, TargetGuid);
                else if (k == "AnimName")
                    ReadString(k, value, AnimName);
                else if (k == "Camp")
                    ReadEnum(k, value, ActorCamp);
                else if (k == "AIType")
                    ReadEnum(k, value, AIType);
                else if (k == "Damage")
                    ReadInt(k, value, FixedDamage);
                else if (k == "ItemId")
                    ReadInt(k, value, ItemId);
                break;
            case T::Award:
                if (k == "ID")
                    ReadInt(k, value, AwardId);
                else if (k == "Value")
                    ReadInt(k, value, AwardValue);
                else if (k == "Type")
                    ReadEnum(k, value, AwardType);
                break;
            case T::HeroChange:
                if (k == "Hero")
                    ReadInt(k, value, HeroId);
                else if (k == "JoinLv")
                    ReadInt(k, value, JoinLevel);
                else if (k == "JobLv")
                    ReadEnum(k, value, JobLevel);
                else if (k == "Weapon")
                    ReadInt(k, value, WeaponId);
                else if (k == "WeaponLv")
                    ReadInt(k, value, WeaponLevel);
                else if (k == "Equip")
                    ReadInt(k, value, EquipId);
                else if (k == "EquipLv")
                    ReadInt(k, value, EquipLevel);
                else if (k == "Treasure")
                    ReadInt(k, value, TreasureId);
                else if (k == "Type")
                    ReadEnum(k, value, HC_Type);
                break;
            case T::Sleep:
                if (k == "Time")
                    ReadInt(k, value, SleepTime);
                break;
            case T::LevelEnd:
                if (k == "NextLevel")
                    ReadString(k, value, NextLevel);
                break;
            case T::AllEnemiesChangeAI:
            case T::AllFriendsChangeAI:
                if (k == "AIRule")
                    ReadEnum(k, value, AIType);
                break;
            case T::CloseTrigger:
                if (k == "TriggerId")
                    ReadInt(k, value, TargetGuid);
                break;
            case T::OpLimit:
                if (k == "OpLimit")
                    ReadEnum(k, value, OpLimit);
                break;
            case T::MoveLimit:
                if (k == "LimitPos")
                    ReadCell(k, value, TargetPos, *this);
                break;
            case T::ShowLeaveArea:
            case T::ShowFightArea:
                if (k == "Pos")
                    ReadCell(k, value, TargetPos, *this);
                break;
            case T::ActorState:
            case T::DoTrap:
                if (k == "State")
                    ReadEnum(k, value, ActorState);
                else if (k == "Type")
                    ReadEnum(k, value, TrapType);
                else if (k == "Level")
                    ReadInt(k, value, TrapLevel);
                else if (k == "TargetType")
                    ReadEnum(k, value, TargetType);
                else if (k == "TargetGuid")
                    ReadInt(k, value, TargetGuid);
                else if (k == "Area")
                    ReadArea(k, value, Area);
                break;
            case T::DecGold:
                if (k == "Gold")
                    ReadInt(k, value, Gold);
                break;
            case T::TaskChange:
                if (k == "TaskId")
                    ReadInt(k, value, TargetGuid);
                else if (k == "Action")
                    ReadEnum(k, value, TaskAction);
                break;
            case T::GetAchievement:
                if (k == "Id")
                    ReadInt(k, value, AchievementId);
                break;
            case T::NumberSet:
                if (k == "Index")
                    ReadInt(k, value, NumberIndex);
                else if (k == "Type")
                    ReadEnum(k, value, SetType);
                else if (k == "Value")
                    ReadInt(k, value, SetValue);
                break;
            default:
                return;
        }
    }
}

std::string GL_Logic::GetScript() const {
    if (LogicType != GL_LogicType::Judge)
        return "";
    std::string s = fmt::format("Type={0} | Value={1}", Name(JudgeType), JudgeValue);
    if (JudgeType == GL_JudgeType::GlobalNumbersGreater)
        s += fmt::format(" | Index={0}", JudgeNumberIndex);
    return s;
}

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
    static const std::string none;
    const auto at = static_cast<std::size_t>(value);
    return at < names.size() ? names[at] : none;
}

std::string UnitName(int guid) {
    return GameGloble::NowLevel ? GameGloble::NowLevel->GetActorName(guid, true) : std::string();
}

std::string AwardName(GameAwardType type, int id) {
    return GameGloble::GetAwardName(type, id).value_or("");
}

std::string UiStringActorCtr(const GL_Action& a) {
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
            return fmt::format("{0} x {1}", AwardName(a.AwardType, a.AwardId), a.AwardValue);
    }
}

std::string UiStringHeroChange(const GL_Action& a) {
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
    const std::string& judge = Listed(GL_Const::JudgeTypeNames, JudgeType);
    switch (JudgeType) {
        case GL_JudgeType::GoldGreater:
        case GL_JudgeType::OurDeadGreater:
        case GL_JudgeType::FriendDeadGreater:
        case GL_JudgeType::KillEnemiesGreater:
            return fmt::format("{0}{1}", judge, JudgeValue);
        case GL_JudgeType::GlobalNumbersGreater:
            return fmt::format("{0}#{1}{2}", JudgeNumberIndex, GL_Const::JudgeTypeNames[9], JudgeValue);
        default:
            return fmt::format("{0}?={1}", judge, JudgeValue);
    }
}
