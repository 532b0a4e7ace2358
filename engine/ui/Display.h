#pragma once
#include <string>

#include "engine/core/Geometry.h"
#include "engine/ui/Canvas.h"

namespace engine {

class Object;

// Where frames are drawn: the window's renderer, or the headless surface that draws on demand.
class Display {
public:
    virtual ~Display() = default;

    // Whether a frame should be drawn at all; the headless backend draws only on demand.
    virtual bool drawsEveryFrame() const = 0;
    // Frame drawing: begin clears the target, the engine draws through canvas(), end presents.
    virtual void beginFrame(Color clear) = 0;
    virtual Canvas& canvas() = 0;
    virtual void endFrame() = 0;
    // Writes the last frame drawn (between begin and end, or the last ended one) as a PNG.
    virtual bool saveFrame(const std::string& pngPath) = 0;
    // Whether the last frame ended showed anything new: a window does not draw a frame that is
    // the same as the one before.
    virtual bool lastFrameChanged() const { return true; }
    // A new screen replaced the one shown: a window fades from the last frame to the new one.
    virtual void screenChanged() {}
};

// The canvas of the display the object's tree draws on (text is measured with it), or none
// before the object is in a live tree.
Canvas* canvasOf(const Object& o);

}  // namespace engine
