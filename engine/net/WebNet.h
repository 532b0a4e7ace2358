#pragma once
// What the network pieces ask of the browser (built only for the page): its fetch and its tabs.
// The page's platform file implements them.
#include <functional>
#include <string>
#include <string_view>

#include "engine/net/HttpClient.h"

namespace engine::web {

// A GET through the browser's fetch, with the client's limits. done runs on the main thread,
// once, unless the returned id is given up first.
using FetchDone = std::function<void(HttpResponse)>;
int fetch(const std::string& url, const HttpClient::Limits& limits, FetchDone done);
void cancelFetch(int id);

// Opens an address in a new tab.
bool openAddress(std::string_view address);

}  // namespace engine::web
