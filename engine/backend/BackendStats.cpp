/*
 * Reads a backend's canvas counters through a run-time cast, else gives zeroes.
 */
#include "engine/backend/BackendStats.h"

namespace engine {

CanvasStats canvasStats(Backend& backend) {
    if (auto* source = dynamic_cast<CanvasStatsSource*>(&backend)) return source->canvasStats();
    return {};
}

}  // namespace engine
