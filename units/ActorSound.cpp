/*
 * Passes a sound key on to the game's current audio system.
 */
#include "units/ActorSound.h"

#include "framework/AudioSystem.h"
#include "framework/Game.h"

void PlayActorSound(const std::string& key) {
    if (AudioSystem* audio = Game::Audio())
        audio->SoundAsync(key, 0);
}
