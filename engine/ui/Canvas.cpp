#include "engine/ui/Canvas.h"

namespace engine {

namespace {
TextRasterizer* gRasterizer = nullptr;
}

TextRasterizer* textRasterizer() { return gRasterizer; }
void setTextRasterizer(TextRasterizer* r) { gRasterizer = r; }

}  // namespace engine
