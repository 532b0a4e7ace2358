/*
 * Writes output to a borrowed stream or to a temporary file that takes the target's name only at
 * commit. The constructor examines the target, clears stale temporaries and opens its own; write
 * fills it; commit syncs, closes, examines the name again and renames. The descriptor and the
 * temporary's name carry the state: once the descriptor is closed, write and commit throw, and
 * while the name is set the destructor still has a file to delete.
 */
#include "engine/store/OutputFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

// An err of 0 means the words already say it all, so no system text is added.
std::runtime_error failure(const std::string& what, int err) {
    return std::runtime_error(err ? what + ": " + std::strerror(err) : what);
}

// Expects a mode from lstat; stat follows links, so the symbolic link case would never match.
std::string notRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISLNK(mode)) return "it is a symbolic link; give the file it leads to";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// NAME.tmp-PID files beside name whose process is gone: a run killed before its rename.
void removeLeftovers(const fs::path& folder, const std::string& base) {
    // Cleaning up is optional: if the folder cannot be listed, the constructor simply goes on.
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    const std::string prefix = base + ".tmp-";
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view digits = name.substr(prefix.size());
        long pid = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        // The whole rest must be a positive number: after the prefix, "123" passes, while "12a"
        // and "0" are left alone. kill() would take 0 or a negative number as a process group.
        if (ec != std::errc() || end != digits.data() + digits.size() || pid <= 0) continue;
        // A live export of another process keeps its own; this process has none yet.
        if (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
        // Copied, since the next readdir may overwrite the entry, and deleted only after the
        // listing ends.
        stale.emplace_back(name);
    }
    ::closedir(d);
    for (const std::string& name : stale) {
        const fs::path p = folder / name;
        struct stat st{};
        if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlink(p.c_str());
    }
}

}  // namespace

OutputFile::OutputFile(std::string path, std::ostream* standardOutput) : path_(std::move(path)) {
    if (path_ == "-") {
        out_ = standardOutput;
        if (!out_) throw std::runtime_error("there is no standard output to write to");
        return;
    }
    if (path_.empty()) throw std::runtime_error("no file name given");
    struct stat st{};
    if (::lstat(path_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) throw std::runtime_error(notRegular(st.st_mode));
        existed_ = true;
        // Device and inode identify the file itself, so commit can tell whether the name still
        // leads to the same one.
        dev_ = st.st_dev;
        ino_ = st.st_ino;
    } else if (errno != ENOENT) {
        throw failure("it cannot be examined", errno);
    }
    const fs::path name(path_);
    // A bare name such as "out.csv" has no parent part and means the current folder.
    const fs::path folder = name.parent_path().empty() ? fs::path(".") : name.parent_path();
    if (::stat(folder.c_str(), &st) != 0) {
        throw failure(errno == ENOENT ? "the folder " + folder.string() + " does not exist"
                                      : "the folder " + folder.string() + " cannot be reached",
                      errno == ENOENT ? 0 : errno);
    }
    if (!S_ISDIR(st.st_mode)) throw std::runtime_error(folder.string() + " is not a folder");
    // Must come before the open below: a leftover bearing this process's own PID would make O_EXCL
    // fail.
    removeLeftovers(folder, name.filename().string());
    // Kept in the target's folder because rename cannot cross file systems.
    temp_ = path_ + ".tmp-" + std::to_string(::getpid());
    // Never through a link, never over a file already there.
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        const int err = errno;
        temp_.clear();
        if (err == EACCES || err == EPERM || err == EROFS) throw failure("the folder cannot be written", err);
        if (err == ENOSPC || err == EDQUOT) throw std::runtime_error("the disk is full");
        throw failure("cannot make a file beside it", err);
    }
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void OutputFile::write(std::string_view bytes) {
    if (out_) {
        out_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!*out_) throw std::runtime_error("standard output could not be written");
        return;
    }
    if (fd_ < 0) throw std::runtime_error("the file is closed");
    std::size_t done = 0;
    // One call may take only part: if 4096 of 10000 bytes go out, the next starts at offset 4096.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so EIO is reported in its place.
            const int err = n < 0 ? errno : EIO;
            if (err == ENOSPC || err == EDQUOT) throw std::runtime_error("the disk is full");
            throw failure("writing " + temp_, err);
        }
        done += static_cast<std::size_t>(n);
    }
}

void OutputFile::commit() {
    if (out_) {
        out_->flush();
        if (!*out_) throw std::runtime_error("standard output could not be written");
        return;
    }
    if (fd_ < 0) throw std::runtime_error("the file is closed");
    // Synced before the rename, so the name is not given to contents that have yet to reach the
    // disk. The close runs even if the sync failed, and the sync's error is reported first.
    const int synced = ::fsync(fd_) == 0 ? 0 : errno;
    const int closed = ::close(fd_) == 0 ? 0 : errno;
    // Cleared before any throw, so the destructor cannot close the same number twice.
    fd_ = -1;
    if (synced != 0 || closed != 0) {
        const int err = synced != 0 ? synced : closed;
        if (err == ENOSPC || err == EDQUOT) throw std::runtime_error("the disk is full");
        throw failure("writing " + temp_, err);
    }
    // The name again, just before it is replaced: what was checked must still be there.
    // rename() itself replaces the name and never follows a link there.
    struct stat st{};
    if (::lstat(path_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) throw std::runtime_error(notRegular(st.st_mode));
        // A throw here leaves the temporary's name set, so the destructor removes it and the other
        // program's file stays.
        if (!existed_ || st.st_dev != dev_ || st.st_ino != ino_)
            throw std::runtime_error("another program put a file there meanwhile");
        if (::rename(temp_.c_str(), path_.c_str()) != 0) throw failure("cannot rename " + temp_ + " to it", errno);
    } else {
        // Absent: put in place only if it still is.
        if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) != 0) {
            const int err = errno;
            // The kernel checks and renames in one step, so a file that appeared after the lstat
            // is reported here, not replaced.
            if (err == EEXIST) throw std::runtime_error("another program put a file there meanwhile");
            if (err != EINVAL && err != ENOSYS) throw failure("cannot rename " + temp_ + " to it", err);
            // A file system without it: the plain rename, the name having been absent just now.
            if (::rename(temp_.c_str(), path_.c_str()) != 0) throw failure("cannot rename " + temp_ + " to it", errno);
        }
    }
    // The temporary now bears the final name, so the destructor has nothing left to delete.
    temp_.clear();
}

}  // namespace engine
