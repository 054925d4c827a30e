// The level checker: proves that a level file loads and that everything it names exists, so that a
// broken campaign level is found before anyone plays it. It checks hero ids against the hero table
// (and a unit's own name against its hero row's, since the details page shows the row's),
// the battle map and every cell the level names against the map's cells, every link and Guid field
// (links, logic items, trigger targets and conditions, first targets, main units, script targets),
// trap rows of the map-cell table, award and equipment rows of the item tables, next-level and
// side-level files, the item counts of logic nodes and the weights of random ones, that the Start
// chain reaches the Ready node, that a victory and a defeat are reachable (on a big map, where
// nothing fights, that a copy is offered instead), and chains of nodes that would go round for
// ever without waiting. Music, sound and effect keys are only warnings while those assets are not
// shipped. The `levelcheck` tool and the campaign test run it; it reads the tables of GameGloble and
// the files through the catalog, so both must be loaded first. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "level/GameLevel.h"

class LevelCheck {
  public:
    struct Finding {
        std::string file;
        // The element of the node ("Actor", "Action", ...; "GameLevel" for the level itself).
        std::string element;
        int guid = 0;
        std::string reason;
        bool warning = false;
        // "<file> <element> Guid=<n>: <reason>", with "warning: " before a warning's reason.
        std::string Line() const;
    };

    // Loads "Data/Levels/" + name and checks it; a level that does not load is one error.
    static std::vector<Finding> CheckFile(const std::string& name);
    // Checks a loaded level (numbered by its load).
    static std::vector<Finding> Check(const GameLevel& level);

    // What the runner can reach: the Start chain and the chains of every trigger enabled at the start
    // or armed on the way, each followed as the runner follows it (the last non-trigger link, every
    // item of a logic node, every answer of a choice).
    static bool StartReachesReady(const GameLevel& level);
    static bool VictoryReachable(const GameLevel& level);
    static bool DefeatReachable(const GameLevel& level);
    // A copy node is enabled on the way, so a big map's chain end has something to offer.
    static bool CopyOffered(const GameLevel& level);
};
