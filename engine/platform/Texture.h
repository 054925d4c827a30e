// An image loaded onto the backend's renderer. Owned by whoever loaded it (shared_ptr); it may
// outlive the backend, in which case it simply holds nothing any more.
#pragma once

#include <cstdint>
#include <memory>

struct SDL_Texture;

namespace engine {

class Texture {
  public:
    Texture(SDL_Texture* texture, int width, int height, std::weak_ptr<void> renderer);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Null once the renderer that made it is gone.
    SDL_Texture* handle() const { return renderer_.expired() ? nullptr : texture_; }
    // Unique over the program's run, unlike the address, which a later texture may take.
    std::uint64_t serial() const { return serial_; }

  private:
    SDL_Texture* texture_;
    int width_;
    int height_;
    std::weak_ptr<void> renderer_;
    std::uint64_t serial_;
};

}  // namespace engine
