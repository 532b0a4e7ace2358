#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {
namespace {

// Notes its number when it is destroyed.
struct Numbered : Component {
    Numbered(int n, std::vector<int>* gone) : n(n), gone(gone) {}
    ~Numbered() override { gone->push_back(n); }
    int n;
    std::vector<int>* gone;
};

struct Other : Component {};

// An object keeps its first component in place and the rest in an array: order, look-up and
// destruction are the same whatever the count.
TEST(ObjectComponents, KeepTheirOrderAndGoFirstToLastAtAnyCount) {
    for (int count : {0, 1, 2, 4, 5, 9}) {
        std::vector<int> gone;
        {
            Object o("Holder");
            for (int i = 0; i < count; ++i) {
                Numbered& c = o.add<Numbered>(i, &gone);
                EXPECT_EQ(&c.object(), &o);
            }
            ASSERT_EQ(o.components().size(), static_cast<std::size_t>(count));
            EXPECT_EQ(o.components().empty(), count == 0);
            int expect = 0;
            for (const auto& c : o.components()) EXPECT_EQ(static_cast<Numbered&>(*c).n, expect++) << count;
            EXPECT_EQ(o.get<Other>(), nullptr);
            Other& last = o.add<Other>();
            EXPECT_EQ(o.get<Other>(), &last);
            EXPECT_EQ(o.components()[static_cast<std::size_t>(count)].get(), &last);
            if (count > 0) {
                EXPECT_EQ(o.get<Numbered>()->n, 0);
            }
        }
        std::vector<int> order;
        for (int i = 0; i < count; ++i) order.push_back(i);
        EXPECT_EQ(gone, order) << count;
    }
}

}  // namespace
}  // namespace engine
