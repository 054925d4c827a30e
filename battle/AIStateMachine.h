// AIStateMachine<T>: a small state machine for computer behaviour, holding the entity it drives and one
// current state. The computer side defines it for behaviours that keep a state across turns; the
// turn loop does not drive it. ChangeState runs the old state's Exit before the new state's Enter, and
// a none state is allowed (the machine then does nothing on update). States are not owned: the caller
// keeps them alive while they are current. Main thread only.
#pragma once

template <class T>
class AIState {
  public:
    virtual ~AIState() = default;
    virtual void Enter(T entity) = 0;
    virtual void Execute(T entity) = 0;
    virtual void Exit(T entity) = 0;
};

template <class T>
class AIStateMachine {
  public:
    explicit AIStateMachine(T target) : targetAI(target) {}

    void AIStateMachineUpdate() {
        if (CurrentState)
            CurrentState->Execute(targetAI);
    }
    void ChangeState(AIState<T>* newState) {
        if (CurrentState)
            CurrentState->Exit(targetAI);
        CurrentState = newState;
        if (CurrentState)
            CurrentState->Enter(targetAI);
    }
    bool IsInState(const AIState<T>* state) const { return state == CurrentState; }

    T targetAI;
    AIState<T>* CurrentState = nullptr;
};
