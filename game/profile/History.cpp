/*
 * Keeps opened boxes and wheel spins as rows in SQLite, with running counts and sums beside them,
 * and reads them back as entries, statistics or CSV. storeOptions gives the store the tables,
 * their migrations and a checksum query. recordBox returns a row id, which recordCoins, recordGems
 * and recordTickets take to fill in what the box gave. Each change to a row ends in seal, because
 * the readers that return Entry leave out rows whose checksum does not match. The statistics
 * queries count rows without that check.
 */
#include "game/profile/History.h"

#include <array>
#include <stdexcept>

#include "engine/store/OutputFile.h"

namespace game::history {

namespace {

using engine::Cell;

// The game's own tables. Append only: a released step never changes.
constexpr engine::Migration kSteps[] = {
    {1, "box and wheel history",
     "CREATE TABLE history("
     "id INTEGER PRIMARY KEY, time TEXT NOT NULL, kind TEXT NOT NULL,"
     "box TEXT, rarity TEXT, vantor TEXT, new INTEGER, points INTEGER,"
     "coins INTEGER, gems INTEGER, tickets INTEGER,"
     "prize_code INTEGER, prize TEXT, amount INTEGER)"},
    // Trophies earned (game/trophies), and the last box each Vantor's sheet has seen: a Vantor
    // won in a later box is new to the player (game/collection/Badges). The Vantors a profile
    // already has count as seen, so an update does not mark the whole collection new.
    {2, "trophies and seen Vantors",
     "CREATE TABLE trophies(id TEXT PRIMARY KEY NOT NULL, time TEXT NOT NULL) WITHOUT ROWID;"
     "CREATE TABLE seen(vantor TEXT PRIMARY KEY NOT NULL, box INTEGER NOT NULL) WITHOUT ROWID;"
     "CREATE INDEX history_won ON history(vantor, id) WHERE new = 1;"
     "INSERT INTO seen(vantor, box) SELECT vantor, MAX(id) FROM history WHERE new = 1 GROUP BY vantor"},
    // Each row's checksum (a flipped bit is found), and what the Stats screen shows of the
    // whole history kept up to date with each credit: the boxes by type and rarity, the spins
    // and the sums credited, so no screen reads every row. The rows of a profile from before
    // are counted here once (a sum past what an integer holds stops at that).
    {3, "history checksums and totals",
     "ALTER TABLE history ADD COLUMN sum INTEGER;"
     "UPDATE history SET sum = row_sum(id, time, kind, box, rarity, vantor, new, points, coins, gems, tickets,"
     " prize_code, prize, amount);"
     "CREATE INDEX history_rarity ON history(rarity, box, vantor) WHERE kind = 'box';"
     "CREATE TABLE history_counts(box TEXT NOT NULL, rarity TEXT NOT NULL, n INTEGER NOT NULL,"
     " PRIMARY KEY(box, rarity)) WITHOUT ROWID;"
     "INSERT INTO history_counts(box, rarity, n) SELECT box, rarity, COUNT(*) FROM history"
     " WHERE kind = 'box' AND box IS NOT NULL AND rarity IS NOT NULL GROUP BY box, rarity;"
     "CREATE TABLE history_totals(one INTEGER PRIMARY KEY CHECK(one = 1), spins INTEGER NOT NULL,"
     " coins INTEGER NOT NULL, gems INTEGER NOT NULL, tickets INTEGER NOT NULL);"
     "INSERT INTO history_totals(one, spins, coins, gems, tickets) SELECT 1,"
     " (SELECT COUNT(*) FROM history WHERE kind = 'wheel'),"
     " CAST(MIN(9.2e18, TOTAL(CASE WHEN kind = 'box' THEN coins WHEN prize = 'coins' THEN amount END)) AS INTEGER),"
     " CAST(MIN(9.2e18, TOTAL(CASE WHEN kind = 'box' THEN gems WHEN prize = 'gems' THEN amount END)) AS INTEGER),"
     " CAST(MIN(9.2e18, TOTAL(CASE WHEN kind = 'box' THEN tickets WHEN prize = 'tickets' THEN amount END)) AS INTEGER)"
     " FROM history"},
};
// Names each table the steps above create; a step that adds a table needs its name added here.
constexpr const char* kTables[] = {"history", "trophies", "seen", "history_counts", "history_totals"};

// A row's checksum, over every column but the checksum itself.
#define VANTOR_HISTORY_SUM                                                                                       \
    "row_sum(id, time, kind, box, rarity, vantor, new, points, coins, gems, tickets, prize_code, prize, amount)"
// entryOf and sound read these by position, so a change of order here must be made there too. The
// last one, at index 14, is the checksum test: IS yields 0 for a row whose sum is NULL, where =
// would yield NULL.
constexpr const char* kColumns =
    "id, time, kind, box, rarity, vantor, new, points, coins, gems, tickets, prize_code, prize, amount, "
    "sum IS " VANTOR_HISTORY_SUM;

Cell text(std::string_view s) { return Cell{std::string(s)}; }
Cell number(std::int64_t n) { return Cell{n}; }

// Anything that is neither text nor a number becomes "", so a caller cannot tell a missing text
// from an empty one.
std::string textOf(const Cell& c) {
    if (const auto* s = std::get_if<std::string>(&c)) return *s;
    if (const auto* n = std::get_if<std::int64_t>(&c)) return std::to_string(*n);
    return "";
}
std::optional<std::int64_t> numberOf(const Cell& c) {
    if (const auto* n = std::get_if<std::int64_t>(&c)) return *n;
    return std::nullopt;
}

// The database computes the sum from the row as it is stored, so this has to follow the last
// change to the row. A row changed and not sealed again would fail its check and vanish from the
// entries.
void seal(engine::ProfileStore& store, std::int64_t row) {
    const std::array<Cell, 1> p{number(row)};
    store.execute("UPDATE history SET sum = " VANTOR_HISTORY_SUM " WHERE id = ?1", p);
}

// Adds to the totals with checked arithmetic: an amount that would take a sum past what an
// integer holds is left out of it and logged; the credit and its row go on.
void addToTotals(engine::ProfileStore& store, std::int64_t spins, std::string_view balance, std::int64_t amount) {
    static constexpr std::string_view kNames[] = {"spins", "coins", "gems", "tickets"};
    // When the single totals row is missing, counting starts from zero and the INSERT OR REPLACE
    // below creates it.
    std::int64_t now[4] = {0, 0, 0, 0};
    const auto rows = store.query("SELECT spins, coins, gems, tickets FROM history_totals WHERE one = 1");
    if (!rows.empty())
        for (std::size_t i = 0; i < 4; ++i) now[i] = numberOf(rows.front()[i]).value_or(0);
    bool changed = false;
    auto add = [&](std::size_t i, std::int64_t n) {
        std::int64_t sum = 0;
        if (n == 0) return;
        // Negative amounts are refused along with overflowing ones, so a total never goes down.
        // With now[i] at 9223372036854775800, adding 10 would pass the 64-bit maximum, and the old
        // sum stays.
        if (n < 0 || __builtin_add_overflow(now[i], n, &sum)) {
            if (store.log())
                store.log()->write("history total of " + std::string(kNames[i]) + " in " + store.path() +
                                   " would leave its range; " + std::to_string(n) + " left out of it");
            return;
        }
        now[i] = sum;
        changed = true;
    };
    add(0, spins);
    // Starts at 1 so that a balance named "spins" cannot add to the spin count. A name that
    // matches none of the three adds nothing.
    for (std::size_t i = 1; i < 4; ++i)
        if (balance == kNames[i]) add(i, amount);
    if (!changed) return;
    const std::array<Cell, 4> p{number(now[0]), number(now[1]), number(now[2]), number(now[3])};
    store.execute("INSERT OR REPLACE INTO history_totals(one, spins, coins, gems, tickets) VALUES(1, ?1, ?2, ?3, ?4)", p);
}

void update(engine::ProfileStore& store, const char* sql, const char* balance, std::int64_t row, std::int32_t value) {
    // SQLite numbers these rows from 1, so 0 or less stands for no row, and then the totals are
    // left alone as well.
    if (row <= 0) return;
    // The totals grow by value while the row's column is overwritten, so each balance is to be
    // recorded once per row. Recording 50 coins twice for one row would leave 50 in the row but
    // add 100 to the total.
    addToTotals(store, 0, balance, value);
    const std::array<Cell, 2> p{number(value), number(row)};
    store.execute(sql, p);
    seal(store, row);
}

Entry entryOf(const engine::Row& r) {
    Entry e;
    e.id = numberOf(r[0]).value_or(0);
    e.time = textOf(r[1]);
    e.kind = textOf(r[2]);
    e.box = textOf(r[3]);
    e.rarity = textOf(r[4]);
    // The type and the group are derived from the stored texts, which are kept beside them, so a
    // value the tables do not know can still be shown and exported.
    e.boxType = boxTypeFromChest(e.box);
    e.group = drawGroupFromLabel(e.rarity);
    e.vantor = textOf(r[5]);
    // Stays unset when the column is NULL, as it is for a spin; that differs from false, a box
    // that gave nothing new.
    if (auto n = numberOf(r[6])) e.isNew = *n != 0;
    e.points = numberOf(r[7]);
    e.coins = numberOf(r[8]);
    e.gems = numberOf(r[9]);
    e.tickets = numberOf(r[10]);
    e.prizeCode = numberOf(r[11]);
    e.prize = textOf(r[12]);
    e.amount = numberOf(r[13]);
    return e;
}

// The rows that match their checksum; each that does not is logged and left out.
std::vector<Entry> sound(engine::ProfileStore& store, const std::vector<engine::Row>& rows, engine::Log* log) {
    std::vector<Entry> out;
    out.reserve(rows.size());
    for (const engine::Row& r : rows) {
        if (numberOf(r[14]).value_or(0) == 1) {
            out.push_back(entryOf(r));
        } else if (log) {
            log->write("history row " + std::to_string(numberOf(r[0]).value_or(0)) + " of " + store.path() +
                       " does not match its checksum; left out");
        }
    }
    return out;
}

// Quotes a field only when a comma, a quote or a line break would split it, and doubles the quotes
// inside: a,"b becomes "a,""b".
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string optionalText(const std::optional<std::int64_t>& n) { return n ? std::to_string(*n) : std::string(); }

}  // namespace

// Falls back to the stored text when the label belongs to no known group.
std::string shownRarity(const Entry& e) { return e.group ? std::string(drawGroupName(*e.group)) : e.rarity; }

// The query returns one message for each damaged row. IS NOT also catches a row whose sum is NULL,
// which <> would pass over.
engine::StoreOptions storeOptions() {
    engine::StoreOptions o;
    o.layouts.push_back(engine::TableLayout{
        "history", kSteps, kTables,
        "SELECT 'history row ' || id || ' does not match its checksum' FROM history WHERE sum IS NOT " VANTOR_HISTORY_SUM});
    return o;
}

std::int64_t recordBox(engine::ProfileStore& store, const Clock& clock, const BoxDrawn& b) {
    // The order follows the column list of the history INSERT below, where kind comes last as ?7.
    // Points are stored only for a Vantor that is not new; a new one gets an empty cell, which
    // reads back as no points and not as 0.
    const std::array<Cell, 7> p{text(clock.utcText()),
                                text(chestText(b.box)),
                                text(drawGroupLabel(b.rarity)),
                                text(b.rosterKey),
                                number(b.isNew ? 1 : 0),
                                b.isNew ? Cell{} : number(b.points),
                                text("box")};
    const std::array<Cell, 2> counted{text(chestText(b.box)), text(drawGroupLabel(b.rarity))};
    // The first box of a type and rarity inserts a count of 1 and the next raises it to 2. The
    // conflict clause rests on the table's primary key over both columns.
    store.execute("INSERT INTO history_counts(box, rarity, n) VALUES(?1, ?2, 1)"
                  " ON CONFLICT(box, rarity) DO UPDATE SET n = n + 1",
                  counted);
    const std::int64_t row = store.execute(
        "INSERT INTO history(time, box, rarity, vantor, new, points, kind) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)", p);
    // The checksum covers the id, which is known only once the row is inserted.
    seal(store, row);
    return row;
}

// In the SQL of these three, ?1 is the amount and ?2 the row, the order in which update binds
// them. The balance name must match one in addToTotals, or the sum would silently stay as it was.
void recordCoins(engine::ProfileStore& store, std::int64_t row, std::int32_t coins) {
    update(store, "UPDATE history SET coins = ?1 WHERE id = ?2", "coins", row, coins);
}
void recordGems(engine::ProfileStore& store, std::int64_t row, std::int32_t gems) {
    update(store, "UPDATE history SET gems = ?1 WHERE id = ?2", "gems", row, gems);
}
void recordTickets(engine::ProfileStore& store, std::int64_t row, std::int32_t tickets) {
    update(store, "UPDATE history SET tickets = ?1 WHERE id = ?2", "tickets", row, tickets);
}

// An empty currencyKey records a spin without a credited balance: prize and amount stay empty and
// only the spin is counted. With "coins" and 50, the totals gain 1 spin and 50 coins.
std::int64_t recordSpin(engine::ProfileStore& store, const Clock& clock, std::int32_t code,
                        std::string_view currencyKey, std::int32_t amount) {
    const std::array<Cell, 4> p{text(clock.utcText()), number(code), currencyKey.empty() ? Cell{} : text(currencyKey),
                                currencyKey.empty() ? Cell{} : number(amount)};
    addToTotals(store, 1, currencyKey, currencyKey.empty() ? 0 : amount);
    const std::int64_t row =
        store.execute("INSERT INTO history(time, kind, prize_code, prize, amount) VALUES(?1, 'wheel', ?2, ?3, ?4)", p);
    seal(store, row);
    return row;
}

// Loads the whole history at once, oldest first; the functions below read a limited number of
// rows.
std::vector<Entry> entries(engine::ProfileStore& store, engine::Log* log) {
    return sound(store, store.query(std::string("SELECT ") + kColumns + " FROM history ORDER BY id"), log);
}

// Newest first, and beforeId itself is excluded, so the id of the last entry received asks for the
// next page. The limit applies before the checksum test: fewer than n entries, or none, does not
// prove that the history ends there.
std::vector<Entry> newestBefore(engine::ProfileStore& store, std::int64_t beforeId, std::size_t n, engine::Log* log) {
    const std::array<Cell, 2> p{number(beforeId), number(static_cast<std::int64_t>(n))};
    return sound(store,
                 store.query(std::string("SELECT ") + kColumns + " FROM history WHERE id < ?1 ORDER BY id DESC LIMIT ?2",
                             p),
                 log);
}

// The counterpart of newestBefore for paging towards newer rows: oldest first, with afterId itself
// excluded.
std::vector<Entry> oldestAfter(engine::ProfileStore& store, std::int64_t afterId, std::size_t n, engine::Log* log) {
    const std::array<Cell, 2> p{number(afterId), number(static_cast<std::int64_t>(n))};
    return sound(store,
                 store.query(std::string("SELECT ") + kColumns + " FROM history WHERE id > ?1 ORDER BY id LIMIT ?2", p),
                 log);
}

// skip counts stored rows, damaged ones included: a skip of 20 with n at 10 covers the 21st to the
// 30th newest. A row added between two calls shifts these positions, which paging by id avoids.
std::vector<Entry> newestFrom(engine::ProfileStore& store, std::int64_t skip, std::size_t n, engine::Log* log) {
    const std::array<Cell, 2> p{number(static_cast<std::int64_t>(n)), number(skip)};
    return sound(store,
                 store.query(std::string("SELECT ") + kColumns + " FROM history ORDER BY id DESC LIMIT ?1 OFFSET ?2", p),
                 log);
}

std::optional<Entry> entry(engine::ProfileStore& store, std::int64_t id, engine::Log* log) {
    const std::array<Cell, 1> p{number(id)};
    // A damaged row is logged and dropped here, so to the caller it looks the same as an id that
    // does not exist.
    auto rows = sound(store, store.query(std::string("SELECT ") + kColumns + " FROM history WHERE id = ?1", p), log);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

// Reads only the kept counts and sums, so the cost does not grow with the number of rows. A row
// that later fails its checksum still counts here.
Totals totals(engine::ProfileStore& store) {
    Totals t;
    for (const engine::Row& r : store.query("SELECT box, rarity, n FROM history_counts"))
        t.boxes.push_back({textOf(r[0]), textOf(r[1]), numberOf(r[2]).value_or(0)});
    const auto sums = store.query("SELECT spins, coins, gems, tickets FROM history_totals WHERE one = 1");
    if (!sums.empty()) {
        t.spins = numberOf(sums.front()[0]).value_or(0);
        t.coins = numberOf(sums.front()[1]).value_or(0);
        t.gems = numberOf(sums.front()[2]).value_or(0);
        t.tickets = numberOf(sums.front()[3]).value_or(0);
    }
    return t;
}

// Finds the newest box among several rarities: with the latest ids 40 and 75 the result is 75. An
// empty list gives none.
std::optional<std::int64_t> lastBoxOf(engine::ProfileStore& store, std::span<const DrawGroup> rarities) {
    std::optional<std::int64_t> last;
    for (DrawGroup g : rarities) {
        const std::array<Cell, 1> p{text(drawGroupLabel(g))};
        const auto rows = store.query("SELECT MAX(id) FROM history WHERE kind = 'box' AND rarity = ?1", p);
        // MAX over no rows still returns one row, holding NULL, which numberOf turns into no id.
        if (auto id = rows.empty() ? std::nullopt : numberOf(rows.front()[0]); id && (!last || *id > *last)) last = id;
    }
    return last;
}

// The box with this id is not counted, so passing the result of lastBoxOf counts the boxes opened
// since that one. An id of 0 counts them all.
std::vector<Count> boxesAfter(engine::ProfileStore& store, std::int64_t id) {
    const std::array<Cell, 1> p{number(id)};
    std::vector<Count> out;
    // By the key, from id on: the rarity index would walk every box ever opened to find the few
    // since the last legendary.
    for (const engine::Row& r : store.query(
             "SELECT box, rarity, COUNT(*) FROM history NOT INDEXED WHERE kind = 'box' AND id > ?1 GROUP BY box, rarity",
             p))
        out.push_back({textOf(r[0]), textOf(r[1]), numberOf(r[2]).value_or(0)});
    return out;
}

// Gives the earliest row for each pair of box type and Vantor, so a Vantor drawn from two types
// appears twice. The index history_rarity holds rarity, box and vantor in that order, which suits
// both the filter and the grouping.
std::vector<Pull> firstPulls(engine::ProfileStore& store, DrawGroup rarity) {
    const std::array<Cell, 1> p{text(drawGroupLabel(rarity))};
    std::vector<Pull> out;
    for (const engine::Row& r : store.query(
             "SELECT box, vantor, MIN(id) FROM history WHERE kind = 'box' AND rarity = ?1 GROUP BY box, vantor", p))
        out.push_back({textOf(r[0]), textOf(r[1]), numberOf(r[2]).value_or(0)});
    return out;
}

// The names must keep the order of the array in appendCsvRows, as nothing else ties a value to its
// column.
std::string csvHeader() {
    return "id,time,kind,box,rarity,vantor,new,points,coins,gems,tickets,prize_code,prize,amount\r\n";
}

void appendCsvRows(std::string& out, const std::vector<Entry>& rows) {
    for (const Entry& e : rows) {
        // Rarity goes out under its shown name, while box keeps its stored number. A value that is
        // not set becomes an empty field, so each row still has 14.
        const std::array<std::string, 14> f{std::to_string(e.id),
                                            e.time,
                                            e.kind,
                                            e.box,
                                            shownRarity(e),
                                            e.vantor,
                                            e.isNew ? (*e.isNew ? "1" : "0") : "",
                                            optionalText(e.points),
                                            optionalText(e.coins),
                                            optionalText(e.gems),
                                            optionalText(e.tickets),
                                            optionalText(e.prizeCode),
                                            e.prize,
                                            optionalText(e.amount)};
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (i) out += ',';
            out += csvField(f[i]);
        }
        out += "\r\n";
    }
}

std::string csvText(const std::vector<Entry>& rows) {
    std::string out = csvHeader();
    appendCsvRows(out, rows);
    return out;
}

void exportCsv(engine::ProfileStore& store, const std::string& path, std::ostream* standardOutput, engine::Log* log) {
    try {
        engine::OutputFile file(path, standardOutput);
        // A page of rows at a time, by key: memory stays that of one page however long the history.
        constexpr std::int64_t kPage = 2048;
        // The header waits in the chunk and goes out with the first page, or alone after the loop
        // when the history is empty.
        std::string chunk = csvHeader();
        std::int64_t after = 0;
        for (;;) {
            const std::array<Cell, 2> p{number(after), number(kPage)};
            const std::vector<engine::Row> rows =
                store.query(std::string("SELECT ") + kColumns + " FROM history WHERE id > ?1 ORDER BY id LIMIT ?2", p);
            // Tests the rows as read, not those that pass the checksum: a page of damaged rows
            // alone must not end the export early. With 5000 rows the pages hold 2048, 2048 and
            // 904, and a fourth, empty read stops the loop.
            if (rows.empty()) break;
            // Also taken from the unfiltered rows, so damaged ones at the end of a page are not
            // read and logged again. The fallback still moves forward, so the loop cannot stall on
            // one page.
            after = numberOf(rows.back()[0]).value_or(after + kPage);
            appendCsvRows(chunk, sound(store, rows, log));
            file.write(chunk);
            chunk.clear();
        }
        if (!chunk.empty()) file.write(chunk);
        // Reached only when each read and write before it went through; an exception skips it.
        file.commit();
    } catch (const std::runtime_error& e) {
        // Adds the path to the message. Exceptions not derived from std::runtime_error pass
        // through unchanged.
        throw std::runtime_error("cannot write the history to \"" + path + "\": " + e.what());
    }
}

}  // namespace game::history
