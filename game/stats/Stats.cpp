/*
 * Turns the stored history into the figures of a statistics screen and a scrolling list of past
 * boxes and wheel spins. One summarize() walks entries in memory, the other works from counts
 * grouped by the store. StatsScreen::onStart() calls the second, fills the texts and bars, and
 * passes the store and the number of entries to HistoryList. From then on refresh() runs on each
 * update: it assigns the positions in view to a small pool of row objects and reads their entries
 * through rowAt() and page(), which caches a few pages. setSource() has to come first, as rowAt()
 * finds nothing without a store.
 */
#include "game/stats/Stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/runtime/Engine.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "game/boxes/Completion.h"
#include "game/content/Rarity.h"
#include "game/profile/Keys.h"

namespace game::stats {

namespace {

std::string displayName(const std::string& key) {
    const RosterEntry* e = findRosterEntry(key);
    // A key the roster does not know is shown as it is, so its history stays readable.
    return e ? std::string(e->displayName) : key;
}

std::string boxTitle(const history::Entry& e) {
    const boxes::BoxInfo* b = boxes::findBox(e.boxType);
    return b ? std::string(b->title) : "Box " + e.box;
}

// Small expectations keep two decimals, so that a rare rarity does not read 0.0.
std::string expectedText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v < 10 ? "%.2f" : "%.1f", v);
    return buf;
}

// Rarer first: a higher tier, then a smaller chance of that character from that box.
bool rarerThan(const history::Entry& a, const history::Entry& b) {
    // With a group missing on either side, a wins only if it has one; two entries without a group
    // are not rarer than each other. The comparison must stay strict, since callers read false
    // both ways as a tie.
    if (!a.group || !b.group) return a.group.has_value();
    if (rarityTier(*a.group) != rarityTier(*b.group)) return rarityTier(*a.group) > rarityTier(*b.group);
    // The same tier but no box to take a chance from counts as a tie.
    if (!a.boxType || !b.boxType) return false;
    return boxes::characterChance(*a.boxType, a.vantor).value() <
           boxes::characterChance(*b.boxType, b.vantor).value();
}

// "12 coins", "1 ticket": an amount of one of the balances, in words.
std::string amountText(std::int64_t n, std::string_view balanceKey) {
    std::string unit(balanceKey);
    // Cuts one final "s", so 1 of "tickets" reads "1 ticket".
    if (n == 1 && unit.size() > 1 && unit.back() == 's') unit.pop_back();
    return std::to_string(n) + " " + unit;
}

}  // namespace

std::string localTimeText(const std::string& utc) {
    // "2026-12-23T14:05:09Z", as the history stores it; anything else is shown as it is.
    std::tm t{};
    int fields = 0;
    char zone = 0;
    // sscanf ignores whatever follows the last field, so the length test is what rejects trailing
    // text.
    if (utc.size() == 20)
        fields = std::sscanf(utc.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour,
                             &t.tm_min, &t.tm_sec, &zone);
    if (fields != 7 || zone != 'Z') return utc;
    // std::tm counts years from 1900 and months from 0, so 2026-12 becomes 126 and 11.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    // timegm reads the fields as UTC, where mktime would take them as local time. The shift to the
    // user's zone is left to localtime_r.
    const std::time_t when = timegm(&t);
    std::tm local{};
    if (when == static_cast<std::time_t>(-1) || !localtime_r(&when, &local)) return utc;
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s %d %d, %02d:%02d", kMonths[local.tm_mon % 12], local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    return buf;
}

// The rows must run from oldest to newest: sinceLegendary counts whatever follows the last reset,
// and bestPull keeps the earlier of two equal pulls.
Summary summarize(const std::vector<history::Entry>& rows) {
    Summary s;
    for (const history::Entry& e : rows) {
        if (e.kind == "wheel") {
            ++s.spins;
            // A spin whose prize is none of the three balances still counts as a spin.
            const std::int64_t amount = e.amount.value_or(0);
            if (e.prize == keys::kCoins) s.coins += amount;
            if (e.prize == keys::kGems) s.gems += amount;
            if (e.prize == keys::kTickets) s.tickets += amount;
            continue;
        }
        // A row with an unknown box or rarity is left out entirely, its coins and gems too,
        // because both values are used as array indexes below.
        if (!e.boxType || !e.group) continue;
        ++s.boxes;
        ++s.boxesByType[static_cast<std::size_t>(*e.boxType)];
        ++s.observed[static_cast<std::size_t>(*e.group)];
        // Each box adds its own chances, so different box types mix correctly: three boxes with a
        // chance of 0.02 expect 0.06 of that rarity.
        for (std::size_t g = 0; g < kDrawGroupCount; ++g)
            s.expected[g] += boxes::groupChance(*e.boxType, static_cast<DrawGroup>(g)).value();
        if (rarityTier(*e.group) >= rarityTier(DrawGroup::Legendario)) {
            s.sinceLegendary = 0;
            s.everLegendary = true;
        } else {
            ++s.sinceLegendary;
        }
        if (!s.bestPull || rarerThan(e, *s.bestPull)) s.bestPull = e;
        s.coins += e.coins.value_or(0);
        s.gems += e.gems.value_or(0);
        s.tickets += e.tickets.value_or(0);
    }
    return s;
}

Summary summarize(engine::ProfileStore& store, engine::Log* log) {
    Summary s;
    const history::Totals t = history::totals(store);
    // Translates the stored box names and rarity labels and passes on the groups it recognises.
    // Unknown names and counts of zero or less are dropped, so f can use both values as indexes.
    auto countIn = [&](const std::vector<history::Count>& counts, auto&& f) {
        for (const history::Count& c : counts) {
            const boxes::BoxInfo* box = boxes::findBox(boxTypeFromChest(c.box));
            const auto group = drawGroupFromLabel(c.rarity);
            if (box && group && c.n > 0) f(*box, *group, c.n);
        }
    };
    countIn(t.boxes, [&](const boxes::BoxInfo& box, DrawGroup group, std::int64_t n) {
        s.boxes += n;
        s.boxesByType[static_cast<std::size_t>(box.type)] += n;
        s.observed[static_cast<std::size_t>(group)] += n;
        // The same sum as adding the chance box by box: 200 boxes at 0.5 add 100.
        for (std::size_t g = 0; g < kDrawGroupCount; ++g)
            s.expected[g] += static_cast<double>(n) * boxes::groupChance(box.type, static_cast<DrawGroup>(g)).value();
    });
    s.spins = t.spins;
    s.coins = t.coins;
    s.gems = t.gems;
    s.tickets = t.tickets;

    std::vector<DrawGroup> legendary;
    // Stays -1 while nothing has been pulled, which also keeps the search for the best pull from
    // starting.
    int top = -1;
    for (std::size_t g = 0; g < kDrawGroupCount; ++g) {
        const auto group = static_cast<DrawGroup>(g);
        if (rarityTier(group) >= rarityTier(DrawGroup::Legendario)) legendary.push_back(group);
        if (s.observed[g] > 0) top = std::max(top, rarityTier(group));
    }
    // Boxes after the latest one of these rarities are counted in the store, without loading the
    // entries.
    if (const auto last = history::lastBoxOf(store, legendary)) {
        s.everLegendary = true;
        countIn(history::boxesAfter(store, *last), [&](const boxes::BoxInfo&, DrawGroup, std::int64_t n) { s.sinceLegendary += n; });
    } else {
        // Without such a pull, the whole run of boxes counts as the streak.
        s.sinceLegendary = s.boxes;
    }
    // The rarest pull: of the rarities of the highest tier pulled, the first box of the rarest
    // Vantor from its box.
    std::optional<history::Entry> best;
    for (std::size_t g = 0; g < kDrawGroupCount && top >= 0; ++g) {
        const auto group = static_cast<DrawGroup>(g);
        if (s.observed[g] == 0 || rarityTier(group) != top) continue;
        for (const history::Pull& p : history::firstPulls(store, group)) {
            // A partial entry with what rarerThan() reads (group, box type and character), plus
            // the id for breaking ties.
            history::Entry e;
            e.kind = "box";
            e.box = p.box;
            e.rarity = std::string(drawGroupLabel(group));
            e.boxType = boxTypeFromChest(e.box);
            e.group = group;
            e.vantor = p.vantor;
            e.id = p.id;
            if (!e.boxType) continue;
            // When neither is rarer, the smaller id wins, so the outcome does not depend on the
            // order in which the pulls or groups arrive.
            if (!best || rarerThan(e, *best) || (!rarerThan(*best, e) && e.id < best->id)) best = std::move(e);
        }
    }
    // Only the winner is read in full, as the candidates lack the time and amounts.
    if (best) s.bestPull = history::entry(store, best->id, log);
    return s;
}

std::string pullText(const history::Entry& e) {
    return displayName(e.vantor) + " (" + history::shownRarity(e) + ") from a " + boxTitle(e);
}

std::string historyWhat(const history::Entry& e) {
    // The escaped bytes are a middle dot in UTF-8. The space after them also ends the hex escape,
    // which would otherwise swallow a following hex digit.
    if (e.kind == "wheel")
        return "Wheel \xC2\xB7 " + (e.prize.empty() ? std::string("no prize") : amountText(e.amount.value_or(0), e.prize));
    return boxTitle(e) + " \xC2\xB7 " + history::shownRarity(e) + " \xC2\xB7 " +
           displayName(e.vantor) + (e.isNew.value_or(false) ? " (new)" : " +" + std::to_string(e.points.value_or(0)) + " points");
}

std::string historyPaid(const history::Entry& e) {
    std::string line = localTimeText(e.time);
    if (e.kind == "wheel") {
        if (!e.prize.empty()) line += " \xC2\xB7 +" + amountText(e.amount.value_or(0), e.prize);
        return line;
    }
    // These test whether a value was stored, not whether it is above zero: stored coins of 0 read
    // "+0 coins", while missing coins print nothing. Tickets are also left out at 0.
    if (e.coins) line += " \xC2\xB7 +" + amountText(*e.coins, keys::kCoins);
    if (e.gems) line += " +" + amountText(*e.gems, keys::kGems);
    if (e.tickets && *e.tickets > 0) line += " +" + amountText(*e.tickets, keys::kTickets);
    // A missing gem value marks the box as not fully paid out; a stored 0 does not.
    if (!e.gems) line += " (not all credited)";
    return line;
}

void StatsScreen::onStart() {
    const Summary s = summarize(engine().store(), &engine().log());
    const std::int64_t entries = s.boxes + s.spins;

    // boxCounts follows the numbering of the box types, like boxesByType.
    for (std::size_t i = 0; i < boxCounts.size(); ++i) boxCounts[i]->setText(boxes::groupedDigits(s.boxesByType[i]));
    totalBoxes->setText(boxes::groupedDigits(s.boxes) + (s.boxes == 1 ? " box opened" : " boxes opened"));

    // Observed and expected bars of all rarities share one scale: with longest at 200 and a
    // barWidth of 300, a count of 50 is 75 wide. Starting at 1 avoids a division by zero when no
    // box has been opened.
    double longest = 1.0;
    for (std::size_t g = 0; g < kDrawGroupCount; ++g)
        longest = std::max({longest, static_cast<double>(s.observed[g]), s.expected[g]});
    for (std::size_t g = 0; g < kDrawGroupCount; ++g) {
        Bar& b = bars[g];
        // A bar for a count above zero is always wide enough to see.
        auto width = [&](double v) { return v > 0 ? std::max(6.0f, static_cast<float>(v / longest) * barWidth) : 0.0f; };
        b.observedBar->rect.w = width(static_cast<double>(s.observed[g]));
        b.expectedBar->rect.w = width(s.expected[g]);
        b.numbers->setText(boxes::groupedDigits(s.observed[g]) + " / " + expectedText(s.expected[g]));
    }

    if (s.boxes == 0) {
        sinceLegendary->setText("No boxes opened yet");
    } else {
        const std::string n = boxes::groupedDigits(s.sinceLegendary) + (s.sinceLegendary == 1 ? " box" : " boxes");
        sinceLegendary->setText(s.everLegendary ? n + " since the last Legendary or better"
                                                : n + ", no Legendary or better yet");
    }
    bestPull->setText(s.bestPull ? "Best pull: " + pullText(*s.bestPull) : "Best pull: none yet");
    auto amount = [](std::int64_t n, const char* one, const char* many) {
        return boxes::groupedDigits(n) + " " + (n == 1 ? one : many);
    };
    earned->setText("Earned " + amount(s.coins, "coin", "coins") + ", " + amount(s.gems, "gem", "gems") + ", " +
                    amount(s.tickets, "ticket", "tickets"));

    // The count label and the list are optional; the widgets used above are not checked and must
    // be set before the screen starts.
    if (historyCount)
        historyCount->setText(entries == 0 ? std::string()
                                           : boxes::groupedDigits(entries) + (entries == 1 ? " entry" : " entries"));
    if (history) history->setSource(engine().store(), static_cast<std::size_t>(entries), &engine().log());
}

void HistoryList::reset(std::size_t count) {
    count_ = count;
    pages_.clear();
    // The pooled rows survive a reset, so each is marked as showing nothing. Otherwise a row whose
    // position stays the same would keep its old text.
    for (std::size_t& s : showing_) s = std::string::npos;
    if (view && view->content) {
        // At least one row high, which leaves room for the text of an empty list.
        view->content->rect.h = std::max(rowHeight, rowHeight * static_cast<float>(count_));
        view->scrollTo(0.0f);
    }
    refresh();
}

void HistoryList::setSource(engine::ProfileStore& store, std::size_t count, engine::Log* log) {
    // The addresses are kept, so the store and the log must outlive their use here. They are set
    // before reset(), which already reads rows through refresh().
    store_ = &store;
    log_ = log;
    reset(count);
}

// Page k holds list positions k * kPage onwards, newest first. The reference points into the
// cache, and a later call may erase that page.
const std::vector<history::Entry>& HistoryList::page(std::size_t k) {
    if (auto it = pages_.find(k); it != pages_.end()) return it->second;
    // From a neighbouring page by key; a jump skips to it.
    std::vector<history::Entry> rows;
    // Page 0 has no page before it, and k - 1 would wrap around.
    auto before = k > 0 ? pages_.find(k - 1) : pages_.end();
    auto after = pages_.find(k + 1);
    if (before != pages_.end() && !before->second.empty()) {
        // The last row of the page before is its oldest, so this page carries on from the entries
        // older than that id.
        rows = history::newestBefore(*store_, before->second.back().id, kPage, log_);
    } else if (after != pages_.end() && !after->second.empty()) {
        rows = history::oldestAfter(*store_, after->second.front().id, kPage, log_);
        // Read upwards from the newest row of the page after, so the rows arrive oldest first and
        // have to be turned round.
        std::reverse(rows.begin(), rows.end());
    } else {
        rows = history::newestFrom(*store_, static_cast<std::int64_t>(k * kPage), kPage, log_);
    }
    // Only the pages around the view stay.
    std::erase_if(pages_, [k](const auto& p) { return p.first + 2 < k || p.first > k + 2; });
    // With k at 5, pages 3 to 7 survive. The test adds 2 to the page number because k - 2 would
    // wrap for the first pages. Erasing has to follow the reads above, since before and after
    // point into the cache.
    return pages_.emplace(k, std::move(rows)).first->second;
}

const history::Entry* HistoryList::rowAt(std::size_t pos) {
    if (pos >= count_) return nullptr;
    if (!store_) return nullptr;
    // With a kPage of 50, position 120 is row 20 of page 2. A page shorter than expected gives
    // null, and refresh() hides that row.
    const std::vector<history::Entry>& p = page(pos / kPage);
    const std::size_t i = pos % kPage;
    return i < p.size() ? &p[i] : nullptr;
}

std::size_t HistoryList::firstInView() const {
    if (!view || rowHeight <= 0.0f) return 0;
    // An offset of 250 with rows 100 high gives row 2, which is partly visible. A negative offset
    // is raised to 0 first, as converting a negative float to an unsigned type is undefined.
    return static_cast<std::size_t>(std::max(0.0f, view->offset()) / rowHeight);
}

void HistoryList::onUpdate() {
    refresh();
    // Its rows move only with the view, which keeps the frames coming while it scrolls.
    restUntilInput();
}

engine::Object& HistoryList::makeRow() {
    engine::Object& row = view->content->createChild("Row");
    const float w = view->content->rect.w;
    auto line = [&](const char* name, engine::Rect r, float size, engine::Color c) {
        engine::Object& o = row.createChild(name);
        o.rect = r;
        auto& t = o.add<engine::Text>();
        t.style.size = size;
        t.style.color = c;
        t.style.halign = engine::HAlign::Left;
    };
    // refresh() finds these two by position, child 0 and child 1, so their order matters.
    line("What", {0, 0, w, rowHeight * 0.55f}, textSize, engine::Color::rgb(0xFFFFFF));
    line("Paid", {0, rowHeight * 0.52f, w, rowHeight * 0.42f}, detailSize, engine::Color::rgb(0xB9B8D6));
    // pool_ and showing_ grow together: the same index means the same row, and npos means it shows
    // no entry.
    pool_.push_back(&row);
    showing_.push_back(std::string::npos);
    return row;
}

void HistoryList::refresh() {
    if (!view || !view->content || rowHeight <= 0.0f) return;
    engine::Object& content = *view->content;
    // Created the first time the list is empty, then just switched on and off below.
    if (count_ == 0 && !empty_ && !emptyText.empty()) {
        empty_ = &content.createChild("Empty");
        empty_->rect = {0, 0, content.rect.w, rowHeight};
        auto& t = empty_->add<engine::Text>();
        t.setText(emptyText);
        t.style.fit = engine::TextFit::ShrinkThenEllipsis;
        t.style.size = textSize;
        t.style.color = engine::Color::rgb(0xB9B8D6);
        t.style.halign = engine::HAlign::Left;
    }
    if (empty_) empty_->setActive(count_ == 0);
    // The rows that touch the viewport; each pooled row takes the list position that falls to
    // it, so a row that stays in view keeps its object and its texts.
    const std::size_t first = firstInView();
    // A view 450 high with rows of 100 takes 5 rows plus one, because a partly scrolled view cuts
    // a row at both ends.
    const std::size_t inView = static_cast<std::size_t>(std::ceil(view->object().rect.h / rowHeight)) + 1;
    const std::size_t wanted = std::min(inView, count_);
    while (pool_.size() < wanted) makeRow();
    for (std::size_t i = 0; i < pool_.size(); ++i) {
        // The pooled row for list position p is p modulo the pool: scrolling by one row moves
        // only the row that left the view to the other end.
        std::size_t pos = first + ((i + pool_.size() - first % pool_.size()) % pool_.size());
        engine::Object& row = *pool_[i];
        if (showing_[i] == pos && pos < count_) continue;
        // The entry lives in a cached page that the next rowAt() may erase, so its texts are set
        // within this pass.
        const history::Entry* at = rowAt(pos);
        row.setActive(at != nullptr);
        // A row without an entry is marked empty, so the next refresh tries it again instead of
        // skipping it.
        showing_[i] = at ? pos : std::string::npos;
        if (!at) continue;
        const history::Entry& e = *at;
        row.setName("Row" + std::to_string(e.id));
        row.rect = {0, rowHeight * static_cast<float>(pos), content.rect.w, rowHeight};
        row.child(0)->get<engine::Text>()->setText(historyWhat(e));
        row.child(1)->get<engine::Text>()->setText(historyPaid(e));
    }
}

void StatsScreen::btn_change_scene(const std::string& scene_name) { engine().loadScreen(scene_name); }

}  // namespace game::stats
