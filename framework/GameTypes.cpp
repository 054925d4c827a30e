#include "framework/GameTypes.h"
