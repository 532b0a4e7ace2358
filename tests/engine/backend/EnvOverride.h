/*
 * Saves a variable's earlier state when an object is made and puts it back when it is destroyed,
 * so nested overrides undo in reverse order.
 */
#pragma once
#include <cstdlib>
#include <optional>
#include <string>

namespace engine::test {

// Sets (or, with null, removes) an environment variable for a scope.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace engine::test
