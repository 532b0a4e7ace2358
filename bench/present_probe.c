/* Preloaded into a program under measurement: notes when its first frame reaches the screen in
   the file named by PRESENT_PROBE_OUT, and keeps the count of frames presented so far in that
   name with ".count" added. Also notes when the program asks to end: at _exit or _Exit (which
   skip exit's handlers), else when exit runs this library's destructor, after main's own
   teardown; what the system then takes to tear the process down is not the program's.
   With PRESENT_PROBE_TRACE naming a file, it also writes there, a line each (CLOCK_REALTIME
   nanoseconds, the clock of `date +%s%N`):
     present CALLED RETURNED   each SDL_RenderPresent, when called and when it returned
     down AT, up AT            a mouse button going down or up, handed to the program by
                               SDL_PollEvent
     target AT                 SDL_RenderTargetSupported asked (the game's window asks it when a
                               new screen replaces the one shown, to keep the old frame to fade from) */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <fcntl.h>

static long long presents;
static int countFile = -1;
static int traceFile = -2;  /* -2: not opened yet */

static void note(const char* what, long long value) {
    const char* path = getenv("PRESENT_PROBE_OUT");
    FILE* f = path ? fopen(path, "a") : NULL;
    if (!f) return;
    fprintf(f, "%s %lld\n", what, value);
    fclose(f);
}

static long long nowNs(void) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static void trace(const char* line) {
    if (traceFile == -2) {
        const char* path = getenv("PRESENT_PROBE_TRACE");
        traceFile = path ? open(path, O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
    }
    if (traceFile >= 0) {
        ssize_t n = write(traceFile, line, strlen(line));
        (void)n;
    }
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*);
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    const long long called = nowNs();
    real(renderer);
    const long long returned = nowNs();
    char line[96];
    snprintf(line, sizeof line, "present %lld %lld\n", called, returned);
    trace(line);
    if (presents == 0 && getenv("PRESENT_PROBE_OUT")) {
        char path[4096];
        snprintf(path, sizeof path, "%s.count", getenv("PRESENT_PROBE_OUT"));
        countFile = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (countFile >= 0) {
        int n = snprintf(line, sizeof line, "%20lld\n", presents + 1);
        ssize_t w = pwrite(countFile, line, (size_t)n, 0);
        (void)w;
    }
    if (presents++ == 0) note("first", returned);
}

int SDL_PollEvent(SDL_Event* event) {
    static int (*real)(SDL_Event*);
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "SDL_PollEvent");
    const int got = real(event);
    if (got && event && (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP)) {
        char line[64];
        snprintf(line, sizeof line, "%s %lld\n", event->type == SDL_MOUSEBUTTONDOWN ? "down" : "up", nowNs());
        trace(line);
    }
    return got;
}

SDL_bool SDL_RenderTargetSupported(SDL_Renderer* renderer) {
    static SDL_bool (*real)(SDL_Renderer*);
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "SDL_RenderTargetSupported");
    char line[64];
    snprintf(line, sizeof line, "target %lld\n", nowNs());
    trace(line);
    return real(renderer);
}

static int ended;
static void noteEnd(void) {
    if (ended++) return;
    note("exit", nowNs());
    note("presents", presents);
}

__attribute__((destructor)) static void finished(void) { noteEnd(); }

void _exit(int status) {
    static void (*real)(int);
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "_exit");
    noteEnd();
    real(status);
    __builtin_unreachable();
}

void _Exit(int status) {
    static void (*real)(int);
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "_Exit");
    noteEnd();
    real(status);
    __builtin_unreachable();
}
