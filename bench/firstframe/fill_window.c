/* The floor the program's first frame is held to: one SDL window of the
 * calculator's size that fills its surface with the dialog's grey and does
 * nothing else. Software surface straight to X, as the program's host sets
 * SDL up; everything else as SDL starts by default. Plain C, so not even
 * the C++ runtime is loaded.
 *
 *   firstframe_fill    shows the window until it is asked to quit */
#include <SDL.h>

enum { kWidth = 493, kHeight = 449 };

static void Fill(SDL_Window* window) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) return;
    SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 0xC0, 0xC0, 0xC0));
    SDL_UpdateWindowSurface(window);
}

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("firstframe_fill", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_BORDERLESS);
    if (!window) return 1;
    Fill(window);
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) Fill(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
