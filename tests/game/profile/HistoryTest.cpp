/*
 * Plays boxes through the real screen, or writes rows directly, and checks that the history rows,
 * the totals kept beside them and the profile's balances tell the same story. The same agreement
 * is then tried under stress: a child process that dies partway through a box, rows changed behind
 * the checksum, a total close to its limit, and databases laid out before the history or its
 * totals existed. Tests that reopen a file first commit and close the earlier store, or let the
 * child process end, so that they read what really reached the disk. The last test covers the CSV
 * export and its failures.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <string>
#include <vector>

#include "game/boxes/BoxTables.h"
#include "game/profile/History.h"
#include "game/profile/Keys.h"
#include "game/profile/Profile.h"
#include "game/screens/Screens.h"
#include "game/stats/Stats.h"
#include "tests/support/BoxReveal.h"
#include "tests/support/GameFixture.h"
#include "tests/support/PlayGame.h"

namespace {

namespace fs = std::filesystem;
using game::history::Entry;

// 2026-12-23T14:05:09Z
bool isUtcStamp(const std::string& t) {
    // A 'd' in the shape stands for any digit and every other character for itself. The sizes are
    // compared first, so the loop can index both strings with one counter.
    const std::string shape = "dddd-dd-ddTdd:dd:ddZ";
    if (t.size() != shape.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != shape[i]) return false;
    return true;
}

// A key that is absent counts as 0. Text that does not begin with a number makes std::stol throw,
// which fails the test.
long count(engine::ProfileStore& s, std::string_view key) { return std::stol(s.getString(key, "0")); }

// Plays one box of the stored type through the real screen; taps as asked (3 ends on the hub).
void openBox(testing_support::TestEngine& t, const std::string& chest, int taps = 3) {
    // The type has to be stored before the screen is loaded, since nothing else tells the screen
    // which box to play.
    t.store->setString("Chest", chest);
    t.store->commitGroup();
    t.engine->loadScreen(game::kBoxScreen);
    t.frames(1);
    // The opening is ended here because a tap during it would be spent on closing it, and the
    // count of taps would then be one stage short.
    testing_support::endBoxOpening(*t.engine);
    for (int i = 0; i < taps; ++i) {
        t.engine->scriptedInput().pointerDown();
        t.frames(1);
    }
}

struct HistoryTest : testing_support::GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        game::seedProfile(store(), "Ana");
        store().commitGroup();
        // The profile is seeded and committed before the hub starts, and the tests that press hub
        // buttons rely on beginning there.
        e().start(game::kHubScreen);
    }
};

TEST_F(HistoryTest, RowsEqualTheCreditsOfARoadOfBoxes) {
    // The fixed seed gives the same draws on each run. The forty boxes cycle through types 0 to 4,
    // so each type is opened eight times.
    e().random().seed(2024);
    for (int i = 0; i < 40; ++i) {
        const std::string chest = std::to_string(i % 5);
        // Balances are read before the box, because a row holds what the box gave and not the
        // balance it led to. With 100 coins before and 140 after, the row must say 40.
        const long coins = count(store(), "coins"), gems = count(store(), "gems"), tickets = count(store(), "tickets");
        // Every character's points before the box.
        std::map<std::string, std::string> points;
        for (const auto& r : game::roster())
            points[std::string(r.key)] = store().getString(game::keys::recordKey(r.key, game::keys::Field::PowerPoints));

        openBox(t, chest);
        ASSERT_EQ(e().currentScreen(), game::kHubScreen);
        const auto rows = game::history::entries(store());
        // One box adds exactly one row, and rows come oldest first, so the last one belongs to the
        // box just played.
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(i + 1));
        const Entry& row = rows.back();
        SCOPED_TRACE("box " + std::to_string(i) + " " + row.vantor);
        EXPECT_EQ(row.kind, "box");
        EXPECT_EQ(row.box, chest);
        EXPECT_TRUE(isUtcStamp(row.time)) << row.time;
        // The amounts are dereferenced without a check because a box played through all three taps
        // has each of them recorded. A box cut short leaves the later ones unset, as the CutRoad
        // tests show.
        EXPECT_EQ(*row.coins, count(store(), "coins") - coins);
        EXPECT_EQ(*row.gems, count(store(), "gems") - gems);
        EXPECT_EQ(*row.tickets, count(store(), "tickets") - tickets);
        const game::RosterEntry* drawn = game::findRosterEntry(row.vantor);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(game::drawGroupLabel(drawn->group), row.rarity);
        const std::string now = store().getString(game::keys::recordKey(row.vantor, game::keys::Field::PowerPoints));
        const std::string before = points[row.vantor];
        // A new character goes from "0" or nothing to "1", and its row has no points. For one
        // already owned the row holds the difference: 12 points before and 35 after must be
        // recorded as 23.
        if (*row.isNew) {
            EXPECT_TRUE(before == "0" || before.empty());
            EXPECT_EQ(now, "1");
            EXPECT_FALSE(row.points.has_value());
        } else {
            EXPECT_EQ(std::stol(now) - std::stol(before), *row.points);
        }
    }
}

TEST_F(HistoryTest, AWipeClearsTheHistory) {
    e().random().seed(5);
    openBox(t, "0");
    openBox(t, "2");
    ASSERT_EQ(game::history::entries(store()).size(), 2u);
    // The wipe takes two presses, the second one to confirm. It empties the profile's own keys as
    // well as the history.
    press("DeleteButton");
    press("ConfirmDeleteButton");
    EXPECT_TRUE(game::history::entries(store()).empty());
    EXPECT_TRUE(store().entries().empty());
}

// A road cut short in another process, which ends with no clean-up at all, as a killed game does.
struct CutRoad : ::testing::Test {
    // The child writes the database in this directory and the parent reads it afterwards, so both
    // get the same path from path().
    testing_support::ScratchDir dir{"history-cut"};
    std::string path() const { return (dir.path / "profile.db").string(); }

    // Runs the box in a child that dies where cut() says, after `taps` whole taps.
    void playAndDie(int taps, bool dieInsideNextTap) {
        // The engine and its store are created only inside the child, so no open database is
        // carried across the fork.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            testing_support::TestEngine t(path());
            game::registerScreens(*t.engine);
            game::seedProfile(*t.store, "Ana");
            // A starting balance other than zero lets the parent tell the credited coins apart
            // from the ones already there.
            t.store->setString("coins", "600");
            t.store->commitGroup();
            t.engine->random().seed(77);
            t.engine->start(game::kHubScreen);
            openBox(t, "2", taps);
            if (dieInsideNextTap) {
                // The next write is the first credit of the tap: die right after it, before
                // anything else of the tap is written or committed.
                t.store->afterWrite = [](std::uint64_t) { _exit(0); };
                t.engine->scriptedInput().pointerDown();
                t.frames(1);
                // Reached only if the tap wrote nothing. The code 3 then fails the parent's check,
                // so a tap without a credit cannot pass as a death inside it.
                _exit(3);
            }
            // _exit runs no destructors and no exit handlers, so only what was already committed
            // is left for the parent.
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // The exit code has a meaning only when the child ended by exiting, so that is asserted
        // first. A failed assertion here returns from this helper alone, and the calling test
        // still goes on.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }
};

TEST_F(CutRoad, KilledBetweenTheSecondAndThirdTaps) {
    playAndDie(2, false);
    testing_support::TestEngine t(path());
    const auto rows = game::history::entries(*t.store);
    ASSERT_EQ(rows.size(), 1u);
    const Entry& row = rows.front();
    // The character and the coins were credited; the gems and tickets never were.
    EXPECT_EQ(row.box, "2");
    ASSERT_TRUE(row.coins.has_value());
    // The stored balance must be the 600 the child began with plus the row's amount, which shows
    // that the credit and its record were saved together.
    EXPECT_EQ(count(*t.store, "coins"), 600 + *row.coins);
    EXPECT_FALSE(row.gems.has_value());
    EXPECT_FALSE(row.tickets.has_value());
    EXPECT_EQ(t.store->getString("gems"), "0");
    EXPECT_EQ(t.store->getString("tickets"), "0");
    EXPECT_EQ(t.store->getString(game::keys::recordKey(row.vantor, game::keys::Field::PowerPoints)), "1");
}

TEST_F(CutRoad, KilledInsideTheThirdTapKeepsNeitherTheGemsNorTheirRecord) {
    playAndDie(2, true);
    testing_support::TestEngine t(path());
    const auto rows = game::history::entries(*t.store);
    ASSERT_EQ(rows.size(), 1u);
    // The coins came with the second tap and were committed with it. The third tap wrote its first
    // credit but died before its commit, so the balance and the row both lack the gems.
    EXPECT_TRUE(rows.front().coins.has_value());
    EXPECT_FALSE(rows.front().gems.has_value());
    EXPECT_EQ(t.store->getString("gems"), "0");
}

// A profile made by the game before the history existed.
TEST_F(HistoryTest, TheTotalsKeptWithEachCreditSayWhatTheRowsSay) {
    e().random().seed(77);
    for (int i = 0; i < 30; ++i) openBox(t, std::to_string(i % 5), i == 29 ? 2 : 3);  // the last one cut short
    // The same summary is worked out twice, once by reading through the rows and once from the
    // totals the store keeps. Any credit that updates one and not the other shows up as a
    // difference below.
    const game::stats::Summary fromRows = game::stats::summarize(game::history::entries(store()));
    const game::stats::Summary kept = game::stats::summarize(store());
    EXPECT_EQ(kept.boxes, 30);
    EXPECT_EQ(kept.boxes, fromRows.boxes);
    EXPECT_EQ(kept.boxesByType, fromRows.boxesByType);
    EXPECT_EQ(kept.observed, fromRows.observed);
    // These are floating-point values, so they are compared within a small tolerance instead of
    // exactly.
    for (std::size_t g = 0; g < kept.expected.size(); ++g) EXPECT_NEAR(kept.expected[g], fromRows.expected[g], 1e-9);
    EXPECT_EQ(kept.sinceLegendary, fromRows.sinceLegendary);
    EXPECT_EQ(kept.everLegendary, fromRows.everLegendary);
    ASSERT_EQ(kept.bestPull.has_value(), fromRows.bestPull.has_value());
    if (kept.bestPull) {
        EXPECT_EQ(kept.bestPull->id, fromRows.bestPull->id);
    }
    EXPECT_EQ(kept.coins, fromRows.coins);
    EXPECT_EQ(kept.gems, fromRows.gems);
    EXPECT_EQ(kept.tickets, fromRows.tickets);
    // The profile started with no coins and nothing here spends any, so all the coins won must
    // equal the balance.
    EXPECT_EQ(kept.coins, count(store(), "coins"));
}

TEST_F(HistoryTest, ADamagedRowIsLeftOutAndLoggedNeverShown) {
    e().random().seed(5);
    for (int i = 0; i < 4; ++i) openBox(t, "0");
    // A flipped bit: the row no longer matches its checksum.
    store().execute("UPDATE history SET coins = coins + 1024 WHERE id = 2");
    store().commitGroup();
    // Clears the messages of the earlier steps, so that the count below covers this one read of
    // the history.
    t.log.clearCaptured();
    const auto rows = game::history::entries(store(), &t.log);
    ASSERT_EQ(rows.size(), 3u);
    for (const Entry& r : rows) EXPECT_NE(r.id, 2);
    EXPECT_EQ(t.log.count("history row 2 of :memory: does not match its checksum; left out"), 1u);
    // Asks for at most ten rows with ids below 4. Row 2 is skipped, not returned empty, which
    // leaves two.
    EXPECT_EQ(game::history::newestBefore(store(), 4, 10).size(), 2u) << "rows 3 and 1";
    EXPECT_FALSE(game::history::entry(store(), 2).has_value());

    testing_support::ScratchDir dir{"history-damaged"};
    const fs::path out = dir.path / "h.csv";
    game::history::exportCsv(store(), out.string(), nullptr, &t.log);
    const std::string csv = testing_support::slurp(out);
    // An id opens its line, so the line end before it and the comma after it pin the search to row
    // 2 and keep a 2 in another column from matching.
    EXPECT_EQ(csv.find("\r\n2,"), std::string::npos);
    EXPECT_NE(csv.find("\r\n3,"), std::string::npos);

    press("StatsButton");
    EXPECT_EQ(e().findAll("HistoryContent/Row2").size(), 0u);
    EXPECT_EQ(e().findAll("HistoryContent/Row3").size(), 1u);
}

TEST_F(HistoryTest, AnAmountThatWouldTakeATotalPastItsRangeIsLeftOutOfItAndLogged) {
    e().random().seed(5);
    openBox(t, "0");
    // Seven below the largest signed 64-bit value, 9223372036854775807, so a credit of 8 coins or
    // more no longer fits.
    constexpr std::int64_t kNearTheTop = 9223372036854775800;
    store().execute("UPDATE history_totals SET coins = 9223372036854775800");
    store().commitGroup();
    const long coins = count(store(), "coins");
    t.log.clearCaptured();
    openBox(t, "0");
    const auto rows = game::history::entries(store());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(count(store(), "coins"), coins + *rows.back().coins) << "the credit and its row go on";
    // The total stays exactly where it was: the amount is neither added in part nor cut down to
    // the limit.
    EXPECT_EQ(game::history::totals(store()).coins, kNearTheTop);
    EXPECT_EQ(t.log.count("history total of coins in :memory: would leave its range; " +
                          std::to_string(*rows.back().coins) + " left out of it"),
              1u);
}

// A profile of three boxes whose second history row a flipped bit has changed.
void makeProfileWithADamagedRow(const std::string& path) {
    // The store is local to this function, so it is closed on return and the caller's own store
    // opens the damaged file afresh.
    engine::ProfileStore store(path, nullptr, game::history::storeOptions());
    game::seedProfile(store, "Ana");
    // Each pass records a box and then gives the row it got back 40 coins. Changing row 2 to 41 by
    // plain SQL leaves its checksum made for the 40.
    for (int i = 0; i < 3; ++i)
        game::history::recordCoins(store, game::history::recordBox(store, game::Clock{}, {game::BoxType::Coin,
                                                                   game::DrawGroup::Epico, "Kessa", true}), 40);
    store.execute("UPDATE history SET coins = 41 WHERE id = 2");  // what a flipped bit does
    store.commitGroup();
}

TEST(HistoryAtOpen, TheHistoryIsCheckedOffTheFramesThreadAndADamagedRowReported) {
    testing_support::ScratchDir dir{"history-open"};
    const std::string path = (dir.path / "p.db").string();
    makeProfileWithADamagedRow(path);
    engine::Log log;
    log.setEcho(false);
    log.setCapture(true);
    engine::ProfileStore store(path, &log, game::history::storeOptions());
    EXPECT_FALSE(store.setAsidePath().has_value()) << "the profile plays on";
    EXPECT_EQ(store.getString("username", ""), "Ana");
    // The check runs on another thread, so its message can be counted reliably only after waiting
    // for it here.
    store.finishChecks();
    EXPECT_EQ(log.count("profile store: " + path + ": history row 2 does not match its checksum"), 1u);
    const auto rows = game::history::entries(store);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[1].id, 3);
}

// The check waits out the start; asked to finish it starts at once, and a store closed while it
// waits closes at once without it (a wait of an hour either way would be this test's timeout).
TEST(HistoryAtOpen, TheCheckWaitsOutTheStartUnlessAskedAndAClosingStoreDoesNotWaitForIt) {
    for (const bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "asked to finish" : "closed while waiting");
        testing_support::ScratchDir dir{"history-open-later"};
        const std::string path = (dir.path / "p.db").string();
        makeProfileWithADamagedRow(path);
        engine::Log log;
        log.setEcho(false);
        log.setCapture(true);
        engine::StoreOptions options = game::history::storeOptions();
        // With an hour to wait, the check cannot begin by itself during the test. Only
        // finishChecks() can bring the message about.
        options.checkDelay = std::chrono::hours(1);
        {
            // The inner scope closes the store before the log is read. In the second case that
            // closing is itself under test: it must return at once and leave no message.
            engine::ProfileStore store(path, &log, options);
            if (finish) store.finishChecks();
        }
        EXPECT_EQ(log.count("profile store: " + path + ": history row 2 does not match its checksum"), finish ? 1u : 0u);
    }
}

TEST(HistoryMigration, RowsFromBeforeTheTotalsAreSealedAndCounted) {
    testing_support::ScratchDir dir{"history-totals"};
    const std::string path = (dir.path / "p.db").string();
    // Only the first version of the layout, with neither totals nor checksums. A store opened with
    // it produces the old kind of file, which the second store, opened with the present options,
    // has to bring up to date.
    static constexpr engine::Migration kBefore[] = {
        {1, "box and wheel history",
         "CREATE TABLE history(id INTEGER PRIMARY KEY, time TEXT NOT NULL, kind TEXT NOT NULL, box TEXT, rarity TEXT,"
         " vantor TEXT, new INTEGER, points INTEGER, coins INTEGER, gems INTEGER, tickets INTEGER,"
         " prize_code INTEGER, prize TEXT, amount INTEGER)"},
    };
    static constexpr const char* kTables[] = {"history"};
    {
        engine::StoreOptions old;
        old.layouts.push_back({"history", kBefore, kTables});
        engine::ProfileStore store(path, nullptr, old);
        store.execute("INSERT INTO history(time, kind, box, rarity, vantor, new, coins, gems, tickets) VALUES"
                      "('2026-12-23T14:05:09Z', 'box', '2', 'Legendario', 'Mechta', 1, 50, 3, 2),"
                      "('2026-12-23T14:06:09Z', 'box', '0', 'PowerPoints', 'Zett', 1, 10, 1, 0),"
                      "('2026-12-23T14:07:09Z', 'wheel', NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
        // The insert names no prize columns, so the wheel's prize is filled in here, before the
        // file is closed and migrated.
        store.execute("UPDATE history SET prize_code = 20, prize = 'gems', amount = 5 WHERE id = 3");
        store.commitGroup();
    }
    engine::ProfileStore store(path, nullptr, game::history::storeOptions());
    EXPECT_EQ(game::history::entries(store).size(), 3u) << "every row sealed as it was";
    const game::stats::Summary s = game::stats::summarize(store);
    EXPECT_EQ(s.boxes, 2);
    EXPECT_EQ(s.spins, 1);
    // Boxes and spins add up together: coins are 50 + 10 = 60, gems are 3 + 1 from the boxes and 5
    // from the wheel, 9 in all, and tickets are 2 + 0. One box came after the legendary one, so
    // sinceLegendary is 1.
    EXPECT_EQ(s.coins, 60);
    EXPECT_EQ(s.gems, 9);
    EXPECT_EQ(s.tickets, 2);
    EXPECT_EQ(s.sinceLegendary, 1);
    ASSERT_TRUE(s.bestPull.has_value());
    EXPECT_EQ(s.bestPull->vantor, "Mechta");
    // And the store's wipe empties the totals with the rows.
    store.wipe();
    EXPECT_EQ(game::stats::summarize(store).boxes, 0);
    EXPECT_EQ(game::history::totals(store).coins, 0);
}

TEST(HistoryMigration, AProfileFromBeforeKeepsEveryKey) {
    testing_support::ScratchDir dir{"history-fixture"};
    const fs::path fixtures = fs::path(VANTOR_SOURCE_DIR) / "tests/fixtures";
    const fs::path copy = dir.path / "profile.db";
    // Opening the file migrates it, so the test works on a copy and leaves the fixture in its old
    // layout for the next run.
    fs::copy_file(fixtures / "profile-before-history.db", copy);
    std::vector<std::pair<std::string, std::string>> before;
    {
        std::ifstream in(fixtures / "profile-before-history.txt");
        for (std::string line; std::getline(in, line);) {
            // The line is split at its first '=', so any later one stays part of the value.
            const auto eq = line.find('=');
            before.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
    }
    // Guards against a fixture list that could not be read, which would otherwise leave nothing to
    // compare with.
    ASSERT_GT(before.size(), 400u);

    testing_support::TestEngine t(copy.string());
    EXPECT_FALSE(t.store->setAsidePath().has_value());
    EXPECT_EQ(t.store->schemaVersion(), engine::migrations().back().version);
    EXPECT_EQ(t.store->entries(), before);
    EXPECT_TRUE(game::history::entries(*t.store).empty());
    bool logged = false;
    for (const auto& l : t.log.captured()) logged = logged || l.find("history 1 (box and wheel history)") != std::string::npos;
    EXPECT_TRUE(logged);

    // And it plays on, recording from here.
    game::registerScreens(*t.engine);
    t.engine->start(game::kHubScreen);
    openBox(t, "0");
    EXPECT_EQ(game::history::entries(*t.store).size(), 1u);
}

TEST(HistoryExport, CsvByTheRulesToATemporaryFileRenamed) {
    testing_support::ScratchDir dir{"history-export"};
    testing_support::TestEngine t;
    game::history::BoxDrawn box{game::BoxType::Coin, game::DrawGroup::Epico, "Kessa", false, 25};
    // Each row is dated by the game's clock.
    game::Clock clock;
    clock.set(*game::Clock::parseUtc("2027-01-02T10:00:00Z"));
    const auto row = game::history::recordBox(*t.store, clock, box);
    // Coins are added to the row that recordBox returned. No gems or tickets are recorded for it,
    // so those columns must come out empty, not as 0.
    game::history::recordCoins(*t.store, row, 40);
    clock.set(*game::Clock::parseUtc("2027-01-02T10:00:07Z"));
    game::history::recordSpin(*t.store, clock, 30, "tickets", 3);
    t.store->commitGroup();

    const fs::path out = dir.path / "history.csv";
    game::history::exportCsv(*t.store, out.string());
    const std::string csv = testing_support::slurp(out);
    const std::string header = "id,time,kind,box,rarity,vantor,new,points,coins,gems,tickets,prize_code,prize,amount\r\n";
    ASSERT_EQ(csv.substr(0, header.size()), header);
    std::vector<std::string> lines;
    // Each row has to end in a carriage return and line feed, the last one included, or the search
    // fails. The position then moves past both characters.
    for (std::size_t at = header.size(); at < csv.size();) {
        const std::size_t end = csv.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(csv.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 2u);
    // The box is written by its number and the rarity by its label, "Epic". After the 40 coins
    // come five empty columns: gems, tickets and the three for the wheel.
    EXPECT_EQ(lines[0], "1,2027-01-02T10:00:00Z,box,2,Epic,Kessa,0,25,40,,,,,");
    EXPECT_EQ(lines[1], "2,2027-01-02T10:00:07Z,wheel,,,,,,,,,30,tickets,3");
    // A single entry in the directory shows that the temporary file was renamed and not left
    // beside the export.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

    // Fields with commas, quotes or line ends are quoted, quotes doubled.
    Entry odd;
    odd.id = 7;
    odd.kind = "box";
    odd.vantor = "a,\"b\"\nc";
    EXPECT_NE(game::history::csvText({odd}).find(",\"a,\"\"b\"\"\nc\","), std::string::npos);

    // A file that cannot be written: a clear error, and nothing left behind.
    fs::create_directories(dir.path / "locked");
    fs::permissions(dir.path / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // Root may write whatever the mode bits say, so under root the locked directory would not
    // refuse the file and that case is skipped.
    const bool rootIgnoresModes = access((dir.path / "locked").c_str(), W_OK) == 0;
    for (const fs::path& bad : {dir.path / "missing" / "h.csv", dir.path / "locked" / "h.csv"}) {
        if (rootIgnoresModes && bad.parent_path().filename() == "locked") continue;
        try {
            game::history::exportCsv(*t.store, bad.string());
            ADD_FAILURE() << bad << " was written";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("cannot write the history to \"" + bad.string() + "\""),
                      std::string::npos)
                << e.what();
        }
    }
    fs::permissions(dir.path / "locked", fs::perms::owner_all);
    // A failed export must not leave a temporary file behind either.
    EXPECT_TRUE(fs::is_empty(dir.path / "locked"));
}

}  // namespace
