// Entry point of tavrel; the run itself is TavrelMain.
#include "game/TavrelMain.h"

int main(int argc, char** argv) {
    return TavrelMain(argc, argv);
}
