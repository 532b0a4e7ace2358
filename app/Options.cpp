/*
 * Turns the words of the command line into an Options value and throws where they cannot be run
 * together. parseOptions walks the words once; an option that needs a value takes the next word,
 * and numeric values go through a strict parser that also checks their range. Rules between
 * options wait until the walk is over, so the order they were typed in does not matter. The help
 * text repeats options, ranges and defaults by hand and has to change with them.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace app {

namespace {
// Numbers parse strictly: exactly the number, no blanks or '+' around it.
double number(const std::string& option, const std::string& v, double lo, double hi, const char* what) {
    double n = 0;
    // from_chars stops at the first character that does not belong: "0.5x" leaves end at the x,
    // short of the string's end, and is refused below.
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // from_chars also reads "inf" and "nan". A NaN makes both range comparisons false and would
    // slip through them, hence isfinite. The bounds themselves are allowed.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(n) || n < lo || n > hi)
        throw std::invalid_argument(option + " needs " + what + ", not \"" + v + "\"");
    return n;
}
// As strict, for whole numbers: from_chars takes no minus sign for an unsigned type, so "-1" is
// refused instead of wrapping round to a huge value. A number too big for the type comes back as
// an error in ec.
unsigned long long whole(const std::string& option, const std::string& v, unsigned long long lo,
                         unsigned long long hi, const char* what) {
    unsigned long long n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi)
        throw std::invalid_argument(option + " needs " + what + ", not \"" + v + "\"");
    return n;
}
}  // namespace

std::string usage() {
    return "Usage: vantor-boxes [--profile PATH] [--seed N] [--size WxH] [ADVERT OPTIONS]\n"
           "       vantor-boxes --headless --script FILE [--profile PATH] [--seed N] [--size WxH] [ADVERT OPTIONS]\n"
           "       vantor-boxes --export-history FILE [--profile PATH]\n"
           "       vantor-boxes --simulate N [--box TYPE|all] [--wheel] [--seed S] [--threads T] [--csv] [--complete]\n"
           "\n"
           "  --profile PATH   the profile store file (default: $XDG_DATA_HOME/vantor-boxes/profile.db)\n"
           "  --seed N         seed the random source (boxes, wheel) for a repeatable game\n"
           "  --size WxH       the window's first size (default 540x960), or the headless frame's in pixels\n"
           "  --consent-endpoint URL\n"
           "                   base address of the consent-region lookup (http or https); the path\n"
           "                   /getconfig/pubvendors is added. Without one the player is asked.\n"
           "  --ads-fill RATE  share of advert requests the simulated ad network fills, 0 to 1 (default 1)\n"
           "  --ads-latency SECONDS\n"
           "                   game time the simulated ad network takes to answer (default 0.5)\n"
           "  --headless       run without a window (needs --script)\n"
           "  --script FILE    play an automation script headless, then exit; without --headless,\n"
           "                   in the window at a fixed step, whose title then tells how it ended\n"
           "  --simulate N     open N boxes of each type through the game's own draws, touching no\n"
           "                   profile, and check the rarities, characters, amounts and ticket wins\n"
           "                   against the tables (chi-square); with --complete, N fresh collections\n"
           "                   of each type are filled and the mean boxes to complete is reported\n"
           "  --box TYPE|all   the box type to simulate: 0 free, 1 video, 2 coin, 3 80-gem,\n"
           "                   4 40-gem (may be repeated; default all)\n"
           "  --wheel          spin the prize wheel N times through its own draws and check its\n"
           "                   segments, currencies and amounts; alone, no boxes unless --box is given\n"
           "  --threads T      threads of the simulation, each with its own seeded source (default:\n"
           "                   every core); a seed and a thread count always give the same result\n"
           "  --csv            print the simulation as comma-separated rows with a header\n"
           "  --complete       simulate whole collections instead of single boxes\n"
           "  --export-history FILE\n"
           "                   write every box and wheel spin of the profile to FILE as CSV, then exit;\n"
           "                   - writes to standard output. Only a regular file is replaced.\n"
           "  --help           show this text\n"
           "  --version        show the version\n";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    std::string simulationOnly;  // the last option that means nothing without --simulate
    bool allBoxes = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not read that word as an option. The word is
        // taken whatever it looks like: "--seed -5" hands "-5" to whole, which refuses it. The
        // reference a is bound to the option's own word, not to the index, so messages still name
        // the option after i has moved.
        auto value = [&](const char* what) -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs " + what);
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            o.script = value("a file");
        } else if (a == "--profile") {
            o.profile = value("a path");
            // An empty profile stands for the default location, so an empty word has to be refused
            // here or the default profile would be opened instead.
            if (o.profile.empty()) throw std::invalid_argument("--profile needs a path");
        } else if (a == "--seed") {
            o.seed = whole(a, value("a number"), 0, UINT64_MAX, "a non-negative number");
        } else if (a == "--size") {
            const std::string& v = value("a size such as 540x960");
            const std::size_t x = v.find('x');
            if (x == std::string::npos) throw std::invalid_argument("--size needs WIDTHxHEIGHT, not \"" + v + "\"");
            // For "540x960" x is 3: the first side is "540", the second everything after the x.
            // "540x960x2" leaves "960x2" for the second, which whole refuses, as it does an empty
            // side.
            const auto w = whole(a, v.substr(0, x), 160, 7680, "sides from 160 to 7680");
            const auto h = whole(a, v.substr(x + 1), 160, 7680, "sides from 160 to 7680");
            o.size = std::pair<int, int>{static_cast<int>(w), static_cast<int>(h)};
        } else if (a == "--consent-endpoint") {
            const std::string& v = value("an address");
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
                throw std::invalid_argument("--consent-endpoint needs an http:// or https:// address, not \"" + v + "\"");
            o.consentEndpoint = v;
        } else if (a == "--ads-fill") {
            o.adsFill = number(a, value("a rate"), 0.0, 1.0, "a rate from 0 to 1");
        } else if (a == "--ads-latency") {
            o.adsLatency = number(a, value("seconds"), 0.0, 3600.0, "seconds from 0 to 3600");
        } else if (a == "--simulate") {
            // The upper bound also keeps the count within a signed 64-bit integer, to which the
            // report casts it.
            o.simulate = whole(a, value("a count"), 1, 1'000'000'000'000ULL, "a count from 1 to 10^12");
        } else if (a == "--box") {
            const std::string& v = value("a box type");
            if (v == "all") {
                // simulateBoxes stays empty, which runSimulation takes as all types; the flag
                // serves the check after the loop.
                allBoxes = true;
            } else if (const auto type = game::boxTypeFromChest(v)) {
                // A type named twice is stored twice but simulated once: runSimulation walks the
                // known types and looks each up in this list.
                o.simulateBoxes.push_back(*type);
            } else {
                throw std::invalid_argument("--box needs a box type from 0 to 4 or \"all\", not \"" + v + "\"");
            }
            // Tells "--wheel --box all" from "--wheel" alone: both leave simulateBoxes empty, but
            // the second opens no boxes.
            o.boxesNamed = true;
            simulationOnly = a;
        } else if (a == "--threads") {
            o.threads = static_cast<unsigned>(whole(a, value("a count"), 1, 1024, "a thread count from 1 to 1024"));
            simulationOnly = a;
        } else if (a == "--csv") {
            o.csv = true;
            simulationOnly = a;
        } else if (a == "--wheel") {
            o.wheel = true;
            simulationOnly = a;
        } else if (a == "--complete") {
            o.complete = true;
            simulationOnly = a;
        } else if (a == "--export-history") {
            o.exportHistory = value("a file");
            // An empty name means that no export was asked for, so runGame would go on to start
            // the game.
            if (o.exportHistory.empty()) throw std::invalid_argument("--export-history needs a file");
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad option later on the line still throws.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            throw std::invalid_argument("unknown option \"" + a + "\"");
        }
    }
    if (allBoxes && !o.simulateBoxes.empty()) throw std::invalid_argument("--box all and --box TYPE do not go together");
    if (o.wheel && o.complete) throw std::invalid_argument("--complete fills collections of boxes, not wheel spins");
    if (!simulationOnly.empty() && !o.simulate) throw std::invalid_argument(simulationOnly + " needs --simulate N");
    if (o.simulate && (o.headless || !o.profile.empty()))
        throw std::invalid_argument("--simulate touches no profile and opens no window: drop --headless and --profile");
    if (!o.exportHistory.empty() && (o.headless || o.simulate))
        throw std::invalid_argument("--export-history goes with --profile only");
    // runGame answers help and version before it looks at the script, so both may stand beside a
    // bare --headless.
    if (o.headless && o.script.empty() && !o.help && !o.version)
        throw std::invalid_argument("--headless needs --script FILE");
    return o;
}

}  // namespace app
