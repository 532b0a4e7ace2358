#pragma once
#include <cstddef>

namespace game {

// Where the player stood in the grid when a sheet opened: the way back from the sheet returns
// there (filter, scroll, focus ring) instead of to the top of All. Only for this run of the
// game; the app hands one in as a service.
struct CollectionPlace {
    std::size_t filter = 0;
    float offset = 0.0f;
    bool ring = false;       // the focus ring showed: keys or a controller were moving it
    bool returning = false;  // set by the sheet's way back, taken once by the grid
};

}  // namespace game
