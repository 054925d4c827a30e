// The pool of visual effects by template name. Not yet complete: the pool itself comes with the
// effects; the persistent manager object already exists from start-up so later code can reach it.
#pragma once

#include "framework/SingletonBehaviour.h"

class EffectManager : public SingletonBehaviour<EffectManager> {};
