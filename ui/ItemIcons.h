// The item icons under "Texture/Icon/": an original picture generated in memory for every `icon` name
// of the weapon, armour, treasure and material tables, drawn by kind (a blade, a shield, the emblem
// of the treasures, an ore lump) in a colour of the name so that icons are told apart, and the gold
// award's coin ("gold"). The screens
// that show items call RegisterAll when they bind (cheap once registered; each icon is drawn the
// first time it is shown) and Show to put an icon on an image; a name without a picture shows the
// engine's placeholder. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {
class Picture;
}

class ItemIcons {
  public:
    enum class Kind { Weapon, Armour, Treasure, Material, Coin };

    static constexpr std::string_view Folder = "Texture/Icon/";

    // The sprite key of an icon name ("Texture/Icon/" + name).
    static std::string Key(const std::string& name);
    // The picture of an icon name of that kind.
    static std::shared_ptr<engine::Picture> Make(Kind kind, const std::string& name);
    // A picture for each icon name of the four tables and for the coin that has none yet, drawn when
    // first shown; the number registered.
    static int RegisterAll();
    // The image shows the icon of name, no sprite for an empty name, the placeholder when the name has
    // no picture; false when the image is absent.
    static bool Show(engine::ui::Image* image, const std::string& name);
};
