#pragma once
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A file the program writes for the player (an export), whole or not at all: the bytes go to a
// temporary beside it (NAME.tmp-PID), synced and renamed over the name at commit, so a failure
// or a kill never leaves half a file under the name. Only a regular file is ever replaced: a
// name that is a folder, a symbolic link, a named pipe or a device is refused, and what it
// names is left alone. "-" is standard output. Temporaries left by earlier runs that were
// killed are removed when the next one starts.
class OutputFile {
public:
    // Throws std::runtime_error whose text says, in words, what is wrong with the name ("it is
    // a named pipe, not a regular file"); the caller puts the name and its own purpose first.
    explicit OutputFile(std::string path, std::ostream* standardOutput = nullptr);
    ~OutputFile();  // a file not committed is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(std::string_view bytes);
    // Throws std::runtime_error when the file could not be put in place; nothing is left then.
    void commit();

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string temp_;
    std::ostream* out_ = nullptr;  // "-"
    int fd_ = -1;
    bool existed_ = false;
    unsigned long long dev_ = 0, ino_ = 0;  // of the regular file replaced
};

}  // namespace engine
