// The floor of the start benchmark: what any headless SDL program pays to show its first frame. It
// starts SDL as the game's headless run does (events, timer, the dummy sound driver), makes the
// software renderer and a 1280 x 720 target, clears and presents one frame, and quits.
#include <SDL2/SDL.h>

int main(int, char**) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_AUDIO) != 0)
        return 1;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SDL_Texture* target =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1280, 720)
                 : nullptr;
    const bool drawn = target && SDL_SetRenderTarget(renderer, target) == 0 &&
                       SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255) == 0 && SDL_RenderClear(renderer) == 0;
    if (drawn)
        SDL_RenderPresent(renderer);
    if (target)
        SDL_DestroyTexture(target);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (surface)
        SDL_FreeSurface(surface);
    SDL_Quit();
    return drawn ? 0 : 1;
}
