/* The bare SDL2 program the game's headless start is compared with: the software renderer, one
   line of text drawn and the frame saved as a PNG, then exit. Run with SDL_VIDEODRIVER=dummy.
   bare_text OUT.png [FONT.ttf] */
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <stdio.h>

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "bare_text.png";
    const char* font = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        fprintf(stderr, "init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : NULL;
    TTF_Font* f = TTF_OpenFont(font, 48);
    if (!r || !f) {
        fprintf(stderr, "setup: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(r, 16, 16, 24, 255);
    SDL_RenderClear(r);
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* text = TTF_RenderUTF8_Blended(f, "Vantor Boxes", white);
    SDL_Texture* t = text ? SDL_CreateTextureFromSurface(r, text) : NULL;
    if (t) {
        SDL_Rect dst = {100, 100, text->w, text->h};
        SDL_RenderCopy(r, t, NULL, &dst);
    }
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
    if (!frame || SDL_RenderReadPixels(r, NULL, SDL_PIXELFORMAT_RGBA32, frame->pixels, frame->pitch) != 0 ||
        IMG_SavePNG(frame, out) != 0) {
        fprintf(stderr, "save: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FreeSurface(frame);
    if (t) SDL_DestroyTexture(t);
    SDL_FreeSurface(text);
    TTF_CloseFont(f);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
