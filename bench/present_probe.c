/* Preloaded into a program under measurement: notes when its first frame reaches the screen in
   the file named by PRESENT_PROBE_OUT, and keeps the count of frames presented so far in that
   name with ".count" added. */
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
    if (presents++ == 0) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        note("first", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    }
}

__attribute__((destructor)) static void finished(void) { note("presents", presents); }
