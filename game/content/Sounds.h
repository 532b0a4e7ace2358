#pragma once
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "game/profile/Roster.h"

namespace game {

// Every sound of the game is synthesised here, once, on first use; nothing is loaded from files.
enum class Sfx {
    Click,      // buttons, "myclip" on the reveal
    Whoosh,     // a character flies in
    BoxShake,   // the box rattles before it opens
    BoxBurst,   // the box bursts open
    Coins,      // coins pour in
    Gems,       // gems sparkle
    Tickets,    // tickets are printed
    LevelUp,    // an upgrade on the character sheet
    WheelTick,  // a wheel segment passes the pointer
    WheelWin,   // the wheel pays out
};

engine::AudioClipRef sound(Sfx which);
// The short fanfare of a rarity: it rises with the tier, Legendary and Chromatic get their own.
engine::AudioClipRef rarityStinger(DrawGroup g);
// The button click: a short bright pluck, shared, named "myclip".
engine::AudioClipRef clickSound();
// A new click clip each call (the shared one is made from this).
engine::AudioClipRef makeClickSound();
// The level-up: a quick rising run of four bell notes, synthesised, shared, named "levelup".
engine::AudioClipRef levelUpSound();

// The packaged sounds by name: "sound" is the music loop, whose samples are made where it first
// plays. Null for an unknown name.
engine::AudioClipRef packagedSound(std::string_view name);

}  // namespace game
