/* Preloaded into a program under measurement: notes when its first frame reaches the screen in
   the file named by PRESENT_PROBE_OUT, and keeps the count of frames presented so far in that
   name with ".count" added. Also notes when the program asks to end: at _exit or _Exit (which
   skip exit's handlers), else when exit runs this library's destructor, after main's own
   teardown; what the system then takes to tear the process down is not the program's. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include <fcntl.h>

static long long presents;
static int countFile = -1;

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

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*);
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    if (presents == 0 && getenv("PRESENT_PROBE_OUT")) {
        char path[4096];
        snprintf(path, sizeof path, "%s.count", getenv("PRESENT_PROBE_OUT"));
        countFile = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (countFile >= 0) {
        char line[32];
        int n = snprintf(line, sizeof line, "%20lld\n", presents + 1);
        pwrite(countFile, line, (size_t)n, 0);
    }
    if (presents++ == 0) note("first", nowNs());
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
