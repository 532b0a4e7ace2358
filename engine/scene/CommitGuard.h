#pragma once
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/ProfileStore.h"

namespace engine {

// The guard every step and handler runs in: a failure inside it is written to the log as one
// line and the frame goes on; the store's writes of the call are committed together when it
// returns. When they cannot be saved the step is undone: its writes are rolled back, a screen
// load it asked for is dropped, and the save-failure handler is told the cause.
class CommitGuard {
public:
    // pendingLoad: the tree's requested screen load, which a step that cannot be saved loses.
    CommitGuard(ProfileStore& store, Log& log, std::optional<std::string>& pendingLoad)
        : store_(store), log_(log), pendingLoad_(pendingLoad) {}

    // what names the step in the log line: a text, or a callable that makes it, which runs
    // only on a failure (the frame's per-component steps would otherwise build a path each).
    template <class W, class F>
    bool run(W&& what, F&& f) {
        std::optional<std::string> loadBefore = pendingLoad_;
        bool ok = true;
        try {
            f();
        } catch (const CommitFailed& e) {
            saveFailed(e, std::move(loadBefore));
            return false;
        } catch (const std::exception& e) {
            ok = false;
            reportFailure(describe(what), e.what());
        } catch (...) {
            ok = false;
            reportFailure(describe(what), "unknown failure");
        }
        return commit(&loadBefore) && ok;
    }

    // Shows the player that a step could not be saved (the game puts up a notice). Without
    // one, the log line is all there is.
    void onSaveFailed(std::function<void(const std::string& cause)> fn) { saveFailedHandler_ = std::move(fn); }

    // Commits what the store holds now; false when it failed. Then the load asked for since
    // loadBefore (or, without one, the load asked for now) is dropped.
    bool commit(std::optional<std::string>* loadBefore = nullptr);

private:
    template <class W>
    static std::string describe(W&& what) {
        if constexpr (std::is_invocable_v<W>)
            return std::string(what());
        else
            return std::string(std::string_view(what));
    }
    void reportFailure(std::string_view what, std::string_view message);
    void saveFailed(const CommitFailed& e, std::optional<std::string> loadBefore);

    ProfileStore& store_;
    Log& log_;
    std::optional<std::string>& pendingLoad_;
    std::function<void(const std::string&)> saveFailedHandler_;
};

}  // namespace engine
