// The texture entry point that is exported also under its C++ name. This
// file sees no family header: that one declares the C name with the same
// parameters.
#include "Base/DllLoader.h"

#include <ZarvecC/ZVBase.h>

#include <gtest/gtest.h>

#ifndef _WIN32
ZVResult ZVTexture2D_CreateEx(const char* filePath, ZVTextureFormat format, ZVBool mipmap, ZVHandle* outTexture2D);
#endif

namespace {

using CreateEx = ZVResult(ZV_CALL*)(const char*, ZVTextureFormat, ZVBool, ZVHandle*);

CreateEx FindDecorated(zv::DllLoader& library)
{
#ifdef _WIN32
    library.Load("ZarvecC.dll");
    return reinterpret_cast<CreateEx>(
        library.GetProcAddress("?ZVTexture2D_CreateEx@@YA?AW4tagZVResult@@PBDW4tagZVTextureFormat@@W4tagZVBool@@PAH@Z"));
#else
    (void)library;
    return &ZVTexture2D_CreateEx;
#endif
}

TEST(DecoratedExport, TheCppNameReachesTheSameEntryPoint)
{
    zv::DllLoader library;
    const CreateEx createEx = FindDecorated(library);
    ASSERT_NE(createEx, nullptr);
    ZVHandle out = 0x5A5A5A5A;
    EXPECT_EQ(createEx(nullptr, ZV_FMT_R8G8B8A8, ZV_FALSE, &out), ZV_ERR_ARGUMENT);
    EXPECT_EQ(createEx("x.png", ZV_FMT_UNKNOWN, ZV_FALSE, &out), ZV_ERR_ARGUMENT);
    EXPECT_EQ(out, 0x5A5A5A5A);
}

}  // namespace
