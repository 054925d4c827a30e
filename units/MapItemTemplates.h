// Templates of placed map items by address (a map-item row's AssetName, such as "MapItem/Block_Grass").
// Object templates are builders registered by name in code: the first Find of an address runs its
// builder once on a fresh object, kept inactive for the run, and later finds give that same object,
// which MapItemManager clones for every item it places. Main thread only.
//
// not yet complete: becomes the addressable loader's load by key once it lands; until then templates
// come only from the builders registered here.
#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"

class MapItemTemplates {
  public:
    // Fills the template object (components, children); the object is named after the address.
    using Builder = std::function<void(engine::GameObject& item)>;

    // A second builder for an address replaces the first and its template.
    static void Register(const std::string& address, Builder builder);
    // None, with a warning, for an address without a builder.
    static const engine::GameObject* Find(const std::string& address);
};
