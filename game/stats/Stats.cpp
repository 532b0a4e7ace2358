#include "game/stats/Stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/boxes/Completion.h"
#include "game/content/Rarity.h"
#include "game/profile/Keys.h"

namespace game::stats {

namespace {

std::string displayName(const std::string& key) {
    const RosterEntry* e = findRosterEntry(key);
    return e ? std::string(e->displayName) : key;
}

std::string boxTitle(const std::string& chest) {
    const boxes::BoxInfo* b = boxes::findBox(chest);
    return b ? std::string(b->title) : "Box " + chest;
}

// Small expectations keep two decimals, so that a rare rarity does not read 0.0.
std::string expectedText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v < 10 ? "%.2f" : "%.1f", v);
    return buf;
}

// Rarer first: a higher tier, then a smaller chance of that character from that box.
bool rarerThan(const history::Entry& a, const history::Entry& b) {
    const auto ga = drawGroupFromLabel(a.rarity), gb = drawGroupFromLabel(b.rarity);
    if (!ga || !gb) return ga.has_value();
    if (rarityTier(*ga) != rarityTier(*gb)) return rarityTier(*ga) > rarityTier(*gb);
    const boxes::BoxInfo *ba = boxes::findBox(a.box), *bb = boxes::findBox(b.box);
    if (!ba || !bb) return false;
    return boxes::characterChance(ba->type, a.vantor).value() < boxes::characterChance(bb->type, b.vantor).value();
}

}  // namespace

Summary summarize(const std::vector<history::Entry>& rows) {
    Summary s;
    for (const history::Entry& e : rows) {
        if (e.kind == "wheel") {
            ++s.spins;
            const std::int64_t amount = e.amount.value_or(0);
            if (e.prize == keys::kCoins) s.coins += amount;
            if (e.prize == keys::kGems) s.gems += amount;
            if (e.prize == keys::kTickets) s.tickets += amount;
            continue;
        }
        const boxes::BoxInfo* box = boxes::findBox(e.box);
        const auto group = drawGroupFromLabel(e.rarity);
        if (!box || !group) continue;
        ++s.boxes;
        ++s.boxesByType[static_cast<std::size_t>(box->type)];
        ++s.observed[static_cast<std::size_t>(*group)];
        for (std::size_t g = 0; g < kDrawGroupCount; ++g)
            s.expected[g] += boxes::groupChance(box->type, static_cast<DrawGroup>(g)).value();
        if (rarityTier(*group) >= rarityTier(DrawGroup::Legendario)) {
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

std::string pullText(const history::Entry& e) {
    const auto g = drawGroupFromLabel(e.rarity);
    return displayName(e.vantor) + " (" + (g ? std::string(rarityName(*g)) : e.rarity) + ") from a " +
           boxTitle(e.box);
}

std::string historyWhat(const history::Entry& e) {
    if (e.kind == "wheel") return "Wheel \xC2\xB7 " + (e.prize.empty() ? std::string("no prize") : "prize " + std::to_string(e.prizeCode.value_or(0)));
    const auto g = drawGroupFromLabel(e.rarity);
    return boxTitle(e.box) + " \xC2\xB7 " + (g ? std::string(rarityName(*g)) : e.rarity) + " \xC2\xB7 " +
           displayName(e.vantor) + (e.isNew.value_or(false) ? " (new)" : " +" + std::to_string(e.points.value_or(0)) + " points");
}

std::string historyPaid(const history::Entry& e) {
    // "2026-12-23T14:05:09Z" -> "12-23 14:05 UTC"
    std::string line = e.time.size() >= 16 ? e.time.substr(5, 5) + " " + e.time.substr(11, 5) + " UTC" : e.time;
    if (e.kind == "wheel") {
        if (!e.prize.empty()) line += " \xC2\xB7 +" + std::to_string(e.amount.value_or(0)) + " " + e.prize;
        return line;
    }
    if (e.coins) line += " \xC2\xB7 +" + std::to_string(*e.coins) + " coins";
    if (e.gems) line += " +" + std::to_string(*e.gems) + " gems";
    if (e.tickets && *e.tickets > 0) line += " +" + std::to_string(*e.tickets) + " tickets";
    if (!e.gems) line += " (not all credited)";
    return line;
}

void StatsScreen::onStart() {
    const std::vector<history::Entry> rows = history::entries(engine().store());
    const Summary s = summarize(rows);

    for (std::size_t i = 0; i < boxCounts.size(); ++i) boxCounts[i]->setText(boxes::groupedDigits(s.boxesByType[i]));
    totalBoxes->setText(boxes::groupedDigits(s.boxes) + (s.boxes == 1 ? " box opened" : " boxes opened"));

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

    // Newest first.
    auto line = [&](engine::Object& row, const char* name, engine::Rect r, std::string text, float size,
                    engine::Color c) {
        engine::Object& o = row.createChild(name);
        o.rect = r;
        auto& t = o.add<engine::Text>();
        t.text = std::move(text);
        t.style.size = size;
        t.style.color = c;
        t.style.halign = engine::HAlign::Left;
    };
    const float w = historyContent->rect.w;
    float y = 0.0f;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        engine::Object& row = historyContent->createChild("Row" + std::to_string(it->id));
        row.rect = {0, y, w, rowHeight};
        rows_.push_back(&row);
        line(row, "What", {0, 0, w, rowHeight * 0.55f}, historyWhat(*it), textSize, engine::Color::rgb(0xFFFFFF));
        line(row, "Paid", {0, rowHeight * 0.52f, w, rowHeight * 0.42f}, historyPaid(*it), detailSize,
             engine::Color::rgb(0xB9B8D6));
        y += rowHeight;
    }
    if (rows.empty()) {
        engine::Object& row = historyContent->createChild("Empty");
        row.rect = {0, 0, historyContent->rect.w, rowHeight};
        auto& t = row.add<engine::Text>();
        t.text = "Open a box in the shop: every box and wheel spin is listed here.";
        t.style.size = textSize;
        t.style.color = engine::Color::rgb(0xB9B8D6);
        t.style.halign = engine::HAlign::Left;
    }
    historyContent->rect.h = std::max(y, rowHeight);
    showPage();
}

void StatsScreen::showPage() {
    const std::size_t per = static_cast<std::size_t>(std::max(1, rowsPerPage));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const bool onPage = i >= first_ && i < first_ + per;
        rows_[i]->setActive(onPage);
        rows_[i]->rect.y = static_cast<float>(i - std::min(i, first_)) * rowHeight;
    }
    if (!historyPage) return;
    if (rows_.empty()) {
        historyPage->setText("");
        return;
    }
    const std::size_t last = std::min(rows_.size(), first_ + per);
    historyPage->setText(std::to_string(first_ + 1) + "\xE2\x80\x93" + std::to_string(last) + " of " +
                         boxes::groupedDigits(static_cast<std::int64_t>(rows_.size())));
}

void StatsScreen::btn_newer() {
    const std::size_t per = static_cast<std::size_t>(std::max(1, rowsPerPage));
    first_ = first_ > per ? first_ - per : 0;
    showPage();
}

void StatsScreen::btn_older() {
    const std::size_t per = static_cast<std::size_t>(std::max(1, rowsPerPage));
    if (first_ + per < rows_.size()) first_ += per;
    showPage();
}

void StatsScreen::btn_change_scene(const std::string& scene_name) { engine().loadScreen(scene_name); }

}  // namespace game::stats
