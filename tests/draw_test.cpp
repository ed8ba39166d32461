// The picture module called directly, as the page's binding calls it: a plan that no reader would
// have produced is refused with a message, not drawn out of bounds.
#include <gtest/gtest.h>

#include "../picture/quiltdraw.h"

namespace {

TEST(Draw, RefusesPlansWithoutEvenRows)
{
    const quiltdraw::Plan bad[] = {{}, {{}}, {{1, 2}, {3}}, {{1}, {}}};
    for (const quiltdraw::Plan &plan : bad) {
        quiltdraw::Drawing d = quiltdraw::draw(plan, {}, {});
        EXPECT_FALSE(d.error.empty()) << plan.size() << " rows";
        EXPECT_TRUE(d.svg.empty());
    }
}

TEST(Draw, DrawsTheSmallestPlan)
{
    quiltdraw::Drawing d = quiltdraw::draw({{1}}, {}, {});
    EXPECT_TRUE(d.error.empty()) << d.error;
    EXPECT_NE(d.svg.find("<svg"), std::string::npos);
}

}  // namespace
