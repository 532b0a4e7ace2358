/*
 * Ends a guarded step by committing the store's group of writes, and turns failures into single
 * log lines. A CommitFailed goes through saveFailed, which rolls the group back before it logs,
 * resets the pending load and calls the handler; another std::exception is only logged. Either way
 * commit returns false.
 */
#include "engine/scene/CommitGuard.h"

namespace engine {

namespace {
std::string oneLine(std::string_view s) {
    std::string out(s);
    // Replaced one for one, so "a\r\nb" is logged with two spaces.
    for (char& ch : out)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return out;
}
}  // namespace

void CommitGuard::reportFailure(std::string_view what, std::string_view message) {
    log_.write(oneLine("Failure in " + std::string(what) + ": " + std::string(message)));
}

bool CommitGuard::commit(std::optional<std::string>* loadBefore) {
    try {
        store_.commitGroup();
    } catch (const CommitFailed& e) {
        saveFailed(e, loadBefore ? std::move(*loadBefore) : pendingLoad_);
        return false;
    } catch (const std::exception& e) {
        reportFailure("saving the profile", e.what());
        return false;
    }
    return true;
}

void CommitGuard::saveFailed(const CommitFailed& e, std::optional<std::string> loadBefore) {
    store_.rollbackGroup();
    reportFailure("saving the profile", e.what());
    // The screen the step moved to would show progress that is not there.
    pendingLoad_ = std::move(loadBefore);
    if (saveFailedHandler_) saveFailedHandler_(e.cause);
}

}  // namespace engine
