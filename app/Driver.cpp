/*
 * Plays text scripts against a running engine, to drive and check a game without a person at the
 * controls. A script goes from run to runScript, which hands its lines one by one to execute; that
 * cuts a line into verb and arguments and runs the matching entry of the command table. Commands
 * report through print, which also remembers the lines for the `expect` commands, and they fail by
 * throwing. runScript adds script name and line number to a failure, and run turns it into exit
 * code 1. Calls between scripts share one stack of directories, and the counters behind `ads` live
 * on from one command to the next.
 */
#include "app/Driver.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/backend/VirtualPad.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/PadGlyph.h"
#include "engine/ui/PictureCache.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "game/presentation/RevealDirector.h"
#include "game/profile/Clock.h"
#include "game/profile/History.h"
#include "game/trophies/Trophies.h"

namespace app {

namespace {

using engine::Object;

// Newlines are not in the set, since std::getline has already taken them off. Text made of blanks
// alone returns early, because substr with npos as its start would throw.
std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Keeps a value on one output line. The backslash is doubled so that the result reads back one
// way: a real newline prints as \n, while a backslash followed by the letter n prints as \\n.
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

// A script runs game time, not wall time: a day of it is past anything a script means, and
// keeps every count of frames far inside a long.
constexpr long kMaxFrames = 60L * 60 * 60 * 24;
// 86400 seconds at 60 frames each make 5184000, the same limit that kMaxFrames sets for `frames`.
constexpr double kMaxSeconds = 60.0 * 60 * 24;

// Exactly a decimal number: no blanks, no '+', nothing after it.
long parseLong(const std::string& s, const char* what) {
    long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end pointer catches trailing characters, so "12abc" fails although 12 was read. A number
    // too large for long arrives as an error code and is refused too, not clamped.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw std::runtime_error(std::string(what) + " must be a whole number, not \"" + s + "\"");
    return v;
}

// The number s spells out in full, if it does.
std::optional<double> fullNumber(const std::string& s) {
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // std::from_chars also reads the words "inf" and "nan"; the finite test turns them away, so
    // callers can compare and convert the result without a check of their own.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Forms such as "0.5" and "1e3" both pass. The upper limit matters to callers that multiply the
// result by 60 and cast it to long.
double parseSeconds(const std::string& s) {
    auto v = fullNumber(s);
    if (!v || !(*v >= 0)) throw std::runtime_error("seconds must be a non-negative number, not \"" + s + "\"");
    if (*v > kMaxSeconds) throw std::runtime_error("seconds must be at most a day (86400), not \"" + s + "\"");
    return *v;
}

// A slider's figure as the game set it: whole numbers without a decimal point.
std::string number(float v) {
    // 40 prints as "40" and 0.5 as "0.5". The limit of 1e9 keeps the cast within a long even where
    // that has 32 bits; larger values take the stream's format.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9f) return std::to_string(static_cast<long>(v));
    std::ostringstream os;
    os << v;
    return os.str();
}

// The component of the first object so named that has one.
template <class T>
T* firstWith(engine::Engine& e, const std::string& name, const char* kind) {
    // Objects of that name without the component are passed over, and whether an object is shown
    // is not asked. Since a miss throws, callers use the result without a null test.
    for (Object* o : e.findAll(name))
        if (auto* c = o->get<T>()) return c;
    throw std::runtime_error(std::string("no ") + kind + " named \"" + name + "\"");
}

// A prompt says what it says to the device in use, its glyphs named in brackets.
std::optional<std::string> textOf(const Object& o) {
    // The order matters when an object has several of these components: the hint's wording wins
    // over the plain text. No value means no text component at all, which is different from an
    // empty text.
    if (auto* h = o.get<engine::InputHint>()) return h->shownText();
    if (auto* t = o.get<engine::Text>()) return t->text;
    if (auto* t = o.get<engine::TextInput>()) return t->text;
    return std::nullopt;
}

void printTree(std::ostream& os, const Object& o, int depth) {
    // An object that only groups gets no line, and its children keep the depth they were given, so
    // they print at the level where the group would have stood.
    if (o.groupsOnly()) {
        for (std::size_t i = 0; i < o.childCount(); ++i) printTree(os, *o.child(i), depth);
        return;
    }
    os << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o.name() << " ["
       << (o.shown() ? "shown" : "hidden") << "]";
    if (auto* b = o.get<engine::Button>()) os << " button" << (b->label.empty() ? "" : " \"" + b->label + "\"");
    // An empty text still prints as "", which tells it apart from an object that has no text
    // component.
    if (const auto t = textOf(o)) os << " \"" << escapeValue(*t) << "\"";
    if (auto* img = o.get<engine::Image>(); img && img->picture) os << " picture=\"" << img->picture->name() << "\"";
    if (auto* sv = o.get<engine::ScrollView>()) {
        // The offsets are formatted in a stream of their own, so that fixed notation and one
        // decimal do not stay switched on in the caller's stream.
        std::ostringstream at;
        at.setf(std::ios::fixed);
        at.precision(1);
        at << " scroll=" << sv->offset() << "/" << sv->maxOffset();
        os << at.str();
    }
    os << "\n";
    for (std::size_t i = 0; i < o.childCount(); ++i) printTree(os, *o.child(i), depth + 1);
}

// Both ends of the range 0 to 100000 are accepted. That is wider than the canvas, so a point
// beyond its edge can still be given.
float parseCoordinate(const std::string& s, const char* what) {
    auto v = fullNumber(s);
    if (!v || *v < 0 || *v > 100000)
        throw std::runtime_error(std::string(what) + " must be a canvas coordinate, not \"" + s + "\"");
    return static_cast<float>(*v);
}

engine::Vec2 parsePoint(const Driver::Args& a) {
    auto w = a.words();
    if (w.size() != 2) throw std::runtime_error(a.verb + " needs X and Y");
    return {parseCoordinate(w[0], "X"), parseCoordinate(w[1], "Y")};
}

const char* kindName(engine::ads::AdKind k) {
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // later. The "?" covers a value outside the four.
    switch (k) {
        case engine::ads::AdKind::Banner: return "banner";
        case engine::ads::AdKind::Interstitial: return "interstitial";
        case engine::ads::AdKind::Rewarded: return "rewarded";
        case engine::ads::AdKind::RewardedVideo: return "rewarded-video";
    }
    return "?";
}

// The text begins with a blank because `ads` appends it straight to the ad unit. A request with
// npa 1 and markers A and B gives " npa=1 test=A,B"; without either it gives " npa=- test=-".
std::string describe(const engine::ads::RecordedRequest& r) {
    std::string line = std::string(" npa=") + r.request.extra("npa").value_or("-") + " test=";
    const auto& marks = r.request.testDevices();
    if (marks.empty()) line += "-";
    for (std::size_t i = 0; i < marks.size(); ++i) line += (i ? "," : "") + marks[i];
    return line;
}

// Counts calls below the outermost script. That script itself holds one entry of scriptDirs_, so
// the test for more than 16 entries lets 16 calls nest and refuses the 17th.
constexpr int kMaxCallDepth = 16;

}  // namespace

// Returns a reference into this Args, good for as long as the Args lives. Commands that use split
// also call it just for its check.
const std::string& Driver::Args::need(const char* what) const {
    if (rest.empty()) throw std::runtime_error(verb + " needs " + what);
    return rest;
}

// Works on the untrimmed text, so that what follows the name keeps its blanks. One space is
// dropped as the separator: "name  Ada " gives "name" and " Ada ". A name alone gives an empty
// second part.
std::pair<std::string, std::string> Driver::Args::split() const {
    std::size_t b = after.find_first_not_of(" \t");
    if (b == std::string::npos) return {"", ""};
    std::size_t sp = after.find(' ', b);
    if (sp == std::string::npos) return {after.substr(b), ""};
    return {after.substr(b, sp - b), after.substr(sp + 1)};
}

// Runs of blanks count as one separator here, unlike in split, so this suits commands whose
// arguments contain no spaces.
std::vector<std::string> Driver::Args::words() const {
    std::vector<std::string> out;
    std::istringstream in(rest);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

const std::vector<Driver::Command>& Driver::commands() {
    using A = const Args&;
    // Built once, on the first call. execute runs the first entry whose verb matches, so a second
    // entry with the same verb would not be reached, and both help writers list entries in this
    // order. The argument text must not be null, as they read its first character; use "" for
    // none.
    static const std::vector<Command> table = {
        {"frames", "N", "run N frames of 1/60 s of game time",
         [](Driver& d, A a) {
             long n = parseLong(a.need("a count"), "frames");
             if (n < 0) throw std::runtime_error("frames must not be negative");
             if (n > kMaxFrames) throw std::runtime_error("frames must be at most a day of them (5184000)");
             d.runFrames(n);
         }},
        {"seconds", "S", "run frames of 1/60 s for S seconds of game time",
         [](Driver& d, A a) {
             // Part of a frame counts as a whole one: 0.5 gives 30 frames and 0.01 gives 0.6, so
             // one frame. Taking off 1e-9 keeps a product that rounding left a hair above a whole
             // number from costing an extra frame; 0 still gives none.
             d.runFrames(static_cast<long>(std::ceil(parseSeconds(a.need("a duration")) * 60.0 - 1e-9)));
         }},
        {"wait", "S", "run frames in real time for S seconds",
         [](Driver& d, A a) {
             double s = parseSeconds(a.need("a duration"));
             // The steady clock is used because changes to the system time do not move it. The
             // deadline is tested before a frame starts, so the last frame and its sleep may run
             // past it, and `wait 0` runs no frame.
             auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
             while (std::chrono::steady_clock::now() < until && !d.engine_.quitRequested()) {
                 d.engine_.frame();
                 std::this_thread::sleep_for(std::chrono::milliseconds(16));
             }
         }},
        {"until", "NAME shown|hidden S",
         "run frames of game time until NAME is shown (or hidden or gone); fail after S seconds",
         [](Driver& d, A a) {
             auto w = a.words();
             if (w.size() != 3 || (w[1] != "shown" && w[1] != "hidden"))
                 throw std::runtime_error("until needs NAME shown|hidden SECONDS");
             const bool wantShown = w[1] == "shown";
             const double s = parseSeconds(w[2]);
             const long budget = static_cast<long>(std::ceil(s * 60.0 - 1e-9));
             // With several objects of that name, one shown is enough to count as shown. With none
             // left the flag stays false, which is how "hidden" also covers an object that is
             // gone.
             auto reached = [&] {
                 bool shown = false;
                 for (Object* o : d.engine_.findAll(w[0])) shown = shown || o->shown();
                 return shown == wantShown;
             };
             // The state is tested before the budget, so a state already reached costs no frame
             // and the one after the last frame still counts. With 0.5 seconds, 30 frames may run
             // and the 31st test decides.
             for (long i = 0; !reached(); ++i) {
                 if (i >= budget || d.engine_.quitRequested())
                     throw std::runtime_error(w[0] + " still not " + w[1] + " after " + w[2] + " seconds");
                 d.engine_.frame();
             }
         }},
        {"press", "NAME",
         "press the one active button named NAME (or a path A/B), or focus the text field so named, then "
         "run a frame; fails when an advert, a dialog or a modal panel covers it",
         [](Driver& d, A a) {
             const std::string& name = a.need("a control name");
             // Buttons and fields are gathered separately, and just those enabled and shown, so a
             // hidden or disabled namesake does not make the name ambiguous.
             std::vector<engine::Button*> found;
             std::vector<engine::TextInput*> fields;
             for (Object* o : d.engine_.findAll(name)) {
                 if (auto* b = o->get<engine::Button>(); b && b->enabled() && o->shown()) found.push_back(b);
                 if (auto* t = o->get<engine::TextInput>(); t && t->enabled() && o->shown()) fields.push_back(t);
             }
             // A field is considered only when no button matched, so a button wins over a field of
             // the same name. Several fields without a button end in the "no active button"
             // failure below.
             if (found.empty() && fields.size() == 1) {
                 if (const Object* cover = d.engine_.coverOf(fields.front()->object()))
                     throw std::runtime_error("\"" + name + "\" is covered by \"" + cover->path() + "\"");
                 d.engine_.focus(fields.front());
                 d.runFrames(1);
                 return;
             }
             if (found.empty()) throw std::runtime_error("no active button named \"" + name + "\"");
             if (found.size() > 1)
                 throw std::runtime_error(std::to_string(found.size()) + " active buttons named \"" + name + "\"");
             // The press goes to the button directly and not through a pointer position, so this
             // test has to stand in for what a player could not reach.
             if (const Object* cover = d.engine_.coverOf(found.front()->object()))
                 throw std::runtime_error("\"" + name + "\" is covered by \"" + cover->path() + "\"");
             d.engine_.press(*found.front());
             d.runFrames(1);
         }},
        {"type", "NAME TEXT", "set the text input NAME to the rest of the line",
         [](Driver& d, A a) {
             auto [name, text] = a.split();
             // Called for its check alone: split gives an empty name when nothing follows the
             // verb, and this turns that into a clear failure before the search.
             a.need("an input name");
             std::vector<engine::TextInput*> found;
             for (Object* o : d.engine_.findAll(name))
                 if (auto* t = o->get<engine::TextInput>()) found.push_back(t);
             if (found.size() != 1)
                 throw std::runtime_error(found.empty() ? "no text input named \"" + name + "\""
                                                        : "several text inputs named \"" + name + "\"");
             // The field is focused before its text is set. No frame runs here, so a script that
             // needs the game to react must run one itself.
             d.engine_.focus(found.front());
             found.front()->setText(text);
         }},
        {"tap", "[X Y]",
         "the pointer goes down (at X Y on the 1080 x 1920 canvas) in the next frame and up in the "
         "one after; both run. Without X Y it goes down off the canvas for one frame",
         [](Driver& d, A a) {
             if (a.rest.empty()) {
                 d.engine_.scriptedInput().pointerDown();
                 d.runFrames(1);
                 return;
             }
             // Down and up are queued around separate frames, so the game has one frame with the
             // pointer held. parsePoint runs first, so a bad coordinate fails before the pointer
             // is touched.
             d.engine_.scriptedInput().pointerDown(parsePoint(a), true);
             d.runFrames(1);
             d.engine_.scriptedInput().pointerUp();
             d.runFrames(1);
         }},
        {"down", "X Y", "the pointer goes down at X Y and stays held; one frame runs",
         [](Driver& d, A a) {
             d.engine_.scriptedInput().pointerDown(parsePoint(a), true);
             d.runFrames(1);
         }},
        {"up", "", "the held pointer goes up where it is; one frame runs",
         [](Driver& d, A) {
             d.engine_.scriptedInput().pointerUp();
             d.runFrames(1);
         }},
        {"key", "KEY",
         "the key (`Escape`, `Return`, `Tab`, `Shift+Tab`, `Page Down`, `Delete`, `E`, `Ctrl+V`, "
         "`Ctrl+Shift+Left`) goes down in the next frame, which runs; a letter, digit or `Space` also types "
         "its character (`Shift+A` a capital), unless Ctrl is held",
         [](Driver& d, A a) {
             std::string name = a.need("a key name");
             bool shift = false, ctrl = false;
             // Repeats until a pass finds no prefix, so the modifiers may come in either order.
             // "Shift+Ctrl+V" loses Shift+ in the first pass and Ctrl+ in the second, leaving "V".
             // The length tests leave a bare "Ctrl+" whole, to be looked up as a key name.
             for (bool more = true; more;) {
                 more = false;
                 if (name.size() > 5 && name.compare(0, 5, "Ctrl+") == 0) {
                     ctrl = more = true;
                     name = name.substr(5);
                 }
                 if (name.size() > 6 && name.compare(0, 6, "Shift+") == 0) {
                     shift = more = true;
                     name = name.substr(6);
                 }
             }
             const engine::Key k = engine::keyFromName(name);
             if (k == engine::Key::Unknown) throw std::runtime_error("no key is named \"" + name + "\"");
             d.engine_.scriptedInput().key(k, shift, ctrl);
             // Like a keyboard, a letter, a digit or Space also types its character.
             const std::string_view kn = engine::keyName(k);
             // With Ctrl held the key is sent but no character, so a shortcut such as Ctrl+V does
             // not also type a v. Otherwise a one-character key name is its own character, lowered
             // unless Shift is held.
             if (ctrl) {
             } else if (kn.size() == 1)
                 d.engine_.scriptedInput().text(std::string(
                     1, shift ? kn[0] : static_cast<char>(std::tolower(static_cast<unsigned char>(kn[0])))));
             // Space needs a line of its own because its key name is a word and so fails the
             // one-character test above.
             if (k == engine::Key::Space && !ctrl) d.engine_.scriptedInput().text(" ");
             d.runFrames(1);
         }},
        {"compose", "[TEXT]",
         "an input method composes TEXT in the focused field (shown at the caret, not typed yet); without "
         "TEXT the composition ends; one frame runs",
         [](Driver& d, A a) {
             // Takes the untrimmed text, so blanks within and after the composed text reach the
             // field.
             d.engine_.scriptedInput().composition(a.after);
             d.runFrames(1);
         }},
        {"caret", "NAME",
         "prints the text field NAME as `NAME: BEFORE|AFTER`, the caret at `|` and a selection in `[` `]`",
         [](Driver& d, A a) {
             const std::string& name = a.need("a text field name");
             auto* t = firstWith<engine::TextInput>(d.engine_, name, "text field");
             // The caret may stand at either end of the selection, so the ends are sorted first.
             // In "hello" with anchor 1 and caret 3 the result is "h[el]|lo"; with the two swapped
             // it is "h|[el]lo", and with both at 1 it is "h|ello".
             const std::size_t lo = std::min(t->caret(), t->anchor()), hi = std::max(t->caret(), t->anchor());
             std::string shown = t->text.substr(0, lo);
             if (lo == hi) {
                 shown += "|";
             } else {
                 shown += t->caret() == lo ? "|[" : "[";
                 shown += t->text.substr(lo, hi - lo);
                 shown += t->caret() == hi ? "]|" : "]";
             }
             shown += t->text.substr(hi);
             if (!t->composition().empty()) shown += " composing \"" + t->composition() + "\"";
             // Escaping comes last because caret and anchor count positions in the raw text;
             // escaping earlier would shift them.
             d.print(name + ": " + escapeValue(shown));
         }},
        {"clipboard", "[TEXT]",
         "with TEXT, puts it on the clipboard; without, prints `clipboard: TEXT`",
         [](Driver& d, A a) {
             // The trimmed text decides between writing and reading, while the untrimmed one is
             // stored. Blanks alone therefore read the clipboard.
             if (!a.rest.empty()) return d.engine_.platform().setClipboardText(a.after);
             d.print("clipboard: " + escapeValue(d.engine_.platform().clipboardText()));
         }},
        {"pad", "BUTTON",
         "a button of a virtual game controller (`up`, `down`, `left`, `right`, `a`, `b`, `start`, `lb`, `rb`) "
         "goes down in the next frame and up in the one after; both run. The first `pad` plugs the controller "
         "in, which the game sees in a frame of its own before the press",
         [](Driver& d, A a) {
             const std::string& name = a.need("a button name");
             const auto b = engine::padButtonFromName(name);
             if (!b) throw std::runtime_error("no controller button is named \"" + name + "\"");
             // The name has been checked by now, so a misspelt button does not plug a controller
             // in. The driver keeps the pad, so the first `pad` runs three frames and later ones
             // two.
             if (!d.pad_) {
                 d.pad_ = std::make_unique<engine::VirtualPad>();
                 d.runFrames(1);
             }
             d.pad_->set(*b, true);
             d.runFrames(1);
             d.pad_->set(*b, false);
             d.runFrames(1);
         }},
        {"focus", "", "prints `focus PATH` of the control in the focus ring or the focused field, or `focus none`",
         [](Driver& d, A) {
             const engine::Component* c = d.engine_.dispatcher().focused();
             d.print(c ? "focus " + c->object().path() : std::string("focus none"));
         }},
        {"scroll", "NAME DY",
         "scroll the scroll view NAME by DY units (positive: further down the list), within its ends; "
         "one frame runs",
         [](Driver& d, A a) {
             auto [name, amount] = a.split();
             a.need("a scroll view name");
             std::vector<engine::ScrollView*> found;
             for (Object* o : d.engine_.findAll(name))
                 if (auto* sv = o->get<engine::ScrollView>(); sv && o->shown()) found.push_back(sv);
             if (found.size() != 1)
                 throw std::runtime_error(found.empty() ? "no shown scroll view named \"" + name + "\""
                                                        : "several scroll views named \"" + name + "\"");
             // A sign and decimals are fine, as in "-120.5". The text comes from split, so a
             // second space before the number stays in it and makes it fail.
             auto dy = fullNumber(amount);
             if (!dy) throw std::runtime_error("scroll's distance must be a number, not \"" + amount + "\"");
             found.front()->scrollBy(static_cast<float>(*dy));
             d.runFrames(1);
         }},
        {"load", "SCREEN", "ask for a screen; one frame runs",
         [](Driver& d, A a) {
             d.engine_.loadScreen(a.need("a screen name"));
             d.runFrames(1);
         }},
        {"screen", "", "prints `screen NAME`",
         [](Driver& d, A) { d.print("screen " + d.engine_.currentScreen()); }},
        {"get", "KEY", "prints `KEY=VALUE` or `KEY absent`",
         [](Driver& d, A a) {
             const std::string& key = a.need("a key");
             auto& store = d.engine_.store();
             // The key is looked for first, so that an empty value prints as "KEY=" and differs
             // from a missing one.
             if (store.hasKey(key))
                 d.print(key + "=" + escapeValue(store.getString(key, "")));
             else
                 d.print(key + " absent");
         }},
        {"set", "KEY TEXT", "store the rest of the line as KEY's text",
         [](Driver& d, A a) {
             auto [key, text] = a.split();
             a.need("a key");
             d.engine_.store().setString(key, text);
             // The commands that change the store end with this call: `set`, `setint`, `unset` and
             // `wipe`. A new one that writes should do the same.
             d.engine_.store().commitGroup();
         }},
        {"setint", "KEY N", "store the number N as KEY",
         [](Driver& d, A a) {
             auto [key, text] = a.split();
             a.need("a key");
             long v = parseLong(text, "setint's value");
             // Checked before the cast, which would otherwise change the number without notice
             // where long has 64 bits: 2147483648 is refused, 2147483647 is stored.
             if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error("setint's value is past 32 bits");
             d.engine_.store().setInt(key, static_cast<std::int32_t>(v));
             d.engine_.store().commitGroup();
         }},
        {"unset", "KEY", "delete the key KEY from the store",
         [](Driver& d, A a) {
             d.engine_.store().deleteKey(a.need("a key"));
             d.engine_.store().commitGroup();
         }},
        {"wipe", "", "delete every key",
         [](Driver& d, A) {
             d.engine_.store().wipe();
             d.engine_.store().commitGroup();
         }},
        {"store", "", "every entry, sorted by key, `KEY=VALUE` a line",
         [](Driver& d, A) {
             for (const auto& [k, v] : d.engine_.store().entries()) d.print(k + "=" + escapeValue(v));
         }},
        {"history", "", "the box and wheel history, oldest first, one CSV row a line as `--export-history` writes it",
         [](Driver& d, A) {
             // The history as its CSV rows, without the header.
             const std::string csv = game::history::csvText(game::history::entries(d.engine_.store()));
             std::istringstream rows(csv);
             std::string row;
             // Reads the header row and drops it.
             std::getline(rows, row);
             while (std::getline(rows, row)) {
                 // getline stops at the newline and leaves a carriage return behind, which would
                 // make a later `expect` on the row fail.
                 if (!row.empty() && row.back() == '\r') row.pop_back();
                 d.print(row);
             }
         }},
        {"reveal", "",
         "prints `reveal STAGE` of the box screen: `waiting` (covered, not begun), `opening`, `vantor`, "
         "`coins`, `gems`, or `none` (not on the box screen, or nothing to reveal)",
         [](Driver& d, A) {
             const Object* root = d.engine_.screenRoot();
             // A screen without a director, or no screen at all, falls through to the None stage,
             // so the command answers instead of failing.
             const auto* director = root ? root->get<game::RevealDirector>() : nullptr;
             const game::RevealStage s = director ? director->stage() : game::RevealStage::None;
             d.print("reveal " + std::string(game::revealStageName(s)));
         }},
        {"trophies", "", "the trophies earned, in the Trophies screen's order, `ID TIME` a line (UTC)",
         [](Driver& d, A) {
             const auto earned = game::trophies::earned(d.engine_.store());
             // Walks the table and not the earned set, which gives the screen's order. An earned
             // id that the table lacks is not printed.
             for (const game::trophies::Trophy& t : game::trophies::table())
                 if (auto it = earned.find(t.id); it != earned.end()) d.print(std::string(t.id) + " " + it->second);
         }},
        {"text", "NAME", "prints `NAME: TEXT`, or `NAME absent`",
         [](Driver& d, A a) {
             const std::string& name = a.need("an object name");
             auto found = d.engine_.findAll(name);
             if (found.empty()) return d.print(name + " absent");
             std::optional<std::string> t;
             // Stops at the first object that has a text component, even an empty one. No such
             // name prints "absent", but objects without text are a failure, since the script then
             // names the wrong thing.
             for (Object* o : found)
                 if ((t = textOf(*o))) break;
             if (!t) throw std::runtime_error("\"" + name + "\" has no text");
             d.print(name + ": " + escapeValue(*t));
         }},
        {"shown", "NAME", "prints `NAME shown`, `NAME hidden` or `NAME absent`",
         [](Driver& d, A a) {
             const std::string& name = a.need("an object name");
             auto found = d.engine_.findAll(name);
             if (found.empty()) return d.print(name + " absent");
             // Asks the first match alone, whereas `until` takes a name as shown when one of its
             // matches is.
             d.print(name + (found.front()->shown() ? " shown" : " hidden"));
         }},
        {"slider", "NAME", "prints a bar's value and maximum as `NAME: VALUE/MAX`",
         [](Driver& d, A a) {
             const std::string& name = a.need("a slider name");
             auto* s = firstWith<engine::Slider>(d.engine_, name, "slider");
             d.print(name + ": " + number(s->value) + "/" + number(s->maxValue));
         }},
        {"color", "NAME", "prints an image's colour as `NAME: #RRGGBBAA`",
         [](Driver& d, A a) {
             const std::string& name = a.need("an image name");
             const engine::Color c = firstWith<engine::Image>(d.engine_, name, "image")->color;
             // Eight hex digits and the terminating zero need nine bytes, and snprintf is held to
             // the array's size.
             char hex[10];
             std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
             d.print(name + ": #" + hex);
         }},
        {"angle", "NAME", "prints an object's own turn as `NAME: DEGREES` with two decimals (counter-clockwise positive)",
         [](Driver& d, A a) {
             const std::string& name = a.need("an object name");
             auto found = d.engine_.findAll(name);
             if (found.empty()) throw std::runtime_error("no object named \"" + name + "\"");
             double v = found.front()->rotation;
             if (std::fabs(v) < 0.005) v = 0.0;  // never "-0.00"
             char degrees[32];
             std::snprintf(degrees, sizeof degrees, "%.2f", v);
             d.print(name + ": " + degrees);
         }},
        {"bounds", "NAME",
         "prints `NAME: X Y W H`, the canvas box of what the shown object NAME draws (a text's ink), in "
         "whole units",
         [](Driver& d, A a) {
             const std::string& name = a.need("an object name");
             const Object* found = nullptr;
             for (Object* o : d.engine_.findAll(name))
                 if (o->shown()) {
                     found = o;
                     break;
                 }
             if (!found) throw std::runtime_error("no shown object named \"" + name + "\"");
             // Layout work still pending is done before measuring, as `layout` does before its
             // checks, so the box matches the present state without another frame.
             d.engine_.flushLayouts();
             const engine::Rect r = engine::drawnBox(*found, d.engine_.canvas());
             // The four figures are rounded separately, halves away from zero, so X plus W can
             // differ by one from the rounded right edge: 10.4 and 5.4 print as 10 and 5, though
             // the edge at 15.8 rounds to 16.
             auto whole = [](float v) { return std::to_string(std::lround(v)); };
             d.print(name + ": " + whole(r.x) + " " + whole(r.y) + " " + whole(r.w) + " " + whole(r.h));
         }},
        {"layout", "",
         "checks the shown screen: a line `overlap A B` for two controls or texts that run into each other, "
         "`overflow A` for a text drawn past its box or cut, then `layout: N problems`",
         [](Driver& d, A) {
             d.engine_.flushLayouts();
             std::vector<const Object*> roots{d.engine_.screenRoot()};
             for (const auto& k : d.engine_.keptObjects()) roots.push_back(k.get());
             const auto problems = engine::checkLayout(roots, d.engine_.canvas());
             for (const auto& p : problems) d.print(p.line());
             // Printed last and also when nothing was found, so a script can follow with `expect
             // layout: 0 problems`, or look for one problem with `expect-line`.
             d.print("layout: " + std::to_string(problems.size()) + " problems");
         }},
        {"tree", "", "the object tree with names, shown or hidden, and texts; a scroll view shows `scroll=OFFSET/MAX`",
         [](Driver& d, A) {
             // Written to the output in one piece and not through print, so neither `expect` nor
             // `expect-line` sees these lines.
             std::ostringstream os;
             if (d.engine_.screenRoot()) printTree(os, *d.engine_.screenRoot(), 0);
             for (const auto& k : d.engine_.keptObjects()) printTree(os, *k, 0);
             d.out_ << os.str();
             d.out_.flush();
         }},
        {"ads", "",
         "what the game asked of the ad network since the last `ads`, a line each: `initialize APP`, "
         "`load KIND UNIT npa=VALUE test=MARKERS` (`-` for none), `show KIND UNIT`, `destroy KIND UNIT`",
         [](Driver& d, A) {
             // A missing service and a network of another type both end as null here and share one
             // failure.
             auto* net = dynamic_cast<engine::ads::SimulatedAdNetwork*>(d.engine_.service<engine::ads::AdNetwork>());
             if (!net) throw std::runtime_error("no simulated ad network");
             const auto& history = net->history();
             const auto& requests = net->requests();
             // adsShown_ keeps its place between commands, so a second `ads` starts where the
             // first stopped.
             for (; d.adsShown_ < history.size(); ++d.adsShown_) {
                 std::string line = history[d.adsShown_];
                 // Loads are recorded in the order they are in the history.
                 if (line.rfind("load ", 0) == 0 && d.loadsShown_ < requests.size()) {
                     // The two counters must advance together: the second load line in the history
                     // belongs to requests[1], whatever other lines stand between. A load line
                     // without a request left prints as the history has it.
                     const auto& r = requests[d.loadsShown_++];
                     line = std::string("load ") + kindName(r.kind) + " " + r.adUnitId + describe(r);
                 }
                 d.print(line);
             }
         }},
        {"log", "", "the engine's log lines since the last `log`",
         [](Driver& d, A) {
             // A copy of the lines, so that clearing the log does not empty what is about to be
             // printed.
             auto lines = d.engine_.log().captured();
             d.engine_.log().clearCaptured();
             for (const auto& l : lines) d.print(l);
         }},
        {"pictures", "", "prints `pictures painted=N cached=M`: generated pictures painted and read from the cache so far",
         [](Driver& d, A) {
             auto* cache = engine::PictureCache::active();
             d.print("pictures painted=" + std::to_string(cache ? cache->painted() : 0) +
                     " cached=" + std::to_string(cache ? cache->loaded() : 0));
         }},
        {"screenshot", "FILE", "the current frame as a PNG",
         [](Driver& d, A a) {
             const std::string& file = a.need("a file name");
             // The name goes to the engine as given; it is not placed beside the script, as `call`
             // does with its file.
             if (!d.engine_.screenshot(file)) throw std::runtime_error("could not write \"" + file + "\"");
         }},
        {"seed", "N", "reseed the random source",
         [](Driver& d, A a) {
             long v = parseLong(a.need("a number"), "seed");
             // A negative number would turn into a huge unsigned seed in the cast below.
             if (v < 0) throw std::runtime_error("seed must not be negative");
             d.engine_.random().seed(static_cast<std::uint64_t>(v));
         }},
        {"clock", "TIME", "the game's wall clock (the dates of history rows and trophies) stands at TIME, UTC as `2027-01-02T10:00:00Z`",
         [](Driver& d, A a) {
             const auto t = game::Clock::parseUtc(a.need("a time"));
             if (!t) throw std::runtime_error("clock needs a UTC time as 2027-01-02T10:00:00Z, not \"" + a.after + "\"");
             auto* clock = d.engine_.service<game::Clock>();
             if (!clock) throw std::runtime_error("this game has no clock to set");
             clock->set(*t);
         }},
        {"draw", "", "draw the current frame (headless draws only when asked)",
         [](Driver& d, A) { d.engine_.drawNow(); }},
        {"expect", "LINE", "fail unless the last printed line is exactly LINE (spaces kept)",
         [](Driver& d, A a) {
             // Cleared before the comparison, so `expect-line` checks on the same output must come
             // before this command. The last printed line itself stays, and a second `expect` can
             // test it again.
             d.printedSinceExpect_.clear();
             if (d.lastPrinted_ != a.after)
                 throw std::runtime_error("expected \"" + a.after + "\", got \"" + d.lastPrinted_ + "\"");
         }},
        {"expect-line", "LINE", "fail unless a line printed since the last `expect` is exactly LINE",
         [](Driver& d, A a) {
             // The remembered lines are left in place, so several of these can check one output in
             // whatever order the script likes.
             for (const auto& l : d.printedSinceExpect_)
                 if (l == a.after) return;
             throw std::runtime_error("no line \"" + a.after + "\" printed since the last expect");
         }},
        {"call", "FILE", "play the script FILE (beside the calling script) here",
         [](Driver& d, A a) {
             const std::string& file = a.need("a script file");
             if (static_cast<int>(d.scriptDirs_.size()) > kMaxCallDepth)
                 throw std::runtime_error("calls nest deeper than " + std::to_string(kMaxCallDepth));
             std::filesystem::path path(file);
             // A script at "scripts/main.txt" that calls "sub/a.txt" gets "scripts/sub/a.txt", and
             // calls made there start from "scripts/sub". An absolute path is used as it is.
             if (path.is_relative() && !d.scriptDirs_.empty()) path = std::filesystem::path(d.scriptDirs_.back()) / path;
             std::ifstream in(path);
             if (!in) throw std::runtime_error("cannot read the script \"" + path.string() + "\"");
             d.runScript(in, path.string());
         }},
    };
    return table;
}

std::string Driver::helpText() {
    std::string out = "Script commands, one a line ('#' starts a comment):\n";
    for (const Command& c : commands()) {
        std::string head = std::string("  ") + c.verb + (*c.args ? std::string(" ") + c.args : "");
        out += head;
        // Help starts at column 24. "  frames N" has 10 characters and gets 14 blanks; the head of
        // `until` has 27, so its help moves to the next line, indented by 24.
        out += head.size() < 24 ? std::string(24 - head.size(), ' ') : "\n" + std::string(24, ' ');
        out += c.help;
        out += "\n";
    }
    return out;
}

// Reads the same table as helpText, so a new command shows up in both. The arguments of `until`
// come out as "shown\|hidden".
std::string Driver::markdownTable() {
    std::string out = "| command | what it does |\n|---|---|\n";
    // Pipes escaped, so that they stay inside their cell.
    auto cell = [&out](std::string_view text) {
        for (char ch : text) {
            if (ch == '|') out += '\\';
            out += ch;
        }
    };
    for (const Command& c : commands()) {
        out += "| `";
        cell(c.verb);
        if (*c.args) {
            out += ' ';
            cell(c.args);
        }
        out += "` | ";
        cell(c.help);
        out += " |\n";
    }
    return out;
}

Driver::Driver(engine::Engine& engine, std::ostream& out, std::ostream& err)
    : engine_(engine), out_(out), err_(err) {
    // Without capture the `log` command would have no lines to fetch.
    engine_.log().setCapture(true);
}

// Defined here, where VirtualPad is a complete type, as deleting the pad that pad_ owns requires.
Driver::~Driver() = default;

// Flushed line by line, so a program reading the output sees a line as soon as it is printed. The
// line is remembered exactly as printed: an `expect` on a value with a newline must spell it \n.
void Driver::print(const std::string& line) {
    out_ << line << "\n";
    out_.flush();
    lastPrinted_ = line;
    printedSinceExpect_.push_back(line);
}

// Stops early without an error once the engine is asked to quit. The script goes on after that,
// but frames asked for here no longer run.
void Driver::runFrames(long n) {
    for (long i = 0; i < n && !engine_.quitRequested(); ++i) engine_.frame();
}

namespace {
// A failure already placed at its line; calls pass it out unchanged.
struct PlacedFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
}  // namespace

void Driver::runScript(std::istream& script, const std::string& scriptName) {
    // Pushed for relative `call` paths and popped on the three ways out below: both failures and
    // the normal end. A missed pop would leave later calls with the wrong directory and the depth
    // count too high.
    scriptDirs_.push_back(std::filesystem::path(scriptName).parent_path().string());
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Counted before blank lines and comments are skipped, so that failures give the line an
        // editor shows.
        ++number;
        std::string cmd = trim(line);
        // A '#' starts a comment only as the first character after blanks; further on it belongs
        // to the arguments.
        if (cmd.empty() || cmd[0] == '#') continue;
        try {
            // Gets the raw line and not the trimmed one, because commands that take text keep its
            // trailing blanks.
            execute(line);
        } catch (const PlacedFailure& e) {
            scriptDirs_.pop_back();
            // The failure came from a called script and already has its place, so just the calling
            // line is added: "sub.txt:3: ..." is followed by "main.txt:7: called from here",
            // innermost first. This handler must precede the general one, which would catch the
            // type too and place it a second time.
            throw PlacedFailure(std::string(e.what()) + "\n" + scriptName + ":" + std::to_string(number) +
                                ": called from here");
        } catch (const std::exception& e) {
            scriptDirs_.pop_back();
            throw PlacedFailure(scriptName + ":" + std::to_string(number) + ": " + e.what() + " (in \"" + cmd + "\")");
        }
    }
    scriptDirs_.pop_back();
}

// The first failing line ends the script, and the remaining ones are not played.
int Driver::run(std::istream& script, const std::string& scriptName) {
    try {
        runScript(script, scriptName);
    } catch (const PlacedFailure& e) {
        err_ << e.what() << "\n";
        return 1;
    }
    return 0;
}

void Driver::execute(const std::string& rawLine) {
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // For a line of blanks the search gives npos, which the minimum cuts to the line's length, so
    // the whole line is erased.
    line.erase(0, std::min(line.find_first_not_of(" \t"), line.size()));
    Args a;
    // "  set name  Ada " gives the verb "set", the untrimmed rest "name  Ada " and the trimmed
    // "name  Ada". Just the one space after the verb is dropped. A tab does not end a verb.
    a.verb = line.substr(0, line.find(' '));
    a.after = line.size() > a.verb.size() ? line.substr(a.verb.size() + 1) : "";
    a.rest = trim(a.after);
    // Verbs match exactly, capitals included. An exception from the command passes through to
    // runScript, which adds the line.
    for (const Command& c : commands())
        if (a.verb == c.verb) return c.run(*this, a);
    throw std::runtime_error("unknown command \"" + a.verb + "\"");
}

}  // namespace app
