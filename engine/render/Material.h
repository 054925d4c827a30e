// What a renderer draws with: a colour, an optional picture and named parameters, over a shader
// stand-in. Materials are shared values (shared_ptr); a renderer that changes its own colour copies
// its material first (Renderer::material()). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/MathTypes.h"
#include "engine/platform/QualitySettings.h"

namespace engine {

class Picture;

class Material {
  public:
    Material() : shader(Shader::Find("Unlit/Texture")) {}
    explicit Material(const Shader* s) : shader(s ? s : Shader::Find("Unlit/Texture")) {}

    const Shader* shader;
    ColorF color{1, 1, 1, 1};
    std::shared_ptr<Picture> mainTexture;
    // A shift of every texture coordinate of the main picture (scrolling water).
    Vector2 mainTextureOffset{0, 0};

    // A colour as the shader shows it: grey takes its brightness, the fade scales its alpha by
    // 1 - "_Progress".
    ColorF Shade(ColorF c) const;
    // The picture as the shader shows it: grey draws its grey twin.
    Picture* Shade(Picture* picture) const;

    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    // 0 for a parameter never set.
    float GetFloat(const std::string& name) const;
    void SetColor(const std::string& name, ColorF value) { colors_[name] = value; }
    ColorF GetColor(const std::string& name) const;
    // A named picture parameter (a dissolve's noise); the stand-ins keep it without drawing it.
    void SetTexture(const std::string& name, std::shared_ptr<Picture> picture) {
        textures_[name] = std::move(picture);
    }
    // Null for a parameter never set.
    std::shared_ptr<Picture> GetTexture(const std::string& name) const;
    bool HasProperty(const std::string& name) const {
        return floats_.count(name) || colors_.count(name) || textures_.count(name);
    }

  private:
    std::map<std::string, float> floats_;
    std::map<std::string, ColorF> colors_;
    std::map<std::string, std::shared_ptr<Picture>> textures_;
};

}  // namespace engine
