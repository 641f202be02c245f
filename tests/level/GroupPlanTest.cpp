/*
 * Checks that the group plan's CSV text becomes lists of groups keyed by layout number, and that a
 * bad text is refused with an error naming the line.
 */
#include "game/level/GroupPlan.h"

#include <gtest/gtest.h>

using namespace game;

TEST(GroupPlan, ReadsTheGroupsOfEachLayoutInOrder) {
    std::string error;
    // Mixed line ends and a blank line are accepted. at(1) looks up layout 1, while [1] is a
    // position in its list, so it is group 2.
    auto plan = ParseGroupPlan("layout,group,robots,shields\r\n1,1,2,0\n1,2,3,1\n\n2,1,4,0\n", error);
    ASSERT_TRUE(plan) << error;
    ASSERT_EQ(plan->size(), 2u);
    ASSERT_EQ(plan->at(1).size(), 2u);
    EXPECT_EQ(plan->at(1)[1].robots, 3);
    EXPECT_EQ(plan->at(1)[1].shields, 1);
    EXPECT_EQ(plan->at(2)[0].robots, 4);
}

TEST(GroupPlan, NamesTheLineOfABadEntry) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "empty"},
        {"layout,group,robots\n", "line 1: 3 cells"},
        {"layout,group,robot,shields\n", "line 1: the header"},
        {"layout,group,robots,shields\n1,1,2,0\n1,3,2,0\n",
         "line 3, column group: layout 1 lists group 3 where group 2"},
        {"layout,group,robots,shields\n1,1,two,0\n", "line 2, column robots: \"two\""},
        {"layout,group,robots,shields\n1,1,2,3\n", "line 2: a group needs"},
        {"layout,group,robots,shields\n0,1,2,0\n", "line 2, column layout"},
        {"layout,group,robots,shields\n1,1,2,0,9\n", "line 2: 5 cells"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseGroupPlan(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}
