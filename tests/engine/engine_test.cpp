#include <gtest/gtest.h>

#include "engine/image_engine.h"

TEST(EngineConstruction, StartsEmptyWithItsKernels)
{
    CImageEngine engine;
    EXPECT_EQ(engine.m_nType, 1);
    EXPECT_EQ(engine.m_nWidth, 0);
    EXPECT_EQ(engine.m_nHeight, 0);
}
