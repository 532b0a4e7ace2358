#include "engine/backend/FtTextLigatures.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <set>

namespace engine::ft {

namespace {

// Big-endian reads that stay inside the table: past its end reads as 0, which ends every loop.
struct Table {
    std::vector<std::uint8_t> bytes;
    std::uint32_t u16(std::size_t at) const {
        return at + 2 <= bytes.size() ? (static_cast<std::uint32_t>(bytes[at]) << 8) | bytes[at + 1] : 0;
    }
    std::uint32_t u32(std::size_t at) const { return (u16(at) << 16) | u16(at + 2); }
    bool has(std::size_t at, std::size_t n) const { return at <= bytes.size() && n <= bytes.size() - at; }
};

constexpr std::uint32_t tag(char a, char b, char c, char d) {
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(b) << 16) |
           (static_cast<std::uint32_t>(c) << 8) | static_cast<std::uint32_t>(d);
}

// Glyphs a coverage table lists, each with its coverage index; at most one entry per glyph id,
// whatever the table claims.
std::vector<std::pair<FT_UInt, std::uint32_t>> coverage(const Table& t, std::size_t at) {
    constexpr std::size_t kMaxEntries = 0x10000;
    std::vector<std::pair<FT_UInt, std::uint32_t>> out;
    const std::uint32_t format = t.u16(at), count = t.u16(at + 2);
    if (format == 1 && t.has(at + 4, count * 2u)) {
        for (std::uint32_t i = 0; i < count; ++i) out.emplace_back(t.u16(at + 4 + i * 2), i);
    } else if (format == 2 && t.has(at + 4, count * 6u)) {
        for (std::uint32_t r = 0; r < count; ++r) {
            const std::size_t rec = at + 4 + r * 6;
            const std::uint32_t first = t.u16(rec), last = t.u16(rec + 2), index = t.u16(rec + 4);
            for (std::uint32_t g = first; g <= last && out.size() < kMaxEntries; ++g)
                out.emplace_back(g, index + (g - first));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

Ligatures::Ligatures(FT_Face face) {
    FT_ULong length = 0;
    if (!face || !FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, nullptr, &length) != 0 || length < 10)
        return;
    Table t;
    t.bytes.resize(length);
    if (FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, t.bytes.data(), &length) != 0) return;
    const std::size_t features = t.u16(6), lookupList = t.u16(8);

    // The lookups of the features a shaper applies by default, in the lookup list's order.
    std::set<std::uint32_t> wanted;
    const std::uint32_t featureCount = t.u16(features);
    for (std::uint32_t i = 0; i < featureCount; ++i) {
        const std::size_t rec = features + 2 + i * 6;
        const std::uint32_t tg = t.u32(rec);
        if (tg != tag('c', 'c', 'm', 'p') && tg != tag('l', 'i', 'g', 'a') && tg != tag('c', 'l', 'i', 'g') &&
            tg != tag('r', 'l', 'i', 'g'))
            continue;
        const std::size_t feature = features + t.u16(rec + 4);
        const std::uint32_t n = t.u16(feature + 2);
        for (std::uint32_t k = 0; k < n; ++k) wanted.insert(t.u16(feature + 4 + k * 2));
    }
    const std::uint32_t lookupCount = t.u16(lookupList);
    for (std::uint32_t index : wanted) {
        if (index >= lookupCount) continue;
        const std::size_t lookup = lookupList + t.u16(lookupList + 2 + index * 2);
        std::uint32_t type = t.u16(lookup);
        const std::uint32_t subtables = t.u16(lookup + 4);
        Lookup out;
        for (std::uint32_t s = 0; s < subtables; ++s) {
            std::size_t sub = lookup + t.u16(lookup + 6 + s * 2);
            std::uint32_t subType = type;
            if (type == 7 && t.u16(sub) == 1) {  // an extension: the real subtable is further on
                subType = t.u16(sub + 2);
                sub += t.u32(sub + 4);
            }
            if (subType != 4 || t.u16(sub) != 1) continue;
            Subtable st;
            st.firsts = coverage(t, sub + t.u16(sub + 2));
            const std::uint32_t setCount = t.u16(sub + 4);
            for (std::uint32_t k = 0; k < setCount; ++k) {
                const std::size_t set = sub + t.u16(sub + 6 + k * 2);
                std::vector<Ligature> ligs;
                const std::uint32_t ligCount = t.u16(set);
                for (std::uint32_t l = 0; l < ligCount; ++l) {
                    const std::size_t lig = set + t.u16(set + 2 + l * 2);
                    const std::uint32_t comps = t.u16(lig + 2);
                    if (comps == 0) continue;
                    Ligature g{static_cast<FT_UInt>(t.u16(lig)), {}};
                    for (std::uint32_t c = 1; c < comps; ++c) g.rest.push_back(t.u16(lig + 4 + (c - 1) * 2));
                    ligs.push_back(std::move(g));
                }
                st.sets.push_back(std::move(ligs));
            }
            out.push_back(std::move(st));
        }
        if (!out.empty()) lookups_.push_back(std::move(out));
    }
}

void Ligatures::apply(std::vector<FT_UInt>& glyphs) const {
    for (const Lookup& lookup : lookups_) {
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            bool done = false;
            for (const Subtable& st : lookup) {
                auto it = std::lower_bound(st.firsts.begin(), st.firsts.end(), std::make_pair(glyphs[i], 0u));
                if (it == st.firsts.end() || it->first != glyphs[i] || it->second >= st.sets.size()) continue;
                // The first ligature that matches wins: fonts list the longest first.
                for (const Ligature& lig : st.sets[it->second]) {
                    if (i + 1 + lig.rest.size() > glyphs.size()) continue;
                    if (!std::equal(lig.rest.begin(), lig.rest.end(), glyphs.begin() + static_cast<std::ptrdiff_t>(i) + 1))
                        continue;
                    const auto from = static_cast<std::ptrdiff_t>(i) + 1;
                    const auto to = from + static_cast<std::ptrdiff_t>(lig.rest.size());
                    glyphs[i] = lig.glyph;
                    glyphs.erase(glyphs.begin() + from, glyphs.begin() + to);
                    done = true;
                    break;
                }
                if (done) break;
            }
        }
    }
}

}  // namespace engine::ft
