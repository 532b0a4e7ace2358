#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend/FtTextLigatures.h"

namespace engine::ft {
namespace {

// A substitution table written by hand, big-endian, with offsets patched in once known.
struct Bytes {
    std::vector<std::uint8_t> b;
    std::size_t at() const { return b.size(); }
    void u16(std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v >> 8));
        b.push_back(static_cast<std::uint8_t>(v));
    }
    void u32(std::uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    void tag(const char* t) { b.insert(b.end(), t, t + 4); }
    void set16(std::size_t where, std::uint32_t v) {
        b[where] = static_cast<std::uint8_t>(v >> 8);
        b[where + 1] = static_cast<std::uint8_t>(v);
    }
    void set32(std::size_t where, std::uint32_t v) {
        set16(where, v >> 16);
        set16(where + 2, v & 0xFFFF);
    }
};

// One 'liga' feature with one lookup; `subtable` writes the lookup's one subtable where the
// lookup says, given the lookup's type.
template <class Subtable>
std::vector<std::uint8_t> table(std::uint32_t lookupType, Subtable subtable) {
    Bytes t;
    t.u16(1), t.u16(0), t.u16(0), t.u16(10), t.u16(0);  // version, scripts, features, lookups
    t.u16(1), t.tag("liga"), t.u16(8);                  // the feature list at 10: its one record
    t.u16(0), t.u16(1), t.u16(0);                       // the feature: lookup 0
    const std::size_t lookups = t.at();
    t.set16(8, static_cast<std::uint32_t>(lookups));
    t.u16(1), t.u16(4);                               // one lookup, 4 bytes on
    t.u16(lookupType), t.u16(0), t.u16(1), t.u16(8);  // its one subtable, 8 bytes on
    subtable(t);
    return t.b;
}

// A ligature subtable: glyph 10 then 11 become 99, and 10 then 12 then 13 become 98.
void ligatureSubtable(Bytes& t) {
    const std::size_t sub = t.at();
    t.u16(1), t.u16(0), t.u16(1), t.u16(0);  // format, coverage, one set, its offset
    t.set16(sub + 2, static_cast<std::uint32_t>(t.at() - sub));
    t.u16(1), t.u16(1), t.u16(10);  // coverage: glyph 10
    const std::size_t set = t.at();
    t.set16(sub + 6, static_cast<std::uint32_t>(set - sub));
    t.u16(2), t.u16(6), t.u16(14);  // two ligatures, the longest first
    t.u16(98), t.u16(3), t.u16(12), t.u16(13);
    t.u16(99), t.u16(2), t.u16(11);
}

std::vector<FT_UInt> applied(const Ligatures& l, std::vector<FT_UInt> glyphs) {
    l.apply(glyphs);
    return glyphs;
}

TEST(FtTextLigatures, ReadsLigaturesDirectlyAndThroughAnExtension) {
    const Ligatures direct(table(4, ligatureSubtable));
    const Ligatures extended(table(7, [](Bytes& t) {
        const std::size_t ext = t.at();
        t.u16(1), t.u16(4), t.u32(0);  // format, the real type, its offset (32 bits)
        t.set32(ext + 4, static_cast<std::uint32_t>(t.at() - ext));
        ligatureSubtable(t);
    }));
    for (const Ligatures* l : {&direct, &extended}) {
        ASSERT_FALSE(l->empty());
        EXPECT_EQ(applied(*l, {5, 10, 11, 7}), (std::vector<FT_UInt>{5, 99, 7}));
        EXPECT_EQ(applied(*l, {10, 12, 13, 10, 11}), (std::vector<FT_UInt>{98, 99}));
        EXPECT_EQ(applied(*l, {10, 12, 11, 10}), (std::vector<FT_UInt>{10, 12, 11, 10}));
        EXPECT_EQ(l->glyphsKept(), 5u);
    }
}

TEST(FtTextLigatures, AnOffsetPastTheTableReadsNothing) {
    // An extension whose 32-bit offset points beyond the table, for any width of size_t.
    for (std::uint32_t offset : {0xFFFFFFFFu, 0xFFFFFFF8u, 0x80000000u, 0x10000u}) {
        const Ligatures l(table(7, [&](Bytes& t) {
            t.u16(1), t.u16(4), t.u32(offset);
            ligatureSubtable(t);
        }));
        EXPECT_TRUE(l.empty()) << offset;
    }
    // Cut short anywhere, a table reads without going past its end (the sanitizer build checks).
    const std::vector<std::uint8_t> whole = table(4, ligatureSubtable);
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const Ligatures l(std::span<const std::uint8_t>(whole.data(), n));
        const std::vector<FT_UInt> got = applied(l, {10, 11});
        EXPECT_TRUE(got == std::vector<FT_UInt>({10, 11}) || got == std::vector<FT_UInt>({99})) << n;
    }
}

TEST(FtTextLigatures, CountsThatShareBytesKeepNoMoreIdsThanTheTableHas) {
    // Every set, every ligature and every component count is the same run of bytes: read as
    // they claim, the sets would hold 65535 x 256 ligatures of 256 glyphs each.
    const std::vector<std::uint8_t> bytes = table(4, [](Bytes& t) {
        t.u16(1), t.u16(6), t.u16(0xFFFF);  // format, a coverage of nothing, 65535 sets
        for (int i = 0; i < 0xFFFF; ++i) t.u16(0x100);
    });
    const Ligatures l(bytes);
    EXPECT_LE(l.glyphsKept(), bytes.size());
    std::vector<FT_UInt> glyphs{0x100, 0x100, 0x100};
    l.apply(glyphs);  // the coverage lists nothing: nothing changes
    EXPECT_EQ(glyphs.size(), 3u);
}

}  // namespace
}  // namespace engine::ft
