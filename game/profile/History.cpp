#include "game/profile/History.h"

#include <array>
#include <stdexcept>

#include "engine/store/OutputFile.h"
#include "game/content/Rarity.h"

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
};
constexpr const char* kTables[] = {"history", "trophies", "seen"};

Cell text(std::string_view s) { return Cell{std::string(s)}; }
Cell number(std::int64_t n) { return Cell{n}; }

std::string textOf(const Cell& c) {
    if (const auto* s = std::get_if<std::string>(&c)) return *s;
    if (const auto* n = std::get_if<std::int64_t>(&c)) return std::to_string(*n);
    return "";
}
std::optional<std::int64_t> numberOf(const Cell& c) {
    if (const auto* n = std::get_if<std::int64_t>(&c)) return *n;
    return std::nullopt;
}

void update(engine::ProfileStore& store, const char* sql, std::int64_t row, std::int32_t value) {
    if (row <= 0) return;
    const std::array<Cell, 2> p{number(value), number(row)};
    store.execute(sql, p);
}

std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string optionalText(const std::optional<std::int64_t>& n) { return n ? std::to_string(*n) : std::string(); }

// The store keeps the outcome label; a reader gets the word the game shows for it.
std::string shownRarity(const Entry& e) { return e.group ? std::string(rarityName(*e.group)) : e.rarity; }

}  // namespace

engine::StoreOptions storeOptions() {
    engine::StoreOptions o;
    o.layouts.push_back(engine::TableLayout{"history", kSteps, kTables});
    return o;
}

std::int64_t recordBox(engine::ProfileStore& store, const Clock& clock, const BoxDrawn& b) {
    const std::array<Cell, 7> p{text(clock.utcText()),
                                text(chestText(b.box)),
                                text(drawGroupLabel(b.rarity)),
                                text(b.rosterKey),
                                number(b.isNew ? 1 : 0),
                                b.isNew ? Cell{} : number(b.points),
                                text("box")};
    return store.execute(
        "INSERT INTO history(time, box, rarity, vantor, new, points, kind) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)", p);
}

void recordCoins(engine::ProfileStore& store, std::int64_t row, std::int32_t coins) {
    update(store, "UPDATE history SET coins = ?1 WHERE id = ?2", row, coins);
}
void recordGems(engine::ProfileStore& store, std::int64_t row, std::int32_t gems) {
    update(store, "UPDATE history SET gems = ?1 WHERE id = ?2", row, gems);
}
void recordTickets(engine::ProfileStore& store, std::int64_t row, std::int32_t tickets) {
    update(store, "UPDATE history SET tickets = ?1 WHERE id = ?2", row, tickets);
}

std::int64_t recordSpin(engine::ProfileStore& store, const Clock& clock, std::int32_t code,
                        std::string_view currencyKey, std::int32_t amount) {
    const std::array<Cell, 4> p{text(clock.utcText()), number(code), currencyKey.empty() ? Cell{} : text(currencyKey),
                                currencyKey.empty() ? Cell{} : number(amount)};
    return store.execute("INSERT INTO history(time, kind, prize_code, prize, amount) VALUES(?1, 'wheel', ?2, ?3, ?4)",
                         p);
}

std::vector<Entry> entries(engine::ProfileStore& store) {
    std::vector<Entry> out;
    for (const engine::Row& r :
         store.query("SELECT id, time, kind, box, rarity, vantor, new, points, coins, gems, tickets, prize_code, "
                     "prize, amount FROM history ORDER BY id")) {
        Entry e;
        e.id = numberOf(r[0]).value_or(0);
        e.time = textOf(r[1]);
        e.kind = textOf(r[2]);
        e.box = textOf(r[3]);
        e.rarity = textOf(r[4]);
        e.boxType = boxTypeFromChest(e.box);
        e.group = drawGroupFromLabel(e.rarity);
        e.vantor = textOf(r[5]);
        if (auto n = numberOf(r[6])) e.isNew = *n != 0;
        e.points = numberOf(r[7]);
        e.coins = numberOf(r[8]);
        e.gems = numberOf(r[9]);
        e.tickets = numberOf(r[10]);
        e.prizeCode = numberOf(r[11]);
        e.prize = textOf(r[12]);
        e.amount = numberOf(r[13]);
        out.push_back(std::move(e));
    }
    return out;
}

std::string csvText(const std::vector<Entry>& rows) {
    std::string out = "id,time,kind,box,rarity,vantor,new,points,coins,gems,tickets,prize_code,prize,amount\r\n";
    for (const Entry& e : rows) {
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
    return out;
}

void exportCsv(engine::ProfileStore& store, const std::string& path, std::ostream* standardOutput) {
    try {
        engine::OutputFile file(path, standardOutput);
        file.write(csvText(entries(store)));
        file.commit();
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("cannot write the history to \"" + path + "\": " + e.what());
    }
}

}  // namespace game::history
