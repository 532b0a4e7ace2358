#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/core/Geometry.h"

namespace engine {
class Button;
class Engine;
class Object;
class Text;
}  // namespace engine

namespace game {

// Opens address with the system's handler; the game stays where it is. Where there is no
// handler, or it finds nothing to open the address with, the link panel shows the address
// instead, to copy. owner keeps the short wait for the handler's answer.
void openLink(engine::Component& owner, const std::string& address);
// Shows the link panel (the template kLinkPanel, kept across screens) with address.
void showLinkPanel(engine::Engine& engine, const std::string& address);

// The panel of an address that could not be opened: the address, which a press selects whole
// and Ctrl+C then copies, a control that copies it to the system clipboard, and Close.
class LinkPanel : public engine::PerFrameComponent {
public:
    static constexpr const char* kSelectedHint = "Selected: Ctrl+C copies it";
    static constexpr const char* kCopiedHint = "Copied to the clipboard";
    static constexpr const char* kNoClipboardHint = "Could not reach the clipboard";

    // Screen design.
    engine::Object* panel = nullptr;        // shown and hidden as a whole
    engine::Text* address = nullptr;
    engine::Button* field = nullptr;        // the address's field, which a press selects
    engine::Color fieldColor{};
    engine::Color selectedColor{};          // the field while the address is selected
    engine::Text* hint = nullptr;           // says what a selection or a copy did

    void show(const std::string& url);
    void selectAddress();
    void copyAddress();
    void close();
    bool selected() const { return selected_; }

    // Ctrl+C while the address is selected copies it.
    void onUpdate() override;

private:
    bool selected_ = false;
};

// Opens its address with the system's handler; the game stays where it is.
class AbrirUrl : public engine::Component {
public:
    // Screen design.
    std::string URL;

    void AbrirPagina();
};

// The plain scene button.
class ChangeScene : public engine::Component {
public:
    void btn_change_scene(const std::string& scene_name);
};

// A designer's test toggle: E shows and hides an object.
class Prueba : public engine::PerFrameComponent {
public:
    // Screen design.
    engine::Object* Object = nullptr;

    void onStart() override;
    void onUpdate() override;
};

// A designer's test: says hello in the log.
class hola_mundo : public engine::Component {
public:
    void onStart() override;
};

}  // namespace game
