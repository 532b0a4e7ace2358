/*
 * Chooses the face that draws a code point and keeps a small set of SDL_ttf fonts open for
 * drawing. Fallback faces are numbered from 1 by their place in fallbackFaces(), and both the
 * search and the opening rely on that numbering. A caller usually gets the primary font, asks
 * faceFor which face suits a code point, then gets that face. The library owns the fonts: a later
 * get may resize or close one handed out earlier.
 */
#include "engine/backend/SdlTextFonts.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/backend/BackendStats.h"
#include "engine/backend/SdlRuntime.h"

namespace engine::sdl {

// Must run before TTF_Quit, as closing a font needs SDL_ttf still up.
FontLibrary::~FontLibrary() {
    for (auto& e : open_) TTF_CloseFont(e.font);
}

// Face 1 is all[0]; with three fallbacks, faces 1 to 3 are valid and 4 gives null.
const FallbackFace* FontLibrary::fallback(FaceId face) const {
    if (face <= kPrimaryFace) return nullptr;
    const auto& all = fallbackFaces();
    if (static_cast<std::size_t>(face) > all.size()) return nullptr;
    return &all[static_cast<std::size_t>(face - 1)];
}

std::size_t FontLibrary::openFallbackCount() const {
    std::size_t n = 0;
    for (const auto& e : open_) n += e.face != kPrimaryFace;
    return n;
}

TTF_Font* FontLibrary::get(FaceId face, int pixelSize, bool bold) {
    if (pixelSize <= 0 || face == kNoFace || !TTF_WasInit()) return nullptr;
    const FallbackFace* fb = fallback(face);
    if (face != kPrimaryFace && !fb) return nullptr;
    // Size and weight are replaced before the search below, so that all requests for such a face
    // share one entry: with a strike of 109, 16 bold and 24 regular both become 109 regular.
    if (fb && fb->strike > 0) {
        pixelSize = fb->strike;
        bold = false;  // a bitmap is drawn as it is
    }
    // One open font per face and weight, set to the size asked for: each open font holds its
    // own copy of the face's tables (about 150 KB for DejaVu Sans), and a screen asks for ten
    // sizes or more. Changing the size drops only SDL_ttf's cache of rendered glyphs.
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->face == face && it->bold == bold) {
            if (it->size != pixelSize) {
                // When resizing fails the entry keeps its old size, and the search goes on towards
                // opening a new font.
                if (TTF_SetFontSize(it->font, pixelSize) != 0) continue;
                it->size = pixelSize;
            }
            // splice relinks the node without copying it, so the iterator is still good for the
            // return.
            if (it != open_.begin()) open_.splice(open_.begin(), open_, it);
            return it->font;
        }
    }
    TTF_Font* font = nullptr;
    if (fb) {
        if (!fallbackReady(*fb)) return nullptr;
        font = TTF_OpenFontIndex(fb->path.c_str(), pixelSize, fb->index);
        if (!font) {
            diagnose("fallback font " + fb->path + " does not open: " + TTF_GetError());
            return nullptr;
        }
        if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    } else {
        const FontFiles& files = fontFiles();
        // font stays null both without a bold file and when that file fails to open; either way
        // the regular one is tried next.
        if (bold && !files.bold.empty()) font = TTF_OpenFont(files.bold.c_str(), pixelSize);
        if (!font && !files.regular.empty()) {
            font = TTF_OpenFont(files.regular.c_str(), pixelSize);
            // No bold face: let SDL_ttf embolden the regular one.
            if (font && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        }
        if (!font) {
            if (!warned_) {
                warned_ = true;
                diagnose(std::string("no usable font (fontconfig \"") + kPrimaryFontName + "\", " +
                         kPrimaryRegularPath + "): text is not drawn");
            }
            return nullptr;
        }
    }
    open_.push_front({face, pixelSize, bold, font});
    // The new font is at the front, so closing from the back cannot hit the one being returned.
    while (open_.size() > kMaxOpen) {
        TTF_CloseFont(open_.back().font);
        open_.pop_back();
    }
    return font;
}

FaceId FontLibrary::firstCovering(char32_t cp, bool colourOnly) {
    // Code points end at 0x10FFFF, which leaves the top bit free: U+1F600 is kept as 0x1F600 for
    // any face and as 0x8001F600 for colour faces only. Misses are kept too, as kNoFace.
    const std::uint32_t key = static_cast<std::uint32_t>(cp) | (colourOnly ? 0x80000000u : 0u);
    if (auto it = covering_.find(key); it != covering_.end()) return it->second;
    FaceId found = kNoFace;
    const auto& all = fallbackFaces();
    for (std::size_t i = 0; i < all.size() && found == kNoFace; ++i)
        if ((!colourOnly || all[i].colour) && faceCovers(all[i], cp))
            found = static_cast<FaceId>(i + 1);
    covering_.emplace(key, found);
    return found;
}

bool FontLibrary::covers(FaceId face, char32_t cp, TTF_Font* primary) const {
    if (face == kPrimaryFace) return primary && TTF_GlyphIsProvided32(primary, static_cast<Uint32>(cp));
    const FallbackFace* fb = fallback(face);
    return fb && faceCovers(*fb, cp);
}

// When no colour face has cp, the search goes on as for plain text. A null primary covers nothing,
// so a fallback can still be found.
FaceId FontLibrary::faceFor(char32_t cp, bool wantColour, TTF_Font* primary) {
    if (wantColour)
        if (FaceId f = firstCovering(cp, true); f != kNoFace) return f;
    if (covers(kPrimaryFace, cp, primary)) return kPrimaryFace;
    return firstCovering(cp, false);
}

}  // namespace engine::sdl
