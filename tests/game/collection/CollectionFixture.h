#pragma once
#include <string>

#include "game/profile/Profile.h"
#include "tests/support/GameFixture.h"

namespace testing_support {

// A seeded profile on which a test gives characters their points and level.
struct CollectionFixture : GameFixture {
    static constexpr engine::Color kGreen{0, 255, 0, 255};

    void SetUp() override {
        GameFixture::SetUp();
        game::seedProfile(store(), "Rita");
        store().commitGroup();
    }
    void own(const std::string& key, const std::string& points, const std::string& level) {
        store().setString(key + "2", points);
        store().setString(key + "3", level);
        store().commitGroup();
    }
};

}  // namespace testing_support
