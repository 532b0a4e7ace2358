#pragma once
// Internal to engine/backend/: the ligatures a font asks for by default (its 'ccmp', 'liga',
// 'clig' and 'rlig' features), read from its glyph substitution table. Colour emoji fonts draw
// sequences (a family, a skin tone, a flag, a keycap) as one glyph this way.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

namespace engine::ft {

class Ligatures {
public:
    // Reads face's table; a face without one (or one not understood) substitutes nothing.
    explicit Ligatures(FT_Face face);
    bool empty() const { return lookups_.empty(); }
    // Replaces each sequence of glyphs the font has a ligature for with it, lookup by lookup in
    // the font's order.
    void apply(std::vector<FT_UInt>& glyphs) const;

private:
    struct Ligature {
        FT_UInt glyph;
        std::vector<FT_UInt> rest;  // the components after the first
    };
    struct Subtable {
        std::vector<std::pair<FT_UInt, std::uint32_t>> firsts;  // first glyph, set, sorted
        std::vector<std::vector<Ligature>> sets;
    };
    using Lookup = std::vector<Subtable>;
    std::vector<Lookup> lookups_;
};

}  // namespace engine::ft
