#pragma once
// Internal to engine/backend/: the ligatures a font asks for by default (its 'ccmp', 'liga',
// 'clig' and 'rlig' features), read from its glyph substitution table. Colour emoji fonts draw
// sequences (a family, a skin tone, a flag, a keycap) as one glyph this way.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine::ft {

class Ligatures {
public:
    // Reads face's table; a face without one (or one not understood) substitutes nothing.
    explicit Ligatures(FT_Face face);
    // The same from the table's bytes. Whatever they hold, reading them stays inside them and
    // keeps no more glyph ids than the table has bytes.
    explicit Ligatures(std::span<const std::uint8_t> table);
    bool empty() const { return lookups_.empty(); }
    // Glyph ids kept, ligatures and their components.
    std::size_t glyphsKept() const { return kept_; }
    // Replaces each sequence of glyphs the font has a ligature for with it, lookup by lookup in
    // the font's order.
    void apply(std::vector<FT_UInt>& glyphs) const;

private:
    struct Ligature {
        FT_UInt glyph;
        std::vector<FT_UInt> rest;  // the components after the first
    };
    struct Subtable {
        // First glyph and its set, sorted; subtables may share one.
        std::shared_ptr<const std::vector<std::pair<FT_UInt, std::uint32_t>>> firsts;
        std::vector<std::vector<Ligature>> sets;
    };
    using Lookup = std::vector<Subtable>;
    void read(std::span<const std::uint8_t> table);

    std::vector<Lookup> lookups_;
    std::size_t kept_ = 0;
};

}  // namespace engine::ft
