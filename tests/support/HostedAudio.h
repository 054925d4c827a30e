// The game's audio system alone on the shipped clips, level music and mixer, installed as the game's
// only root system: what a test needs to hear what the battle plays without building the whole game.
// The engine's reset takes its objects; DropAudio forgets the game record it was installed in.
#pragma once

class AudioSystem;

namespace testsupport {

AudioSystem* HostAudio();
void DropAudio();

}  // namespace testsupport
