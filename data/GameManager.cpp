/*
 * Sets up the record components and the tables at start, and prepares the globals and the record
 * for a new game.
 */
#include "data/GameManager.h"

#include <fmt/format.h>

#include "data/GameGloble.h"
#include "data/GameRecordFileHandler.h"
#include "data/GameRecordManager.h"
#include "data/GameStat.h"
#include "engine/core/Log.h"
#include "engine/reflect/Describe.h"

void GameManager::Init() {
    gameObject()->AddComponent<GameRecordManager>();
    gameObject()->AddComponent<GameRecordFileHandler>();
    gameObject()->AddComponent<GameStat>();
    GameGloble::LoadTable();
    engine::Log::Info("GameManager Init....");
}

// The level and difficulty are set even when there is no record manager; only the new record is
// then left out.
void GameManager::StartNewGame(GameDifficulty diff) {
    engine::Log::Info(fmt::format("GameManager StartNewGame({0})", engine::reflect::EnumName(diff)));
    GameGloble::NextLevel = "001";
    GameGloble::gameDifficulty = diff;
    if (GameRecordManager* records = GameRecordManager::Instance())
        records->InitNewGameRecord(100);
}
