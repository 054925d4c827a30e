#include "framework/SceneEnum.h"

// Constant-initialised, so any static initialiser elsewhere may already query it.
constinit EnumFlag SceneEnum::Flag{std::type_identity<SceneEnum>{}};
