// Where the level music's name is remembered for a resumed battle: the current save record, which
// lies above the audio. An Installable: game/GameWiring.cpp installs the record's implementation; the
// default remembers nothing and says so once. Main thread only.
#pragma once

#include <string>

#include "framework/Installable.h"

class ILevelMusicRecord : public Installable<ILevelMusicRecord> {
  public:
    virtual ~ILevelMusicRecord() = default;
    static ILevelMusicRecord& Default();
    virtual void RememberLevelBgm(const std::string& name) = 0;
};
