#include "ZarvecC.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineExports, FrameFunctionsRefuseWithoutAnEngine)
{
    ZVBool flag = ZV_TRUE;
    EXPECT_EQ(ZV_ERR_INVALID_OPERATION, ZVEngine_UpdateFrame(&flag));
    EXPECT_EQ(ZV_ERR_INVALID_OPERATION, ZVEngine_IsEndRequested(&flag));
    EXPECT_EQ(ZV_TRUE, flag);
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVEngine_UpdateFrame(nullptr));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVEngine_IsEndRequested(nullptr));
    ZVEngine_Terminate();  // without an engine it only clears the frame's state
}

}  // namespace
