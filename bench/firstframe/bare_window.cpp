// The floor that the program's first frame is measured against: one SDL
// window of the calculator's size showing the calculator's texts at their
// places, drawn with the same drawing service and the same two faces (the
// dialog font and the big result figure), and nothing else: no window
// layer, no controls, no artwork, no settings.
//
//   firstframe_bare               shows the window until it is asked to quit
//   firstframe_bare --print-text  prints the texts, one a line (for xmessage)
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/draw/gdi.h"
#include "platform/resources/resources.h"
#include "res/program_resources.h"

namespace {

constexpr unsigned kCalculatorTemplate = 102;
constexpr unsigned kVideoField = 1023, kLowWarning = 1025;
// The calculator's window: client 487x424 inside a 3-pixel frame and a caption.
constexpr int kWidth = 493, kHeight = 449, kFrame = 3, kCaption = 22;
// Dialog units of 8-point MS Sans Serif: 6x13 pixels per 4x8 units.
constexpr int kBaseX = 6, kBaseY = 13;

RECT Place(const res::DialogItemTemplate& item) {
    return RECT{kFrame + item.x * kBaseX / 4, kCaption + item.y * kBaseY / 8,
                kFrame + (item.x + item.cx) * kBaseX / 4, kCaption + (item.y + item.cy) * kBaseY / 8};
}

void Draw(HDC dc, HFONT big, const res::DialogTemplate& t) {
    RECT all{0, 0, kWidth, kHeight};
    FillSolidRect(dc, &all, GetSysColor(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, kFrame + 22, kFrame + 3, t.title.c_str(), -1);
    for (const res::DialogItemTemplate& item : t.items) {
        RECT r = Place(item);
        if (item.id == kVideoField) {
            HGDIOBJ old = SelectObject(dc, big);
            DrawText(dc, "2941", -1, &r, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
            SelectObject(dc, old);
        } else if (!item.text.empty() && item.id != kLowWarning) {
            DrawText(dc, item.text.c_str(), -1, &r, DT_WORDBREAK);
        }
    }
}

void Push(SDL_Window* window, const std::uint32_t* pixels) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) return;
    SDL_ConvertPixels(kWidth, kHeight, SDL_PIXELFORMAT_RGB888, pixels, kWidth * 4, s->format->format, s->pixels,
                      s->pitch);
    SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int argc, char** argv) {
    RegisterProgramResources();
    const res::DialogTemplate* t = res::FindDialog(kCalculatorTemplate);
    if (!t) return 1;
    if (argc > 1 && std::strcmp(argv[1], "--print-text") == 0) {
        std::printf("%s\n", t->title.c_str());
        for (const res::DialogItemTemplate& item : t->items)
            if (!item.text.empty()) std::printf("%s\n", item.text.c_str());
        return 0;
    }

    // The same set-up as the program's own host: software surfaces straight to X.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow(t->title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_BORDERLESS);
    if (!window) return 1;

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap32(kWidth, kHeight, nullptr);
    HFONT font = CreatePointFont(80, "MS Sans Serif");
    HFONT big = CreatePointFont(300, "Courier New");
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    Draw(dc, big, *t);
    int w = 0, h = 0;
    const std::uint32_t* pixels = BitmapPixels(bitmap, &w, &h);
    Push(window, pixels);

    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) Push(window, pixels);
    }

    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(big);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
