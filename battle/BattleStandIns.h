// The stand-ins that answer for the battle's screens while game/ has installed none (headless runs,
// tests, the soak): each interface's Default() of battle/BattleScreens.h. The card and popup stand-ins
// are private to BattleStandIns.cpp; the three declared here keep what the battle gave them, so a test
// or a screen whose panel is missing can read the battle log, the operate menu's sets and the hero
// detail in their place. Each is one object for the whole run, the same whether or not a screen is
// installed. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleScreens.h"

// The stand-in HUD's log and buttons; the first line is the newest.
struct UIFightStandIn : IUIFight {
    std::vector<std::string> lines;
    bool menuVisible = false;
    bool cancelVisible = false;
    void AddHintInfo(const std::string& info) override;
    void ShowHintInfo() override {}
    void SetBtnsVisible(bool menuV, bool cancelV) override;
    void HideAll() override;
    void ClearHintInfo() override { lines.clear(); }
};

// The stand-in menu: the two sets, the actions and captions, and the last pressed entry.
struct UIFightOperateStandIn : IUIFightOperate {
    OperateType shown = DefaultOperate;
    OperateType click = DefaultOperate;
    bool showing = false;
    OperateType selected = OperateType::None;
    std::map<OperateType, std::function<void()>> callBacks;
    std::map<OperateType, std::string> captions;
    void SetDefaultOperate() override;
    void AddOperateType(OperateType t) override;
    void AddOperateClick(OperateType t) override;
    void RemoveOperateClick(OperateType t) override;
    void LimitOtherOperate(OperateType allowed) override;
    void SetOperatCallBack(OperateType t, std::function<void()> callBack,
                           std::optional<std::string> btnName) override;
    void Show() override;
    void Hide() override;
    bool IsShowing() const override { return showing; }
    bool Press(OperateType entry) override;
    OperateType CurOperateType() const override { return shown; }
    OperateType CurOperateClick() const override { return click; }
};

// The stand-in detail panel: what it was last given and how often it opened.
struct UIFightHeroInfoStandIn : IUIFightHeroInfo {
    std::shared_ptr<ActorData> record;
    std::vector<std::shared_ptr<ActorData>> records;
    std::vector<engine::Ref<GameActor>> list;
    engine::Ref<GameActor> actor;
    bool arrows = false;
    int opened = 0;
    // Counts of Close calls and the opened count at the last one.
    int closed = 0;
    int openedAtClose = 0;
    void SetHeroInfo(std::shared_ptr<ActorData> value) override;
    void CheckActor(const std::vector<engine::Ref<GameActor>>& value, GameActor* unit) override;
    void CheckActor(const std::vector<std::shared_ptr<ActorData>>& value,
                    std::shared_ptr<ActorData> data) override;
    void ShowArrowView(bool show) override { arrows = show; }
    void Close() override {
        ++closed;
        openedAtClose = opened;
    }
};

UIFightStandIn& UIFightStandInHud();
UIFightOperateStandIn& UIFightOperateStandInMenu();
UIFightHeroInfoStandIn& UIFightHeroInfoStandInPanel();
