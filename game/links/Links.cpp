/*
 * Opens addresses outside the game and falls back on a panel showing the address when there is no
 * opener, it refuses, or it later reports failure. openLink starts the attempt, awaitOpened polls
 * for the outcome, and showLinkPanel finds or creates the one kept panel. LinkPanel then lets the
 * player select and copy the address. The small components at the end connect buttons, keys and
 * start-up to such actions.
 */
#include "game/links/Links.h"

#include "engine/runtime/Engine.h"
#include "engine/net/AddressOpener.h"
#include "engine/ui/Widgets.h"
#include "game/profile/ScreenNames.h"

namespace game {

namespace {

// A handler that finds no browser gives up within a moment; one still running by then has
// handed the address over.
constexpr double kAnswerSeconds = 5.0;
constexpr double kAnswerStep = 0.1;

// The address is taken by value because the routine outlives the caller's string. The engine and
// opener are held by reference and must last through the wait.
engine::Routine awaitOpened(engine::Engine& e, engine::AddressOpener& opener, std::string address) {
    for (double waited = 0; waited < kAnswerSeconds; waited += kAnswerStep) {
        co_await engine::WaitSeconds{kAnswerStep};
        switch (opener.lastOutcome()) {
            // This break leaves only the switch, so polling goes on. After about 50 steps of 0.1
            // seconds the loop ends without showing the panel.
            case engine::AddressOpener::Outcome::Opening: break;
            case engine::AddressOpener::Outcome::Opened: co_return;
            case engine::AddressOpener::Outcome::Failed: showLinkPanel(e, address); co_return;
        }
    }
}

}  // namespace

void openLink(engine::Component& owner, const std::string& address) {
    if (address.empty()) return;  // nothing to open, nothing to show
    engine::Engine& e = owner.engine();
    auto* opener = e.service<engine::AddressOpener>();
    if (!opener || !opener->open(address)) {
        showLinkPanel(e, address);
        return;
    }
    owner.startRoutine(awaitOpened(e, *opener, address));
}

void showLinkPanel(engine::Engine& e, const std::string& address) {
    engine::Object* root = nullptr;
    // A panel made earlier is reused, so repeated failures do not pile up copies.
    for (const auto& kept : e.keptObjects())
        if (kept->name() == kLinkPanel) root = kept.get();
    if (!root) {
        auto made = e.instantiate(kLinkPanel);
        if (!made) return;
        // Ownership moves to the engine here; root is only a plain pointer to the kept object.
        root = &e.addKeptRoot(std::move(made));
    }
    e.raiseKeptRoot(*root);  // over a dialog or an advert that came before it
    if (auto* panel = root->getInChildren<LinkPanel>()) panel->show(address);
}

void LinkPanel::show(const std::string& url) {
    if (address) address->setText(url);
    // The panel is reused, so the selection, colour and hint of the previous address must be
    // cleared.
    selected_ = false;
    if (field) field->color = fieldColor;
    if (hint) hint->setText("");
    if (panel) panel->setActive(true);
}

void LinkPanel::selectAddress() {
    // Besides changing the look, this arms Ctrl+C in onUpdate; show and close disarm it.
    selected_ = true;
    if (field) field->color = selectedColor;
    if (hint) hint->setText(kSelectedHint);
}

void LinkPanel::copyAddress() {
    if (!address) return;
    engine().platform().setClipboardText(address->text);
    // The clipboard is read back because the write returns nothing that is checked here; the hint
    // claims a copy only if the text matches.
    const bool copied = engine().platform().clipboardText() == address->text;
    if (hint) hint->setText(copied ? kCopiedHint : kNoClipboardHint);
}

void LinkPanel::close() {
    selected_ = false;
    if (panel) panel->setActive(false);
}

void LinkPanel::onUpdate() {
    restUntilInput();
    if (selected_ && engine().input().ctrlHeld() && engine().input().keyWentDown(engine::Key::C)) copyAddress();
}

void AbrirUrl::AbrirPagina() { openLink(*this, URL); }

void ChangeScene::btn_change_scene(const std::string& scene_name) {
    engine().log().write("Cambiando Scena");
    engine().loadScreen(scene_name);
}

void Prueba::onStart() {
    // Object may be left unset; both handlers then do nothing to it.
    if (Object) Object->setActive(true);
}

void Prueba::onUpdate() {
    restUntilInput();
    if (!Object || !engine().input().keyWentDown(engine::Key::E)) return;
    // Visibility counts the parents: under a hidden parent every press marks it shown again.
    Object->setActive(!Object->shown());
}

void hola_mundo::onStart() { engine().log().write("Hello"); }

}  // namespace game
