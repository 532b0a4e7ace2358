#pragma once
#include <cstdint>
#include <string>

namespace engine::synthetic {

// Queues platform events as the window backend's next poll will see them, for tests and the
// automation of a real window. Positions are window points (mouse) or 0..1 of the window
// (fingers). Needs a live window backend (its event queue); false when there is none.
bool pushMouseButton(bool down, int x, int y, int button = 1, bool fromTouch = false);
bool pushMouseMotion(int x, int y, bool fromTouch = false);
// Notches of the wheel, positive away from the player.
bool pushWheel(int notches);
enum class FingerPhase { Down, Move, Up };
bool pushFinger(FingerPhase phase, std::int64_t finger, float x, float y);
// key is an SDL key name ("Escape", "Return", "E").
bool pushKey(const std::string& key, bool repeat = false);
bool pushText(const std::string& utf8);
bool pushQuit();

}  // namespace engine::synthetic
