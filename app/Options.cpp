#include "app/Options.h"

#include <cmath>
#include <stdexcept>

namespace app {

namespace {
double number(const std::string& option, const std::string& v, double lo, double hi, const char* what) {
    std::size_t used = 0;
    double n = 0;
    try {
        n = std::stod(v, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (v.empty() || used != v.size() || !std::isfinite(n) || n < lo || n > hi)
        throw std::invalid_argument(option + " needs " + what + ", not \"" + v + "\"");
    return n;
}
}  // namespace

std::string usage() {
    return "Usage: vantor-boxes [--profile PATH] [--seed N] [ADVERT OPTIONS]\n"
           "       vantor-boxes --headless --script FILE [--profile PATH] [--seed N] [ADVERT OPTIONS]\n"
           "\n"
           "  --profile PATH   the profile store file (default: $XDG_DATA_HOME/vantor-boxes/profile.db)\n"
           "  --seed N         seed the random source (boxes, wheel) for a repeatable game\n"
           "  --consent-endpoint URL\n"
           "                   base address of the consent-region lookup (http or https); the path\n"
           "                   /getconfig/pubvendors is added. Without one the player is asked.\n"
           "  --ads-fill RATE  share of advert requests the simulated ad network fills, 0 to 1 (default 1)\n"
           "  --ads-latency SECONDS\n"
           "                   game time the simulated ad network takes to answer (default 0.5)\n"
           "  --headless       run without a window (needs --script)\n"
           "  --script FILE    play an automation script headless, then exit\n"
           "  --help           show this text\n"
           "  --version        show the version\n";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
            if (o.profile.empty()) throw std::invalid_argument("--profile needs a path");
        } else if (a == "--seed") {
            const std::string& v = value("a number");
            std::size_t used = 0;
            unsigned long long n = 0;
            try {
                n = std::stoull(v, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != v.size() || v.empty() || v[0] == '-')
                throw std::invalid_argument("--seed needs a non-negative number, not \"" + v + "\"");
            o.seed = n;
        } else if (a == "--consent-endpoint") {
            const std::string& v = value("an address");
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
                throw std::invalid_argument("--consent-endpoint needs an http:// or https:// address, not \"" + v + "\"");
            o.consentEndpoint = v;
        } else if (a == "--ads-fill") {
            o.adsFill = number(a, value("a rate"), 0.0, 1.0, "a rate from 0 to 1");
        } else if (a == "--ads-latency") {
            o.adsLatency = number(a, value("seconds"), 0.0, 3600.0, "seconds from 0 to 3600");
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            throw std::invalid_argument("unknown option \"" + a + "\"");
        }
    }
    if (o.headless && o.script.empty() && !o.help && !o.version)
        throw std::invalid_argument("--headless needs --script FILE");
    if (!o.headless && !o.script.empty()) throw std::invalid_argument("--script needs --headless");
    return o;
}

}  // namespace app
