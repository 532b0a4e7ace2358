/* A bare SDL2 window with the renderer the game asks for, to compare the game's memory and CPU
   with. Modes: clearing only (the default); "draw": also a rectangle and a small texture;
   "picture": one full-screen opaque picture each frame. */
#include <SDL.h>
#include <stdio.h>

int main(int argc, char** argv) {
    int seconds = argc > 1 ? atoi(argv[1]) : 3;
    /* "draw": also fill a rectangle and draw a small texture each frame, so that the renderer's
       drawing paths are loaded as they are in any real program. */
    int draw = argc > 2 && SDL_strcmp(argv[2], "draw") == 0;
    int picture = argc > 2 && SDL_strcmp(argv[2], "picture") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : NULL;
    if (w && !r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(r, &info);
    printf("renderer %s\n", info.name);
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
    if (tex) {
        static Uint32 pixels[64 * 64];
        for (int i = 0; i < 64 * 64; ++i) pixels[i] = 0xFF3080FFu;
        SDL_UpdateTexture(tex, NULL, pixels, 64 * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    /* The size of the game's canvas, stretched to the window as the game's backdrop is. */
    SDL_Texture* full = NULL;
    if (picture) {
        static Uint32 px[1080 * 1920];
        for (int y = 0; y < 1920; ++y)
            for (int x = 0; x < 1080; ++x) px[y * 1080 + x] = 0xFF000000u | (Uint32)(y / 8) << 16 | (Uint32)(x / 5) << 8 | 0x60u;
        full = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1080, 1920);
        if (full) {
            SDL_UpdateTexture(full, NULL, px, 1080 * 4);
            SDL_SetTextureBlendMode(full, SDL_BLENDMODE_NONE);
        }
    }
    Uint32 end = SDL_GetTicks() + (Uint32)seconds * 1000u;
    int running = 1;
    while (running && SDL_GetTicks() < end) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = 0;
        SDL_SetRenderDrawColor(r, 16, 16, 24, 255);
        SDL_RenderClear(r);
        if (draw) {
            SDL_Rect box = {40, 40, 200, 120};
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, 200, 120, 40, 200);
            SDL_RenderFillRect(r, &box);
            if (tex) SDL_RenderCopy(r, tex, NULL, &box);
        }
        if (full) SDL_RenderCopy(r, full, NULL, NULL);
        SDL_RenderPresent(r);
        SDL_Delay(16);
    }
    if (tex) SDL_DestroyTexture(tex);
    if (full) SDL_DestroyTexture(full);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
