#include "app/Options.h"

#include <stdexcept>

namespace app {

std::string usage() {
    return "Usage: vantor-boxes [--profile PATH] [--seed N]\n"
           "       vantor-boxes --headless --script FILE [--profile PATH] [--seed N]\n"
           "\n"
           "  --profile PATH   the profile store file (default: $XDG_DATA_HOME/vantor-boxes/profile.db)\n"
           "  --seed N         seed the random source (boxes, wheel) for a repeatable game\n"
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
