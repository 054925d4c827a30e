// The save and load screen: ten manual slots, the auto save and the level-begin record, each with its
// screenshot and summary; a row is selected, then confirmed to save or load.
// not yet complete: the rows, the save and the load come with the save and load screen; this is the
// panel the start menu's continue button opens, with its mode.
#pragma once

#include "framework/UIPanel.h"

enum class HistoryMode { HM_Save, HM_Load };

class UIHistory : public UIPanel {
  public:
    void SetHistoryMode(HistoryMode mode) { mode_ = mode; }
    HistoryMode historyMode() const { return mode_; }

  private:
    HistoryMode mode_ = HistoryMode::HM_Load;
};
