// The kinds and places of the story steps: the one definition, which the dialogue views use and the
// level and story files (level/) describe for their readers.
#pragma once

enum class StoryItemType {
    Unknow = 0,
    HeadShow = 1,
    HeadHide = 2,
    HeadMove = 3,
    Talk = 4,
    Narrator = 5,
    Sleep = 6
};
// Portrait slot: one on the left, three on the right.
enum class HeadShowPos { Left = 0, Right = 1, Right1 = 2, Right2 = 3 };
enum class HeadShowType { NormalIn = 0, BlendIn = 1, MoveIn = 2 };
enum class HeadHideType { NormalOut = 0, BlendOut = 1, MoveOut = 2 };
enum class HeadMoveType { RToR1 = 0, RToR2 = 1, R1ToR = 2, R2ToR = 3, R2ToR1 = 4, R1ToR2 = 5 };
enum class NarratorPos { Top = 0, Center = 1, Bottom = 2 };
