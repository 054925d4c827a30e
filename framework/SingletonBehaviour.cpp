/*
 * Steps the delayed action through its states: 0 hands out the wait, 1 runs the action, 2 is
 * finished.
 */
#include "framework/SingletonBehaviour.h"

bool DelayDoActionRoutine::MoveNext() {
    switch (state) {
        case 0:
            state = 1;
            current = engine::YieldInstruction::WaitForSeconds(time);
            return true;
        case 1:
            // Advanced before the action runs, so a MoveNext call from inside it cannot run it
            // twice.
            state = 2;
            if (action)
                action();
            return false;
        default:
            return false;
    }
}

void DelayDoActionRoutine::Reset() {
    throw engine::NotSupportedException();
}
