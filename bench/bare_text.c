/* The bare SDL2 program the game's headless start is compared with: the software renderer, one
   line of text drawn with FreeType and the frame saved as a PNG, then exit. Run with
   SDL_VIDEODRIVER=dummy.
   bare_text OUT.png [FONT.ttf] */
#include <SDL.h>
#include <SDL_image.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stdio.h>

/* One line in white, coverage in alpha, on an ARGB surface as wide as the pen travels. */
static SDL_Surface* drawLine(FT_Face face, const char* text) {
    int width = 0;
    /* The first pass only measures. Advances are in 1/64 pixel, so the shift drops the fraction:
       1000 >> 6 is 15. The drawing pass shifts each advance the same way and also skips characters
       that fail to load, so the pen and this width stay in step. */
    for (const char* c = text; *c; ++c)
        if (FT_Load_Char(face, (unsigned char)*c, FT_LOAD_DEFAULT) == 0) width += (int)(face->glyph->advance.x >> 6);
    /* Adding 63 before the shift rounds up to a whole pixel: 2850 becomes 2913 >> 6 = 45, where a
       plain shift gives 44. */
    const int ascent = (int)((face->size->metrics.ascender + 63) >> 6);
    const int height = (int)((face->size->metrics.height + 63) >> 6);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return NULL;
    /* White with zero alpha: pixels no glyph touches stay transparent. */
    SDL_FillRect(s, NULL, 0x00FFFFFFu);
    int pen = 0;
    for (const char* c = text; *c; ++c) {
        if (FT_Load_Char(face, (unsigned char)*c, FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        for (unsigned y = 0; y < g->bitmap.rows; ++y) {
            /* bitmap_top counts up from the baseline, while surface rows count down from the top:
               with ascent 45 and bitmap_top 35 the glyph starts at row 10. */
            const int ty = ascent - g->bitmap_top + (int)y;
            if (ty < 0 || ty >= height) continue;
            /* The pitch is in bytes, so the row offset is added before the cast to 32-bit pixels. */
            Uint32* row = (Uint32*)((Uint8*)s->pixels + ty * s->pitch);
            for (unsigned x = 0; x < g->bitmap.width; ++x) {
                /* bitmap_left can be negative, so a glyph may start left of the pen; columns
                   outside the surface are skipped. */
                const int tx = pen + g->bitmap_left + (int)x;
                if (tx < 0 || tx >= width) continue;
                row[tx] = ((Uint32)g->bitmap.buffer[y * g->bitmap.pitch + x] << 24) | 0x00FFFFFFu;
            }
        }
        pen += (int)(g->advance.x >> 6);
    }
    return s;
}

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "bare_text.png";
    const char* font = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    FT_Library ft = NULL;
    FT_Face face = NULL;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || FT_Init_FreeType(&ft) != 0) {
        fprintf(stderr, "init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : NULL;
    /* The order matters: the size can be set only on an opened face, and drawLine reads its
       metrics from that size. */
    if (!r || FT_New_Face(ft, font, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, 48) != 0) {
        fprintf(stderr, "setup: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(r, 16, 16, 24, 255);
    SDL_RenderClear(r);
    SDL_Surface* text = drawLine(face, "Vantor Boxes");
    SDL_Texture* t = text ? SDL_CreateTextureFromSurface(r, text) : NULL;
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_Rect dst = {100, 100, text->w, text->h};
        SDL_RenderCopy(r, t, NULL, &dst);
    }
    /* Same size as the window, because the read below takes the whole target. */
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
    if (!frame || SDL_RenderReadPixels(r, NULL, SDL_PIXELFORMAT_RGBA32, frame->pixels, frame->pitch) != 0 ||
        IMG_SavePNG(frame, out) != 0) {
        fprintf(stderr, "save: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FreeSurface(frame);
    if (t) SDL_DestroyTexture(t);
    SDL_FreeSurface(text);
    /* The face goes before the library that owns it. */
    FT_Done_Face(face);
    FT_Done_FreeType(ft);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
