// A ui::Text on an object outside every canvas (a marker's label on the battle map) drawn in the
// world: the text's picture, with a dark rim so it reads over any ground, on a child quad "Face"
// standing in the object's x-y plane and read from the side its forward points to. The picture is
// made again only when the text, its colour or its size changes; an empty text, or no face to draw
// it with, shows nothing. With a Billboard on the same object the label faces the camera's plane.
// The marker builders add it; main thread only.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Renderers.h"

class WorldLabel : public engine::Behaviour {
  public:
    // Text pixels to one world unit.
    float pixelsPerUnit = 100;
    // The quad showing the text; null before the first text is shown.
    engine::SpriteRenderer* face() const;

  protected:
    void Update() override;

  private:
    std::string shownText_;
    int shownSize_ = 0;
    engine::ColorF shownColor_{0, 0, 0, 0};
    engine::Ref<engine::GameObject> face_;
};
