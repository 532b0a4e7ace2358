#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

// Every seed (and every crash once found and added) of a fuzz target, through that target:
// the sanitizer build turns any fault into a failure, with no fuzzing time needed.
TEST(FuzzCorpus, EverySeedRunsCleanThroughItsTarget) {
    const struct {
        const char* name;
        int (*target)(const std::uint8_t*, std::size_t);
    } targets[] = {
        {"consent_body", fuzz::consentBody},
        {"counts", fuzz::counts},
        {"script", fuzz::script},
        {"store_file", fuzz::storeFile},
        {"font_table", fuzz::fontTable},
    };
    for (const auto& t : targets) {
        const fs::path dir = fs::path(VANTOR_SOURCE_DIR) / "fuzz/corpus" / t.name;
        std::size_t seeds = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            SCOPED_TRACE(e.path().string());
            std::ifstream in(e.path(), std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            EXPECT_EQ(t.target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
            ++seeds;
        }
        EXPECT_GT(seeds, 0u) << t.name << " has no seeds";
    }
}

}  // namespace
