/*
 * Checks how stored texts become 32-bit counts, how sums on them fail, and how UTF-8 text is
 * measured in UTF-16 units. The store tests use an in-memory profile.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Utf8.h"
#include "engine/store/ProfileStore.h"
#include "game/profile/Counts.h"

using game::parseCount;

TEST(CountsTest, ParsesDecimalTextOnly) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> want;
    };
    // The whole text has to be a number: a space on either side, a trailing letter or a separator
    // gives no value. The limits themselves parse, and 2147483648, one past the maximum, does not.
    const Case cases[] = {
        {"0", 0},           {"207", 207},         {"2147483647", 2147483647}, {"-5", -5},
        {"+7", 7},          {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"", std::nullopt}, {"2147483648", std::nullopt}, {"99999999999999999999", std::nullopt},
        {" 5", std::nullopt}, {"5 ", std::nullopt}, {"1e3", std::nullopt}, {"0x10", std::nullopt},
        {"12a", std::nullopt}, {"-", std::nullopt}, {"١٢", std::nullopt}, {"1,000", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseCount(c.text), c.want) << '"' << c.text << '"';
}

TEST(CountsTest, SumsNeverWrapAndNothingIsWrittenOnFailure) {
    engine::ProfileStore store(":memory:", nullptr);
    store.setString("coins", "2147483600");
    // 2147483600 + 47 is exactly the 32-bit maximum, so adding 1 more must throw and leave the
    // stored text as it was.
    EXPECT_EQ(game::addToCount(store, "coins", 47), 2147483647);
    EXPECT_THROW(game::addToCount(store, "coins", 1), game::CountError);
    EXPECT_EQ(store.getString("coins", ""), "2147483647");

    store.setString("gems", "abc");
    EXPECT_THROW(game::addToCount(store, "gems", 1), game::CountError);
    EXPECT_EQ(store.getString("gems", ""), "abc");
    EXPECT_THROW(game::readCount(store, "missing"), game::CountError) << "an absent count reads as the empty text";
    EXPECT_EQ(game::readCount(store, "missing", "0"), 0);
}

TEST(Utf8Test, CountsUtf16CodeUnits) {
    struct Case {
        const char* text;
        std::size_t units;
    };
    // The emoji takes a surrogate pair, hence 2. Broken UTF-8 still counts: a stray byte or a
    // cut-off lead byte adds 1, so "a" plus the lead byte gives 2.
    const Case cases[] = {
        {"", 0}, {"abc", 3}, {"   ", 3}, {"Zoë", 3}, {"日本", 2}, {"🙂", 2}, {"🙂a", 3}, {"\xff", 1}, {"a\xc3", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::utf16Length(c.text), c.units) << c.text;
}
