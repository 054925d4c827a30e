// The side rule: who is whose enemy. Our and Friend are enemies of Enemy and the reverse; None and
// OurAndFriend are nobody's enemy. The grid's floods and target searches call it per neighbour, so it
// stays inline. Folds into GameGloble::IsEnemy when the global registry lands.
#pragma once

#include "framework/GameTypes.h"

constexpr bool GameGlobleIsEnemy(ActorGroupType basicType, ActorGroupType targetType) {
    const bool basicOurs = basicType == ActorGroupType::Our || basicType == ActorGroupType::Friend;
    const bool targetOurs = targetType == ActorGroupType::Our || targetType == ActorGroupType::Friend;
    return (basicOurs && targetType == ActorGroupType::Enemy) ||
           (basicType == ActorGroupType::Enemy && targetOurs);
}
