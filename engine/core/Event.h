#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct SlotBase {
    bool alive = true;
};
}  // namespace detail

// A handler's connection to an event. It belongs to the subscriber: when it is destroyed (with
// the subscriber) the handler is cut, so an event that outlives a screen never calls into it.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::shared_ptr<detail::SlotBase> slot) : slot_(std::move(slot)) {}
    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            slot_ = std::move(other.slot_);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect() {
        if (slot_) slot_->alive = false;
        slot_.reset();
    }
    bool connected() const { return slot_ && slot_->alive; }

private:
    std::shared_ptr<detail::SlotBase> slot_;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    [[nodiscard]] Connection connect(Handler handler) {
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(handler);
        slots_.push_back(slot);
        return Connection(slot);
    }

    // Handlers run in the order they connected. A handler may connect or cut others while the
    // event runs: cut ones are skipped, new ones first run at the next emit.
    void emit(Args... args) {
        auto snapshot = slots_;
        for (auto& s : snapshot)
            if (s->alive) s->fn(args...);
        std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->alive; });
    }

    std::size_t handlerCount() const {
        return static_cast<std::size_t>(
            std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s->alive; }));
    }

private:
    struct Slot : detail::SlotBase {
        Handler fn;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace engine
