#include <stdexcept>

#include "engine/backend/Backend.h"
#include "engine/backend/PadInput.h"
#include "engine/backend/SdlModule.h"
#include "engine/backend/VirtualPad.h"

// The backends as the program asks for them: what needs SDL comes from its module.
namespace engine {

std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options, Log* log) {
    return sdlModule().makeWindow(options, log);
}

bool showErrorBox(const std::string& title, const std::string& text) {
    try {
        return sdlModule().showErrorBox(title, text);
    } catch (const std::runtime_error&) {
        return false;  // no module, no box: the caller has written the text to standard error
    }
}

std::unique_ptr<PadInput> padInputIfUp() {
    const SdlModule* m = sdlModuleIfOpen();
    return m ? m->padsIfUp() : nullptr;
}

VirtualPad::VirtualPad() : device_(sdlModule().plugPad()) {}
VirtualPad::~VirtualPad() = default;
void VirtualPad::set(PadButton b, bool down) { device_->set(b, down); }
void VirtualPad::setStick(float x, float y) { device_->setStick(x, y); }

}  // namespace engine
