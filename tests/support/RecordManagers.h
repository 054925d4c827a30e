// A record manager for a test: the component on an object of its own, published as the instance,
// with IsTest set (no file handler, no index read).
#pragma once

#include "data/GameRecordManager.h"

namespace testsupport {

GameRecordManager& NewRecordManager();

}  // namespace testsupport
