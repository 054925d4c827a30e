// The save and load screen: ten manual slot rows (0-9, shown as 1-10), the auto save (100) and the
// level-begin record (200), each with its screenshot and summary. A first click selects a row, a
// second click on it asks to save or load. It reads and writes records only through the record
// manager: a save that fails says so and the row shows what the files hold; a load that fails says
// so and leaves the screen, the backdrop and the current record as they were. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/GameRecordData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/TList.h"
#include "framework/UIPanel.h"

enum class HistoryMode { HM_Load = 0, HM_Save = 1 };

// The local "yyyy-MM-dd HH:mm:ss" of a file time (100-nanosecond ticks since 1601-01-01 UTC).
std::string FileTimeToLocalText(std::int64_t ticks);

class HistoryData {
  public:
    HistoryData(engine::GameObject* row, int index);

    bool IsHaveData = false;
    bool IsSelect = false;
    int MainIndex = 0;
    engine::Ref<engine::GameObject> obj_Main;
    engine::Ref<engine::GameObject> obj_Select;
    engine::Ref<engine::GameObject> obj_None;
    engine::Ref<engine::GameObject> obj_Data;
    engine::Ref<engine::ui::Button> Btn_Select;
    engine::Ref<engine::ui::RawImage> imag_Map;
    engine::Ref<engine::ui::Text> text_Record;
    engine::Ref<engine::ui::Text> text_Index;
    engine::Ref<engine::ui::Text> text_Round;
    engine::Ref<engine::ui::Text> text_Name;
    engine::Ref<engine::ui::Text> text_Rank;
    engine::Ref<engine::ui::Text> text_Time;
    engine::Ref<engine::ui::Text> text_Diff;

    void SetData(const std::shared_ptr<GameRecordViewData>& info);
    void SetSelect(bool state);
    void SetActive(bool state);
    void AddClickEvent(std::function<void(HistoryData*)> callback);
};

class HistoryList : public TList<std::shared_ptr<HistoryData>> {};

class UIHistory : public UIPanel {
  public:
    engine::Ref<engine::ui::Text> txtMode;
    engine::Ref<engine::ui::Button> btnBack;
    engine::Ref<engine::GameObject> historyRoot;
    engine::Ref<engine::GameObject> historyTemplate;
    engine::Ref<engine::GameObject> autoTemplate;
    engine::Ref<engine::GameObject> levelTemplate;
    HistoryList histories;
    HistoryData* selectHistory = nullptr;
    std::shared_ptr<HistoryData> AutoHistory;
    std::shared_ptr<HistoryData> LevelHistory;

    HistoryMode Mode() const { return m_mode; }
    void SetMode(HistoryMode mode);
    void SetHistoryMode(HistoryMode mode);
    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void Exit() override;
    HistoryData* GetHistory(int index) const;
    void RefreshAllHistory();
    void RefreshHistoryIndex(int index, const std::shared_ptr<GameRecordViewData>& info);
    void OnBackClick();
    void OnClickSelect(HistoryData* data);
    engine::Task<void> DetermineSelectSave();
    engine::Task<void> DetermineSelectLoad();
    void SaveData(int index);
    void LoadData(int index);
    engine::Task<void> EnterReady();

  private:
    void InitHistory();
    HistoryMode m_mode = HistoryMode::HM_Load;
};
