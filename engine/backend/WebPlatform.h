#pragma once
// The browser as a platform (built only for the page). The engine and the game reach it only
// through the backend and the few engine pieces that differ there (HTTP and opening an address,
// engine/net/WebNet.h, which the page's platform file implements too).
#include <functional>
#include <string>

namespace engine::web {

// The window's loop, one turn an animation frame: a page must return to the browser between
// frames. While the last turn allowed a sleep, turns wait for input, a wake or the time.
void runLoop(const std::function<double(double slept)>& turn);

// Tells the page a frame was shown (the first one takes the loading text away).
void framePresented();

// Fetches a file from the page's server into the page's file system (at path) unless it is
// there; blocks until it is. False when it could not be had.
bool fetchFile(const std::string& url, const std::string& path);

}  // namespace engine::web
