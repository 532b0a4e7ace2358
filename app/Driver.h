#pragma once
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
class VirtualPad;
}  // namespace engine

namespace app {

// The automation driver: plays a script of commands against a running engine, one a line,
// '#' starting a comment. Its own output goes to out; a failing command stops the script.
class Driver {
public:
    // One command line after its verb.
    struct Args {
        std::string verb;
        std::string after;  // everything after the verb's space, as written
        std::string rest;   // the same, trimmed

        // Throws "VERB needs WHAT" when the line has nothing after the verb.
        const std::string& need(const char* what) const;
        // The first word after the verb, and the rest of the line after its space, as written.
        std::pair<std::string, std::string> split() const;
        // The words after the verb.
        std::vector<std::string> words() const;
    };

    struct Command {
        const char* verb;
        const char* args;  // as the help shows them: "NAME TEXT", "" for none
        const char* help;
        std::function<void(Driver&, const Args&)> run;
    };

    // Every verb, in the order the help lists them.
    static const std::vector<Command>& commands();
    // The command table for --help, and as the README's Markdown table.
    static std::string helpText();
    static std::string markdownTable();

    Driver(engine::Engine& engine, std::ostream& out, std::ostream& err);
    ~Driver();

    // Returns 0 when every line ran, 1 at the first failure (with a message naming the line).
    int run(std::istream& script, const std::string& scriptName);
    // One command; throws std::runtime_error on failure.
    void execute(const std::string& line);

private:
    void runScript(std::istream& script, const std::string& scriptName);
    void print(const std::string& line);
    void runFrames(long n);

    engine::Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    std::string lastPrinted_;
    std::vector<std::string> printedSinceExpect_;
    std::vector<std::string> scriptDirs_;  // of the scripts being played, innermost last
    std::size_t adsShown_ = 0;             // history entries `ads` printed so far
    std::size_t loadsShown_ = 0;           // and the load requests among them
    std::unique_ptr<engine::VirtualPad> pad_;  // plugged in by the first `pad`
};

}  // namespace app
