/*
 * Reads counts kept as decimal text and adds to them without leaving the 32-bit range. parseCount
 * and checkedAdd report failure as an empty optional; countIn and sumFor turn that into a
 * CountError naming the key. addToCount chains them as read, add, write. shownCount never throws,
 * as it is for display.
 */
#include "game/profile/Counts.h"

#include "engine/ui/Counts.h"

#include <charconv>
#include <limits>

#include "engine/store/ProfileStore.h"

namespace game {

std::optional<std::int32_t> parseCount(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    std::int64_t v = 0;
    for (char c : digits) {
        v = v * 10 + (c - '0');
        // The sign is not applied yet, so the bound is 2147483648, one past the maximum, to let
        // "-2147483648" through. Checking at each digit also keeps v from overflowing on very long
        // text.
        if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::optional<std::int32_t> checkedAdd(std::int32_t a, std::int32_t b) {
    std::int32_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) return std::nullopt;
    return out;
}

std::int32_t countIn(std::string_view key, const std::string& text) {
    if (auto v = parseCount(text)) return *v;
    throw CountError("\"" + std::string(key) + "\" holds \"" + text + "\", which is not a count");
}

std::int32_t sumFor(std::string_view key, std::int32_t have, std::int32_t add) {
    if (auto v = checkedAdd(have, add)) return *v;
    throw CountError("\"" + std::string(key) + "\" would pass the largest count");
}

std::int32_t readCount(const engine::ProfileStore& store, std::string_view key,
                       std::string_view defaultText) {
    return countIn(key, store.getString(key, defaultText));
}

std::int32_t addToCount(engine::ProfileStore& store, std::string_view key, std::int32_t delta,
                        std::string_view defaultText) {
    // Whatever can throw here does so before setString, which leaves the stored text as it was.
    const std::int32_t sum = sumFor(key, readCount(store, key, defaultText), delta);
    store.setString(key, std::to_string(sum));
    return sum;
}

std::string shownCount(std::string_view stored) {
    // Only a count written the plain way: anything else ("0900", "+5", damage) shows as stored.
    const auto n = parseCount(stored);
    // "0900" parses to 900, but "900" is not the stored text, so it is shown untouched.
    return n && std::to_string(*n) == stored ? engine::groupedCount(*n) : std::string(stored);
}

}  // namespace game
