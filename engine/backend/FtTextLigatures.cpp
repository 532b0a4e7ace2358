#include "engine/backend/FtTextLigatures.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <map>
#include <set>

namespace engine::ft {

namespace {

// Big-endian reads that stay inside the table: past its end reads as 0, which ends every loop.
// has() cannot wrap, whatever the width of size_t (the page's build has 32 bits).
struct Table {
    std::span<const std::uint8_t> bytes;
    bool has(std::size_t at, std::size_t n) const { return at <= bytes.size() && n <= bytes.size() - at; }
    std::uint32_t u16(std::size_t at) const {
        return has(at, 2) ? (static_cast<std::uint32_t>(bytes[at]) << 8) | bytes[at + 1] : 0;
    }
    std::uint32_t u32(std::size_t at) const { return has(at, 4) ? (u16(at) << 16) | u16(at + 2) : 0; }
};

// What reading may cost: offsets may send the reader over the same bytes again and again, so
// every record visited and every glyph id kept is counted, and reading stops once the count
// passes the table's size. A table read once over never comes near that.
struct Budget {
    std::size_t left;
    bool take(std::size_t n) {
        if (n > left) {
            left = 0;
            return false;
        }
        left -= n;
        return true;
    }
    bool spent() const { return left == 0; }
};

constexpr std::uint32_t tag(char a, char b, char c, char d) {
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(b) << 16) |
           (static_cast<std::uint32_t>(c) << 8) | static_cast<std::uint32_t>(d);
}

using Coverage = std::vector<std::pair<FT_UInt, std::uint32_t>>;

// Glyphs a coverage table lists, each with its coverage index, sorted; one entry per glyph id
// (the first index listed for it, which is the one a lookup finds), whatever the table claims.
Coverage coverage(const Table& t, std::size_t at, Budget& budget) {
    constexpr std::size_t kMaxEntries = 0x10000;  // every glyph id once
    Coverage out;
    const std::uint32_t format = t.u16(at), count = t.u16(at + 2);
    if (format == 1 && t.has(at + 4, count * 2u) && budget.take(count)) {
        for (std::uint32_t i = 0; i < count; ++i) out.emplace_back(t.u16(at + 4 + i * 2), i);
    } else if (format == 2 && t.has(at + 4, count * 6u) && budget.take(count)) {
        for (std::uint32_t r = 0; r < count && out.size() < kMaxEntries; ++r) {
            const std::size_t rec = at + 4 + r * 6;
            const std::uint32_t first = t.u16(rec), last = t.u16(rec + 2), index = t.u16(rec + 4);
            if (last < first) continue;
            // A range is a few bytes for many glyphs: what it adds is counted too.
            const std::size_t n = std::min<std::size_t>(last - first + 1, kMaxEntries - out.size());
            if (!budget.take(n)) break;
            for (std::uint32_t g = first; g < first + n; ++g) out.emplace_back(g, index + (g - first));
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              out.end());
    return out;
}

}  // namespace

Ligatures::Ligatures(FT_Face face) {
    FT_ULong length = 0;
    if (!face || !FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, nullptr, &length) != 0 || length < 10)
        return;
    std::vector<std::uint8_t> bytes(length);
    if (FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, bytes.data(), &length) != 0) return;
    read(bytes);
}

Ligatures::Ligatures(std::span<const std::uint8_t> table) { read(table); }

void Ligatures::read(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 10) return;
    const Table t{bytes};
    Budget budget{bytes.size()};
    const std::size_t features = t.u16(6), lookupList = t.u16(8);

    // The lookups of the features a shaper applies by default, in the lookup list's order.
    std::set<std::uint32_t> wanted;
    std::set<std::size_t> featuresRead;  // a feature table several records share is read once
    const std::uint32_t featureCount = t.u16(features);
    for (std::uint32_t i = 0; i < featureCount && t.has(features + 2 + i * 6, 6); ++i) {
        const std::size_t rec = features + 2 + i * 6;
        const std::uint32_t tg = t.u32(rec);
        if (tg != tag('c', 'c', 'm', 'p') && tg != tag('l', 'i', 'g', 'a') && tg != tag('c', 'l', 'i', 'g') &&
            tg != tag('r', 'l', 'i', 'g'))
            continue;
        const std::size_t feature = features + t.u16(rec + 4);
        if (!featuresRead.insert(feature).second) continue;
        const std::uint32_t n = t.u16(feature + 2);
        if (!t.has(feature + 4, n * 2u) || !budget.take(n)) continue;
        for (std::uint32_t k = 0; k < n; ++k) wanted.insert(t.u16(feature + 4 + k * 2));
    }
    const std::uint32_t lookupCount = t.u16(lookupList);
    std::map<std::size_t, std::shared_ptr<const Coverage>> coverages;  // by offset: subtables may share one
    for (std::uint32_t index : wanted) {
        if (index >= lookupCount || budget.spent()) break;
        const std::size_t lookup = lookupList + t.u16(lookupList + 2 + index * 2);
        std::uint32_t type = t.u16(lookup);
        const std::uint32_t subtables = t.u16(lookup + 4);
        Lookup out;
        for (std::uint32_t s = 0; s < subtables && t.has(lookup + 6 + s * 2, 2) && budget.take(1); ++s) {
            std::size_t sub = lookup + t.u16(lookup + 6 + s * 2);
            std::uint32_t subType = type;
            if (type == 7 && t.u16(sub) == 1) {  // an extension: the real subtable is further on
                subType = t.u16(sub + 2);
                const std::uint32_t offset = t.u32(sub + 4);
                if (sub >= bytes.size() || offset >= bytes.size() - sub) continue;
                sub += offset;
            }
            if (subType != 4 || t.u16(sub) != 1) continue;
            Subtable st;
            const std::size_t cov = sub + t.u16(sub + 2);
            auto found = coverages.find(cov);
            if (found == coverages.end())
                found = coverages.emplace(cov, std::make_shared<const Coverage>(coverage(t, cov, budget))).first;
            st.firsts = found->second;
            const std::uint32_t setCount = t.u16(sub + 4);
            for (std::uint32_t k = 0; k < setCount && t.has(sub + 6 + k * 2, 2) && budget.take(1); ++k) {
                const std::size_t set = sub + t.u16(sub + 6 + k * 2);
                std::vector<Ligature> ligs;
                const std::uint32_t ligCount = t.u16(set);
                for (std::uint32_t l = 0; l < ligCount && t.has(set + 2 + l * 2, 2); ++l) {
                    const std::size_t lig = set + t.u16(set + 2 + l * 2);
                    const std::uint32_t comps = t.u16(lig + 2);
                    // The ligature's glyph and the components after the first.
                    if (comps == 0) {
                        if (!budget.take(1)) break;
                        continue;
                    }
                    if (!t.has(lig + 4, (comps - 1) * 2u) || !budget.take(comps)) break;
                    Ligature g{static_cast<FT_UInt>(t.u16(lig)), {}};
                    g.rest.reserve(comps - 1);
                    for (std::uint32_t c = 1; c < comps; ++c) g.rest.push_back(t.u16(lig + 4 + (c - 1) * 2));
                    kept_ += comps;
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
                const auto& firsts = *st.firsts;
                auto it = std::lower_bound(firsts.begin(), firsts.end(), std::make_pair(glyphs[i], 0u));
                if (it == firsts.end() || it->first != glyphs[i] || it->second >= st.sets.size()) continue;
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
