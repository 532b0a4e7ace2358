#pragma once
#include <optional>
#include <string_view>

namespace game {

// The consent-region endpoint's answer.
struct GDPRInfo {
    // True when the answer does not say otherwise.
    bool is_request_in_eea_or_unknown = true;

    bool isApplicable() const { return is_request_in_eea_or_unknown; }

    // Reads a JSON object; only its own member "is_request_in_eea_or_unknown" counts. Nothing
    // when the text is not a JSON object or that member is not a boolean: such an answer says
    // nothing, and the player is asked instead. Any depth of nesting is read without recursion.
    static std::optional<GDPRInfo> CreateFromJSON(std::string_view json);
};

}  // namespace game
