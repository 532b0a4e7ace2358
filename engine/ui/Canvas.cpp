#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {

namespace {
TextRasterizer* gRasterizer = nullptr;
}

void Canvas::setTurn(float clockwiseDegrees, Vec2 pivot) {
    float a = std::remainder(clockwiseDegrees, 360.0f);
    if (a <= -180.0f) a += 360.0f;
    // Upright is one state, whatever the pivot, so an upright command keeps its identity.
    if (!(std::fabs(a) >= 1e-3f)) {
        turn_ = 0.0f;
        pivot_ = {};
        return;
    }
    turn_ = a;
    pivot_ = pivot;
}

TextRasterizer* textRasterizer() { return gRasterizer; }
void setTextRasterizer(TextRasterizer* r) { gRasterizer = r; }

}  // namespace engine
