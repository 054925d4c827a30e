// The campaign's end card: the objects of the end scene, entered without the loading screen once the
// last level's script reaches the game's ending. Over the title's painted dusk it shows the closing
// words and a line asking for a click; the first click (or touch) goes back to the title scene with
// the loading screen, later ones are ignored. Built by the end scene's builder (game/RootSystems);
// logs "EndScene shown" when the card first draws and "EndScene back to the title" on the click.
// Scene singleton of the end scene. Main thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "framework/SingletonBehaviour.h"

class EndScene final : public SingletonBehaviour<EndScene> {
  public:
    // The card's objects in the current scene: a canvas filling the screen, its backdrop, the texts
    // and the button that takes the click.
    static EndScene* Create();

    bool leaving() const { return leaving_; }
    // What the click does: the title scene, once.
    void BackToTitle();

  protected:
    void Start() override;

  private:
    bool leaving_ = false;
};
