#include "app/Game.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <system_error>

#include "ArtVersion.h"
#include "app/Driver.h"
#include "app/Simulate.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/runtime/Engine.h"
#include "engine/net/AddressOpener.h"
#include "engine/net/HttpClient.h"
#include "engine/store/ProfileStore.h"
#include "engine/ui/PictureCache.h"
#include "game/ads/AdsSettings.h"
#include "game/collection/CollectionPlace.h"
#include "game/presentation/MuteButton.h"
#include "game/profile/Clock.h"
#include "game/profile/History.h"
#include "game/screens/Screens.h"

namespace app {

namespace {
// The system's message box draws one line per line of text, however long: a refusal that
// names a deep path would run off its sides.
std::string wrapped(const std::string& text, std::size_t width = 64) {
    std::string out, line;
    std::size_t at = 0;
    auto flush = [&] {
        if (!out.empty()) out += '\n';
        out += line;
        line.clear();
    };
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        while (word.size() > width) {  // a long path, broken where it must be
            if (!line.empty()) flush();
            line = word.substr(0, width);
            flush();
            word.erase(0, width);
        }
        if (!line.empty() && line.size() + 1 + word.size() > width) flush();
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) flush();
    return out;
}
}  // namespace

int runGame(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.help) {
        out << usage() << "\n" << Driver::helpText();
        return 0;
    }
    if (options.version) {
        out << kAppName << " " << VANTOR_VERSION << "\n";
        return 0;
    }

    if (options.simulate) return runSimulation(options, out, err, &err == &std::cerr && isatty(STDERR_FILENO));

    std::ifstream script;
    if (!options.script.empty()) {
        std::error_code ec;
        // A folder opens as a stream that reads nothing, which would pass for an empty script.
        if (std::filesystem::is_directory(options.script, ec)) {
            err << "cannot read the script \"" << options.script << "\": it is a folder\n";
            return 1;
        }
        script.open(options.script);
        if (script.is_open()) script.peek();  // a read error shows on the first read
        if (!script.is_open() || script.bad()) {
            err << "cannot read the script \"" << options.script << "\"\n";
            return 1;
        }
    }

    engine::Log log;
    // The driver's `log` shows lines from the very start.
    log.setCapture(!options.script.empty());
    std::string path = options.profile.empty() ? engine::defaultStorePath(kAppFolder) : options.profile;
    // A profile is a file: the store keeps this one name for a private in-memory database.
    if (path == ":memory:") path = "./:memory:";
    std::unique_ptr<engine::ProfileStore> store;
    // A profile that is in use or cannot be saved to is never played on: every press would
    // be lost. The player is told why in a message box (standard error headless).
    // An export is a command-line run: its refusals go to standard error only, never a box
    // that waits for a click.
    const bool window = options.exportHistory.empty() && !options.headless;
    auto refuse = [&](const std::string& text) {
        err << kAppName << ": " << text << "\n";
        if (window) engine::showErrorBox(kAppName, wrapped(text));
        return 2;
    };
    auto openStore = [&] {
        engine::StoreOptions storeOptions = game::history::storeOptions();
        // An export reads a profile: where there is none, it makes none.
        storeOptions.create = options.exportHistory.empty();
        return std::make_unique<engine::ProfileStore>(path, &log, std::move(storeOptions));
    };
    // The window opens while the store does: the store's checks wait on the disk, the window
    // and its renderer on the processor, and the window stays hidden until its first frame, so
    // a profile that is refused never shows one.
    std::future<std::unique_ptr<engine::ProfileStore>> opening;
    if (window)
        opening = std::async(engine::kWorkerThreads ? std::launch::async | std::launch::deferred : std::launch::deferred,
                             openStore);
    engine::WindowOptions windowOptions;
    windowOptions.title = kAppName;
    windowOptions.rendererLater = true;  // made while the first screen's pictures are painted
    if (options.size) {
        windowOptions.width = options.size->first;
        windowOptions.height = options.size->second;
    }
    windowOptions.fixedTimeStep = !options.script.empty();  // the script's waits are in frames
    const int pixelWidth = windowOptions.width, pixelHeight = windowOptions.height;
    std::unique_ptr<engine::Backend> backend;
    std::string backendError;
    try {
        if (window) backend = engine::makeWindowBackend(windowOptions, &log);
        // A store still opening leaves the main thread free: the renderer is made meanwhile
        // rather than beside the first screen's pictures below.
        if (backend && opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            backend->finishOpening();
    } catch (const std::exception& e) {
        backendError = e.what();
        backend.reset();
    }
    try {
        store = window ? opening.get() : openStore();
    } catch (const engine::StoreInUse&) {
        return refuse("The profile " + path + " is in use by another copy of the game. Close that copy first.");
    } catch (const engine::StoreUnwritable& e) {
        return refuse("Your progress could not be saved to " + e.file + ": " + e.cause +
                      ". The game will not start, so that nothing you do is lost.");
    } catch (const engine::StoreMissing& e) {
        err << "vantor-boxes: cannot export the history: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "cannot open the profile store \"" << path << "\": " << e.what() << "\n";
        return 1;
    }
    if (!options.exportHistory.empty()) {
        try {
            game::history::exportCsv(*store, options.exportHistory, &out, &log);
            store->commitGroup();
        } catch (const std::exception& e) {
            err << "vantor-boxes: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }

    try {
        if (options.headless) backend = engine::makeHeadlessBackend(pixelWidth, pixelHeight, &log);
    } catch (const std::exception& e) {
        backendError = e.what();
    }
    if (!backend) {
        err << "cannot start: " << backendError << "\n";
        return 1;
    }

    // Services the engine is handed outlive it.
    game::AdsSettings adsSettings;
    adsSettings.appDisplayName = kAppName;
    if (options.consentEndpoint) adsSettings.consentEndpoint = *options.consentEndpoint;
    engine::ads::SimulatedAdNetwork::Settings simulated;
    if (options.adsFill) simulated.fillRate = *options.adsFill;
    if (options.adsLatency) simulated.latencySeconds = *options.adsLatency;
    simulated.screen = {pixelWidth, pixelHeight};
    engine::ads::SimulatedAdNetwork adNetwork(simulated);
    engine::HttpClient http;
    engine::SystemAddressOpener opener;
    game::Clock clock;  // the driver's `clock` sets it
    game::CollectionPlace collectionPlace;

    // Generated pictures painted once are kept for the next start.
    engine::PictureCache pictures(engine::PictureCache::defaultDirectory(kAppFolder), kArtVersion);
    if (!pictures.directory().empty()) engine::PictureCache::setActive(&pictures);
    struct Unset {
        ~Unset() { engine::PictureCache::setActive(nullptr); }
    } unset;

    engine::Engine engine(*backend, *store, log);
    if (options.seed) engine.random().seed(*options.seed);
    engine.provide<game::AdsSettings>(&adsSettings);
    engine.provide<engine::HttpClient>(&http);
    // Headless there is no browser to hand an address to: links show their panel instead.
    if (window) engine.provide<engine::AddressOpener>(&opener);
    engine.provide<game::Clock>(&clock);
    engine.provide<game::CollectionPlace>(&collectionPlace);
    engine.provide<engine::ads::AdNetwork>(&adNetwork);
    adNetwork.attach(engine);
    game::registerScreens(engine);
    engine.guard("sound setting", [&] { game::applyStoredSound(engine); });
    engine.start(game::kProfileScreen);
    if (window) {
        // Neither needs the other, and the first frame would otherwise wait for both in turn.
        std::future<void> painting;
        const engine::Engine::Ahead ahead = engine.prepareAhead();
        try {
            if (engine::kWorkerThreads)
                painting = std::async(std::launch::async, [&engine, &ahead] { engine.paintAhead(ahead); });
        } catch (const std::system_error&) {
            // No thread to spare: each is made where it is first drawn.
        }
        try {
            backend->finishOpening();
        } catch (const std::exception& e) {
            if (painting.valid()) painting.wait();
            err << "cannot start: " << e.what() << "\n";
            return 1;
        }
        if (painting.valid())
            painting.wait();
        else
            engine.paintAhead(ahead);  // no thread: before the first frame, as it would have been
    }

    int code = 0;
    if (options.headless) {
        Driver driver(engine, out, err);
        code = driver.run(script, options.script);
    } else {
        // A script played in the window (the page's #script=) goes first; then the player.
        if (!options.script.empty()) {
            Driver driver(engine, out, out);
            backend->scriptEnded(driver.run(script, options.script) == 0);
            // The player goes on from here: nothing reads the log's lines any more.
            log.setCapture(false);
            log.clearCaptured();
            out.flush();
        }
        engine.run();
        // The player closed the game. Every commit is synced, so once the last group is, nothing
        // is left to save: the process ends here. Taking the window, the renderer's threads and
        // the store down piece by piece would keep a closed window's process alive for a tenth
        // of a second; the system frees all of it, and the store's write-ahead log is read back
        // at the next open as after any exit.
        store->commitGroup();
        out.flush();
        err.flush();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    store->commitGroup();
    return code;
}

}  // namespace app
