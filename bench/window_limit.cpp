// The least a game can do to show its first frame: SDL's video, a 1920x1080 window, one frame
// filled and presented through the window surface (what the game's software renderer presents
// into). bench_window measures it beside the game as the limit.
//   window_limit                    presents one frame, prints "first-frame T" and exits
//   window_limit --run-seconds S    then waits for events until S seconds after start
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
double MonotonicSeconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
} // namespace

int main(int argc, char** argv)
{
    double runSeconds = 0;
    if (argc == 3 && std::strcmp(argv[1], "--run-seconds") == 0) runSeconds = std::atof(argv[2]);
    // Plain window surface, no GL behind it (as the game's software renderer asks).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_limit: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("limit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1920, 1080, 0);
    SDL_Surface* out = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!out) {
        std::fprintf(stderr, "window_limit: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 250, 244, 236));
    SDL_UpdateWindowSurface(window);
    std::printf("first-frame %.6f\n", MonotonicSeconds());
    std::fflush(stdout);
    Uint64 until = SDL_GetTicks64() + Uint64(runSeconds * 1000.0);
    while (runSeconds > 0 && SDL_GetTicks64() < until) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, int(until - SDL_GetTicks64())) && e.type == SDL_QUIT) break;
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
