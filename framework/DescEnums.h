// The enumerations whose members carry display texts (read with DescFlag::Get). Numbers are stored in
// tables and settings: never renumber a member.
#pragma once

#include "engine/reflect/Describe.h"
#include "framework/EnumAttributes.h"

// Title column of the adviser table.
enum class ArmyAdviserTitle { KYKW = 0, MQKY = 1, DLZC = 2, GSWS = 3, WLFC = 4 };
// Tabs of the depot screen.
enum class DepotFlag { Weapon = 0, Armor = 1, Treasure = 2, Prop = 3, Medicine = 4, Materials = 5 };
enum class DepotGroup { Warehouse = 0, Store = 1 };
// Tabs of the settings panel.
enum class Setting_Flag { Screen = 0, Audio = 1, Other = 2 };

TAVREL_ENUM(ArmyAdviserTitle, "Game.ArmyAdviserTitle", (KYKW, DescFlagAttribute("可有可无")),
            (MQKY, DescFlagAttribute("勉强可用")), (DLZC, DescFlagAttribute("栋梁之材")),
            (GSWS, DescFlagAttribute("国士无双")), (WLFC, DescFlagAttribute("卧龙凤雏")))
TAVREL_ENUM(DepotFlag, "Game.DepotFlag", (Weapon, DescFlagAttribute("武器")),
            (Armor, DescFlagAttribute("防具")), (Treasure, DescFlagAttribute("宝物")),
            (Prop, DescFlagAttribute("道具")), (Medicine, DescFlagAttribute("药品")),
            (Materials, DescFlagAttribute("材料")))
TAVREL_ENUM(DepotGroup, "Game.DepotGroup", (Warehouse, DescFlagAttribute("仓库")),
            (Store, DescFlagAttribute("商店")))
TAVREL_ENUM(Setting_Flag, "Game.Setting_Flag", (Screen, DescFlagAttribute("屏幕")),
            (Audio, DescFlagAttribute("声音")), (Other, DescFlagAttribute("杂项")))
