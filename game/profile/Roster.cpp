#include "game/profile/Roster.h"

namespace game {

namespace {

constexpr std::array<std::string_view, kDrawGroupCount> kGroupLabels = {
    "PowerPoints", "Super", "SuperRaro", "Epico", "Mitico", "Legendario", "Chromatic"};

// key, display name, class label, offense, defense, utility, draw group,
// super-move title, description
constexpr std::array<RosterEntry, kRosterSize> kRoster = {{
    {"Dravik", "Dravik", "Sharpshooter", 5, 2, 2, DrawGroup::PowerPoints,
     "", ""},
    {"Teodan", "Teodan", "Fighter", 3, 2, 4, DrawGroup::PowerPoints,
     "", ""},
    {"Grusk", "Grusk", "Heavyweight", 3, 4, 2, DrawGroup::PowerPoints,
     "", ""},
    {"Zett", "3-Zett", "Sharpshooter", 5, 1, 3, DrawGroup::PowerPoints,
     "", ""},
    {"Lirae", "Lirae", "Fighter", 4, 2, 3, DrawGroup::PowerPoints,
     "", ""},
    {"Wenna", "Wenna", "Fighter", 3, 2, 4, DrawGroup::PowerPoints,
     "", ""},
    {"Fusari", "Fusari", "Thrower", 5, 2, 2, DrawGroup::PowerPoints,
     "", ""},
    {"Nimbra", "Nimbra", "Fighter", 3, 4, 2, DrawGroup::PowerPoints,
     "", ""},
    {"Varna", "Varna", "Fighter", 4, 3, 2, DrawGroup::PowerPoints,
     "", ""},
    {"Quillon", "Quillon", "Sharpshooter", 5, 2, 2, DrawGroup::PowerPoints,
     "", ""},
    {"Clemko", "Clemko", "Thrower", 5, 1, 3, DrawGroup::PowerPoints,
     "", ""},
    {"Skidd", "Skidd", "ACTION ASSASSIN", 4, 3, 2, DrawGroup::PowerPoints,
     "", ""},
    {"Brakka", "Brakka", "Heavyweight", 2, 5, 2, DrawGroup::Super,
     "", ""},
    {"Sotto", "Sotto", "Thrower", 5, 2, 2, DrawGroup::Super,
     "", ""},
    {"Mandu", "Mandu", "Support", 2, 3, 4, DrawGroup::Super,
     "", ""},
    {"Fenwe", "Fenwe", "Heavyweight", 3, 5, 1, DrawGroup::Super,
     "", ""},
    {"Ottavo", "Ottavo", "Sharpshooter", 5, 2, 2, DrawGroup::SuperRaro,
     "", ""},
    {"Hubric", "Hubric", "Heavyweight", 3, 4, 2, DrawGroup::SuperRaro,
     "", ""},
    {"Calvia", "Calvia", "Sharpshooter", 3, 2, 4, DrawGroup::SuperRaro,
     "", ""},
    {"Dusko", "Dusko", "Fighter", 3, 3, 3, DrawGroup::SuperRaro,
     "", ""},
    {"Perrin", "Perrin", "Heavyweight", 2, 5, 2, DrawGroup::SuperRaro,
     "", ""},
    {"Ysolde", "Ysolde", "Sharpshooter", 5, 1, 3, DrawGroup::Epico,
     "", ""},
    {"Gretha", "Gretha", "Support", 2, 4, 3, DrawGroup::Epico,
     "", ""},
    {"Holvar", "Holvar", "Heavyweight", 2, 5, 2, DrawGroup::Epico,
     "", ""},
    {"Kessa", "Kessa", "Batter", 3, 3, 3, DrawGroup::Epico,
     "", ""},
    {"Ninwe", "Ninwe", "Sharpshooter", 5, 2, 2, DrawGroup::Epico,
     "", ""},
    {"Ulmira", "Ulmira", "Fighter", 5, 1, 3, DrawGroup::Epico,
     "", ""},
    {"Rovik", "Rovik", "Assassin", 5, 3, 1, DrawGroup::Epico,
     "", ""},
    {"Tamsk", "Tamsk", "Fighter", 5, 3, 1, DrawGroup::Epico,
     "", ""},
    {"Weldan", "Weldan", "Damage Dealer", 4, 2, 3, DrawGroup::Epico,
     "", ""},
    {"Skarn", "Skarn", "Assassin", 2, 3, 4, DrawGroup::Mitico,
     "", ""},
    {"Oriel", "Oriel", "Fighter", 2, 2, 5, DrawGroup::Mitico,
     "", ""},
    {"Faziel", "Faziel", "Support", 2, 2, 5, DrawGroup::Mitico,
     "", ""},
    {"Juvra", "Juvra", "Support", 2, 2, 5, DrawGroup::Mitico,
     "", ""},
    {"Quorr", "Quorr.T", "Sharpshooter", 3, 2, 4, DrawGroup::Mitico,
     "", ""},
    {"Verdel", "Verdel", "Support", 3, 2, 4, DrawGroup::Mitico,
     "", ""},
    {"Amsel", "Amsel", "Support", 3, 2, 4, DrawGroup::Mitico,
     "", ""},
    {"Blubo", "Blubo", "Fighter", 4, 2, 3, DrawGroup::Mitico,
     "", ""},
    {"Kaktor", "Kaktor", "Sharpshooter", 4, 2, 3, DrawGroup::Legendario,
     "", ""},
    {"Raszek", "Raszek", "Assassin", 5, 1, 3, DrawGroup::Legendario,
     "", ""},
    {"Velmir", "Velmir", "Assassin", 4, 2, 3, DrawGroup::Legendario,
     "", ""},
    {"Dunira", "Dunira", "Support", 2, 2, 5, DrawGroup::Legendario,
     "", ""},
    {"Pyrra", "Pyrra", "Fighter", 5, 2, 2, DrawGroup::Legendario,
     "", ""},
    {"Mechta", "Mechta", "DAMAGE DEALER", 4, 3, 2, DrawGroup::Legendario,
     "", ""},
    {"Borin", "Borin", "Support", 2, 2, 5, DrawGroup::Chromatic,
     "", ""},
    {"Voltan", "Voltan", "Fighter", 5, 3, 1, DrawGroup::Chromatic,
     "", ""},
    {"Taxine", "Taxine", "Fighter", 4, 2, 3, DrawGroup::Chromatic,
     "", ""},
    {"Glacio", "Glacio", "Support", 3, 1, 5, DrawGroup::Chromatic,
     "", ""},
    {"MajorTavo", "Major Tavo", "Support", 2, 2, 5, DrawGroup::Chromatic,
     "", ""},
    {"Sparka", "Sparka", "Sharpshooter", 5, 1, 3, DrawGroup::Chromatic,
     "", ""},
    {"Bojer", "Bojer", "Assassin", 3, 2, 4, DrawGroup::Chromatic,
     "", ""},
    {"Cindro", "Cindro", "Tank", 5, 3, 1, DrawGroup::Chromatic,
     "", ""},
    {"Divara", "Divara", "Damage Dealer", 4, 2, 3, DrawGroup::Chromatic,
     "", ""},
}};

}  // namespace

std::string_view drawGroupLabel(DrawGroup g) { return kGroupLabels[static_cast<std::size_t>(g)]; }

std::optional<DrawGroup> drawGroupFromLabel(std::string_view label) {
    for (std::size_t i = 0; i < kGroupLabels.size(); ++i)
        if (kGroupLabels[i] == label) return static_cast<DrawGroup>(i);
    return std::nullopt;
}

const std::array<RosterEntry, kRosterSize>& roster() { return kRoster; }

std::optional<std::size_t> rosterIndex(std::string_view key) {
    for (std::size_t i = 0; i < kRoster.size(); ++i)
        if (kRoster[i].key == key) return i;
    return std::nullopt;
}

const RosterEntry* findRosterEntry(std::string_view key) {
    auto i = rosterIndex(key);
    return i ? &kRoster[*i] : nullptr;
}

}  // namespace game
