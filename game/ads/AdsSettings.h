#pragma once
#include <string>
#include <string_view>

namespace game {

// The path of the consent-region lookup, added to the endpoint's base address.
inline constexpr std::string_view kConsentLookupPath = "/getconfig/pubvendors";

// Base address of the consent-region lookup. The simulated ad network has no service of its
// own, so none is set: without one the lookup gives no answer and the player is asked. A build
// on a real network sets its service's address here (or with --consent-endpoint).
inline constexpr std::string_view kDefaultConsentEndpoint = "";

inline constexpr std::string_view kAppDisplayName = "Vantor Boxes";

// What the application hands the advertising and consent part (Engine::provide).
struct AdsSettings {
    std::string consentEndpoint{kDefaultConsentEndpoint};
    std::string appDisplayName{kAppDisplayName};
};

}  // namespace game
