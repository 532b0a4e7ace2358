/*
 * Runs the game's loop, its HTTP requests and its files on what a browser page offers. The loop is
 * a callback the browser makes each animation frame, which skips the game's turn while it sleeps.
 * Requests are asynchronous: each waits in a map under its id until a callback takes it out and
 * hands over the answer, or a cancel drops it. Font files and the like are instead fetched
 * synchronously into the page's file system.
 */
#include "engine/backend/WebPlatform.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <map>
#include <memory>
#include <sys/stat.h>

#include "engine/backend/Backend.h"
#include "engine/backend/SdlModule.h"
#include "engine/backend/WindowManager.h"
#include "engine/net/WebNet.h"

namespace engine::web {

namespace {

struct Loop {
    std::function<double(double)> turn;
    double asleepSince = -1.0;  // real seconds; below 0 when awake
    double wakeAt = 0.0;
};

double nowSeconds() { return emscripten_get_now() / 1000.0; }

// The turn's result picks what follows: below 0 stops the loop, 0 runs again next frame, above 0
// sleeps that many seconds. After a 2.0 at second 10, frames return early until second 12; an
// event at 10.5 ends the sleep and the turn is told about 0.5.
void tick(void* arg) {
    Loop& l = *static_cast<Loop*>(arg);
    double slept = 0.0;
    if (l.asleepSince >= 0.0) {
        // Peeking does not gather new events, so they are pumped first. The peek only counts them
        // and leaves them queued for the turn.
        SDL_PumpEvents();
        const bool input = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
        if (!input && nowSeconds() < l.wakeAt) return;  // nothing drawn, nothing presented
        slept = nowSeconds() - l.asleepSince;
        l.asleepSince = -1.0;
    }
    const double idle = l.turn(slept);
    if (idle < 0.0) {
        emscripten_cancel_main_loop();
        return;
    }
    if (idle > 0.0) {
        l.asleepSince = nowSeconds();
        l.wakeAt = l.asleepSince + idle;
    }
}

struct Fetch {
    FetchDone done;
    std::size_t cap = 0;
    long timeLimitMs = 0;
    emscripten_fetch_t* handle = nullptr;
    bool overCap = false;
    double startedAt = 0.0;
};

std::map<int, std::unique_ptr<Fetch>>& fetches() {
    static std::map<int, std::unique_ptr<Fetch>> all;
    return all;
}

// userData holds the id itself, not a pointer, so a callback for an entry already erased just
// misses in the map.
int idOf(emscripten_fetch_t* f) { return static_cast<int>(reinterpret_cast<std::intptr_t>(f->userData)); }

void finish(emscripten_fetch_t* f, bool ok) {
    auto& all = fetches();
    auto it = all.find(idOf(f));
    if (it == all.end()) {
        emscripten_fetch_close(f);
        return;
    }
    // Out of the map before done runs, so done may start or cancel other requests.
    std::unique_ptr<Fetch> x = std::move(it->second);
    all.erase(it);
    (void)ok;  // an HTTP error status is an answer too, judged by the caller as on the desktop
    HttpResponse r;
    r.status = f->status;
    if (x->overCap || f->numBytes > x->cap) {
        r.networkError = true;
        r.error = "the answer is larger than " + std::to_string(x->cap) + " bytes";
    } else if (f->status == 0) {
        r.networkError = true;
        // Status 0 covers both a timeout and a failed connection, told apart by elapsed time with
        // 50 ms of slack: with a limit of 10000 ms, a failure at 9.96 s is a timeout, one at 3 s
        // is not.
        r.error = nowSeconds() - x->startedAt >= x->timeLimitMs / 1000.0 - 0.05
                      ? "no answer within " + std::to_string(x->timeLimitMs) + " ms"
                      : "the address could not be reached";
    } else if (f->data) {
        r.body.assign(f->data, static_cast<std::size_t>(f->numBytes));
    }
    // Closing frees f and its data, so the body is copied out above.
    emscripten_fetch_close(f);
    if (x->done) x->done(std::move(r));
}

// Compares both the announced length and the bytes received so far with the cap, as a server may
// announce none. finish turns the mark into an error.
void onProgress(emscripten_fetch_t* f) {
    auto& all = fetches();
    auto it = all.find(idOf(f));
    if (it == all.end() || it->second->overCap) return;
    if (f->totalBytes > it->second->cap || f->dataOffset + f->numBytes > it->second->cap) it->second->overCap = true;
}

}  // namespace

void runLoop(const std::function<double(double)>& turn) {
    // Static because tick keeps a pointer to it after the stack is unwound: Emscripten leaves this
    // call by throwing a JavaScript exception.
    static Loop loop;
    loop.turn = turn;
    // The browser paces frames to the display; the call never returns (the page goes on).
    emscripten_set_main_loop_arg(tick, &loop, 0, 1);
}

void framePresented() {
    // The page has to set Module.presents to 0 beforehand: counting up from undefined gives NaN,
    // and the hook would not run.
    EM_ASM({
        if (Module.presents++ === 0 && Module.onFirstFrame) Module.onFirstFrame();
    });
}

// A refused address calls done before this returns, so the caller does not have the id yet at that
// point.
int fetch(const std::string& url, const HttpClient::Limits& limits, FetchDone done) {
    static int next = 1;
    const int id = next++;
    auto x = std::make_unique<Fetch>();
    x->done = std::move(done);
    x->cap = limits.maxBodyBytes;
    x->timeLimitMs = static_cast<long>(limits.timeLimit.count());
    x->startedAt = nowSeconds();
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        HttpResponse r;
        r.networkError = true;
        r.error = "only http and https addresses are fetched";
        FetchDone d = std::move(x->done);
        if (d) d(std::move(r));
        return id;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(x->timeLimitMs);
    attr.userData = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
    attr.onsuccess = [](emscripten_fetch_t* f) { finish(f, true); };
    attr.onerror = [](emscripten_fetch_t* f) { finish(f, false); };
    attr.onprogress = onProgress;
    // Stored before the request starts, so that its callbacks find the entry.
    fetches()[id] = std::move(x);
    emscripten_fetch_t* h = emscripten_fetch(&attr, url.c_str());
    // Looked up again, since a request that has already finished has removed its entry.
    if (auto it = fetches().find(id); it != fetches().end()) it->second->handle = h;
    return id;
}

// done is destroyed uncalled. An unknown or finished id does nothing.
void cancelFetch(int id) {
    auto& all = fetches();
    auto it = all.find(id);
    if (it == all.end()) return;
    emscripten_fetch_t* h = it->second->handle;
    all.erase(it);
    if (h) emscripten_fetch_close(h);  // aborts it; its callbacks find no entry
}

bool openAddress(std::string_view address) {
    if (address.empty()) return false;
    // UTF8ToString reads up to a zero byte, which a string_view need not have.
    const std::string a(address);
    // noopener: the page opened cannot reach back into the game's.
    return EM_ASM_INT({ return window.open(UTF8ToString($0), '_blank', 'noopener') !== undefined ? 1 : 0; },
                      a.c_str()) != 0;
}

// A file already at path counts as fetched, whatever it holds.
bool fetchFile(const std::string& url, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return true;
    // A synchronous request: the text asking for the font waits the few milliseconds the
    // page's own server takes, rather than drawing without it.
    return EM_ASM_INT(
               {
                   try {
                       var xhr = new XMLHttpRequest();
                       xhr.open('GET', UTF8ToString($0), false);
                       // A synchronous request in a page cannot ask for binary data. This charset
                       // keeps each byte in the low 8 bits of a character: 0x9C arrives as U+F79C,
                       // and the mask below brings 0x9C back.
                       xhr.overrideMimeType('text/plain; charset=x-user-defined');
                       xhr.send(null);
                       if (xhr.status !== 200) return 0;
                       var text = xhr.responseText;
                       var bytes = new Uint8Array(text.length);
                       for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
                       var path = UTF8ToString($1);
                       // writeFile does not create missing folders.
                       FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
                       FS.writeFile(path, bytes);
                       return 1;
                   } catch (e) {
                       console.warn('cannot fetch ' + UTF8ToString($0) + ': ' + e);
                       return 0;
                   }
               },
               url.c_str(), path.c_str()) != 0;
}

}  // namespace engine::web

namespace engine::sdl {

// The browser is the page's window manager: the canvas may always fill the screen.
bool windowManagerRuns(SDL_Window*) { return true; }

// UTF8ToString makes JavaScript strings during the call, so the page may keep the notice after
// title and text are gone.
bool showErrorBox(const std::string& title, const std::string& text) {
    // In the page itself: a dialog of the browser's would block it and cannot be styled.
    EM_ASM(
        {
            if (Module.showNotice) Module.showNotice(UTF8ToString($0), UTF8ToString($1));
        },
        title.c_str(), text.c_str());
    return true;
}

}  // namespace engine::sdl
