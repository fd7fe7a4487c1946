/*
 * Checks the loading of shared libraries against ones the operating system ships, picked per
 * platform so the same tests run on Windows and Linux. One test takes a loader through load,
 * reload and unload; the other makes sure a failed load leaves nothing to resolve entry points
 * from.
 */
#include "Base/DllLoader.h"
#include "Base/Exception.h"

#include <gtest/gtest.h>

namespace {

#if defined(_WIN32)
const char* const SystemLibrary = "kernel32.dll";
const char* const SecondLibrary = "user32.dll";
const char* const EntryPoint = "GetTickCount";
#else
const char* const SystemLibrary = "libm.so.6";
const char* const SecondLibrary = "libdl.so.2";
const char* const EntryPoint = "cos";
#endif
const char* const MissingLibrary = "zv-no-such-library-1f3e";

TEST(DllLoader, LoadsALibraryAndResolvesItsEntryPoints)
{
    EXPECT_TRUE(zv::DllLoader::Exists(SystemLibrary));
    zv::DllLoader loader(SystemLibrary);
    EXPECT_TRUE(loader.IsLoaded());
    EXPECT_NE(nullptr, loader.GetProcAddress(EntryPoint));
    // An unknown name in a loaded library raises the same class as a lookup with nothing loaded,
    // so callers cannot tell the two apart by type.
    EXPECT_THROW(loader.GetProcAddress("zvNoSuchEntryPoint"), zv::InvalidOperationException);

    // Loading again frees the first library and holds the second.
    EXPECT_TRUE(loader.TryLoad(SecondLibrary));
    EXPECT_TRUE(loader.IsLoaded());
    loader.Unload();
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_THROW(loader.GetProcAddress(EntryPoint), zv::InvalidOperationException);
}

TEST(DllLoader, AMissingLibraryIsReportedAndLeavesTheLoaderEmpty)
{
    EXPECT_FALSE(zv::DllLoader::Exists(MissingLibrary));
    zv::DllLoader loader;
    EXPECT_FALSE(loader.TryLoad(MissingLibrary));
    EXPECT_THROW(loader.Load(MissingLibrary), zv::FileNotFoundException);
    EXPECT_THROW(loader.GetProcAddress(EntryPoint), zv::InvalidOperationException);
    EXPECT_THROW(zv::DllLoader{MissingLibrary}, zv::FileNotFoundException);
}

}  // namespace
