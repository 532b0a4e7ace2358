#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "game/wheel/PayoutTable.h"
#include "tests/support/PlayGame.h"

namespace {

using testing_support::after;
namespace wheel = game::wheel;

// The real binary plays tests/scripts/wheel.txt headless. Ten tickets pay for the visit; the
// segment under the pointer when the wheel stops is the prize shown, the prize in the store, and
// the balance the hub shows after. Seeds land on different segments.
TEST(WheelRoadTest, TheSegmentUnderThePointerIsWhatTheStoreAndTheHubHold) {
    std::set<std::string> paidIn;
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        testing_support::ScratchDir dir{"wheel-road"};
        const auto played = testing_support::playScript(dir.path, testing_support::scriptPath("wheel.txt"),
                                                        "--seed " + std::to_string(seed));
        ASSERT_EQ(played.code, 0) << played.err << played.out;

        // In order: the hub, the wheel at rest, the wheel at payout, the store, the hub again.
        std::vector<std::string> angles;
        int cantidad = -1;
        std::string icon;
        std::map<std::string, std::string> stored, hub;
        std::string ticketsBefore;
        bool backOnHub = false;
        std::istringstream lines(played.out);
        for (std::string l; std::getline(lines, l);) {
            if (l == "screen Scene3") backOnHub = true;
            if (auto v = after(l, "Tickets: "); !v.empty() && ticketsBefore.empty()) ticketsBefore = v;
            if (auto v = after(l, "WheelDisc: "); !v.empty()) angles.push_back(v);
            if (auto v = after(l, "Cantidad: "); !v.empty()) cantidad = std::stoi(v);
            for (const auto& c : wheel::currencies())
                if (l == std::string(c.iconObject) + " shown") icon = c.iconObject;
            if (auto eq = l.find('='); eq != std::string::npos) stored[l.substr(0, eq)] = l.substr(eq + 1);
            if (auto colon = l.find(": "); backOnHub && colon != std::string::npos)
                hub[l.substr(0, colon)] = l.substr(colon + 2);
        }
        EXPECT_EQ(ticketsBefore, "10");
        ASSERT_EQ(angles.size(), 2u) << played.out;
        EXPECT_EQ(angles[0], "0.00");
        ASSERT_NE(cantidad, -1) << played.out;

        // Segment i stands under the pointer at i x 30 degrees.
        const double rest = std::stod(angles[1]);
        const double segment = rest / wheel::anglePerItem(wheel::wheelPrizes().size());
        ASSERT_NEAR(segment, std::round(segment), 1e-6) << "the wheel rests on a segment's middle";
        const auto i = static_cast<std::size_t>(std::lround(segment)) % wheel::wheelPrizes().size();
        const wheel::Payout* p = wheel::findPayout(wheel::wheelPrizes()[i]);
        ASSERT_NE(p, nullptr);
        const wheel::CurrencyInfo& won = wheel::currencyInfo(p->currency);
        EXPECT_EQ(icon, won.iconObject) << "the icon of the segment under the pointer";
        EXPECT_TRUE(p->amount.yields(cantidad)) << cantidad;

        // A fresh profile has none of anything but the ten tickets, which the visit took.
        for (const auto& c : wheel::currencies()) {
            const std::string key(c.key), label = std::string(c.name);
            const std::string want = c.currency == p->currency ? std::to_string(cantidad) : "0";
            EXPECT_EQ(stored.at(key), want) << key;
            EXPECT_EQ(hub.at(label), want) << "the hub shows the new balance of " << key;
        }
        paidIn.insert(std::string(won.key));
    }
    EXPECT_GE(paidIn.size(), 2u) << "the seeds should reach more than one currency";
}

}  // namespace
