/*
 * Polls the input devices and passes the events they raise to the registered receivers. Update
 * hands the hub to each device, the device calls back the On methods, and each of those loops over
 * Controlers_ before it returns. The devices are owned here; the receivers are bare pointers that
 * must be removed before they are destroyed.
 */
#include "presentation/GameControler.h"

#include <algorithm>

#include "presentation/InputDevices.h"

void GameControler::Init() {
    Controlers_.clear();
    _inputClasses.clear();
    _inputClasses.push_back(std::make_unique<TouchInput>());
    // A desktop has a mouse and keys besides the screen: both devices are registered too.
    _inputClasses.push_back(std::make_unique<MouseInput>());
    _inputClasses.push_back(std::make_unique<KeyboardInput>());
}

// Null and a receiver already in the list are ignored, so adding twice still delivers an event
// once. The hub is an IGameControler too and must not be added to itself, or an event would call
// itself without end.
void GameControler::AddControler(IGameControler* controler) {
    if (controler && std::find(Controlers_.begin(), Controlers_.end(), controler) == Controlers_.end())
        Controlers_.push_back(controler);
}

void GameControler::RemoveControler(IGameControler* controler) {
    std::erase(Controlers_, controler);
}

void GameControler::Update() {
    for (const auto& device : _inputClasses)
        device->Update(*this);
}

void GameControler::OnClick(engine::Vector2 inputPos) {
    for (IGameControler* c : Controlers_)
        c->OnClick(inputPos);
}
void GameControler::OnDrag(engine::Vector2 deltaPos) {
    for (IGameControler* c : Controlers_)
        c->OnDrag(deltaPos);
}
void GameControler::OnScale(float value) {
    for (IGameControler* c : Controlers_)
        c->OnScale(value);
}
void GameControler::OnRotate(float value) {
    for (IGameControler* c : Controlers_)
        c->OnRotate(value);
}
void GameControler::OnCancel(InputType inputType) {
    for (IGameControler* c : Controlers_)
        c->OnCancel(inputType);
}
void GameControler::OnMove(engine::Vector2 mousePos) {
    for (IGameControler* c : Controlers_)
        c->OnMove(mousePos);
}
void GameControler::OnChangeActor() {
    for (IGameControler* c : Controlers_)
        c->OnChangeActor();
}
void GameControler::OnChangeRound() {
    for (IGameControler* c : Controlers_)
        c->OnChangeRound();
}
