/*
 * Runs the odds simulation and reports how the draws compare with the tables, as aligned text or
 * as CSV. runSimulation turns the options into settings, hands them to simulate and passes the
 * tallies it gets back to one of two sets of writers, which get their figures from the same check
 * functions. The text writers also share a Verdicts object: they add their chi-square fits to it
 * while printing, and the closing summary reads it, so it has to come last. The CSV writers give
 * no verdict and leave the p-values to the reader.
 */
#include "app/Simulate.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/boxes/Completion.h"
#include "game/boxes/Odds.h"
#include "game/simulation/Simulator.h"
#include "game/content/Rarity.h"
#include "game/wheel/PayoutTable.h"

namespace app {

namespace {

using namespace game::boxes;

// Checks below this p-value are flagged: a true table fails one in a thousand by chance.
constexpr double kFitThreshold = 0.001;

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string percent(double share) { return fixed(share * 100.0, 4) + "%"; }

// The sign is judged from the rounded text: zero becomes "+0.0000%", while a tiny negative share
// such as -0.0000001 keeps its minus and reads "-0.0000%".
std::string signedPercent(double share) {
    std::string s = fixed(share * 100.0, 4);
    if (s[0] != '-') s = "+" + s;
    return s + "%";
}

// Exact for machines: enough digits to read the double back.
std::string exact(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// Four decimals would show a very small p as 0.0000, so below 0.0001 it switches to powers of ten:
// 0.00002 reads "2.00e-05".
std::string pText(double p) {
    if (p >= 0.0001) return fixed(p, 4);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2e", p);
    return buf;
}

// Columns padded to their widest cell; the first left-aligned, the rest right-aligned.
class Columns {
public:
    void row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
    // Two passes: the first finds the widest cell of each column, the second pads to it, so
    // nothing can be written before the last row is in. Rows may differ in length, as the width
    // list grows with the longest. In a column 5 wide the cell "12" gets three spaces, after the
    // first cell or before a later one, besides the two-space gap.
    void print(std::ostream& out, const std::string& indent) const {
        std::vector<std::size_t> width;
        for (const auto& r : rows_)
            for (std::size_t i = 0; i < r.size(); ++i) {
                if (width.size() <= i) width.push_back(0);
                width[i] = std::max(width[i], displayWidth(r[i]));
            }
        for (const auto& r : rows_) {
            std::string line = indent;
            for (std::size_t i = 0; i < r.size(); ++i) {
                const std::string pad(width[i] - displayWidth(r[i]), ' ');
                line += i == 0 ? r[i] + pad : "  " + pad + r[i];
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out << line << "\n";
        }
    }

private:
    // Characters, not bytes: ranges carry an en dash.
    static std::size_t displayWidth(const std::string& s) {
        // In UTF-8 the bytes after a character's first have 10 as their top bits. Skipping them
        // counts an en dash, three bytes long, as one.
        std::size_t n = 0;
        for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
        return n;
    }
    std::vector<std::vector<std::string>> rows_;
};

std::string boxName(BoxType t) {
    const BoxInfo& b = boxInfo(t);
    return std::string(b.title) + " (box type " + game::chestText(b.type) + ")";
}

std::string groupName(game::DrawGroup g) {
    return std::string(game::rarityName(g)) + " (" + std::string(game::drawGroupLabel(g)) + ")";
}

// A key the roster does not know is shown as it is, so the row still appears.
std::string characterName(std::string_view key) {
    const game::RosterEntry* e = game::findRosterEntry(key);
    return e ? std::string(e->displayName) : std::string(key);
}

struct Verdicts {
    int checks = 0;
    std::vector<std::string> misfits;
    void add(const std::string& what, const engine::stats::ChiSquareFit& fit) {
        ++checks;
        // Written as a negated "greater than" so that a NaN p-value counts as a misfit too. A p of
        // exactly 0.001 is one as well. fitLine uses the same comparison, which keeps a table's
        // own line and the summary in agreement.
        if (!(fit.pValue > kFitThreshold)) misfits.push_back(what + " (p = " + pText(fit.pValue) + ")");
    }
};

std::string fitLine(const engine::stats::ChiSquareFit& fit) {
    std::string s = "chi-square " + fixed(fit.statistic, 3) + ", " + std::to_string(fit.degreesOfFreedom) +
                    " degrees of freedom, p = " + pText(fit.pValue);
    // Draws that the table rules out are named separately, next to the statistic.
    if (fit.impossible > 0) s += ", " + std::to_string(fit.impossible) + " draws the table cannot give";
    return s + (fit.pValue > kFitThreshold ? ": fits" : ": DOES NOT FIT");
}

void printTable(std::ostream& out, const TableCheck& check, const std::string& heading, bool characters) {
    out << "  " << heading << "\n";
    Columns c;
    c.row({characters ? "Character" : "Rarity", "table", "observed", "difference", "count"});
    for (const CheckRow& r : check.rows) {
        // A rarity row is named by its group's label, a character row by its roster key. The label
        // has to be one that drawGroupFromLabel knows, since its result is dereferenced unchecked.
        // The difference is in percentage points: table 0.25 and observed 0.26 give "+1.0000%".
        const std::string name = characters ? characterName(r.name) : groupName(*game::drawGroupFromLabel(r.name));
        c.row({name, percent(r.table), percent(r.observed), signedPercent(r.observed - r.table),
               groupedDigits(static_cast<std::int64_t>(r.count))});
    }
    c.print(out, "    ");
    out << "    " << fitLine(check.fit) << "\n";
}

// Prints one box type from the outside in: the rarities, the characters within each group, the
// amounts, then the tickets. Each check printed is also added to v under the box's name, because
// the summary lists misfits away from their tables.
void printBox(std::ostream& out, const BoxTally& t, Verdicts& v) {
    const std::string box = boxName(t.type);
    out << "\n" << box << ": " << groupedDigits(static_cast<std::int64_t>(t.boxes)) << " boxes\n";
    const TableCheck rarity = rarityCheck(t, *boxInfo(t.type).roll);
    printTable(out, rarity, "Rarities", false);
    v.add(box + " rarities", rarity.fit);
    for (const GroupTable& g : groupTables()) {
        const TableCheck members = memberCheck(t, g);
        printTable(out, members, "Characters within " + groupName(g.group), true);
        v.add(box + " " + std::string(game::drawGroupLabel(g.group)) + " characters", members.fit);
    }

    out << "  Amounts\n";
    Columns c;
    c.row({"Amount", "table", "min", "max", "mean", "table mean", "chi-square", "df", "p", ""});
    for (const AmountCheck& a : {amountCheck("Coins", t.coins), amountCheck("Gems", t.gems),
                                 amountCheck("Power points", t.points), amountCheck("Ticket amount", t.tickets)}) {
        c.row({a.name, rangeText(a.range), std::to_string(a.tally.min), std::to_string(a.tally.max),
               fixed(a.tally.mean(), 4), fixed(a.tableMean, 4), fixed(a.fit.statistic, 3),
               std::to_string(a.fit.degreesOfFreedom), pText(a.fit.pValue),
               a.fit.pValue > kFitThreshold ? "fits" : "DOES NOT FIT"});
        v.add(box + " " + a.name, a.fit);
    }
    c.print(out, "    ");

    // Where the box can win tickets the line shows a rate and its fit. Where it cannot, the
    // printed verdict rests on the win count alone, and a single win is enough to fail it. The
    // words "1 in 9" are fixed text while the percentage beside them comes from the check, so new
    // ticket odds mean changing both.
    const TicketCheck tk = ticketCheck(t);
    if (tk.canWin) {
        out << "  Tickets won in " << percent(tk.observed) << " of boxes ("
            << groupedDigits(static_cast<std::int64_t>(tk.wins)) << "), table 1 in 9 (" << percent(tk.table)
            << "), difference " << signedPercent(tk.observed - tk.table) << "\n    " << fitLine(tk.fit) << "\n";
    } else {
        out << "  Tickets never won by this box: " << groupedDigits(static_cast<std::int64_t>(tk.wins)) << " wins"
            << (tk.wins == 0 ? ": fits" : ": DOES NOT FIT") << "\n";
    }
    v.add(box + " ticket wins", tk.fit);
}

std::string currencyName(std::size_t payoutIndex) {
    return std::string(game::wheel::currencyInfo(game::wheel::payoutTable()[payoutIndex].currency).name);
}

void printWheel(std::ostream& out, const WheelTally& w, Verdicts& v) {
    out << "\nPrize wheel: " << groupedDigits(static_cast<std::int64_t>(w.spins)) << " spins\n";
    for (const TableCheck& check : {segmentCheck(w), currencyCheck(w), turnsCheck(w)}) {
        out << "  " << check.title << "\n";
        Columns c;
        // The first heading is picked by comparing the check's title, so a title other than
        // "Segments" or "Turns" is headed "Currency".
        c.row({check.title == "Segments" ? "Prize code" : check.title == "Turns" ? "Turns" : "Currency", "table",
               "observed", "difference", "count"});
        for (const CheckRow& r : check.rows)
            c.row({r.name, percent(r.table), percent(r.observed), signedPercent(r.observed - r.table),
                   groupedDigits(static_cast<std::int64_t>(r.count))});
        c.print(out, "    ");
        out << "    " << fitLine(check.fit) << "\n";
        v.add("wheel " + check.title, check.fit);
    }
    out << "  Amounts by prize code\n";
    Columns c;
    c.row({"Prize code", "pays", "table", "min", "max", "mean", "table mean", "chi-square", "df", "p", ""});
    const auto table = game::wheel::payoutTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The tallies run parallel to the payout table: w.amounts[i] belongs to the prize code in
        // table[i], and currencyName takes the same index.
        const AmountCheck a = amountCheck(std::to_string(table[i].code), w.amounts[i]);
        c.row({a.name, currencyName(i), rangeText(a.range), std::to_string(a.tally.min), std::to_string(a.tally.max),
               fixed(a.tally.mean(), 4), fixed(a.tableMean, 4), fixed(a.fit.statistic, 3),
               std::to_string(a.fit.degreesOfFreedom), pText(a.fit.pValue),
               a.fit.pValue > kFitThreshold ? "fits" : "DOES NOT FIT"});
        v.add("wheel amounts of " + a.name, a.fit);
    }
    c.print(out, "    ");
    if (w.unpaid > 0) out << "  " << w.unpaid << " spins paid nothing: DOES NOT FIT\n";
}

// Rows of one box type (or the wheel) in the CSV report.
struct Csv {
    std::ostream& out;
    std::string box;

    // Writes one line of ten cells, matching the header in runSimulation. Cells are not quoted, so
    // the texts passed in must hold no comma. A null fit leaves the last three cells empty but
    // still writes their commas, which keeps the columns in line.
    void row(const std::string& section, const std::string& item, const std::string& table,
             const std::string& observed, const std::string& diff, std::uint64_t count,
             const engine::stats::ChiSquareFit* fit) {
        out << box << "," << section << "," << item << "," << table << "," << observed << "," << diff << ","
            << count << ",";
        if (fit) out << exact(fit->statistic) << "," << fit->degreesOfFreedom << "," << exact(fit->pValue);
        else out << ",,";
        out << "\n";
    }
    // The fit belongs to the table as a whole, so the item rows carry none. A closing row with an
    // empty item holds it together with the sum of the counts: items counted 3 and 7 times end in
    // a row of 10.
    void table(const std::string& section, const TableCheck& c) {
        std::uint64_t total = 0;
        for (const CheckRow& r : c.rows) {
            row(section, r.name, exact(r.table), exact(r.observed), exact(r.observed - r.table), r.count, nullptr);
            total += r.count;
        }
        row(section, "", "", "", "", total, &c.fit);
    }
    // Sets the smallest, largest and mean amount drawn against the table's. If the range is 5 to
    // 10 and the draws ran from 6 to 9, the differences are 1 and -1. The fit covers the whole
    // tally and is written once, on the mean row.
    void amount(const std::string& section, const AmountCheck& a) {
        row(section, "min", std::to_string(a.range.smallest()), std::to_string(a.tally.min),
            std::to_string(a.tally.min - a.range.smallest()), a.tally.n, nullptr);
        row(section, "max", std::to_string(a.range.largest()), std::to_string(a.tally.max),
            std::to_string(a.tally.max - a.range.largest()), a.tally.n, nullptr);
        row(section, "mean", exact(a.tableMean), exact(a.tally.mean()), exact(a.tally.mean() - a.tableMean), a.tally.n,
            &a.fit);
    }
};

void csvBox(std::ostream& out, const BoxTally& t) {
    Csv csv{out, game::chestText(t.type)};
    csv.table("rarity", rarityCheck(t, *boxInfo(t.type).roll));
    for (const GroupTable& g : groupTables())
        csv.table("characters:" + std::string(game::drawGroupLabel(g.group)), memberCheck(t, g));
    for (const AmountCheck& a : {amountCheck("coins", t.coins), amountCheck("gems", t.gems),
                                 amountCheck("points", t.points), amountCheck("tickets", t.tickets)})
        csv.amount(a.name, a);
    const TicketCheck tk = ticketCheck(t);
    // Written for a box that cannot win tickets too, unlike the rate line in printBox.
    csv.row("ticket_wins", "rate", exact(tk.table), exact(tk.observed), exact(tk.observed - tk.table), tk.wins, &tk.fit);
}

void csvWheel(std::ostream& out, const WheelTally& w) {
    Csv csv{out, "wheel"};
    csv.table("segments", segmentCheck(w));
    csv.table("currencies", currencyCheck(w));
    csv.table("turns", turnsCheck(w));
    const auto table = game::wheel::payoutTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        csv.amount("amount:" + std::to_string(table[i].code), amountCheck(std::to_string(table[i].code), w.amounts[i]));
}

}  // namespace

int runSimulation(const Options& o, std::ostream& out, std::ostream& err, bool progressLine) {
    SimulationSettings s;
    // o.simulate has to be set, which runGame checks before it calls.
    s.count = *o.simulate;
    // Walking the known types rather than the options keeps their order fixed and drops repeats.
    // With --wheel and no --box the loop stops at once, and the empty list means spins only.
    for (const BoxInfo& b : boxTypes())
        if (o.wheel && !o.boxesNamed) {
            break;
        } else if (o.simulateBoxes.empty() || std::find(o.simulateBoxes.begin(), o.simulateBoxes.end(), b.type) !=
                                           o.simulateBoxes.end())
            s.types.push_back(b.type);
    // Without --seed a random one is drawn. The text report prints the seed and the thread count,
    // and both are needed to repeat a run.
    s.seed = o.seed ? *o.seed : std::random_device{}();
    // hardware_concurrency may return 0 when it cannot tell, and the simulation needs at least one
    // thread.
    s.threads = o.threads ? *o.threads : std::max(1u, std::thread::hardware_concurrency());
    s.complete = o.complete;
    s.wheel = o.wheel;

    const auto started = std::chrono::steady_clock::now();
    if (progressLine) {
        s.progress = [&err, started](std::uint64_t done, std::uint64_t total) {
            // Short runs print no progress at all.
            if (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(500)) return;
            // The carriage return goes back to the start of the line and the escape sequence
            // clears what is left of it, so a shorter text leaves no tail of a longer one.
            err << "\r  simulating: " << fixed(100.0 * static_cast<double>(done) / static_cast<double>(total), 1)
                << "% (" << groupedDigits(static_cast<std::int64_t>(done)) << " of "
                << groupedDigits(static_cast<std::int64_t>(total)) << ")\x1b[K" << std::flush;
        };
    }
    const SimulationResult result = simulate(s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Wipes the progress line before the report. The limit matches the 500 ms above: the time is
    // taken after the last progress call, so a run below it has printed nothing to wipe.
    if (progressLine && seconds >= 0.5) err << "\r\x1b[K" << std::flush;

    if (o.csv) {
        out << "box,section,item,table,observed,difference,count,chi_square,df,p_value\n";
        for (const BoxTally& t : result.boxes) csvBox(out, t);
        if (result.wheel) csvWheel(out, *result.wheel);
        for (const CompletionTally& c : result.completions) {
            // The estimate starts from an empty collection, as the simulated ones do, and fills
            // the table column; the difference is in boxes.
            const double estimate = boxesToComplete(c.type, OwnedSet{}).boxes;
            out << game::chestText(c.type) << ",complete,mean_boxes," << exact(estimate) << "," << exact(c.mean()) << ","
                << exact(c.mean() - estimate) << "," << c.collections << ",,,\n";
            out << game::chestText(c.type) << ",complete,standard_error,," << exact(c.standardError()) << ",,"
                << c.collections << ",,,\n";
        }
        return 0;
    }

    // With the wheel alone there are no types and the count is one of spins; with both, "and
    // spins" follows the boxes. parseOptions refuses --wheel with --complete, so that pair needs
    // no wording.
    out << "Odds simulation: " << groupedDigits(static_cast<std::int64_t>(s.count))
        << (s.complete ? " fresh collections of each type" : s.types.empty() ? " spins" : " boxes of each type")
        << (s.wheel && !s.types.empty() ? " and spins" : "") << ", seed " << s.seed << ", " << s.threads
        << (s.threads == 1 ? " thread" : " threads") << ", " << fixed(seconds, 2) << " s\n";
    Verdicts v;
    for (const BoxTally& t : result.boxes) printBox(out, t, v);
    if (result.wheel) printWheel(out, *result.wheel, v);
    if (!result.completions.empty()) {
        out << "\nBoxes to complete a fresh collection of all " << game::kRosterSize << " Vantors\n";
        Columns c;
        c.row({"Box", "estimate", "simulated mean", "standard error", "difference", "fewest", "most"});
        for (const CompletionTally& t : result.completions) {
            const double estimate = boxesToComplete(t.type, OwnedSet{}).boxes;
            // Here the difference is relative to the estimate, unlike in the CSV: an estimate of
            // 200 and a mean of 201 give "+0.5000%", where the CSV row has 1.
            c.row({boxName(t.type), fixed(estimate, 2), fixed(t.mean(), 2), fixed(t.standardError(), 2),
                   signedPercent((t.mean() - estimate) / estimate), groupedDigits(static_cast<std::int64_t>(t.fewest)),
                   groupedDigits(static_cast<std::int64_t>(t.most))});
        }
        c.print(out, "  ");
    }
    // Completions add no checks, so a report of those alone ends without a summary. The 0.001 in
    // both texts is written out and has to follow kFitThreshold.
    if (v.checks > 0) {
        out << "\n";
        if (v.misfits.empty()) {
            out << "All " << v.checks << " checks fit their tables (p > 0.001).\n";
        } else {
            out << v.misfits.size() << " of " << v.checks << " checks below p = 0.001 (a true table does this about "
                << "once in a thousand checks):\n";
            for (const std::string& m : v.misfits) out << "  " << m << "\n";
        }
    }
    return 0;
}

}  // namespace app
