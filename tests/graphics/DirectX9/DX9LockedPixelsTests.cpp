/*
 * Checks how LockedPixels presents a locked Direct3D rectangle as a bitmap: padded rows are packed
 * into a copy, which Unmap writes back on request, while rows that already are packed are used in
 * place. The rectangles point into plain vectors, so no device takes part.
 */
#include "Device/DirectX9/DX9TextureBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A surface whose rows are padded: the bitmap has packed rows, and what is
// written to it reaches the padded rows at the end only when asked.
TEST(DX9LockedPixelsTest, PaddedRowsAreCopiedAndWrittenBack)
{
    constexpr int Pitch = 16;
    // Two rows of 8 pixel bytes and 8 padding bytes each; 0xEE marks the padding, so that a write
    // into it shows.
    std::vector<uint8_t> surface(Pitch * 2, 0xEE);
    for (int i = 0; i < 8; ++i) {
        surface[i] = static_cast<uint8_t>(i);
        surface[Pitch + i] = static_cast<uint8_t>(10 + i);
    }
    D3DLOCKED_RECT locked = {Pitch, surface.data()};
    // False has to come first: the run with true leaves 99 in the surface, where the checks expect
    // 10.
    for (bool writeBack : {false, true}) {
        zv::Driver::detail::LockedPixels pixels;
        zv::Bitmap* bitmap = pixels.Map(locked, zv::Size(2, 2), zv::PixelFormat::B8G8R8A8);
        ASSERT_EQ(16u, bitmap->GetBitmapBuffer().GetSize());
        const uint8_t* bytes = bitmap->GetBitmapBuffer().GetConstData();
        EXPECT_EQ(0, bytes[0]);
        EXPECT_EQ(7, bytes[7]);
        EXPECT_EQ(10, bytes[8]);
        EXPECT_EQ(17, bytes[15]);
        // Byte 8 of the packed copy starts the second row, which the surface holds at 16.
        bitmap->GetBitmapBuffer().GetData()[8] = 99;
        pixels.Unmap(writeBack);
        EXPECT_EQ(writeBack ? 99 : 10, surface[Pitch]);
        EXPECT_EQ(0xEE, surface[8]);
    }
}

TEST(DX9LockedPixelsTest, PackedRowsAreBorrowed)
{
    std::vector<uint8_t> surface(8, 1);
    D3DLOCKED_RECT locked = {8, surface.data()};
    zv::Driver::detail::LockedPixels pixels;
    zv::Bitmap* bitmap = pixels.Map(locked, zv::Size(2, 1), zv::PixelFormat::B8G8R8A8);
    bitmap->GetBitmapBuffer().GetData()[0] = 5;
    EXPECT_EQ(5, surface[0]);
    pixels.Unmap(true);
}

}  // namespace
