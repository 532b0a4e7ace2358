/*
 * Runs the consent dialog: makes it on demand, fills in its texts and hands the player's answer to
 * whoever asked. The controller calls instance() and then ShowDialog() with a callback, which
 * waits in consentStateCallback until an answer button delivers it or the close button drops it.
 * The canvas reads the stored state to choose what to show but saves nothing; saving is left to
 * the callback.
 */
#include "game/ads/GDPRCanvas.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsSettings.h"
#include "game/links/Links.h"
#include "game/profile/Keys.h"

namespace game {

namespace {
std::string replaceAll(std::string s, std::string_view what, std::string_view with) {
    // The search goes on behind the inserted text, so a replacement that contains the pattern is
    // not replaced again.
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
    return s;
}
}  // namespace

GDPRCanvas* GDPRCanvas::instance(engine::Engine& engine) {
    if (!existing(engine)) {
        std::unique_ptr<engine::Object> made = engine.instantiate(kTemplateName);
        if (!made) return nullptr;
        engine::Object& live = engine.addKeptRoot(std::move(made));  // its creation step runs here
        // Used when the creation step left the slot empty: the component is then looked up among
        // the new object's children.
        if (!existing(engine)) setSlot(engine, live.getInChildren<GDPRCanvas>());
    }
    return existing(engine);
}

void GDPRCanvas::onCreate() {
    if (claimSlot()) Init();
}

void GDPRCanvas::Init() {
    if (dialog) dialog->setActive(false);
    const AdsSettings* s = engine().service<AdsSettings>();
    std::string name = s ? s->appDisplayName : std::string(kAppDisplayName);
    if (gameNameText) gameNameText->setText(name);
    // Works on the template's own wording, so the placeholder is gone afterwards; a second run
    // would find nothing to replace.
    if (privacyPolicyText) privacyPolicyText->setText(replaceAll(privacyPolicyText->text, "Game Name", name));
}

std::string GDPRCanvas::choiceText(int storedState) {
    switch (storedState) {
        case static_cast<int>(ConsentState::Personalized): return "Your choice now: relevant ads";
        case static_cast<int>(ConsentState::Non_Personalized): return "Your choice now: less relevant ads";
        case static_cast<int>(ConsentState::Unknown): return "Your choice now: none";
        default: break;
    }
    return "";
}

void GDPRCanvas::ShowDialog(GDPRController::ConsentCallback callback) {
    consentStateCallback = std::move(callback);
    // Asked for the first time there is no way out but an answer; asked again, the player may
    // keep the choice in force.
    const int stored = engine().store().getInt(keys::kConsentState, -1);
    // With nothing stored (-1) the choice line and the close button are hidden; Unknown is stored
    // as 0, so it shows both.
    if (currentChoiceText) {
        currentChoiceText->setText(choiceText(stored));
        currentChoiceText->object().setActive(stored >= 0);
    }
    if (closeButton) closeButton->setActive(stored >= 0);
    if (dialog) {
        dialog->setActive(true);
        engine().raiseKeptRoot(*dialog);  // over the banner, which may have come after it
    }
}

void GDPRCanvas::OnPrivacyPolicyButtonClicked() {
    const std::string& url = GDPRController::instance(engine()).privacyPolicyURL;
    if (url.empty()) return;
    openLink(*this, url);
}

void GDPRCanvas::OnAcceptRelevantAdsButtonClicked() { HandleRelevantAdsResponse(ConsentState::Personalized); }

void GDPRCanvas::OnDeclineRelevantAdsButtonClicked() { HandleRelevantAdsResponse(ConsentState::Non_Personalized); }

void GDPRCanvas::OnCloseButtonClicked() {
    if (dialog) dialog->setActive(false);
    consentStateCallback = nullptr;
}

void GDPRCanvas::HandleRelevantAdsResponse(ConsentState state) {
    // Hidden before the callback runs: hiding afterwards would close a dialog that the callback
    // had just opened again.
    if (dialog) dialog->setActive(false);
    if (!consentStateCallback) return;
    // Taken out first: the callback may ask for the dialog again.
    auto callback = std::move(consentStateCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly, and before
    // the call, so that a callback set by a nested ShowDialog() is not wiped.
    consentStateCallback = nullptr;
    callback(state);
}

}  // namespace game
