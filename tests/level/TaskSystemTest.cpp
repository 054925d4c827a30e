/*
 * Checks the state rules of the task list and the tables of display names. Tasks are added by
 * guid, then moved through the logic operations, whose bool result says whether anything was done;
 * the states and counts are read back afterwards. The steps of the first test build on one
 * another, so their order matters.
 */
#include "level/TaskSystem.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "level/GL_Const.h"

namespace {

std::shared_ptr<GL_Task> Node(int guid, TaskType type) {
    auto t = std::make_shared<GL_Task>();
    t->Guid = guid;
    t->Type = type;
    return t;
}

}  // namespace

TEST(TaskSystemTest, StatesMoveOnlyThroughTheLogicOperations) {
    TaskSystem tasks;
    for (auto [guid, type] : {std::pair{1, TaskType::Main},
                              {2, TaskType::Main},
                              {3, TaskType::Side},
                              {4, TaskType::Side},
                              {5, TaskType::Lose}})
        ASSERT_NE(tasks.AddTask(Node(guid, type)), nullptr);
    {
        engine::LogCapture log;
        // A guid can be used once, whatever the type. The refused task must not be counted either,
        // which the Hide count below confirms.
        EXPECT_EQ(tasks.AddTask(Node(1, TaskType::Hide)), nullptr);
        EXPECT_TRUE(log.Contains("TaskSystem AddTask: task 1"));
    }
    EXPECT_EQ(tasks.GetTaskCount(TaskType::Main), 2);
    EXPECT_EQ(tasks.GetTaskCount(TaskType::Hide), 0);

    EXPECT_TRUE(tasks.Logic_TakeTask(1));
    EXPECT_FALSE(tasks.Logic_TakeTask(1)) << "a taken task is not taken (and announced) again";
    // Changing to task 2 takes it and puts the taken task 1 back to Idle.
    EXPECT_TRUE(tasks.Logic_TaskToChange(2));
    EXPECT_EQ(tasks.Find(1)->State, TaskState::Idle);
    EXPECT_EQ(tasks.Find(2)->State, TaskState::Take);

    EXPECT_TRUE(tasks.Logic_TaskToFinish(3)) << "an idle task finishes directly";
    EXPECT_TRUE(tasks.Logic_TaskToFailed(4));
    // Task 3 is already finished, so it cannot be made the current one again and keeps its state.
    EXPECT_FALSE(tasks.Logic_TaskToChange(3));
    EXPECT_EQ(tasks.Find(3)->State, TaskState::Finish);
    EXPECT_EQ(tasks.GetTaskFinishCount(TaskType::Side), 1);
    EXPECT_EQ(tasks.GetTaskFinishCount(TaskType::Main), 0);

    for (int guid : {0, 404}) {
        EXPECT_FALSE(tasks.Logic_TakeTask(guid));
        EXPECT_FALSE(tasks.Logic_TaskToFinish(guid));
        EXPECT_FALSE(tasks.Logic_TaskToFailed(guid));
        EXPECT_FALSE(tasks.Logic_TaskToChange(guid));
    }
    const auto rows = tasks.GetAllTaskRecordData();
    ASSERT_EQ(rows.size(), 5u);
    // The rows come in the order the tasks were added, so index 3 is task 4.
    EXPECT_EQ(rows[3].Guid, 4);
    EXPECT_EQ(rows[3].State, TaskState::Failed);
}

TEST(TaskSystemTest, DisplayNamesFollowTheEnumerations) {
    // The names are indexed by the enum's number, so a table must keep the order and length of its
    // enum. A taken task shows no text.
    EXPECT_EQ(GL_Const::TaskStateNames[static_cast<int>(TaskState::Take)], "");
    EXPECT_EQ(GL_Const::TaskStateNames[static_cast<int>(TaskState::Failed)], "失败");
    EXPECT_EQ(GL_Const::ActionTypeNames.size(), 29u);
    EXPECT_EQ(GL_Const::ActionTypeNames[static_cast<int>(GL_ActionType::NumberSet)], "计数器设置");
    EXPECT_EQ(GL_Const::TriggerTypeNames.size(), 14u);
    EXPECT_EQ(GL_Const::ActorCtrTypeNames.size(), 12u);
    EXPECT_EQ(GL_Const::JudgeTypeNames.size(), 10u);
    EXPECT_EQ(GL_Const::TargetTypeNames.size(), 10u);
    EXPECT_EQ(GL_Const::TaskTypeNames[static_cast<int>(TaskType::Lose)], "失败条件");
}
