/*
 * Decodes UTF-8 one code point at a time, and uses that walk to count UTF-16 units and to find
 * where characters begin. Each decoding step moves at least one byte forward, so the loops end on
 * malformed text too.
 */
#include "engine/core/Utf8.h"

namespace engine {

// The caller must keep i below s.size(), because the first byte is read unchecked.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    bool ok = len > 0 && i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k)
        ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!ok) {
        // Skips one byte only, so a valid character right after a broken sequence is still
        // decoded.
        ++i;
        return U'\uFFFD';
    }
    // Drops the length bits of the first byte: E2 82 AC keeps 2, then adds six bits per byte to
    // reach U+20AC.
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

std::size_t utf16Length(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) units += nextCodePoint(s, i) >= 0x10000 ? 2 : 1;
    return units;
}

bool extendsCharacter(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) || c == 0x200C ||
           c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

std::vector<std::size_t> characterStarts(std::string_view s) {
    std::vector<std::size_t> at;
    char32_t prev = 0;
    int indicators = 0;  // regional indicators in a row so far: each two are one flag
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        const char32_t cp = nextCodePoint(s, i);
        const bool indicator = cp >= 0x1F1E6 && cp <= 0x1F1FF;
        // Four indicators in a row therefore start two characters, at the first and third.
        const bool secondOfFlag = indicator && indicators % 2 == 1;
        indicators = indicator ? indicators + 1 : 0;
        // After a joiner the next code point is part of the same emoji.
        if (at.empty() || (!extendsCharacter(cp) && prev != 0x200D && !secondOfFlag)) at.push_back(start);
        prev = cp;
    }
    at.push_back(s.size());
    return at;
}

}  // namespace engine
