#include "support/RecordManagers.h"

#include "engine/core/GameObject.h"

namespace testsupport {

GameRecordManager& NewRecordManager() {
    return *engine::GameObject::Create("GameRecordManager")->AddComponent<GameRecordManager>();
}

}  // namespace testsupport
