/*
 * Keeps each task's state beside its level node, found by Guid. AddTask fills the table, the
 * Logic_ calls look a task up and set its state, and the counts and save rows are worked out
 * afresh by walking the table, so a change of state needs no other bookkeeping.
 */
#include "level/TaskSystem.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

std::shared_ptr<GameTask> TaskSystem::AddTask(std::shared_ptr<GL_Task> data) {
    auto task = std::make_shared<GameTask>(GameTask{std::move(data), TaskState::Idle});
    // The Guid is read through the task because data was moved into it above; data must not be
    // null.
    if (!Add(task->Data->Guid, task)) {
        engine::Log::Error(
            fmt::format("[Error] TaskSystem AddTask: task {0} is in the table", task->Data->Guid));
        return nullptr;
    }
    return task;
}

int TaskSystem::GetTaskCount(TaskType tType) const {
    int count = 0;
    Items.ForEach([&](int, const std::shared_ptr<GameTask>& t) { count += t->Data->Type == tType ? 1 : 0; });
    return count;
}

int TaskSystem::GetTaskFinishCount(TaskType tType) const {
    int count = 0;
    Items.ForEach([&](int, const std::shared_ptr<GameTask>& t) {
        count += t->Data->Type == tType && t->State == TaskState::Finish ? 1 : 0;
    });
    return count;
}

bool TaskSystem::Logic_TakeTask(int guid) {
    std::shared_ptr<GameTask> task = Find(guid);
    // Only Take itself refuses; a finished or failed task can be taken again.
    if (!task || task->State == TaskState::Take)
        return false;
    task->State = TaskState::Take;
    return true;
}

bool TaskSystem::Logic_TaskToFinish(int guid) {
    std::shared_ptr<GameTask> task = Find(guid);
    if (!task)
        return false;
    task->State = TaskState::Finish;
    return true;
}

bool TaskSystem::Logic_TaskToFailed(int guid) {
    std::shared_ptr<GameTask> task = Find(guid);
    if (!task)
        return false;
    task->State = TaskState::Failed;
    return true;
}

bool TaskSystem::Logic_TaskToChange(int guid) {
    std::shared_ptr<GameTask> task = Find(guid);
    if (!task)
        return false;
    const TaskType type = task->Data->Type;
    if (type != TaskType::Main && type != TaskType::Lose)
        return false;
    // Every task of the type goes Idle first, the chosen one included. With Main tasks 1 (Finish)
    // and 2 (Idle), changing to 2 leaves 1 Idle and 2 in Take, and GetTaskFinishCount(Main) falls
    // from 1 to 0.
    Items.ForEach([&](int, const std::shared_ptr<GameTask>& t) {
        if (t->Data->Type == type)
            t->State = TaskState::Idle;
    });
    task->State = TaskState::Take;
    return true;
}

std::vector<TaskRecordData> TaskSystem::GetAllTaskRecordData() const {
    std::vector<TaskRecordData> rows;
    Items.ForEach([&](int, const std::shared_ptr<GameTask>& t) {
        TaskRecordData row;
        row.Guid = t->Data->Guid;
        row.State = t->State;
        rows.push_back(row);
    });
    return rows;
}
