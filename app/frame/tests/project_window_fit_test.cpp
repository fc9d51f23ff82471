// The project windows follow the main window: a child of its own size keeps
// its right and bottom gaps to the client, its corner stays, and it never
// becomes smaller than its tracking minimum (nor than it is, when it is
// smaller already).
#include "app/frame/project_window_fit.h"

#include <gtest/gtest.h>

namespace project_window_fit_test {

TEST(ProjectWindowFit, AChildKeepsItsGapsToTheClientsEdgesDownToItsMinimum) {
    const SIZE minimum{360, 270};
    const struct {
        const char* what;
        RECT child;
        SIZE before, after;
        RECT expected;
    } cases[] = {
        {"grows with the client", {0, 0, 757, 500}, {1010, 667}, {1110, 767}, {0, 0, 857, 600}},
        {"shrinks with it", {0, 0, 757, 500}, {1010, 667}, {910, 567}, {0, 0, 657, 400}},
        {"its corner stays", {40, 30, 540, 430}, {1000, 700}, {900, 650}, {40, 30, 440, 380}},
        {"one side alone", {0, 0, 757, 500}, {1010, 667}, {1010, 767}, {0, 0, 757, 600}},
        {"stops at the minimum", {0, 0, 400, 300}, {1000, 700}, {700, 500}, {0, 0, 360, 270}},
        {"a child below the minimum stays as small", {0, 0, 300, 200}, {1000, 700}, {800, 600}, {0, 0, 300, 200}},
        {"and grows from there", {0, 0, 300, 200}, {800, 600}, {900, 650}, {0, 0, 400, 250}},
        {"an unchanged client moves nothing", {5, 6, 605, 406}, {900, 700}, {900, 700}, {5, 6, 605, 406}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RECT got = FollowClientResize(c.child, c.before, c.after, minimum);
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.top, c.expected.top);
        EXPECT_EQ(got.right, c.expected.right);
        EXPECT_EQ(got.bottom, c.expected.bottom);
    }
}

}  // namespace project_window_fit_test
