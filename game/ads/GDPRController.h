#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "game/ads/GDPRInfo.h"
#include "game/ads/Singleton.h"

namespace game {

// Keeps the player's consent to personalised adverts in the profile store. With nothing stored
// it asks the consent-region endpoint; outside the region it stores personalised consent,
// otherwise (or without an answer) it asks the player in the consent dialog.
class GDPRController : public Singleton<GDPRController> {
public:
    static constexpr std::string_view kObjectName = "GDPRController";

    enum class ConsentState : int { Unknown = 0, Personalized = 1, Non_Personalized = 2 };
    using ConsentCallback = std::function<void(ConsentState)>;

    std::string privacyPolicyURL;  // set by the ad controller before its first query
    // The endpoint's base address (AdsSettings) with kConsentLookupPath; empty without a base.
    std::string kEEAQueryURL;

    // Delivers the state to callback exactly once: at once when one is stored (any value of 0 or
    // more, Unknown included), else after the lookup and, if need be, the dialog.
    void GetGDPRConsentState(ConsentCallback callback);
    // Shows the dialog, stores the answer and delivers it.
    void UpdateGDPRConsentState(ConsentCallback callback);
    bool IsGDPRApplicable();

private:
    engine::Routine GetUserGDPRInfo(std::function<void(std::optional<GDPRInfo>)> callback);
    void SaveGDPRConsentState(ConsentState consentState);
};

using ConsentState = GDPRController::ConsentState;

}  // namespace game
