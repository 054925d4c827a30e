/*
 * Finds shaders by name in a fixed table and turns colours and pictures into what the shader
 * shows. Both Shade methods follow the same look, so a tint and its picture stay in step. Reading
 * a named parameter that was not set gives a default and adds nothing to the maps.
 */
#include "engine/render/Material.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace engine {

const Shader* Shader::Find(std::string_view name) {
    // Static, so the pointers handed out stay valid and a material can hold one raw.
    static const std::array<Shader, 3> registered = {Shader("Unlit/Texture", Look::Plain),
                                                     Shader("Unlit/Gray", Look::Grey),
                                                     Shader("Kestov/CloudOut", Look::AlphaFade)};
    for (const Shader& s : registered) {
        if (s.name() == name)
            return &s;
    }
    Log::Warning("[Error] Shader.Find no shader " + std::string(name));
    return nullptr;
}

ColorF Material::Shade(ColorF c) const {
    const ColorF m{c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a};
    if (!shader)
        return m;
    switch (shader->look()) {
        case Shader::Look::Grey: {
            const float g = 0.3f * m.r + 0.59f * m.g + 0.11f * m.b;
            return {g, g, g, m.a};
        }
        case Shader::Look::AlphaFade:
            // An unset progress leaves the alpha whole; 0.25 turns alpha 0.8 into 0.6.
            return {m.r, m.g, m.b, m.a * (1 - GetFloat("_Progress"))};
        case Shader::Look::Plain:
            break;
    }
    return m;
}

Picture* Material::Shade(Picture* picture) const {
    // Null stays null, which means plain colour.
    return picture && shader && shader->look() == Shader::Look::Grey ? picture->Grey() : picture;
}

float Material::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

std::shared_ptr<Picture> Material::GetTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

ColorF Material::GetColor(const std::string& name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? ColorF{} : it->second;
}

}  // namespace engine
