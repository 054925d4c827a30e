#include "engine/platform/Texture.h"

#include <SDL2/SDL_render.h>

namespace engine {

Texture::Texture(SDL_Texture* texture, int width, int height, std::weak_ptr<void> renderer)
    : texture_(texture), width_(width), height_(height), renderer_(std::move(renderer)) {
    static std::uint64_t next = 0;
    serial_ = ++next;
}

Texture::~Texture() {
    // The renderer frees its textures itself when it goes first.
    if (!renderer_.expired())
        SDL_DestroyTexture(texture_);
}

}  // namespace engine
