// The input hub: turns fingers, mouse and keys into the eight battle events (click, drag, scale,
// rotate, cancel, hover move, change unit, change round) and hands each to every registered
// receiver in registration order.
//
// The battle controller calls Init when the battle scene starts (fresh devices: touch, mouse and
// keyboard, in that order; no receivers), registers itself with AddControler and calls Update once a
// frame while the player may act. A frame in which Update is not called changes no device state.
// Positions are screen pixels from the bottom left. A receiver is held at most once and must not be
// added or removed while an event is being delivered; nothing here catches what a receiver throws.
// A process-wide singleton (GameControler::Instance()), main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "framework/Singleton.h"

enum class InputType : std::int32_t { Unknow = 0, UI = 1, Mouse = 2, Touch = 3, Keyboard = 4 };

// A receiver of the hub's events.
class IGameControler {
  public:
    virtual ~IGameControler() = default;
    virtual void OnClick(engine::Vector2 inputPos) = 0;
    virtual void OnDrag(engine::Vector2 deltaPos) = 0;
    virtual void OnScale(float value) = 0;
    virtual void OnRotate(float value) = 0;
    virtual void OnCancel(InputType inputType) = 0;
    virtual void OnMove(engine::Vector2 mousePos) = 0;
    virtual void OnChangeActor() = 0;
    virtual void OnChangeRound() = 0;
};

class GameControler;

// An input device: reads this frame's input and raises events on the hub.
class IGameInput {
  public:
    virtual ~IGameInput() = default;
    virtual void Update(GameControler& controler) = 0;
};

class GameControler : public Singleton<GameControler>, public IGameControler {
  public:
    void Init();
    void AddControler(IGameControler* controler);
    void RemoveControler(IGameControler* controler);
    void Update();

    void OnClick(engine::Vector2 inputPos) override;
    void OnDrag(engine::Vector2 deltaPos) override;
    void OnScale(float value) override;
    void OnRotate(float value) override;
    void OnCancel(InputType inputType) override;
    void OnMove(engine::Vector2 mousePos) override;
    void OnChangeActor() override;
    void OnChangeRound() override;

    const std::vector<IGameControler*>& Controlers() const { return Controlers_; }
    const std::vector<std::unique_ptr<IGameInput>>& inputClasses() const { return _inputClasses; }

  private:
    std::vector<std::unique_ptr<IGameInput>> _inputClasses;
    std::vector<IGameControler*> Controlers_;
};
