// The reliability runner: trials too long for the test suite, with a table of figures at the
// end. tests/reliability/run.sh builds and runs it (and the fuzzers). Goals: 0 lost, 0 half-
// applied, 0 used with wrong data, 0 crashes.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/OutputFile.h"
#include "engine/store/ProfileStore.h"
#include "game/profile/History.h"
#include "tests/support/FaultVfs.h"

namespace fs = std::filesystem;

namespace {

// Set once by main as an absolute path, because runArgs changes folder before it starts the game
// and a relative path would no longer lead there.
std::string binary;  // the game
// The folder that holds the trials' profiles, scripts and captured output. File names inside it
// are fixed and reused from trial to trial, so main puts the process id in the folder's name to
// keep two runners apart.
fs::path work;

// One line of the final table. The four counters after trials are failures: main returns 1 if one
// of them is above zero, unless the label marks the row as a comparison. A skipped case leaves
// them at zero and says so in the note.
struct Row {
    explicit Row(std::string w) : what(std::move(w)) {}
    // More than a label: main searches it for "NORMAL" and lets such a row fail without failing
    // the run. A new label must not hold that word by accident.
    std::string what;
    long trials = 0;
    long lost = 0, half = 0, wrong = 0, crashes = 0;
    std::string note;
};
// Printed in the order pushed. A row that is not pushed is neither shown nor counted in the exit
// code, so each path out of a trial has to push its row first.
std::vector<Row> rows;

// A file that is missing or cannot be opened reads as an empty string, with no error.
// exportTargets relies on this when it compares mine.txt before and after in the cases that run
// before that file is made.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The stream is a temporary, so it is flushed and closed when the statement ends. A game started
// on the next line therefore sees the whole file.
void writeAll(const fs::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
}

// Runs the game headless; returns its exit code (-signal when killed). killAfterMs >= 0 kills it.
int runGame(const fs::path& script, const fs::path& profile, int killAfterMs = -1, const std::string& prefix = "",
            std::string* err = nullptr) {
    // Named after the script, so two runs of one script at the same time write to the same file.
    // The trials that run copies side by side on one script do not ask for err.
    const fs::path errFile = script.string() + ".err";
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        // Opened before the exec, while the child still has the runner's own rights. A prefix that
        // switches to another user then inherits the open descriptor and needs no right to write
        // in the work folder.
        const int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 1);
        dup2(e, 2);
        std::vector<std::string> args;
        if (!prefix.empty()) {
            // Split at white space, with no quoting. "setpriv --reuid=65534 --regid=65534
            // --clear-groups" becomes four words ahead of the game's path, so setpriv is the
            // program started and the game is its argument.
            std::istringstream words(prefix);
            for (std::string w; words >> w;) args.push_back(w);
        }
        args.insert(args.end(), {binary, "--headless", "--script", script.string(), "--profile", profile.string()});
        // The pointers lead into the strings of args, so args must not change from here to the
        // exec. The null pointer at the end is what tells execvp where the list stops.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // SDL's dummy drivers need neither a display nor a sound device, so the game starts on a
        // bare machine too.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and the buffered output
        // copied from the parent by fork, which would otherwise run or print twice. 127 is none of
        // the codes the trials expect, so a game that did not start shows up as a failure.
        _exit(127);
    }
    if (killAfterMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        // If the game has already ended, it stays a zombie until the waitpid below. Its pid cannot
        // have gone to another process, and its own exit status is still what comes back.
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Read only after the wait, when the child can write no more, so the text is complete.
    if (err) *err = readAll(errFile);
    // A signal comes back negative and an exit code comes back as zero or more, so one int holds
    // both: SIGKILL gives -9, which killTrials compares with -SIGKILL.
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

// Runs the game with args in folder dir; returns its exit code (-signal when killed).
int runArgs(const fs::path& dir, const std::vector<std::string>& gameArgs, std::string* out = nullptr,
            std::string* err = nullptr, const std::string& prefix = "") {
    // One pair of files serves all calls, so calls must not overlap. The callers here run one
    // after another and take the text before the next start.
    const fs::path outFile = work / "run.out", errFile = work / "run.err";
    const pid_t pid = fork();
    if (pid == 0) {
        // Done in the child, so the runner's own folder does not change. It lets a caller pass a
        // bare name such as ":memory:" and have it resolved in dir.
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<std::string> args;
        std::istringstream words(prefix);
        for (std::string w; words >> w;) args.push_back(w);
        args.push_back(binary);
        args.insert(args.end(), gameArgs.begin(), gameArgs.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (out) *out = readAll(outFile);
    if (err) *err = readAll(errFile);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

// A profile, then many boxes of every type.
fs::path boxesScript(int boxes) {
    // The same file for each count, so a call replaces the script of the call before. A path
    // returned earlier then leads to the new script, and trials must finish with one before they
    // ask for another.
    const fs::path p = work / "boxes.txt";
    std::ostringstream s;
    // The name is saved before the first box, so a profile with boxes but an empty username is a
    // half-written one. twoCopiesByOtherNames and wipeThroughLink test for that.
    s << "load Scene5\npress AcceptButton\ntype NameInput Ana\npress SaveButton\nseed 7\n";
    // i % 5 walks the box types 0 to 4 and starts again: box 5 is type 0 once more. A script of 5
    // boxes opens each type once, and uriNames then expects exactly 5 history entries.
    for (int i = 0; i < boxes; ++i) s << "set Chest " << i % 5 << "\nload Scene1\ntap\ntap\ntap\ntap\n";
    writeAll(p, s.str());
    return p;
}

// The balances must equal what the history says was credited: a press half written shows here.
bool balancesMatchHistory(engine::ProfileStore& store, std::string* why) {
    // Adds up the credits of all box entries and compares the sums with the stored counts. This
    // holds only for profiles that start from nothing and gain by boxes alone, as boxesScript's
    // do. An empty store has sums of zero and counts that fall back to "0", so it matches, which a
    // completed wipe needs.
    long coins = 0, gems = 0, tickets = 0;
    for (const auto& e : game::history::entries(store)) {
        // Entries of other kinds are left out of the sums, so a script that changed a balance in
        // another way would show up here as a mismatch.
        if (e.kind != "box") continue;
        coins += e.coins.value_or(0);
        gems += e.gems.value_or(0);
        tickets += e.tickets.value_or(0);
    }
    // atol gives 0 for text that is not a number instead of throwing, so a spoilt count appears as
    // a mismatch and not as a crash of the runner.
    auto count = [&](const char* k) { return std::atol(store.getString(k, "0").c_str()); };
    const bool ok = count("coins") == coins && count("gems") == gems && count("tickets") == tickets;
    // why may be null. Callers that only count the failures pass nullptr.
    if (!ok && why) {
        *why = "coins " + std::to_string(count("coins")) + " vs " + std::to_string(coins) + ", gems " +
               std::to_string(count("gems")) + " vs " + std::to_string(gems);
    }
    return ok;
}

// Each trial plays 400 boxes on a new profile, kills the game after a random 30 to 900 ms, then
// reopens the file in this process and compares balances with history. A game that finishes before
// the kill returns 0. It is checked in the same way but not counted as killed midway.
void killTrials(int trials, std::mt19937& gen) {
    Row r{"kill -9 during play (game binary, boxes)"};
    const fs::path script = boxesScript(400);
    long killedMidway = 0;
    for (int t = 0; t < trials; ++t) {
        const fs::path profile = work / "kill.db";
        // The -wal and -shm go with the main file. A log left by the trial before would otherwise
        // lie beside a new database it does not belong to.
        for (const char* s : {"", "-wal", "-shm"}) fs::remove(profile.string() + s);
        const int code = runGame(script, profile, std::uniform_int_distribution<int>(30, 900)(gen));
        ++r.trials;
        if (code == -SIGKILL) ++killedMidway;
        else if (code != 0) ++r.crashes;
        try {
            // Opened with the game's own options, so the file is read under the layouts the game
            // wrote. An exception here means a kill left a profile that cannot be opened, which
            // counts as a crash.
            engine::ProfileStore store(profile.string(), nullptr, game::history::storeOptions());
            if (store.setAsidePath()) ++r.wrong;  // a kill must never damage the file
            std::string why;
            if (!balancesMatchHistory(store, &why)) {
                ++r.half;
                std::cerr << "half-applied: " << why << "\n";
            }
        } catch (const std::exception& e) {
            ++r.crashes;
            std::cerr << "reopen failed: " << e.what() << "\n";
        }
    }
    r.note = std::to_string(killedMidway) + " killed mid-play; balances checked against the history";
    rows.push_back(r);
}

// Atomicity and durability of returned commits under kill -9, from inside: a child moves one
// unit between two counts per group and reports each commit that returned.
void killStoreTrials(int trials, std::mt19937& gen) {
    Row r{"kill -9 during commits (store, transfer groups)"};
    // The sum a + b is 100000 after each whole group, and b equals the number of the last group.
    // The first shows a half-applied group, the second a lost one.
    for (int t = 0; t < trials; ++t) {
        const fs::path profile = work / "transfer.db";
        for (const char* s : {"", "-wal", "-shm"}) fs::remove(profile.string() + s);
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // Opened after the fork, in the child alone. An SQLite connection must not be carried
            // across a fork, so the parent opens its own only when the child is gone.
            engine::ProfileStore store(profile.string(), nullptr);
            store.setString("a", "100000");
            store.setString("b", "0");
            store.commitGroup();
            // Runs until the kill. b starts at 0 and grows by one in each group, so after group k
            // it equals k: group 3 leaves a at 99997 and b at 3. That is what makes b comparable
            // with the numbers sent through the pipe.
            for (int k = 1;; ++k) {
                const long a = std::atol(store.getString("a").c_str());
                const long b = std::atol(store.getString("b").c_str());
                store.setString("a", std::to_string(a - 1));
                // Written between the two halves of the transfer, so a group is more than two tiny
                // changes and a kill has more chance to land inside it. k % 50 uses fifty keys
                // over and over, which stops the number of records from growing with k.
                store.setString("pad" + std::to_string(k % 50), std::string(2000, 'x'));
                store.setString("b", std::to_string(b + 1));
                store.commitGroup();
                // Sent only after commitGroup has returned, so the parent never hears of a commit
                // still under way. A kill between the commit and this write leaves b one above the
                // last number sent, and that is no error.
                if (write(fds[1], &k, sizeof k) != sizeof k) _exit(1);
            }
        }
        // The parent must give up its own write end. The read loop below ends when no writer is
        // left, and with this copy open it would wait for ever after the child's death.
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 200)(gen)));
        kill(pid, SIGKILL);
        // Numbers sent before the kill stay in the pipe and can still be read. The last one is the
        // highest commit the child saw return, or 0 if there was none. Writes this small to a pipe
        // are not split, so no half number arrives.
        int last = 0, k = 0;
        while (read(fds[0], &k, sizeof k) == sizeof k) last = k;
        close(fds[0]);
        // The child must be gone before the store is opened below, or it could still hold its
        // locks on the file.
        waitpid(pid, nullptr, 0);
        ++r.trials;
        engine::ProfileStore store(profile.string(), nullptr);
        if (store.setAsidePath()) ++r.wrong;
        if (!store.hasKey("a")) {  // killed before the first group: nothing was committed
            if (last > 0) ++r.lost;
            continue;
        }
        const long a = std::atol(store.getString("a").c_str()), b = std::atol(store.getString("b").c_str());
        // A group cut in two breaks the sum: a at 99996 with b still at 3 gives 99999.
        if (a + b != 100000) ++r.half;
        // Less than, not unequal: with last at 8, a b of 7 means a reported commit is gone, while
        // a b of 9 is a commit whose report the kill cut off.
        if (b < last) ++r.lost;
    }
    r.note = "every commit the child saw return is in the file";
    rows.push_back(r);
}

// Damages copies of one sound profile and allows two outcomes: the store notices and sets the file
// aside, or it reads the same entries as before. A store that opens without notice but holds other
// data counts as wrong.
void damagedFiles(int randomFlips, std::mt19937& gen) {
    // A sound profile with many entries, closed so the main file holds all.
    const fs::path base = work / "base.db";
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(base.string() + s);
    std::vector<std::pair<std::string, std::string>> original;
    {
        engine::ProfileStore store(base.string(), nullptr);
        // 300 records of 120 letters each come to more than 36 KB, so the data spreads over many
        // database pages and the damage below can land in different parts of the file.
        for (int i = 0; i < 300; ++i) store.setString("key." + std::to_string(i), std::string(120, 'a' + i % 26));
        store.flush();
        // Taken from the open store after the flush and later compared entry by entry, so the
        // order in which entries() returns them counts as well.
        original = store.entries();
    }
    const std::string sound = readAll(base);
    struct Kind {
        const char* name;
        std::string bytes;
    };
    std::vector<Kind> kinds;
    kinds.push_back({"one byte", "x"});
    kinds.push_back({"300 bytes of garbage", std::string(300, '\x5a')});
    {
        std::string b = sound;
        // In SQLite's header these two bytes hold the write and read format versions. The known
        // values are 1 and 2, so 3 names a format SQLite does not read.
        b[18] = 3;
        b[19] = 3;
        kinds.push_back({"header bytes 18-19", b});
    }
    {
        std::string b = sound;
        // The low byte of SQLite's schema format number, whose highest known value is 4.
        b[47] = 9;
        kinds.push_back({"unsupported schema format", b});
    }
    {
        std::string b = sound;
        // The header in the first half is untouched and still describes the whole database, so the
        // file begins like a sound one and pages it refers to are missing.
        b.resize(b.size() / 2);
        kinds.push_back({"truncated", b});
    }
    {
        std::string b = sound;
        // Both names are 7 characters long, so no offset in the page moves and only the order of
        // the keys breaks: "key.zzz" sorts after all the numbered keys but stands where "key.150"
        // was. If the text is not found, the bytes stay sound and the row ends as used intact.
        const auto at = b.find("key.150");
        if (at != std::string::npos) b.replace(at, 7, "key.zzz");
        kinds.push_back({"row out of key order", b});
    }
    for (const Kind& k : kinds) {
        Row r{std::string("damaged file: ") + k.name};
        const fs::path p = work / "damaged.db";
        // Removes whatever begins with the name, not just the known side files, so that files the
        // store left under longer names in the trial before are gone too. rfind with position 0 is
        // a test for a prefix: "damaged.db-wal" matches.
        for (const auto& e : fs::directory_iterator(work))
            if (e.path().filename().string().rfind("damaged.db", 0) == 0) fs::remove(e.path());
        writeAll(p, k.bytes);
        r.trials = 1;
        try {
            engine::ProfileStore store(p.string(), nullptr);
            const bool detected = store.setAsidePath().has_value();
            // A file opened as if new counts here too: no notice was given and its entries are not
            // the original ones.
            if (!detected && store.entries() != original) ++r.wrong;
            r.note = detected ? "detected, set aside" : "used intact";
        } catch (const std::exception& e) {
            ++r.crashes;
            r.note = e.what();
        }
        rows.push_back(r);
    }
    Row r{"damaged file: random byte changes"};
    long detected = 0, intact = 0;
    for (int t = 0; t < randomFlips; ++t) {
        std::string b = sound;
        const int changes = std::uniform_int_distribution<int>(1, 3)(gen);
        for (int c = 0; c < changes; ++c) {
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, b.size() - 1)(gen);
            // XOR with a single bit changes the byte whatever it held: 'a' (0x61) with bit 1
            // becomes 'c' (0x63). Two changes may hit the same bit and cancel out, and the file is
            // then sound and lands among the intact ones.
            b[at] = static_cast<char>(b[at] ^ (1 << std::uniform_int_distribution<int>(0, 7)(gen)));
        }
        const fs::path p = work / "flip.db";
        for (const auto& e : fs::directory_iterator(work))
            if (e.path().filename().string().rfind("flip.db", 0) == 0) fs::remove(e.path());
        writeAll(p, b);
        ++r.trials;
        try {
            engine::ProfileStore store(p.string(), nullptr);
            if (store.setAsidePath()) {
                ++detected;
            } else if (store.entries() == original) {
                ++intact;
            } else {
                ++r.wrong;
            }
        } catch (const std::exception&) {
            ++r.crashes;
        }
    }
    r.note = std::to_string(detected) + " detected, " + std::to_string(intact) + " used intact (unused bytes)";
    rows.push_back(r);
}

// Starts two games on one new profile at the same time. Either may be refused with exit 2, or both
// may play if one ends before the other opens the file. In each case the balances must match the
// history, since two writers at once would show up there.
void twoCopies(int rounds) {
    Row r{"two copies on one profile"};
    const fs::path script = boxesScript(60);
    long refused = 0;
    for (int t = 0; t < rounds; ++t) {
        const fs::path profile = work / "two.db";
        for (const char* s : {"", "-wal", "-shm"}) fs::remove(profile.string() + s);
        int codes[2] = {0, 0};
        std::thread other([&] { codes[1] = runGame(script, profile); });
        codes[0] = runGame(script, profile);
        // codes[1] is written by the thread and may be read only after this join. The store below
        // must also wait for both games to be gone.
        other.join();
        ++r.trials;
        for (int c : codes) {
            if (c == 2) ++refused;
            else if (c != 0) ++r.crashes;
        }
        engine::ProfileStore store(profile.string(), nullptr, game::history::storeOptions());
        if (!balancesMatchHistory(store, nullptr)) ++r.lost;
    }
    r.note = std::to_string(refused) + " copies refused (exit 2); balances match the history";
    rows.push_back(r);
}

// The cases where the store cannot be written: each must be refused at open with exit 2.
void unwritable() {
    const fs::path script = work / "hub.txt";
    writeAll(script, "screen\n");
    struct Case {
        std::string what;
        // Prepares the case and returns the profile path to try. An empty path means the case
        // cannot be staged on this machine, and the loop below records it as skipped.
        std::function<fs::path()> setup;
        std::string asUser;
        int want;
    };
    // Plays once, so that a real profile made by the runner's own user exists. The folder is open
    // to all users, so a later refusal comes from the file and not from the folder around it.
    auto fresh = [&](const char* name) {
        const fs::path d = work / name;
        fs::remove_all(d);
        fs::create_directories(d);
        fs::permissions(d, fs::perms::all);
        const fs::path p = d / "p.db";
        runGame(script, p);
        return p;
    };
    const bool root = geteuid() == 0;
    // Root passes over permission bits, so the cases about rights have to run the game as another
    // user. Without root the string stays empty, and the cases that use it are not added.
    const std::string nobody = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    std::vector<Case> cases = {
        {"-shm is a folder", [&] { auto p = fresh("shmdir"); fs::create_directory(p.string() + "-shm"); return p; }, "", 2},
        {"missing folder (made)", [&] { fs::remove_all(work / "missing"); return work / "missing/a/b/p.db"; }, "", 0},
    };
    if (root) {
        cases.push_back({"file of another user", [&] { return fresh("owner"); }, nobody, 2});
        cases.push_back({"mode 0444 (not root)", [&] {
                             auto p = fresh("ro");
                             fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                             // The file and its folder go to the user who will run the game, which
                             // leaves the 0444 mode as the one thing in the way.
                             chown(p.c_str(), 65534, 65534);
                             chown(p.parent_path().c_str(), 65534, 65534);
                             return p;
                         },
                         nobody, 2});
        cases.push_back({"full disk (64 KB file system)", [&] {
                             const fs::path d = work / "tiny";
                             fs::create_directories(d);
                             umount(d.c_str());
                             // The size option caps the file system at 64 KB, of which the filler
                             // below takes 60. That leaves 4 KB, too little for a new store.
                             if (mount("tmpfs", d.c_str(), "tmpfs", 0, "size=64k") != 0) return fs::path();
                             writeAll(d / "filler", std::string(60 * 1024, 'f'));
                             return d / "p.db";
                         },
                         "", 2});
    }
    for (const Case& c : cases) {
        Row r{"cannot write: " + c.what};
        const fs::path p = c.setup();
        if (p.empty()) {
            r.note = "skipped (no mount)";
            rows.push_back(r);
            continue;
        }
        std::string err;
        const int code = runGame(script, p, -1, c.asUser, &err);
        r.trials = 1;
        if (code != c.want) ++r.wrong;
        // The game's own codes here are 0 to 2. A negative value is a signal and a higher one
        // means the game did not start, for example 127 from a failed exec. Such a run counts as
        // wrong as well as a crash.
        if (code < 0 || code > 2) ++r.crashes;
        r.note = "exit " + std::to_string(code);
        if (code == 2) {
            // Keeps up to 90 characters after the first ": ", or from the start if there is none.
            // Line ends at the back are cut off below, because they would break the table row.
            const auto at = err.find(": ");
            r.note += ": " + err.substr(at == std::string::npos ? 0 : at + 2, 90);
            while (!r.note.empty() && r.note.back() == '\n') r.note.pop_back();
        }
        rows.push_back(r);
    }
    // Has to come before main removes the work folder, as a mount point cannot be deleted. When
    // nothing was mounted the call fails and the result is ignored.
    umount((work / "tiny").c_str());
}

// A disk that fills during play: every box is credited in full or not at all.
void fullDuringPlay() {
    Row r{"disk fills during play (200 KB file system)"};
    if (geteuid() != 0) {
        r.note = "skipped (needs root for the mount)";
        rows.push_back(r);
        return;
    }
    const fs::path d = work / "filling";
    fs::create_directories(d);
    umount(d.c_str());
    if (mount("tmpfs", d.c_str(), "tmpfs", 0, "size=200k") != 0) {
        r.note = "skipped (no mount)";
        rows.push_back(r);
        return;
    }
    const fs::path script = boxesScript(400);
    const int code = runGame(script, d / "p.db");
    r.trials = 1;
    // Only a death by signal is a crash here. The game may well stop with an error code once it
    // cannot save, and the code goes into the note.
    if (code < 0) ++r.crashes;
    // Checked on a copy: on the full disk itself the store is, rightly, refused.
    const fs::path copy = work / "filled.db";
    // The -wal must come along, since it can hold commits that are not yet in the main file. The
    // -shm is left out because SQLite rebuilds it from the -wal.
    for (const char* side : {"", "-wal"}) {
        // Takes the error when there is no -wal to copy, which would otherwise throw and end the
        // runner.
        std::error_code ec;
        fs::copy_file(d.string() + "/p.db" + side, copy.string() + side, fs::copy_options::overwrite_existing, ec);
    }
    try {
        engine::ProfileStore store(copy.string(), nullptr, game::history::storeOptions());
        if (store.setAsidePath()) ++r.wrong;
        if (!balancesMatchHistory(store, nullptr)) ++r.half;
        r.note = "exit " + std::to_string(code) + ", " + std::to_string(game::history::entries(store).size()) +
                 " boxes saved before the disk filled";
    } catch (const std::exception& e) {
        r.note = std::string("reopened: ") + e.what();
    }
    rows.push_back(r);
    umount(d.c_str());
}

// Commits numbered groups through the fault VFS until a chosen number of writes is reached, cuts
// the power, then reopens without the shim and looks for each group whose commit had returned. The
// Normal setting runs for comparison, and its label keeps its losses out of the exit code.
void powerLoss(int trials) {
    fault_vfs::install();
    for (auto sync : {engine::StoreOptions::Sync::Full, engine::StoreOptions::Sync::Normal}) {
        Row r{std::string("power cut (VFS shim), synchronous=") + (sync == engine::StoreOptions::Sync::Full ? "FULL" : "NORMAL")};
        for (int t = 0; t < trials; ++t) {
            const fs::path p = work / "power.db";
            for (const char* s : {"", "-wal", "-shm", ".lock"}) fs::remove(p.string() + s);
            // Seeded by the trial number and not from the shared generator, so trial t has the
            // same cut and the same sizes under both sync settings, and the two rows can be
            // compared.
            std::mt19937 gen(static_cast<unsigned>(t + 1));
            const int cut = std::uniform_int_distribution<int>(1, 150)(gen);
            int returned = 0;
            {
                engine::ProfileStore store(p.string(), nullptr, fault_vfs::options(sync));
                for (int i = 1; i <= 500; ++i) {
                    store.setString("n", std::to_string(i));
                    // From 0 to 8999 bytes, so groups range from a few bytes to more than two 4 KB
                    // pages. The key belongs to the same group as "n", so an n of 12 promises that
                    // v1 to v12 are there.
                    store.setString("v" + std::to_string(i), std::string(gen() % 9000, 'a'));
                    // Stopping here leaves the group open. It was not committed, and returned
                    // still names the group before, so its absence afterwards is no loss.
                    if (fault_vfs::writeCount() >= static_cast<std::uint64_t>(cut)) break;
                    store.commitGroup();
                    // Set only after commitGroup has come back, since the promise under test
                    // covers returned commits alone.
                    returned = i;
                    if (gen() % 7 == 0) store.flush();
                    if (fault_vfs::writeCount() >= static_cast<std::uint64_t>(cut)) break;
                }
                // Called while the store is still open. The destructor runs at the end of this
                // block, after the cut, so the tidy closing of the file cannot rescue data that a
                // real power cut would have taken.
                fault_vfs::crash();
            }
            fault_vfs::applyPowerLoss(static_cast<unsigned>(t + 1));
            ++r.trials;
            engine::ProfileStore store(p.string(), nullptr);
            if (store.setAsidePath()) ++r.wrong;
            const int n = std::atoi(store.getString("n", "0").c_str());
            // With returned at 12, an n of 11 means a promised commit is gone. The loop below then
            // checks that the records came back along with the number, and the trial counts as one
            // loss however many are missing.
            bool lost = n < returned;
            for (int i = 1; i <= std::min(n, returned); ++i) lost = lost || !store.hasKey("v" + std::to_string(i));
            r.lost += lost;
        }
        r.note = sync == engine::StoreOptions::Sync::Full ? "every returned commit survives" : "comparison only";
        rows.push_back(r);
    }
}


// --- Second round: names, exports, refusals, layout bytes ---

void clearProfile(const fs::path& p) {
    // Clears one name and its side files. Other names for the same file, such as links made by a
    // trial, have to be removed by that trial.
    for (const char* s : {"", "-wal", "-shm", ".lock"}) {
        std::error_code ec;
        fs::remove(p.string() + s, ec);
    }
}

// Two copies at once, the second through another name of the same file.
void twoCopiesByOtherNames(int rounds) {
    const fs::path script = boxesScript(60);
    struct Name {
        const char* what;
        std::function<fs::path(const fs::path&)> make;
    };
    // Each link is removed and made again in each round. clearProfile deletes only the main name,
    // so a hard link kept from the round before would still lead to that round's old file.
    const std::vector<Name> names = {
        {"a hard link", [](const fs::path& p) { fs::path l = work / "hard.db"; fs::remove(l); fs::create_hard_link(p, l); return l; }},
        {"a symbolic link", [](const fs::path& p) { fs::path l = work / "soft.db"; fs::remove(l); fs::create_symlink(p, l); return l; }},
        {"path spelt another way (dir/../p.db)", [](const fs::path& p) { fs::create_directories(work / "sub"); return work / "sub" / ".." / p.filename(); }},
    };
    for (const Name& n : names) {
        Row r{std::string("two copies, second through ") + n.what};
        long refused = 0;
        for (int t = 0; t < rounds; ++t) {
            const fs::path profile = work / "named.db";
            clearProfile(profile);
            { engine::ProfileStore make(profile.string(), nullptr, game::history::storeOptions()); }
            // The profile was made and closed just above, because a hard link needs an existing
            // file and both names must lead to the same one before the two games start.
            const fs::path alias = n.make(profile);
            int codes[2] = {0, 0};
            std::thread other([&] { codes[1] = runGame(script, alias); });
            codes[0] = runGame(script, profile);
            other.join();
            ++r.trials;
            for (int c : codes) {
                if (c == 2) ++refused;
                else if (c != 0) ++r.crashes;
            }
            engine::ProfileStore store(profile.string(), nullptr, game::history::storeOptions());
            if (!balancesMatchHistory(store, nullptr)) ++r.lost;
            // The script saves a name before its first box, so after a round in which a game
            // played, an empty username means records without their profile.
            if (store.getString("username").empty()) ++r.half;
        }
        r.note = std::to_string(refused) + " copies refused (exit 2); balances match the history";
        rows.push_back(r);
    }
}

// A wipe through a symbolic link while another copy plays: refused, so no half profile.
void wipeThroughLink(int rounds) {
    Row r{"wipe through a symbolic link while a copy plays"};
    const fs::path play = boxesScript(400);
    const fs::path wipe = work / "wipe.txt";
    writeAll(wipe, "load Scene3\npress DeleteButton\npress ConfirmDeleteButton\n");
    long refused = 0;
    for (int t = 0; t < rounds; ++t) {
        const fs::path profile = work / "wiped.db", link = work / "wiped-link.db";
        clearProfile(profile);
        fs::remove(link);
        fs::create_symlink(profile, link);
        int playing = 0;
        std::thread other([&] { playing = runGame(play, profile); });
        // Each round waits 40 ms longer: 150 ms in round 0, 270 ms in round 3. The wipe thus
        // arrives at different points of the other copy's play.
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 40 * t));
        const int code = runGame(wipe, link);
        other.join();
        ++r.trials;
        if (code == 2) ++refused;
        else if (code != 0) ++r.crashes;
        // The copy that plays must finish normally whether the wipe was refused or came after its
        // end.
        if (playing != 0) ++r.crashes;
        engine::ProfileStore store(profile.string(), nullptr, game::history::storeOptions());
        const auto entries = store.entries();
        // An empty store is a whole wipe and is accepted. Only a store with records and no name is
        // half a profile.
        const bool any = !entries.empty();
        // Half: records without the name that makes them a profile.
        if (any && store.getString("username").empty()) ++r.half;
        if (!balancesMatchHistory(store, nullptr)) ++r.wrong;
    }
    r.note = std::to_string(refused) + " wipes refused (exit 2); no record without a name";
    rows.push_back(r);
}

// A copy killed while it plays under one hard link, then a start under the other name: refused
// with the name to use while that name's -wal holds saves; nothing lost after that start.
void killedUnderOtherLink(int trials, std::mt19937& gen) {
    Row r{"kill -9 under one hard link, then a start by the other"};
    const fs::path play = boxesScript(400), look = work / "look.txt";
    writeAll(look, "screen\n");
    long refused = 0;
    for (int t = 0; t < trials; ++t) {
        // SQLite names the -wal after the path it was given. Saves waiting in linked-a.db-wal are
        // therefore invisible to a game that opens linked-b.db, though both names are one file.
        const fs::path a = work / "linked-a.db", b = work / "linked-b.db";
        clearProfile(a);
        fs::remove(b);
        { engine::ProfileStore make(a.string(), nullptr, game::history::storeOptions()); }
        fs::create_hard_link(a, b);
        runGame(play, a, std::uniform_int_distribution<int>(100, 900)(gen));
        std::string err;
        const int code = runGame(look, b, -1, "", &err);
        ++r.trials;
        std::error_code ec;
        // Looked at after the start by the other name. If that start went through while this log
        // still held something, the game ran without those saves.
        const bool walLeft = fs::exists(a.string() + "-wal") && fs::file_size(a.string() + "-wal", ec) > 0;
        if (code == 2) ++refused;
        else if (code != 0) ++r.crashes;
        if (code == 0 && walLeft) ++r.lost;  // played without the saves waiting under the other name
        const int first = runGame(look, a);  // the name that holds them
        if (first != 0) ++r.crashes;
        // Opened by the second name on purpose. SQLite looks for linked-b.db-wal here, so the
        // balances match only if the start by the first name left the shared file itself
        // consistent.
        engine::ProfileStore store(b.string(), nullptr, game::history::storeOptions());
        if (store.setAsidePath()) ++r.wrong;
        if (!balancesMatchHistory(store, nullptr)) ++r.half;
    }
    r.note = std::to_string(refused) + " starts by the other name refused while a -wal waited; balances match";
    rows.push_back(r);
}

// The profile deleted while a copy plays: that copy's saves stop and say so.
void deletedWhilePlaying(int trials) {
    Row r{"profile deleted while a copy plays"};
    // Far longer than in the other trials, so that the game is still playing when its files vanish
    // after at most 350 ms. A game that had already finished would return 0 and count as wrong.
    const fs::path play = boxesScript(3000);
    long stopped = 0;
    for (int t = 0; t < trials; ++t) {
        const fs::path p = work / "deleted.db";
        clearProfile(p);
        std::string err;
        int code = 0;
        std::thread other([&] { code = runGame(play, p, -1, "", &err); });
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 40 * t));
        for (const char* side : {"", "-wal", "-shm"}) fs::remove(p.string() + side);
        other.join();
        ++r.trials;
        if (code < 0) ++r.crashes;
        // Both the exit code and the words are required, so a change to the game's message has to
        // be made here too.
        if (code == 1 && err.find("moved or deleted while the game ran") != std::string::npos) ++stopped;
        else ++r.wrong;  // played on into a file nobody will open
    }
    r.note = std::to_string(stopped) + " copies told their saves stopped";
    rows.push_back(r);
}

// Names SQLite reads as URIs or as its in-memory database: files that keep the game.
void uriNames() {
    Row r{"URI-like profile names (:memory:, file::memory:, file:save.db?mode=memory)"};
    const fs::path script = boxesScript(5);
    const fs::path d = work / "uris";
    fs::remove_all(d);
    fs::create_directories(d);
    for (const char* name : {":memory:", "file::memory:", "file:save.db?mode=memory"}) {
        ++r.trials;
        // Run inside the folder with the bare name, because SQLite gives a meaning of its own only
        // to a name that is ":memory:" or starts with "file:". A full path would not test that.
        const int code = runArgs(d, {"--headless", "--script", script.string(), "--profile", name});
        if (code != 0) ++r.crashes;
        try {
            // Here the folder stands in front, so the name can only mean a plain file. If the game
            // had kept its data in memory, the 5 boxes would be missing.
            engine::ProfileStore store((d / name).string(), nullptr, game::history::storeOptions());
            if (game::history::entries(store).size() != 5) ++r.lost;
        } catch (const std::exception&) {
            ++r.lost;
        }
    }
    // Read as a URI, "file:save.db?mode=memory" would refer to save.db with an option behind it. A
    // file called save.db therefore shows that the name was not taken literally.
    r.note = fs::exists(d / "save.db") ? "save.db made: read as a URI" : "each a file of that name, 5 boxes kept";
    if (fs::exists(d / "save.db")) ++r.wrong;
    rows.push_back(r);
}

// Export targets that are not regular files are refused and left as they were.
void exportTargets() {
    const fs::path d = work / "exports";
    fs::remove_all(d);
    fs::create_directories(d);
    const fs::path profile = d / "p.db";
    runGame(boxesScript(20), profile);
    // Describes a path by type and mode, inode and device number, plus the contents of a regular
    // file or the target of a link. The inode shows a file that was swapped for another with the
    // same bytes. lstat looks at a link itself, not at what it leads to.
    auto state = [](const fs::path& p) {
        struct stat st{};
        if (::lstat(p.c_str(), &st) != 0) return std::string("absent");
        std::string s = std::to_string(st.st_mode) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_rdev);
        // Only regular files are read, since opening a named pipe would block until somebody
        // writes to it.
        if (S_ISREG(st.st_mode)) s += ":" + readAll(p);
        if (S_ISLNK(st.st_mode)) s += ":" + fs::read_symlink(p).string();
        return s;
    };
    struct Case {
        std::string what;
        std::function<fs::path()> make;
        int want;
        bool replaced;  // the name ends as the export
    };
    const std::vector<Case> cases = {
        {"a named pipe", [&] { mkfifo((d / "pipe.csv").c_str(), 0644); return d / "pipe.csv"; }, 1, false},
        {"a device (mknod 1,3)", [&] {
             if (::mknod((d / "dev.csv").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return fs::path();
             return d / "dev.csv";
         }, 1, false},
        {"a symbolic link to a file", [&] {
             writeAll(d / "mine.txt", "mine");
             fs::create_symlink(d / "mine.txt", d / "link.csv");
             return d / "link.csv";
         }, 1, false},
        {"a dangling symbolic link", [&] { fs::create_symlink(d / "nowhere", d / "dangling.csv"); return d / "dangling.csv"; }, 1, false},
        {"a symbolic link to /dev/null", [&] { fs::create_symlink("/dev/null", d / "devnull.csv"); return d / "devnull.csv"; }, 1, false},
        {"a folder", [&] { fs::create_directory(d / "folder.csv"); return d / "folder.csv"; }, 1, false},
        {"a regular file", [&] { writeAll(d / "old.csv", "old"); return d / "old.csv"; }, 0, true},
        {"a new name", [&] { return d / "new.csv"; }, 0, true},
    };
    for (const Case& c : cases) {
        Row r{"export onto " + c.what};
        const fs::path target = c.make();
        if (target.empty()) {
            r.note = "skipped (no mknod here)";
            rows.push_back(r);
            continue;
        }
        const std::string before = state(target);
        // Taken after the case's setup. Until the case of the link to a file has written mine.txt,
        // both readings are empty and so equal.
        const std::string mineBefore = readAll(d / "mine.txt");
        std::string err;
        const int code = runArgs(d, {"--export-history", target.string(), "--profile", profile.string()}, nullptr, &err);
        r.trials = 1;
        if (code != c.want) ++r.wrong;
        if (code < 0) ++r.crashes;
        const std::string after = state(target);
        // An accepted export must leave a file that begins with the CSV header. A refused one must
        // leave the target with the same description as before.
        if (c.replaced ? readAll(target).rfind("id,time,kind,", 0) != 0 : after != before) ++r.wrong;
        // An export that followed a symbolic link would change mine.txt or bring nowhere into
        // being.
        if (readAll(d / "mine.txt") != mineBefore || fs::exists(d / "nowhere")) ++r.wrong;
        for (const auto& e : fs::directory_iterator(d))
            if (e.path().filename().string().find(".tmp-") != std::string::npos) ++r.wrong;
        r.note = "exit " + std::to_string(code);
        if (code != 0) {
            // The message is expected to quote the path, then a colon and the cause, so the text
            // kept starts 3 characters on, after the quote, colon and space. Without that pattern
            // it starts at the beginning.
            const auto at = err.find("\": ");
            r.note += ": " + err.substr(at == std::string::npos ? 0 : at + 3, 70);
            while (!r.note.empty() && r.note.back() == '\n') r.note.pop_back();
        }
        rows.push_back(r);
    }
    {
        Row r{"export to - (standard output)"};
        std::string out;
        const int code = runArgs(d, {"--export-history", "-", "--profile", profile.string()}, &out);
        r.trials = 1;
        // Compared with new.csv, which the last case above exported from the same profile. That
        // case has to run first.
        if (code != 0 || out != readAll(d / "new.csv")) ++r.wrong;
        if (fs::exists(d / "-")) ++r.wrong;
        r.note = "exit " + std::to_string(code) + ", " + std::to_string(out.size()) + " bytes, same as the file";
        rows.push_back(r);
    }
    {
        Row r{"export from a profile that does not exist"};
        // One profile is missing from an existing folder, the other lies in a folder that is
        // missing too. The export must create neither the profile nor the folder nor the output
        // file.
        for (const fs::path& missing : {d / "none.db", d / "no" / "folder" / "none.db"}) {
            std::string err;
            const int code = runArgs(d, {"--export-history", (d / "from-missing.csv").string(), "--profile", missing.string()},
                                     nullptr, &err);
            ++r.trials;
            if (code != 1) ++r.wrong;
            if (fs::exists(missing) || fs::exists(d / "no") || fs::exists(d / "from-missing.csv")) ++r.wrong;
            r.note = "exit " + std::to_string(code) + ", nothing made";
        }
        rows.push_back(r);
    }
    {
        // Exports killed midway (before their rename), then one more: no temporary is left.
        Row r{"export killed midway, then another"};
        long left = 0;
        for (int t = 0; t < 20; ++t) {
            const pid_t pid = fork();
            if (pid == 0) {
                // Uses OutputFile directly in the child. SIGKILL runs no destructor, so the
                // temporary stays behind as it would after a real kill in the middle of an export.
                engine::OutputFile f((d / "killed.csv").string());
                f.write(std::string(100000, 'x'));
                raise(SIGKILL);
            }
            waitpid(pid, nullptr, 0);
            ++r.trials;
        }
        for (const auto& e : fs::directory_iterator(d))
            left += e.path().filename().string().rfind("killed.csv.tmp-", 0) == 0;
        // A normal export to the same name must finish and also clear away the temporaries of the
        // dead processes, so the count taken after it has to be 0.
        const int code = runArgs(d, {"--export-history", (d / "killed.csv").string(), "--profile", profile.string()});
        long after = 0;
        for (const auto& e : fs::directory_iterator(d))
            after += e.path().filename().string().rfind("killed.csv.tmp-", 0) == 0;
        if (code != 0 || after != 0) ++r.wrong;
        r.note = std::to_string(left) + " temporaries left by the kills, " + std::to_string(after) + " after the next export";
        rows.push_back(r);
    }
}

// The lock: no lock file to follow, remove or replace.
void lockFile(int rounds) {
    {
        Row r{"dangling p.db.lock symbolic link"};
        const fs::path p = work / "locked.db";
        clearProfile(p);
        // The link leads into a folder that does not exist. A game that followed it could only
        // leave something under elsewhere, so that folder must still be absent after the run.
        fs::create_symlink(work / "elsewhere" / "made", p.string() + ".lock");
        const int code = runGame(boxesScript(3), p);
        r.trials = 1;
        if (code != 0) ++r.wrong;
        if (fs::exists(work / "elsewhere")) ++r.wrong;
        r.note = "exit " + std::to_string(code) + (fs::exists(work / "elsewhere") ? ", file made elsewhere" : ", nothing made elsewhere");
        rows.push_back(r);
        fs::remove(p.string() + ".lock");
    }
    {
        // A lock file of an older game that is a folder: nothing of this one's.
        Row r{"p.db.lock is a folder"};
        const fs::path p = work / "locked.db";
        clearProfile(p);
        fs::create_directories(p.string() + ".lock");
        const int code = runGame(boxesScript(3), p);
        r.trials = 1;
        if (code != 0) ++r.wrong;
        r.note = "exit " + std::to_string(code) + ": plays, the folder is not its lock";
        rows.push_back(r);
        fs::remove_all(p.string() + ".lock");
    }
    // Changes the .lock file while one game plays and then starts a second. The second may be
    // refused, or play after the first has ended, but the balances must show that the two did not
    // write at once.
    Row r{"lock file removed or replaced while a copy plays, then a second copy"};
    long refused = 0;
    const fs::path play = boxesScript(300);
    for (int t = 0; t < rounds; ++t) {
        const fs::path p = work / "locked.db";
        clearProfile(p);
        { engine::ProfileStore make(p.string(), nullptr, game::history::storeOptions()); }
        int first = 0;
        std::thread other([&] { first = runGame(play, p); });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::error_code ec;
        fs::remove(p.string() + ".lock", ec);
        // Odd rounds put a new file in its place, even rounds leave the name empty.
        if (t % 2) writeAll(p.string() + ".lock", "replaced");
        const int second = runGame(play, p);
        other.join();
        ++r.trials;
        if (second == 2) ++refused;
        if (first != 0 || (second != 0 && second != 2)) ++r.crashes;
        engine::ProfileStore store(p.string(), nullptr, game::history::storeOptions());
        if (!balancesMatchHistory(store, nullptr)) ++r.lost;
    }
    r.note = std::to_string(refused) + " second copies refused; balances match the history";
    rows.push_back(r);
}

// Each refusal names the file and the cause in words, not in SQLite's codes.
void plainRefusals() {
    const fs::path script = work / "hub.txt";
    writeAll(script, "screen\n");
    const bool root = geteuid() == 0;
    struct Case {
        std::string what;
        std::function<fs::path()> setup;
        // The message must hold this text and the cause below, so a refusal for the wrong reason
        // or about the wrong file counts as wrong even when the exit code is right.
        std::string file;  // named in the message, after the folder
        std::string cause;
        std::string asUser;
    };
    auto fresh = [&](const char* name) {
        const fs::path d = work / name;
        fs::remove_all(d);
        fs::create_directories(d);
        fs::permissions(d, fs::perms::all);
        const fs::path p = d / "p.db";
        runGame(script, p);
        return p;
    };
    std::vector<Case> cases = {
        {"-wal is a folder", [&] { auto p = fresh("walfolder"); fs::create_directory(p.string() + "-wal"); return p; }, "p.db-wal", "it is a folder, not a file", ""},
        {"profile is a named pipe", [&] { fs::create_directories(work / "fifo"); fs::remove(work / "fifo/p.db"); mkfifo((work / "fifo/p.db").c_str(), 0644); return work / "fifo/p.db"; }, "p.db", "it is not a regular file (a named pipe)", ""},
        {"profile is a folder", [&] { fs::create_directories(work / "isdir/p.db"); return work / "isdir/p.db"; }, "p.db", "it is a folder, not a file", ""},
        {"profile is a symbolic link loop", [&] { fs::create_directories(work / "loop"); fs::remove(work / "loop/p.db"); fs::create_symlink("p.db", work / "loop/p.db"); return work / "loop/p.db"; }, "p.db", "it is a symbolic link that leads round in a loop", ""},
    };
    if (root) {
        const std::string nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        cases.push_back({"read-only folder, new profile", [&] {
                             const fs::path d = work / "rofolder";
                             fs::remove_all(d);
                             fs::create_directories(d);
                             // Read and enter, but no write, for all users. Root would write all
                             // the same, which is why this case runs as another user.
                             fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
                             return d / "p.db";
                         }, "rofolder", "the folder cannot be written", nobody});
        cases.push_back({"read-only folder, existing profile", [&] {
                             auto p = fresh("rofolder2");
                             // The file itself goes to the user who will run the game, so the
                             // folder is what stops the side files from being made.
                             chown(p.c_str(), 65534, 65534);
                             fs::permissions(p.parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
                             return p;
                         }, "rofolder2", "the folder cannot be written", nobody});
        cases.push_back({"full disk (64 KB file system)", [&] {
                             const fs::path d = work / "tiny2";
                             fs::create_directories(d);
                             umount(d.c_str());
                             if (mount("tmpfs", d.c_str(), "tmpfs", 0, "size=64k") != 0) return fs::path();
                             writeAll(d / "filler", std::string(60 * 1024, 'f'));
                             return d / "p.db";
                         }, "p.db", "the disk is full", ""});
        cases.push_back({"full disk with a profile there (200 KB file system)", [&] {
                             const fs::path d = work / "tiny3";
                             fs::create_directories(d);
                             umount(d.c_str());
                             if (mount("tmpfs", d.c_str(), "tmpfs", 0, "size=200k") != 0) return fs::path();
                             // The profile is made while there is still room. The case is about an
                             // existing store that cannot grow, unlike the one above, where no
                             // store can be made.
                             runGame(script, d / "p.db");
                             // Fill what is left, so the -wal and -shm cannot grow.
                             std::ofstream fill(d / "filler", std::ios::binary);
                             const std::string block(4096, 'f');
                             // Writes 4 KB blocks until the stream fails, which happens when the
                             // file system has no space left.
                             while (fill.write(block.data(), block.size())) {}
                             return d / "p.db";
                         }, "p.db", "the disk is full", ""});
    }
    for (const Case& c : cases) {
        Row r{"refusal in words: " + c.what};
        const fs::path p = c.setup();
        if (p.empty()) {
            r.note = "skipped (no mount)";
            rows.push_back(r);
            continue;
        }
        std::string err;
        const int code = runGame(script, p, -1, c.asUser, &err);
        r.trials = 1;
        const bool named = err.find(c.file) != std::string::npos && err.find(c.cause) != std::string::npos;
        // "(code " would mean that SQLite's own number reached the player, so its presence counts
        // as wrong even if the file and the cause are named.
        if (code != 2 || !named || err.find("(code ") != std::string::npos) ++r.wrong;
        if (code < 0 || code > 2) ++r.crashes;
        const auto at = err.find("saved to ");
        r.note = "exit " + std::to_string(code) + ": " + err.substr(at == std::string::npos ? 0 : at + 9, 110);
        while (!r.note.empty() && r.note.back() == '\n') r.note.pop_back();
        rows.push_back(r);
    }
    for (const char* m : {"tiny2", "tiny3"}) umount((work / m).c_str());
    // Through the fault VFS: the disk fills at each write of the open in turn.
    Row r{"full disk at open (VFS shim), each write in turn"};
    // powerLoss installs the shim too, but it does not run under --names-and-exports, so this
    // function cannot rely on it.
    fault_vfs::install();
    // Moves the failure one write further each time, so it strikes at each stage of the open and
    // the first commit. Once the limit is above what these need, nothing is thrown and the round
    // passes.
    for (long after = 0; after < 30; ++after) {
        const fs::path p = work / "vfsfull.db";
        clearProfile(p);
        fault_vfs::failWritesAfter(after);
        ++r.trials;
        try {
            engine::ProfileStore store(p.string(), nullptr, fault_vfs::options());
            store.setString("k", "v");
            store.commitGroup();
        } catch (const engine::StoreUnwritable& e) {
            if (e.cause != "the disk is full") ++r.wrong;
        } catch (const engine::CommitFailed& e) {
            if (e.cause != "the disk is full") ++r.wrong;
        } catch (const std::exception&) {
            ++r.wrong;
        }
        fault_vfs::failWritesAfter(-1);
        fault_vfs::crash();
        fault_vfs::applyPowerLoss(1);
    }
    r.note = "every failure says \"the disk is full\"";
    rows.push_back(r);
}

// Bytes 60-63 (the layout number) damaged: set aside as damage, never refused as a newer game.
void layoutBytes(int trials, std::mt19937& gen) {
    const fs::path base = work / "layout-base.db";
    clearProfile(base);
    {
        engine::ProfileStore store(base.string(), nullptr, game::history::storeOptions());
        for (int i = 0; i < 50; ++i) store.setString("key." + std::to_string(i), "value");
        store.flush();
    }
    const std::string sound = readAll(base);
    // The number is stored with its high byte first, so bytes 0, 0, 1, 2 read as 258. The casts
    // matter because a plain char of 0x80 or above can be negative and would fill the upper bits
    // with ones.
    const int current = (static_cast<unsigned char>(sound[60]) << 24) | (static_cast<unsigned char>(sound[61]) << 16) |
                        (static_cast<unsigned char>(sound[62]) << 8) | static_cast<unsigned char>(sound[63]);
    Row r{"damaged layout bytes 60-63 (154, 500605187, lowered, random)"};
    long setAside = 0, refusedAsNewer = 0;
    // Includes the numbers just below and just above the current one. The one above looks like a
    // newer game's file, yet only the header was changed, so it must still be taken as damage.
    std::vector<std::uint32_t> numbers = {154, 500605187, static_cast<std::uint32_t>(current - 1), 0,
                                          static_cast<std::uint32_t>(current + 1)};
    for (int t = 0; t < trials; ++t) {
        std::uint32_t n = gen();
        // A third of the numbers differ from the true one in a single bit, the smallest damage
        // there can be. The others are random in all 32 bits.
        if (t % 3 == 0) n = static_cast<std::uint32_t>(current) ^ (1u << (gen() % 32));  // one flipped bit
        // The true number would leave the file sound, and a sound file that is rightly not set
        // aside would count as wrong.
        if (n != static_cast<std::uint32_t>(current)) numbers.push_back(n);
    }
    for (std::uint32_t n : numbers) {
        std::string b = sound;
        // Writes the number back with its high byte first: the shifts are 24, 16, 8 and 0, so 258
        // gives 0, 0, 1, 2.
        for (int i = 0; i < 4; ++i) b[60 + i] = static_cast<char>((n >> (8 * (3 - i))) & 0xff);
        const fs::path p = work / "layout.db";
        for (const auto& e : fs::directory_iterator(work))
            if (e.path().filename().string().rfind("layout.db", 0) == 0) fs::remove(e.path());
        writeAll(p, b);
        ++r.trials;
        try {
            engine::ProfileStore store(p.string(), nullptr, game::history::storeOptions());
            if (store.setAsidePath()) ++setAside;
            else ++r.wrong;
        } catch (const std::exception& e) {
            if (std::string(e.what()).find("newer version") != std::string::npos) ++refusedAsNewer;
            // A refusal counts as wrong whatever its words. The counter above only tells how many
            // of them took the damage for a newer game.
            ++r.wrong;
        }
    }
    r.note = std::to_string(setAside) + " set aside as damage, " + std::to_string(refusedAsNewer) + " taken for a newer game";
    rows.push_back(r);

    Row newer{"a real newer layout (header and its copy alike)"};
    {
        const fs::path p = work / "newer.db";
        clearProfile(p);
        writeAll(p, sound);
        sqlite3* db = nullptr;
        sqlite3_open(p.c_str(), &db);
        const std::string sql = "PRAGMA user_version = " + std::to_string(current + 1) + "; UPDATE layouts SET version = " +
                                std::to_string(current + 1) + " WHERE name = '(store)'";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Read after the database is closed, so both changes are in the main file and the
        // comparison at the end tests only what the store did.
        const std::string before = readAll(p);
        newer.trials = 1;
        try {
            engine::ProfileStore store(p.string(), nullptr, game::history::storeOptions());
            ++newer.wrong;
        } catch (const std::exception& e) {
            if (std::string(e.what()).find("newer version") == std::string::npos) ++newer.wrong;
        }
        // A refusal must not touch the file, since the newer game still has to be able to open it.
        if (readAll(p) != before) ++newer.wrong;
        newer.note = "refused, file left as it was";
    }
    rows.push_back(newer);
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false, secondOnly = false;
    // Options start after the game's path. Words that are not known are passed over without an
    // error.
    for (int i = 2; i < argc; ++i) {
        quick = quick || std::string(argv[i]) == "--quick";
        secondOnly = secondOnly || std::string(argv[i]) == "--names-and-exports";  // the later cases alone
    }
    if (argc < 2) {
        std::cerr << "usage: vantor_reliability GAME_BINARY [--quick] [--names-and-exports]\n";
        return 2;
    }
    binary = fs::absolute(argv[1]).string();  // runs start in folders of their own
    work = fs::temp_directory_path() / ("vantor-reliability-" + std::to_string(getpid()));
    fs::create_directories(work);
    // A fixed seed, so delays and damage are drawn alike in each run with the same options.
    // --names-and-exports skips the earlier draws, so the later trials then get other numbers than
    // in a full run.
    std::mt19937 gen(2026);
    const int scale = quick ? 1 : 10;
    if (!secondOnly) {
        killTrials(30 * scale, gen);
        killStoreTrials(30 * scale, gen);
        damagedFiles(100 * scale, gen);
        twoCopies(10);
        unwritable();
        fullDuringPlay();
        powerLoss(100 * scale);
    }
    twoCopiesByOtherNames(quick ? 3 : 10);
    wipeThroughLink(quick ? 2 : 8);
    killedUnderOtherLink(quick ? 3 : 20, gen);
    deletedWhilePlaying(quick ? 2 : 6);
    uriNames();
    exportTargets();
    lockFile(quick ? 2 : 10);
    plainRefusals();
    layoutBytes(quick ? 30 : 300, gen);

    std::printf("| case | trials | lost | half-applied | wrong data | crashes | note |\n|---|---|---|---|---|---|---|\n");
    bool ok = true;
    for (const Row& r : rows) {
        std::printf("| %s | %ld | %ld | %ld | %ld | %ld | %s |\n", r.what.c_str(), r.trials, r.lost, r.half, r.wrong,
                    r.crashes, r.note.c_str());
        const bool comparison = r.what.find("NORMAL") != std::string::npos;
        // Rows in the power cut's NORMAL setting are shown but do not count. For the rest a single
        // failure is enough for exit code 1, while notes and skipped cases have no effect.
        if (!comparison && (r.lost || r.half || r.wrong || r.crashes)) ok = false;
    }
    // Works only because the trials have already unmounted their small file systems. The table is
    // printed before it, so the figures are out even if the removal throws.
    fs::remove_all(work);
    return ok ? 0 : 1;
}
