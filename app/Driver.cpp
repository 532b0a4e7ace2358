#include "app/Driver.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/profile/History.h"

namespace app {

namespace {

using engine::Object;

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string escapeValue(const std::string& v) {
    std::string out;
    for (char c : v) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

long parseLong(const std::string& s, const char* what) {
    std::size_t used = 0;
    long v = 0;
    try {
        v = std::stol(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (s.empty() || used != s.size()) throw std::runtime_error(std::string(what) + " must be a whole number, not \"" + s + "\"");
    return v;
}

double parseSeconds(const std::string& s) {
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (s.empty() || used != s.size() || !(v >= 0) || !std::isfinite(v))
        throw std::runtime_error("seconds must be a non-negative number, not \"" + s + "\"");
    return v;
}

const std::string* textOf(const Object& o) {
    if (auto* t = o.get<engine::Text>()) return &t->text;
    if (auto* t = o.get<engine::TextInput>()) return &t->text;
    return nullptr;
}

void printTree(std::ostream& os, const Object& o, int depth) {
    os << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o.name() << " ["
       << (o.shown() ? "shown" : "hidden") << "]";
    if (auto* b = o.get<engine::Button>()) os << " button" << (b->label.empty() ? "" : " \"" + b->label + "\"");
    if (const std::string* t = textOf(o)) os << " \"" << escapeValue(*t) << "\"";
    if (auto* img = o.get<engine::Image>(); img && img->picture) os << " picture=\"" << img->picture->name() << "\"";
    os << "\n";
    for (std::size_t i = 0; i < o.childCount(); ++i) printTree(os, *o.child(i), depth + 1);
}

}  // namespace

Driver::Driver(engine::Engine& engine, std::ostream& out, std::ostream& err)
    : engine_(engine), out_(out), err_(err) {}

void Driver::print(const std::string& line) {
    out_ << line << "\n";
    out_.flush();
    lastPrinted_ = line;
}

void Driver::runFrames(long n) {
    for (long i = 0; i < n && !engine_.quitRequested(); ++i) engine_.frame();
}

int Driver::run(std::istream& script, const std::string& scriptName) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        std::string cmd = trim(line);
        if (cmd.empty() || cmd[0] == '#') continue;
        try {
            execute(line);
        } catch (const std::exception& e) {
            err_ << scriptName << ":" << number << ": " << e.what() << " (in \"" << cmd << "\")\n";
            return 1;
        }
    }
    return 0;
}

void Driver::execute(const std::string& rawLine) {
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    line.erase(0, std::min(line.find_first_not_of(" \t"), line.size()));
    std::string verb = line.substr(0, line.find(' '));
    // Everything after the verb's space, kept as written (a typed name may be all spaces).
    std::string after = line.size() > verb.size() ? line.substr(verb.size() + 1) : "";
    std::string rest = trim(after);
    auto needArg = [&](const char* what) {
        if (rest.empty()) throw std::runtime_error(verb + " needs " + what);
    };
    // The first word after the verb, and the rest of the line after its space, as written.
    auto split = [&]() -> std::pair<std::string, std::string> {
        std::size_t b = after.find_first_not_of(" \t");
        if (b == std::string::npos) return {"", ""};
        std::size_t sp = after.find(' ', b);
        if (sp == std::string::npos) return {after.substr(b), ""};
        return {after.substr(b, sp - b), after.substr(sp + 1)};
    };

    auto& store = engine_.store();
    if (verb == "frames") {
        needArg("a count");
        long n = parseLong(rest, "frames");
        if (n < 0) throw std::runtime_error("frames must not be negative");
        runFrames(n);
    } else if (verb == "seconds") {
        needArg("a duration");
        runFrames(static_cast<long>(std::ceil(parseSeconds(rest) * 60.0 - 1e-9)));
    } else if (verb == "wait") {
        needArg("a duration");
        double s = parseSeconds(rest);
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
        while (std::chrono::steady_clock::now() < until && !engine_.quitRequested()) {
            engine_.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    } else if (verb == "press") {
        needArg("a control name");
        std::vector<engine::Button*> found;
        for (Object* o : engine_.findAll(rest))
            if (auto* b = o->get<engine::Button>(); b && b->enabled() && o->shown()) found.push_back(b);
        if (found.empty()) throw std::runtime_error("no active button named \"" + rest + "\"");
        if (found.size() > 1)
            throw std::runtime_error(std::to_string(found.size()) + " active buttons named \"" + rest + "\"");
        engine_.press(*found.front());
        runFrames(1);
    } else if (verb == "type") {
        auto [name, text] = split();
        needArg("an input name");
        std::vector<engine::TextInput*> found;
        for (Object* o : engine_.findAll(name))
            if (auto* t = o->get<engine::TextInput>()) found.push_back(t);
        if (found.size() != 1)
            throw std::runtime_error(found.empty() ? "no text input named \"" + name + "\""
                                                   : "several text inputs named \"" + name + "\"");
        engine_.focus(found.front());
        found.front()->setText(text);
    } else if (verb == "tap") {
        engine_.injectPointerDown();
        runFrames(1);
    } else if (verb == "key") {
        needArg("a key name");
        engine_.injectKey(rest);
        runFrames(1);
    } else if (verb == "load") {
        needArg("a screen name");
        engine_.loadScreen(rest);
        runFrames(1);
    } else if (verb == "screen") {
        print("screen " + engine_.currentScreen());
    } else if (verb == "get") {
        needArg("a key");
        if (store.hasKey(rest))
            print(rest + "=" + escapeValue(store.getString(rest, "")));
        else
            print(rest + " absent");
    } else if (verb == "set") {
        auto [key, text] = split();
        needArg("a key");
        store.setString(key, text);
        store.commitGroup();
    } else if (verb == "setint") {
        auto [key, text] = split();
        needArg("a key");
        long v = parseLong(text, "setint's value");
        if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error("setint's value is past 32 bits");
        store.setInt(key, static_cast<std::int32_t>(v));
        store.commitGroup();
    } else if (verb == "wipe") {
        store.wipe();
        store.commitGroup();
    } else if (verb == "history") {
        // The history as its CSV rows, without the header.
        const std::string csv = game::history::csvText(game::history::entries(store));
        std::istringstream rows(csv);
        std::string row;
        std::getline(rows, row);
        while (std::getline(rows, row)) {
            if (!row.empty() && row.back() == '\r') row.pop_back();
            print(row);
        }
    } else if (verb == "store") {
        for (const auto& [k, v] : store.entries()) print(k + "=" + escapeValue(v));
    } else if (verb == "text" || verb == "shown") {
        needArg("an object name");
        auto found = engine_.findAll(rest);
        if (found.empty()) {
            print(rest + " absent");
        } else if (verb == "shown") {
            print(rest + (found.front()->shown() ? " shown" : " hidden"));
        } else {
            const std::string* t = nullptr;
            for (Object* o : found)
                if ((t = textOf(*o))) break;
            if (!t) throw std::runtime_error("\"" + rest + "\" has no text");
            print(rest + ": " + escapeValue(*t));
        }
    } else if (verb == "tree") {
        std::ostringstream os;
        if (engine_.screenRoot()) printTree(os, *engine_.screenRoot(), 0);
        for (const auto& k : engine_.keptObjects()) printTree(os, *k, 0);
        out_ << os.str();
        out_.flush();
    } else if (verb == "screenshot") {
        needArg("a file name");
        if (!engine_.screenshot(rest)) throw std::runtime_error("could not write \"" + rest + "\"");
    } else if (verb == "draw") {
        engine_.drawNow();
    } else if (verb == "seed") {
        needArg("a number");
        long v = parseLong(rest, "seed");
        if (v < 0) throw std::runtime_error("seed must not be negative");
        engine_.random().seed(static_cast<std::uint64_t>(v));
    } else if (verb == "expect") {
        // Checks the driver's last printed line, so a script can test itself.
        if (lastPrinted_ != rest)
            throw std::runtime_error("expected \"" + rest + "\", got \"" + lastPrinted_ + "\"");
    } else {
        throw std::runtime_error("unknown command \"" + verb + "\"");
    }
}

}  // namespace app
