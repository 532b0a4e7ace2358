/*
 * Turns the endpoint's JSON text into a GDPRInfo by listening to parser events instead of building
 * a document. MemberReader tracks the nesting depth and whether the last key was the wanted one,
 * and CreateFromJSON judges what it gathered once parsing ends.
 */
#include "game/ads/GDPRInfo.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {

// Reads the member as it streams by, so no tree is built and deep nesting costs no stack.
class MemberReader : public nlohmann::json_sax<nlohmann::json> {
public:
    std::optional<bool> value;
    bool wrongType = false;
    bool topIsObject = false;

    bool null() override { return scalar(); }
    bool boolean(bool v) override {
        // When the member is repeated with booleans, the last one wins.
        if (atMember()) value = v;
        return done();
    }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool string(string_t&) override { return scalar(); }
    bool binary(binary_t&) override { return scalar(); }
    bool start_object(std::size_t) override {
        // Tested before open() raises the depth, so only the outermost value can set it; a
        // top-level array or scalar leaves it false.
        if (depth_ == 0) topIsObject = true;
        return open();
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        // Depth 1 is the inside of the outermost object. In
        // {"a":{"is_request_in_eea_or_unknown":false}} the key arrives at depth 2 and is ignored.
        pending_ = depth_ == 1 && k == "is_request_in_eea_or_unknown";
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool atMember() const { return depth_ == 1 && pending_; }
    bool scalar() {
        if (atMember()) {
            // Stays set for the rest of the text: a number followed by a repeated member holding
            // false is still rejected.
            wrongType = true;
            value.reset();
        }
        return done();
    }
    bool open() {
        if (atMember()) {
            wrongType = true;
            value.reset();
        }
        pending_ = false;
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }
    bool done() {
        pending_ = false;
        return true;
    }

    long depth_ = 0;
    bool pending_ = false;
};

}  // namespace

std::optional<GDPRInfo> GDPRInfo::CreateFromJSON(std::string_view json) {
    // The parser takes a NUL byte for the end of the input, so "{...}\0junk" would pass.
    if (json.find('\0') != std::string_view::npos) return std::nullopt;
    MemberReader reader;
    // False on malformed text, and also on anything but whitespace after the closing brace, as
    // sax_parse is strict by default.
    bool ok = nlohmann::json::sax_parse(json.begin(), json.end(), &reader);
    if (!ok || !reader.topIsObject || reader.wrongType) return std::nullopt;
    GDPRInfo info;
    // An object without the member is still a valid answer and keeps the default, true.
    if (reader.value) info.is_request_in_eea_or_unknown = *reader.value;
    return info;
}

}  // namespace game
