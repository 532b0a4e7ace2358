#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {
class ProfileStore;
}

namespace game {

// A stored count that does not parse, or a sum past the 32-bit range. It stops the step that
// met it; the engine writes it to the log.
struct CountError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Decimal text of a 32-bit integer: an optional sign and ASCII digits, nothing else.
std::optional<std::int32_t> parseCount(std::string_view text);
std::optional<std::int32_t> checkedAdd(std::int32_t a, std::int32_t b);
// A stored count as the player reads it, its digits grouped ("1,468,200"); text that is not a
// count is shown as it is.
std::string shownCount(std::string_view stored);

// text as read from key; throws CountError naming key when it does not parse.
std::int32_t countIn(std::string_view key, const std::string& text);
// have + add, the count of key; throws CountError when it leaves the 32-bit range.
std::int32_t sumFor(std::string_view key, std::int32_t have, std::int32_t add);

// Reads key (with the reader's default) and parses it; throws CountError when it does not parse.
std::int32_t readCount(const engine::ProfileStore& store, std::string_view key,
                       std::string_view defaultText = "");
// Reads, adds delta and writes back the decimal text; throws CountError, writing nothing, when
// the stored text does not parse or the sum leaves the 32-bit range. Returns the new value.
std::int32_t addToCount(engine::ProfileStore& store, std::string_view key, std::int32_t delta,
                        std::string_view defaultText = "");

}  // namespace game
