/*
 * Checks when the core flushes a front end: activating another one flushes the one active before
 * it, while activating the same one again flushes nothing. CountingFrontEnd counts its Flush calls
 * to show this.
 */
#include "Graphics/IRendererPloxy.h"
#include "Graphics/Text/HiLevelRendererCore.h"

#include <gtest/gtest.h>

namespace {

class CountingFrontEnd : public zv::detail::IRendererPloxy
{
public:
    void Flush() override { ++flushes; }
    void OnActivated() override {}
    void OnDeactivated() override {}
    int flushes = 0;
};

TEST(HiLevelRendererCoreTest, FlushesOnlyTheFrontEndThatGivesWay)
{
    zv::detail::HiLevelRendererCore core;
    CountingFrontEnd first;
    CountingFrontEnd second;

    core.ActivateFrontRenderer(&first);
    core.ActivateFrontRenderer(&first);
    EXPECT_EQ(first.flushes, 0) << "the active front end keeps batching";

    core.ActivateFrontRenderer(&second);
    EXPECT_EQ(first.flushes, 1);
    EXPECT_EQ(second.flushes, 0);
    EXPECT_EQ(core.GetActiveFrontRenderer(), &second);

    // Null takes over as another front end would: second is flushed once and nothing stays active.
    core.ActivateFrontRenderer(nullptr);
    EXPECT_EQ(second.flushes, 1);
    EXPECT_EQ(core.GetActiveFrontRenderer(), nullptr);
}

}  // namespace
