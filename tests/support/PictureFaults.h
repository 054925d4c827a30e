// What a player would see as a missing picture on a screen: a shown image whose sprite key names no
// picture (the placeholder), or a shown image with no sprite at all drawn opaque white, the look of
// a picture slot nobody filled (panels' own plain areas are never pure white). One line per fault,
// with the image's path under the root.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace picture_faults {

inline void Walk(engine::GameObject* go, const std::string& path, std::vector<std::string>& faults) {
    if (!go->activeSelf())
        return;
    for (engine::ui::Image* image : go->GetComponents<engine::ui::Image>()) {
        if (!image->enabled() || image->color.a <= 0)
            continue;
        if (!image->sprite.empty() && !engine::ui::Sprites::Has(image->sprite))
            faults.push_back(path + ": no picture " + image->sprite);
        else if (image->sprite.empty() && image->color.r >= 1 && image->color.g >= 1 && image->color.b >= 1 &&
                 image->color.a >= 1)
            faults.push_back(path + ": a white square");
    }
    for (engine::Transform* child : go->transform()->children())
        Walk(child->gameObject(), path + "/" + child->gameObject()->name(), faults);
}

inline std::vector<std::string> Find(engine::GameObject* root) {
    std::vector<std::string> faults;
    if (root)
        Walk(root, root->name(), faults);
    return faults;
}

}  // namespace picture_faults
