/*
 * Pins the tile count of glass kinds 0 to 2, and 0 outside them.
 */
#include <gtest/gtest.h>

#include "effects/glass.h"

TEST(GlassKinds, TileCountsFollowTheKindList)
{
    EXPECT_EQ(fx::GlassTileCount(0), 16);
    EXPECT_EQ(fx::GlassTileCount(1), 12);
    EXPECT_EQ(fx::GlassTileCount(2), 8);
    EXPECT_EQ(fx::GlassTileCount(3), 0);
    EXPECT_EQ(fx::GlassTileCount(-1), 0);
}
