/*
 * Checks how a shader value stores what it is given: it holds a reference on a texture, copies
 * plain values into bytes of its own, and lets a later setter replace type and content. The tests
 * call several setters on one value, so a step starts from what the one before left behind.
 */
#include "Recording/RecordingGraphicsDevice.h"

#include "Graphics/Device/ITexture.h"
#include "Graphics/ShaderValue.h"
#include "Math/Matrix.h"
#include "Math/Vector4.h"

#include <gtest/gtest.h>

namespace {

using zv::ShaderValue;
using zv::ShaderVariableType;
using zv::Vector4;

TEST(ShaderValueTest, CopiesOwnTheirBytesAndHoldTheirTexture)
{
    zv::RefPtr<zvtest::RecordingGraphicsDevice> device = zv::NewObject<zvtest::RecordingGraphicsDevice>();
    device->Initialize(zv::Size(8, 8));
    zv::Driver::ITexture* texture = device->CreateTexture(zv::Size(2, 2), 1, zv::TextureFormat::R8G8B8A8, nullptr);
    {
        ShaderValue value;
        EXPECT_EQ(value.GetType(), ShaderVariableType::Unknown);
        value.SetDeviceTexture(texture);
        // Two references exist before this, the caller's and the device's own; the value adds the
        // third.
        EXPECT_EQ(texture->GetReferenceCount(), 3);
        ShaderValue copy(value);
        EXPECT_EQ(copy.GetDeviceTexture(), texture);
        EXPECT_EQ(texture->GetReferenceCount(), 4);
        copy.SetFloat(2.5f);
        EXPECT_EQ(texture->GetReferenceCount(), 3) << "a new value releases the texture";

        ShaderValue vector;
        vector.SetVector(Vector4(1, 2, 3, 4));
        copy = vector;
        vector.SetVector(Vector4(5, 6, 7, 8));
        EXPECT_EQ(copy.GetVector().X, 1) << "the copy has bytes of its own";
        EXPECT_NE(copy.GetVectorArray(), vector.GetVectorArray());
    }
    EXPECT_EQ(texture->GetReferenceCount(), 2);
    // The value's reference went with the block; this one is the caller's, given back before the
    // device is finalized.
    texture->Release();
    device->Finalize();
}

TEST(ShaderValueTest, ArraysKeepALargerBuffer)
{
    const Vector4 four[] = {Vector4(1, 1, 1, 1), Vector4(2, 2, 2, 2), Vector4(3, 3, 3, 3), Vector4(4, 4, 4, 4)};
    const Vector4 two[] = {Vector4(9, 9, 9, 9), Vector4(8, 8, 8, 8)};
    ShaderValue value;
    value.SetVectorArray(four, 4);
    EXPECT_EQ(value.GetArrayLength(), 4);
    // Same type, fewer elements: 9 and 8 overwrite the first two slots, 3 and 4 stay, and the
    // length still reads 4.
    value.SetVectorArray(two, 2);
    EXPECT_EQ(value.GetArrayLength(), 4);
    EXPECT_EQ(value.GetVectorArray()[0].X, 9);
    EXPECT_EQ(value.GetVectorArray()[3].X, 4) << "the elements past the new array are the earlier ones";

    // A change of type does not keep the longer length, and a null array is accepted with its
    // count.
    value.SetMatrixArray(nullptr, 2);
    EXPECT_EQ(value.GetType(), ShaderVariableType::MatrixArray);
    EXPECT_EQ(value.GetArrayLength(), 2);
    EXPECT_THROW(value.SetVectorArray(four, -1), zv::ArgumentException);

    value.SetString("name");
    EXPECT_STREQ(value.GetString(), "name");
    EXPECT_EQ(value.GetArrayLength(), 0);
    value.SetString(nullptr);
    EXPECT_STREQ(value.GetString(), "");

    for (int type = 0; type <= 9; ++type) {
        const bool buffer = type == 4 || type == 5 || type == 6 || type == 7 || type == 9;
        EXPECT_EQ(ShaderValue::IsBufferType(static_cast<ShaderVariableType>(type)), buffer) << type;
    }
}

// The bool getter reads whatever was stored (an effect annotation such as
// UseTexture written as an int or a string, say) without a fault.
TEST(ShaderValueTest, ABoolReadOfAnotherTypeReadsItsBytes)
{
    ShaderValue value;
    EXPECT_FALSE(value.GetBool());
    // 0x30 is nonzero with its lowest bit clear, so a read that tested that bit alone would fail
    // here.
    value.SetInt(0x30);
    EXPECT_TRUE(value.GetBool());
    value.SetFloat(0.0f);
    EXPECT_FALSE(value.GetBool());
    value.SetString("true");
    // The result is left unchecked; what counts is that the read returns.
    static_cast<void>(value.GetBool());
    value.SetBool(true);
    EXPECT_TRUE(value.GetBool());
    value.SetBool(false);
    EXPECT_FALSE(value.GetBool());
}

}  // namespace
