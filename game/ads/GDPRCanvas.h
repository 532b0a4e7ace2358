#pragma once
#include <functional>
#include <string_view>

#include "engine/scene/Component.h"
#include "game/ads/GDPRController.h"

namespace engine {
class Engine;
class Object;
class Text;
}  // namespace engine

namespace game {

// The consent dialog, made from the template "GDPR Canvas" on first use; one for the program,
// kept across screens, hidden until asked for.
class GDPRCanvas : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "GDPR Canvas";

    engine::Object* dialog = nullptr;
    engine::Text* gameNameText = nullptr;
    engine::Text* privacyPolicyText = nullptr;
    static inline GDPRCanvas* m_instance = nullptr;
    GDPRController::ConsentCallback consentStateCallback;

    // Null only when the template cannot be made.
    static GDPRCanvas* instance(engine::Engine& engine);

    void onCreate() override;
    void onDestroy() override;

    // The answer goes to callback; a later call replaces a callback still waiting.
    void ShowDialog(GDPRController::ConsentCallback callback);
    void OnPrivacyPolicyButtonClicked();
    void OnAcceptRelevantAdsButtonClicked();
    void OnDeclineRelevantAdsButtonClicked();

private:
    void Init();
    void HandleRelevantAdsResponse(ConsentState state);
};

}  // namespace game
