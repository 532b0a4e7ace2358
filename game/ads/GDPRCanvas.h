#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "game/ads/GDPRController.h"
#include "game/ads/Singleton.h"

namespace engine {
class Engine;
class Object;
class Text;
}  // namespace engine

namespace game {

// The consent dialog, made from the template "GDPR Canvas" on first use; one for the run,
// kept across screens, hidden until asked for.
class GDPRCanvas : public Singleton<GDPRCanvas> {
public:
    static constexpr std::string_view kTemplateName = "GDPR Canvas";

    engine::Object* dialog = nullptr;
    engine::Text* gameNameText = nullptr;
    engine::Text* privacyPolicyText = nullptr;
    // Shown only when the player has already chosen (the dialog opened again from Privacy):
    // the choice in force, and a way out that keeps it.
    engine::Text* currentChoiceText = nullptr;
    engine::Object* closeButton = nullptr;
    GDPRController::ConsentCallback consentStateCallback;

    // The dialog, made from the template when there is none; null only when the template
    // cannot be made. (The dialog's slot is the base's: existing() reads it.)
    static GDPRCanvas* instance(engine::Engine& engine);

    // The first dialog claims the slot and sets itself up; later copies remove themselves.
    void onCreate() override;

    // The answer goes to callback; a later call replaces a callback still waiting.
    void ShowDialog(GDPRController::ConsentCallback callback);
    void OnPrivacyPolicyButtonClicked();
    void OnAcceptRelevantAdsButtonClicked();
    void OnDeclineRelevantAdsButtonClicked();
    // Leaves the dialog as it was: nothing stored, the waiting answer dropped.
    void OnCloseButtonClicked();

    // What currentChoiceText says for a stored state; "" for none.
    static std::string choiceText(int storedState);

private:
    void Init();
    void HandleRelevantAdsResponse(ConsentState state);
};

}  // namespace game
