#include <gtest/gtest.h>

#include <string>

#include "tests/support/PlayGame.h"

namespace {

// The real binary plays tests/scripts/keyboard_road.txt headless: consent, a name, the hub, the
// shop and the free box's three taps, with driver keys only. The script checks each step
// itself (its expect lines); a failed one ends it with a non-zero code naming the line.
TEST(KeyboardRoadTest, ANewProfileOpensABoxWithTheKeyboardAlone) {
    testing_support::ScratchDir dir{"keyboard-road"};
    const auto played =
        testing_support::playScript(dir.path, testing_support::scriptPath("keyboard_road.txt"), "--seed 5");
    ASSERT_EQ(played.code, 0) << played.err << played.out;
    EXPECT_NE(played.out.find("NameInput: Ana\n"), std::string::npos);
    EXPECT_NE(played.out.find("cantidadCajas=1\n"), std::string::npos);
    EXPECT_NE(played.out.find("cant_coins: x"), std::string::npos);
}

}  // namespace
