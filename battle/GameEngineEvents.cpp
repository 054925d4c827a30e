/*
 * Passes item events on to the selected actor, and ignores them when no actor is selected. A
 * weapon change and a smelted weapon both start OnChangeWeapon as a task that is not awaited here;
 * a treasure change is handled at once.
 */
#include "battle/GameEngine.h"
#include "battle/MyEventSystem.h"
#include "engine/async/Scheduler.h"
#include "units/GameActor.h"

void GameEngine::EventHandle_OnSelectedActorChangeItem(const EventBase* aEvent) {
    const auto* change = dynamic_cast<const Event_SelectedActorChangeItem*>(aEvent);
    if (!change || !SelectedActor)
        return;
    if (change->Type == GameItemType::Treasure)
        SelectedActor->OnChangeTreasure();
    else if (change->Type == GameItemType::Weapon)
        engine::Start(SelectedActor->OnChangeWeapon(), "GameEngine.OnChangeWeapon");
}

void GameEngine::EventHandle_OnWeaponSmelt(const EventBase*) {
    if (SelectedActor)
        engine::Start(SelectedActor->OnChangeWeapon(), "GameEngine.OnChangeWeapon");
}
