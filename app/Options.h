#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/profile/BoxType.h"

namespace app {

struct Options {
    bool headless = false;
    std::string script;                 // headless: the automation script to play
    std::string profile;                // the store file; empty: the default location
    std::optional<std::uint64_t> seed;  // the random source's seed
    std::optional<std::string> consentEndpoint;  // base address of the consent-region lookup
    std::optional<double> adsFill;               // the simulated ad network's fill rate, 0 to 1
    std::optional<double> adsLatency;            // its seconds from a load to the answer
    // The odds simulator: boxes (or with `complete`, collections) of each type, no window.
    std::optional<std::uint64_t> simulate;
    std::vector<game::BoxType> simulateBoxes;  // empty: all
    std::optional<unsigned> threads;         // default: every core
    bool csv = false;
    bool complete = false;
    bool wheel = false;  // spin the prize wheel; alone, without any box unless --box is given
    bool boxesNamed = false;  // --box was given
    std::string exportHistory;  // write the profile's history as CSV to this file, then exit
    // The window's first size in screen points, or the headless frame's in pixels.
    std::optional<std::pair<int, int>> size;
    bool help = false;
    bool version = false;
};

// Parses the command line; throws std::invalid_argument with a message for the player.
Options parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace app
