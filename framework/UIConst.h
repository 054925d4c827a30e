// The UI keys: each constant is the address key of a panel's pool in the UI store and carries the
// panel type it opens (UIFlagAttribute). UIFlagAttribute::Run registers them once, in the constants'
// order, the first constant winning for a type and for a key. The attributes of panels that live
// above the framework (the message box and the toasts, in ui/) are declared from there through
// Declare before Run, and take their constant's place in that order.
// Once the game has installed its screens every key has its own panel type. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "engine/reflect/Describe.h"
#include "framework/UILoading.h"

class UIFlagAttribute {
  public:
    explicit constexpr UIFlagAttribute(const std::type_info& type) : typeInfo_(&type) {}
    // The value of the constant that carries the attribute.
    std::string_view Key;
    std::type_index Type() const { return std::type_index(*typeInfo_); }
    void SetKey(std::string_view key) { Key = key; }

    // Registers the constants of the key class (UIConst).
    template <class C>
    static void Run();
    static const UIFlagAttribute* Get(std::string_view key);
    // Gives the constant with this key the panel type, for panel types the key class cannot name.
    static void Declare(std::string_view key, const std::type_info& type) {
        mDeclared[std::string(key)] = &type;
    }
    template <class T>
    static const UIFlagAttribute* Get() {
        return Get(std::type_index(typeid(T)));
    }
    static const UIFlagAttribute* Get(std::type_index type) {
        auto it = mTypes.find(type);
        return it == mTypes.end() ? nullptr : &it->second;
    }

  private:
    const std::type_info* typeInfo_;
    static inline std::map<std::string, UIFlagAttribute, std::less<>> mDics;
    static inline std::map<std::type_index, UIFlagAttribute> mTypes;
    static inline std::map<std::string, const std::type_info*, std::less<>> mDeclared;
};

struct UIConst {
    static constexpr std::string_view UI_START = "UI_Start";
    static constexpr std::string_view UI_DIFFICULTY = "UI_Difficulty";
    static constexpr std::string_view UI_MEDIAPLAYER = "UI_MediaPlayer";
    static constexpr std::string_view UI_FIGHT = "UI_Fight";
    static constexpr std::string_view UI_FIGHTOPERATE = "UI_FightOperate";
    static constexpr std::string_view UI_FIGHTLEVELUP = "UI_FightLevelUp";
    static constexpr std::string_view UI_FIGHTTALK = "UI_FightTalk";
    static constexpr std::string_view UI_FIGHTSETTING = "UI_FightSetting";
    static constexpr std::string_view UI_FIGHTMAP = "UI_FightMap";
    static constexpr std::string_view UI_FIGHTEXPLAIN = "UI_FightExplain";
    static constexpr std::string_view UI_FIGHTCOPY = "UI_FightCopy";
    static constexpr std::string_view UI_FIGHTREADY = "UI_FightReady";
    static constexpr std::string_view UI_FIGHTTASK = "UI_FightTask";
    static constexpr std::string_view UI_FIGHTHERO = "UI_FightHero";
    static constexpr std::string_view UI_FIGHTHEROINFO = "UI_FightHeroInfo";
    static constexpr std::string_view UI_FIGHTHEROTRANSFER = "UI_FightHeroTransfer";
    static constexpr std::string_view UI_FIGHTREPLACE = "UI_FightReplace";
    static constexpr std::string_view UI_FIGHTPROP = "UI_FightProp";
    static constexpr std::string_view UI_FIGHTREPAIR = "UI_FightRepair";
    static constexpr std::string_view UI_FIGHTDEPOT = "UI_FightDepot";
    static constexpr std::string_view UI_FIGHTADVISER = "UI_FightAdviser";
    static constexpr std::string_view UI_FIGHTCOUNSELLOR = "UI_FightCounsellor";
    static constexpr std::string_view UI_GUIDE = "UI_Guide";
    static constexpr std::string_view UI_FIGHTAWARDS = "UI_FightAwards";
    static constexpr std::string_view UI_FIGHTANIM = "UI_FightAnim";
    static constexpr std::string_view UI_HISTORY = "UI_History";
    static constexpr std::string_view UI_EXPLAIN = "UI_Explain";
    static constexpr std::string_view UI_ACHIEVE = "UI_Achieve";
    static constexpr std::string_view UI_ICONS = "UI_Icons";
    static constexpr std::string_view UI_NOTICE = "UI_Notice";
    static constexpr std::string_view UI_SETTING = "UI_Setting";
    static constexpr std::string_view UI_MSGBOX = "UI_MsgBox";
    static constexpr std::string_view UI_MSGTIPS = "UI_MsgTips";
    static constexpr std::string_view UI_LOADING = "UI_Loading";
    static constexpr std::string_view UI_DEBUG = "UI_Debug";
};
TAVREL_CONSTANTS(UIConst, UI_START, UI_DIFFICULTY, UI_MEDIAPLAYER, UI_FIGHT, UI_FIGHTOPERATE, UI_FIGHTLEVELUP,
                 UI_FIGHTTALK, UI_FIGHTSETTING, UI_FIGHTMAP, UI_FIGHTEXPLAIN, UI_FIGHTCOPY, UI_FIGHTREADY,
                 UI_FIGHTTASK, UI_FIGHTHERO, UI_FIGHTHEROINFO, UI_FIGHTHEROTRANSFER, UI_FIGHTREPLACE,
                 UI_FIGHTPROP, UI_FIGHTREPAIR, UI_FIGHTDEPOT, UI_FIGHTADVISER, UI_FIGHTCOUNSELLOR, UI_GUIDE,
                 UI_FIGHTAWARDS, UI_FIGHTANIM, UI_HISTORY, UI_EXPLAIN, UI_ACHIEVE, UI_ICONS, UI_NOTICE,
                 UI_SETTING, UI_MSGBOX, UI_MSGTIPS, (UI_LOADING, UIFlagAttribute(typeid(UILoading))),
                 UI_DEBUG)

template <class C>
void UIFlagAttribute::Run() {
    mTypes.clear();
    engine::reflect::ForEachConstant<C>([](const auto& constant) {
        const std::string_view key = constant.Get();
        auto attribute = engine::reflect::GetAttribute<UIFlagAttribute>(constant);
        if (!attribute) {
            auto declared = mDeclared.find(key);
            if (declared == mDeclared.end())
                return;
            attribute = UIFlagAttribute(*declared->second);
        }
        attribute->SetKey(key);
        mTypes.emplace(attribute->Type(), *attribute);
        mDics.emplace(std::string(key), *attribute);
    });
}

inline const UIFlagAttribute* UIFlagAttribute::Get(std::string_view key) {
    auto it = mDics.find(key);
    return it == mDics.end() ? nullptr : &it->second;
}
