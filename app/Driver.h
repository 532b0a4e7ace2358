#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

// The automation driver: plays a script of commands against a running engine, one a line,
// '#' starting a comment. Its own output goes to out; a failing command stops the script.
class Driver {
public:
    Driver(engine::Engine& engine, std::ostream& out, std::ostream& err);

    // Returns 0 when every line ran, 1 at the first failure (with a message naming the line).
    int run(std::istream& script, const std::string& scriptName);
    // One command; throws std::runtime_error on failure.
    void execute(const std::string& line);

private:
    void print(const std::string& line);
    void runFrames(long n);

    engine::Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    std::string lastPrinted_;
};

}  // namespace app
