/*
 * Checks the text each roster entry carries, its super move title and description, against limits
 * on length, character set, word and sentence count, and uniqueness. Small counting helpers do the
 * measuring, and the first test pins them on known strings so that a failure in the roster tests
 * points at the content. The roster tests walk roster() and name the entry's key on failure.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>

#include "game/profile/Roster.h"

namespace {

using game::roster;

// Counts the steps from a space to a non-space, so runs of spaces and leading or trailing ones add
// nothing. Only ' ' separates words; a tab would count as part of one.
int countWords(std::string_view s) {
    int words = 0;
    bool inWord = false;
    for (char c : s) {
        const bool space = c == ' ';
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return words;
}

// A sentence ends at a run of . ! ? followed by a space or the end of the text.
int countSentences(std::string_view s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool stop = s[i] == '.' || s[i] == '!' || s[i] == '?';
        const bool last = i + 1 == s.size();
        // In "Wait... then go." only the third dot has a space after it, so the run counts once
        // and the final dot makes 2. The dot in "3.5" would not count.
        if (stop && (last || s[i + 1] == ' ')) ++n;
    }
    return n;
}

bool printableAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

TEST(RosterText, SentenceCounterReadsCommonShapes) {
    EXPECT_EQ(countSentences("One."), 1);
    EXPECT_EQ(countSentences("One. Two! Three?"), 3);
    EXPECT_EQ(countSentences("Wait... then go."), 2);
    EXPECT_EQ(countSentences("No stop at all"), 0);
    EXPECT_EQ(countWords("SMOKE AND DAGGERS"), 3);
}

TEST(RosterText, SuperMoveTitlesFitTheCard) {
    for (const auto& e : roster()) {
        SCOPED_TRACE(std::string(e.key));
        const std::string_view t = e.superMove;
        // Fatal on purpose: front() and back() below are undefined on an empty view.
        ASSERT_FALSE(t.empty());
        EXPECT_LE(t.size(), 18u);
        EXPECT_TRUE(printableAscii(t));
        std::string upper(t);
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(t, upper);
        EXPECT_GE(countWords(t), 1);
        EXPECT_LE(countWords(t), 4);
        // Single spaces between words, none at the ends.
        EXPECT_NE(t.front(), ' ');
        EXPECT_NE(t.back(), ' ');
        EXPECT_EQ(t.find("  "), std::string_view::npos);
    }
}

TEST(RosterText, DescriptionsAreShortProse) {
    for (const auto& e : roster()) {
        SCOPED_TRACE(std::string(e.key));
        const std::string_view d = e.description;
        ASSERT_FALSE(d.empty());
        EXPECT_LE(d.size(), 209u);
        EXPECT_TRUE(printableAscii(d));
        EXPECT_TRUE(d.back() == '.' || d.back() == '!' || d.back() == '?');
        EXPECT_GE(countSentences(d), 1);
        EXPECT_LE(countSentences(d), 3);
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(d.front())));
    }
}

TEST(RosterText, NoTwoCharactersShareATitleOrDescription) {
    std::set<std::string_view> titles, descriptions;
    for (const auto& e : roster()) {
        // insert() reports false when the text is already in the set, so the key printed is that
        // of the later entry of the pair.
        EXPECT_TRUE(titles.insert(e.superMove).second) << e.key;
        EXPECT_TRUE(descriptions.insert(e.description).second) << e.key;
    }
}

}  // namespace
