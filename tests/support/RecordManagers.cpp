#include "support/RecordManagers.h"

#include "engine/core/GameObject.h"

namespace testsupport {

GameRecordManager& NewRecordManager() {
    GameRecordManager& manager =
        *engine::GameObject::Create("GameRecordManager")->AddComponent<GameRecordManager>();
    // No file layer: these tests keep the records in memory (or bring their own handler).
    manager.IsTest = true;
    return manager;
}

}  // namespace testsupport
