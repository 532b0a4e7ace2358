/*
 * Writes time points as UTC text in whole seconds, reads that text back, and picks the engine's
 * clock or a shared system one.
 */
#include "game/profile/Clock.h"

#include <cstdio>
#include <ctime>

#include "engine/runtime/Engine.h"

namespace game {

std::string Clock::utcText(TimePoint t) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&s, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buf;
}

std::optional<Clock::TimePoint> Clock::parseUtc(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    // sscanf does not count %n among its 6 results, so used is checked apart to prove the final Z
    // was matched. The width limits still let a blank or a sign through, as in " 5" for "05"; the
    // comparison with utcText at the end turns those away.
    if (text.size() != 20 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
        used != 20)
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || y < 1970) return std::nullopt;
    std::tm utc{};
    utc.tm_year = y - 1900;
    utc.tm_mon = mo - 1;
    utc.tm_mday = d;
    utc.tm_hour = h;
    utc.tm_min = mi;
    utc.tm_sec = s;
    const TimePoint t = std::chrono::system_clock::from_time_t(timegm(&utc));
    // 31 February rolls over; such a text is not one utcText writes.
    if (utcText(t) != text) return std::nullopt;
    return t;
}

const Clock& clockOf(const engine::Engine& engine) {
    static const Clock systemClock;
    const Clock* c = engine.service<Clock>();
    return c ? *c : systemClock;
}

}  // namespace game
