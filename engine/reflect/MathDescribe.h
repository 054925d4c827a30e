// Descriptions of the engine's 2D value types, for the file formats that store cells and positions
// field by field (a cell of a level file is an element with children x and y). Any thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/MathTypes.h"
#include "engine/reflect/Describe.h"

TAVREL_DESCRIBE(engine::Vector2Int, "Engine.Vector2Int", x, y)
TAVREL_DESCRIBE(engine::Vector2, "Engine.Vector2", x, y)
