#include "engine/runtime/Engine.h"
#include "game/screens/Screens.h"
#include "game/screens/Ui.h"

namespace game {

namespace theme = ui::theme;

namespace {

std::string noticeText(const std::string& cause) { return "Your progress could not be saved: " + cause; }

// A card over the screen that says the last step was undone; the player closes it and may
// try again. It blocks the pointer, so the tap that closes it is not a tap on the screen.
std::unique_ptr<engine::Object> buildSaveNotice() {
    auto root = std::make_unique<engine::Object>(kSaveNotice);
    root->rect = {0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
    engine::Object& layer = ui::node(*root, "SaveNoticeLayer", root->rect);
    layer.blocksPointer = true;
    layer.add<engine::Image>().color = engine::Color{0, 0, 0, 150};
    // The card in the middle: the words, then OK under them.
    layer.add<engine::CenterBox>();
    engine::Object& card = ui::layers(layer, {0, 0, 900, 0});
    ui::panel(card, "SaveNoticeCard", {}, engine::Color::rgb(0x1B1838), 40);
    engine::Object& lines = ui::column(card, {}, 40, {50, 60, 50, 40});
    auto& text = ui::label(lines, "SaveNoticeText", {0, 0, 0, 250}, noticeText("unknown cause"), 46, theme::kWarn);
    text.style.wrap = true;
    engine::Object* self = root.get();
    ui::button(lines, "SaveNoticeOk", {0, 0, 500, 120}, "OK", theme::kQuiet, [self] { self->destroy(); })
        .object()
        .layout.x = engine::Place::Center;
    return root;
}

}  // namespace

void registerSaveNotice(engine::Engine& engine) {
    engine.registerTemplate(kSaveNotice, buildSaveNotice);
    engine.onSaveFailed([&engine](const std::string& cause) {
        engine::Object* notice = nullptr;
        for (const auto& kept : engine.keptObjects()) {
            if (kept->name() == kSaveNotice) notice = kept.get();
        }
        if (!notice) {
            auto made = engine.instantiate(kSaveNotice);
            if (!made) return;
            notice = &engine.addKeptRoot(std::move(made));
        }
        engine.raiseKeptRoot(*notice);
        for (engine::Object* o : engine.findAll(std::string(kSaveNotice) + "/SaveNoticeLayer/SaveNoticeText")) {
            if (auto* t = o->get<engine::Text>()) t->setText(noticeText(cause));
        }
    });
}

}  // namespace game
