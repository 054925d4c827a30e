// The battle's runtime table of the level's tasks (main, side, hidden, loss conditions) with their
// progress, by the task node's Guid. Script actions move tasks between states, judge nodes and the
// battle's task page read them, saves keep one row per task. States change only through the Logic_
// operations, which answer false for a Guid that is no task. The engine owns one instance for the
// whole run and refills it at every level load and resume. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "data/BattleRecordTypes.h"
#include "framework/BaseManager.h"
#include "level/GL_Nodes.h"

struct GameTask {
    std::shared_ptr<GL_Task> Data;
    TaskState State = TaskState::Idle;
};

class TaskSystem : public BaseManager<std::shared_ptr<GameTask>> {
  public:
    void Init() override {}
    void Update() override {}

    // A task in state Idle under the node's Guid; null with a log line when the Guid is in the table.
    std::shared_ptr<GameTask> AddTask(std::shared_ptr<GL_Task> data);

    int GetTaskCount(TaskType tType) const;
    int GetTaskFinishCount(TaskType tType) const;

    // Take; false when absent or already taken (a taken task is not announced again).
    bool Logic_TakeTask(int guid);
    bool Logic_TaskToFinish(int guid);
    bool Logic_TaskToFailed(int guid);
    // Makes this task the one taken of its type (Main or Lose), every other of the type Idle; false for
    // side and hidden tasks.
    bool Logic_TaskToChange(int guid);

    // For the save record: one row per task, in table order.
    std::vector<TaskRecordData> GetAllTaskRecordData() const;

  protected:
    void DestroyItem(std::shared_ptr<GameTask>) override {}
};
