/*
 * Explicitly instantiates WeaponConfig's singleton here, where the loading header is included.
 */
#include "units/WeaponConfig.h"

#include "framework/ScriptableSingletonLoad.h"

template class ScriptableSingleton<WeaponConfig>;
