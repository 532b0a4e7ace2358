/*
 * Translates keys and controller buttons to text and back. Both directions scan the same small
 * constant tables, so a listed name that is given out is accepted again. Letters and digits have
 * no table entry: they are worked out as offsets from Key::A and Key::Num0, which holds only while
 * the enum lists them in sequence. The views handed out point into string literals and stay valid
 * for the whole run.
 */
#include "engine/core/Input.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {
struct Named {
    Key key;
    std::string_view name;
};
// Letters and digits are named by their character and handled apart.
constexpr std::array<Named, 16> kNamed = {{
    {Key::Escape, "Escape"},
    {Key::Return, "Return"},
    {Key::KeypadEnter, "Keypad Enter"},
    {Key::Backspace, "Backspace"},
    {Key::Delete, "Delete"},
    {Key::Tab, "Tab"},
    {Key::Space, "Space"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::PageUp, "Page Up"},
    {Key::PageDown, "Page Down"},
    {Key::Home, "Home"},
    {Key::End, "End"},
    {Key::F11, "F11"},
}};
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";

// Gives the form in which key names are compared: "Page Up" and "pageup" both become PAGEUP. The
// cast to unsigned char matters because toupper is undefined for negative values, which bytes of
// non-ASCII text may have.
std::string squashed(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

std::string_view keyName(Key k) {
    for (const Named& n : kNamed)
        if (n.key == k) return n.name;
    const int i = static_cast<int>(k);
    // Key::E is 4 past Key::A, so it yields the one-letter view at index 4.
    if (k >= Key::A && k <= Key::Z) return kLetters.substr(static_cast<std::size_t>(i - static_cast<int>(Key::A)), 1);
    if (k >= Key::Num0 && k <= Key::Num9)
        return kDigits.substr(static_cast<std::size_t>(i - static_cast<int>(Key::Num0)), 1);
    return "Unknown";
}

Key keyFromName(std::string_view name) {
    const std::string want = squashed(name);
    for (const Named& n : kNamed)
        if (squashed(n.name) == want) return n.key;
    // keyName never gives plain Enter; it is accepted as another word for Return, while Keypad
    // Enter has already matched in the table.
    if (want == "ENTER") return Key::Return;
    if (want.size() == 1) {
        if (auto p = kLetters.find(want[0]); p != std::string_view::npos)
            return static_cast<Key>(static_cast<int>(Key::A) + static_cast<int>(p));
        if (auto p = kDigits.find(want[0]); p != std::string_view::npos)
            return static_cast<Key>(static_cast<int>(Key::Num0) + static_cast<int>(p));
    }
    return Key::Unknown;
}

namespace {
struct PadNamed {
    PadButton button;
    std::string_view name;
    std::string_view label;
};
// Names must be lower case here, since padButtonFromName lowers only the text it is given; unlike
// in key names, spaces count.
constexpr std::array<PadNamed, 9> kPad = {{
    {PadButton::Up, "up", "\u2191"},
    {PadButton::Down, "down", "\u2193"},
    {PadButton::Left, "left", "\u2190"},
    {PadButton::Right, "right", "\u2192"},
    {PadButton::A, "a", "A"},
    {PadButton::B, "b", "B"},
    {PadButton::Start, "start", "Start"},
    {PadButton::LeftShoulder, "lb", "LB"},
    {PadButton::RightShoulder, "rb", "RB"},
}};
}  // namespace

std::string_view padButtonName(PadButton b) {
    for (const PadNamed& n : kPad)
        if (n.button == b) return n.name;
    return "";
}

std::string_view padButtonLabel(PadButton b) {
    for (const PadNamed& n : kPad)
        if (n.button == b) return n.label;
    return "";
}

std::optional<PadButton> padButtonFromName(std::string_view name) {
    std::string want;
    for (char c : name) want += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const PadNamed& n : kPad)
        if (n.name == want) return n.button;
    return std::nullopt;
}

}  // namespace engine
