#pragma once
// The browser as a platform (built only for the page). The engine and the game reach it only
// through the backend and the few engine pieces that differ there (HTTP, opening an address).
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/net/HttpClient.h"

namespace engine::web {

// The window's loop, one turn an animation frame: a page must return to the browser between
// frames. While the last turn allowed a sleep, turns wait for input, a wake or the time.
void runLoop(const std::function<double(double slept)>& turn);

// Tells the page a frame was shown (the first one takes the loading text away).
void framePresented();

// A GET through the browser's fetch, with the client's limits. done runs on the main thread,
// once, unless the returned id is given up first.
using FetchDone = std::function<void(HttpResponse)>;
int fetch(const std::string& url, const HttpClient::Limits& limits, FetchDone done);
void cancelFetch(int id);

// Opens an address in a new tab.
bool openAddress(std::string_view address);

// Fetches a file from the page's server into the page's file system (at path) unless it is
// there; blocks until it is. False when it could not be had.
bool fetchFile(const std::string& url, const std::string& path);

}  // namespace engine::web
