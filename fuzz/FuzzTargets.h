#pragma once
#include <cstddef>
#include <cstdint>

// What each fuzz target does with one input. The libFuzzer programs (fuzz.sh) call these, and
// the test suite replays the seed corpora through them, so a case that once failed stays fixed.
namespace fuzz {

// The consent-region answer body.
int consentBody(const std::uint8_t* data, std::size_t size);
// Stored counts and character records: parsing, adding, the owned test, on a store.
int counts(const std::uint8_t* data, std::size_t size);
// An automation script, played headless on a fresh in-memory profile.
int script(const std::uint8_t* data, std::size_t size);
// A profile store file of these bytes, opened (and, when damaged, set aside).
int storeFile(const std::uint8_t* data, std::size_t size);
// A font's glyph substitution table of these bytes: its ligatures read, then applied to glyphs
// taken from the same bytes.
int fontTable(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
