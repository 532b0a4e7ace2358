/*
 * Decides which consent state the adverts run under and saves it. A stored state is delivered at
 * once; otherwise a routine asks the lookup address, and its answer either settles the matter or
 * leads to the dialog. New states pass through SaveGDPRConsentState() before the caller hears of
 * them, so the store is already up to date when the callback runs.
 */
#include "game/ads/GDPRController.h"

#include "engine/net/HttpClient.h"
#include "game/ads/AdsSettings.h"
#include "game/ads/GDPRCanvas.h"
#include "game/profile/Keys.h"

namespace game {

namespace {
std::string lookupAddress(engine::Engine& e) {
    const AdsSettings* s = e.service<AdsSettings>();
    std::string base = s ? s->consentEndpoint : std::string(kDefaultConsentEndpoint);
    // A base of "x/" gives "x/getconfig/pubvendors"; an empty base gives an empty address, which
    // makes GetUserGDPRInfo() skip the request.
    if (!base.empty() && base.back() == '/') base.pop_back();  // the path brings its own
    return base.empty() ? "" : base + std::string(kConsentLookupPath);
}
}  // namespace

void GDPRController::GetGDPRConsentState(ConsentCallback callback) {
    int stored = engine().store().getInt(keys::kConsentState, -1);
    if (stored >= 0) {
        callback(static_cast<ConsentState>(stored));
        return;
    }
    auto answered = [this, callback = std::move(callback)](std::optional<GDPRInfo> info) {
        if (info && !info->is_request_in_eea_or_unknown) {
            engine().store().setString(keys::kGdprApplicable, "No");
            // Comes after the "No" above because the flush in here then covers both keys.
            SaveGDPRConsentState(ConsentState::Personalized);
            callback(ConsentState::Personalized);
            return;
        }
        UpdateGDPRConsentState(callback);
    };
    // The routine belongs to this controller: it cannot outlive it.
    startRoutine(GetUserGDPRInfo(std::move(answered)));
}

void GDPRController::UpdateGDPRConsentState(ConsentCallback callback) {
    GDPRCanvas* dialog = GDPRCanvas::instance(engine());
    if (!dialog) return;
    // The dialog is a separate component that keeps this callback until the player answers, so it
    // is wrapped to do nothing if this controller has gone by then.
    dialog->ShowDialog(whileAlive([this, callback = std::move(callback)](ConsentState state) {
        SaveGDPRConsentState(state);
        if (callback) callback(state);
    }));
}

bool GDPRController::IsGDPRApplicable() {
    // A missing key counts as "Yes": the rules apply until a lookup has said otherwise.
    return engine().store().getString(keys::kGdprApplicable, "Yes") == "Yes";
}

// The callback is taken by value so that it lives in the coroutine's frame while the request is
// awaited. Each way out calls it once, with nothing when there is no usable answer.
engine::Routine GDPRController::GetUserGDPRInfo(std::function<void(std::optional<GDPRInfo>)> callback) {
    kEEAQueryURL = lookupAddress(engine());
    auto* http = engine().service<engine::HttpClient>();
    if (!http || kEEAQueryURL.empty()) {
        callback(std::nullopt);
        co_return;
    }
    // The request is released when this routine ends, whichever way.
    engine::HttpRequest request = http->get(engine().scheduler(), kEEAQueryURL);
    const engine::HttpResponse& r = co_await request;
    if (r.networkError || r.body.empty()) {
        if (r.networkError) engine().log().write("Consent lookup: " + r.error);
        callback(std::nullopt);
        co_return;
    }
    callback(GDPRInfo::CreateFromJSON(r.body));
}

void GDPRController::SaveGDPRConsentState(ConsentState consentState) {
    engine().store().setInt(keys::kConsentState, static_cast<int>(consentState));
    engine().store().flush();
}

}  // namespace game
