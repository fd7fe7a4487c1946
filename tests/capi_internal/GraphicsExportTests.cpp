/*
 * Creates textures and sprites through the exported functions and compares what handles report
 * with the engine objects behind them. A handle is a number in ZVManager's table; tests turn it
 * back into an object with FindObject, or count the children of the default 2D scene's root.
 * Refused calls are checked for their code and for leaving output variables untouched. The fixture
 * gives each test a started engine and its own directory, while the last test runs without an
 * engine.
 */
#include "ZarvecC.h"
#include "ZVManager.h"

#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/GraphicsManager.h"
#include "Engine/EngineManager.h"
#include "Scene/Basic2DSceneGraph.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/SceneNode.h"
#include "Scene/Sprite2D.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using zv::capi::ZVManager;

// Preset in output handles before a call that should fail; finding it unchanged proves that
// nothing was written. Zero would not do, because it is a valid answer meaning no texture.
constexpr ZVHandle CanaryHandle = 0x5A5A5A5A;

// The engine on OpenGL (the exported layer's settings record picks it, as
// no export does), with a directory for the image files a test writes.
class GraphicsExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock count in the name keeps the directories of separate runs apart.
        mDirectory = std::filesystem::temp_directory_path() /
                     ("zvtexexp-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(mDirectory);
        zv::detail::EngineSettings& settings = ZVManager::GetInstance().GetSettings();
        settings.engineLogEnabled = false;
        // Comes last, since the start-up reads the settings written above.
        ASSERT_EQ(ZVEngine_Initialize(), ZV_OK);
    }
    void TearDown() override
    {
        // The engine ends first, so it no longer uses the settings or holds files when both are
        // cleared away.
        ZVEngine_Terminate();
        ZVManager::GetInstance().GetSettings() = zv::detail::EngineSettings();
        std::error_code error;
        // The overload with an error code does not throw, so a file that cannot be deleted does
        // not fail the test.
        std::filesystem::remove_all(mDirectory, error);
    }

    // Writes one plain colour through the engine's own Bitmap. The tests look at the size alone,
    // so the colour does not matter to them.
    std::string WritePng(const char* name, int width, int height)
    {
        zv::Bitmap bitmap(zv::Size(width, height), zv::PixelFormat::R8G8B8A8);
        bitmap.Clear(zv::Color(200, 100, 50, 255));
        const std::string path = (mDirectory / name).string();
        bitmap.Save(path.c_str());
        return path;
    }

    // With a picture's file name and this content, a load gets as far as decoding and fails there,
    // not for a missing file.
    std::string WriteText(const char* name)
    {
        const std::string path = (mDirectory / name).string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fputs("not an image at all", file);
        std::fclose(file);
        return path;
    }

    std::filesystem::path mDirectory;
};

ZVSize SizeOf(ZVHandle texture)
{
    // -1 is no texture's size, so a failed call cannot pass for a good one. The check below is not
    // fatal because a fatal one cannot be used in a function that returns a value.
    ZVSize size = {-1, -1};
    EXPECT_EQ(ZVTexture_GetSize(texture, &size), ZV_OK);
    return size;
}

TEST_F(GraphicsExportTest, TexturesOfASizeReportItAndCarryTheirBindingData)
{
    ZVHandle texture = 0;
    ASSERT_EQ(ZVTexture2D_Create(256, 128, ZV_FMT_R8G8B8A8, ZV_TRUE, &texture), ZV_OK);
    const ZVSize size = SizeOf(texture);
    EXPECT_EQ(size.Width, 256);
    EXPECT_EQ(size.Height, 128);

    int marker = 0;
    // The texture exists before the data is set and still reports it, so the lookup goes through
    // the type and not through something copied at creation.
    ZVTexture2D_SetBindingTypeInfo(&marker);
    EXPECT_EQ(ZVObject_GetBindingTypeData(texture), &marker);
    // The type keeps the pointer after the test, and marker is a local variable, so it has to be
    // cleared.
    ZVTexture2D_SetBindingTypeInfo(nullptr);
    EXPECT_EQ(ZVObject_Release(texture), ZV_OK);
}

TEST_F(GraphicsExportTest, BadSizesFormatsAndPointersCreateNothing)
{
    struct Case
    {
        int width, height;
        int format;
        bool nullOut;
    };
    // One fault a row: zero width, negative height, unknown format, a format one past
    // ZV_FMT_D24S8, and a null output pointer.
    const Case cases[] = {
        {0, 8, ZV_FMT_R8G8B8A8, false}, {8, -1, ZV_FMT_R8G8B8A8, false}, {8, 8, ZV_FMT_UNKNOWN, false},
        {8, 8, ZV_FMT_D24S8 + 1, false}, {8, 8, ZV_FMT_R8G8B8A8, true},
    };
    for (const Case& c : cases) {
        ZVHandle out = CanaryHandle;
        EXPECT_EQ(ZVTexture2D_Create(c.width, c.height, static_cast<ZVTextureFormat>(c.format), ZV_FALSE,
                                     c.nullOut ? nullptr : &out),
                  ZV_ERR_ARGUMENT)
            << c.width << "x" << c.height << " format " << c.format;
        EXPECT_EQ(out, CanaryHandle);
    }
    ZVSize size = {-1, -1};
    EXPECT_EQ(ZVTexture_GetSize(0, &size), ZV_ERR_ARGUMENT);
    // Two kinds of bad handle give two codes: 0 is an argument error, and a number far above those
    // handed out is out of range.
    EXPECT_EQ(ZVTexture_GetSize(0x7FFFFF, &size), ZV_ERR_OUT_OF_RANGE);
    EXPECT_EQ(size.Width, -1);
}

// Sizes beyond what the device makes fail before the texture's pixels take
// any memory (40000 x 20000 would take 3.2 GB first), with the sizes in
// the message; the largest the device makes is still made.
TEST_F(GraphicsExportTest, SizesBeyondTheDeviceLimitFailBeforeTheirPixelsAreMade)
{
    // Asked from the device, because the limit differs between graphics cards and drivers.
    const zv::Size limit =
        ZVManager::GetInstance().GetEngine()->GetGraphicsManager()->GetGraphicsDevice()->GetMaxTextureSize();
    ASSERT_GT(limit.width, 0);
    struct Case
    {
        int width;
        int height;
    };
    // The second and third rows pass the limit on one side by a single pixel, so width and height
    // must each be checked. INT_MAX by INT_MAX has a product far beyond 32 bits, so a test of the
    // area in plain int would overflow.
    const Case cases[] = {{40000, 20000}, {limit.width + 1, 1}, {1, limit.height + 1}, {INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ZVHandle out = CanaryHandle;
        EXPECT_EQ(ZVTexture2D_Create(c.width, c.height, ZV_FMT_R8G8B8A8, ZV_FALSE, &out), ZV_ERR_ARGUMENT);
        EXPECT_EQ(out, CanaryHandle);
        EXPECT_EQ(ZVError_GetLastErrorCode(), ZV_ERR_ARGUMENT);
        const char* message = nullptr;
        ZVError_GetLastErrorMessage(&message);
        ASSERT_NE(message, nullptr);
        const std::string sizes = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_NE(std::string(message).find(sizes), std::string::npos) << message;
    }
    ZVHandle widest = 0;
    // A height of 1 keeps the largest width cheap: at a limit of 16384 it takes 16384 * 4 = 65536
    // bytes.
    ASSERT_EQ(ZVTexture2D_Create(limit.width, 1, ZV_FMT_R8G8B8A8, ZV_FALSE, &widest), ZV_OK);
    EXPECT_EQ(SizeOf(widest).Width, limit.width);
    EXPECT_EQ(ZVObject_Release(widest), ZV_OK);
}

TEST_F(GraphicsExportTest, TexturesFromFilesAndTheirFailures)
{
    const std::string png = WritePng("sprite.png", 16, 8);
    ZVHandle fromFile = 0;
    ASSERT_EQ(ZVTexture2D_CreateFromFile(png.c_str(), &fromFile), ZV_OK);
    EXPECT_EQ(SizeOf(fromFile).Width, 16);
    EXPECT_EQ(SizeOf(fromFile).Height, 8);

    ZVHandle ex = 0;
    ASSERT_EQ(ZVTexture2D_CreateEx(png.c_str(), ZV_FMT_R8G8B8A8, ZV_FALSE, &ex), ZV_OK) << "writes its handle";
    EXPECT_NE(ex, 0);
    // The same file loaded again gives a second object with its own handle, not the first one
    // shared.
    EXPECT_NE(ex, fromFile);
    EXPECT_EQ(SizeOf(ex).Height, 8);

    const std::string missing = (mDirectory / "missing.png").string();
    const std::string text = WriteText("text.png");
    struct Case
    {
        const char* path;
        ZVResult expected;
    };
    // Direct3D 9 decodes images with D3DX, whose refusal is a COM failure;
    // on OpenGL the engine's PNG reader refuses the format.
    const ZVResult notAnImage = ZVManager::GetInstance().GetSettings().graphicsAPI == zv::GraphicsAPI::DirectX9
                                    ? ZV_ERR_COM
                                    : ZV_ERR_INVALID_FORMAT;
    const Case cases[] = {{nullptr, ZV_ERR_ARGUMENT},
                          {missing.c_str(), ZV_ERR_FILE_NOT_FOUND},
                          {text.c_str(), notAnImage}};
    for (const Case& c : cases) {
        ZVHandle out = CanaryHandle;
        EXPECT_EQ(ZVTexture2D_CreateFromFile(c.path, &out), c.expected) << (c.path ? c.path : "null");
        // Run with another format than the file's and with the flag set, to show that neither
        // changes the code. One check of out then covers both calls.
        EXPECT_EQ(ZVTexture2D_CreateEx(c.path, ZV_FMT_B8G8R8A8, ZV_TRUE, &out), c.expected);
        EXPECT_EQ(out, CanaryHandle);
    }
    ZVHandle out = CanaryHandle;
    // The file is good here, so the refusal comes from the format alone.
    EXPECT_EQ(ZVTexture2D_CreateEx(png.c_str(), ZV_FMT_UNKNOWN, ZV_FALSE, &out), ZV_ERR_ARGUMENT);
    EXPECT_EQ(ZVTexture2D_CreateFromFile(png.c_str(), nullptr), ZV_ERR_ARGUMENT);
    EXPECT_EQ(out, CanaryHandle);
}

TEST_F(GraphicsExportTest, SceneNodeMethodsCheckTheKindOfTheirHandle)
{
    ZVHandle texture = 0;
    ASSERT_EQ(ZVTexture2D_Create(4, 4, ZV_FMT_R8G8B8A8, ZV_FALSE, &texture), ZV_OK);
    ZVVector3 position = {1.0f, 2.0f, 3.0f};
    ZVBool visible = ZV_TRUE;
    // The handle is valid but names an object of the wrong kind, which gives the same code as
    // handle 0 below.
    EXPECT_EQ(ZVSceneNode_SetVisible(texture, ZV_FALSE), ZV_ERR_ARGUMENT) << "a texture is no node";
    EXPECT_EQ(ZVSceneNode_SetPosition(texture, &position), ZV_ERR_ARGUMENT);
    EXPECT_EQ(ZVSceneNode_IsVisible(texture, &visible), ZV_ERR_ARGUMENT);
    EXPECT_EQ(visible, ZV_TRUE);
    EXPECT_EQ(ZVSceneNode_SetVisible(0, ZV_TRUE), ZV_ERR_ARGUMENT);

    // A plain node is placed but has no visible flag to write.
    zv::RefPtr<zv::SceneNode> node = zv::NewObject<zv::SceneNode>();
    const ZVHandle handle = ZVManager::GetInstance().AddObjectEntry(node.Get());
    // Adds a reference beside the one that node drops at the end of the test, so the object stays
    // alive for the handle that is still in the table.
    node.SafeAddRef();
    const ZVVector3 wanted = {10.0f, 20.0f, 0.0f};
    EXPECT_EQ(ZVSceneNode_SetPosition(handle, &wanted), ZV_OK);
    ZVVector3 read = {0, 0, 0};
    EXPECT_EQ(ZVSceneNode_GetPosition(handle, &read), ZV_OK);
    EXPECT_EQ(read.X, 10.0f);
    EXPECT_EQ(read.Y, 20.0f);
    EXPECT_EQ(ZVSceneNode_SetPosition(handle, nullptr), ZV_ERR_ARGUMENT);
    EXPECT_EQ(ZVSceneNode_GetPosition(handle, nullptr), ZV_ERR_ARGUMENT);
    // Reading and writing differ on purpose: the query succeeds and answers false, while setting
    // the flag is refused.
    EXPECT_EQ(ZVSceneNode_IsVisible(handle, &visible), ZV_OK);
    EXPECT_EQ(visible, ZV_FALSE);
    EXPECT_EQ(ZVSceneNode_SetVisible(handle, ZV_TRUE), ZV_ERR_ARGUMENT);
    EXPECT_EQ(ZVSceneNode_IsVisible(handle, nullptr), ZV_ERR_ARGUMENT);
}

// Follows the chain afresh at each call and needs a started engine, as none of the pointers is
// tested.
zv::SceneNode* Root2D()
{
    return ZVManager::GetInstance().GetEngine()->GetSceneGraphManager()->GetDefault2DSceneGraph()->GetRootNode();
}

// The -1 stays if the query fails, and no real count equals it.
int RefCountOf(ZVHandle handle)
{
    int count = -1;
    EXPECT_EQ(ZVObject_GetRefCount(handle, &count), ZV_OK);
    return count;
}

TEST_F(GraphicsExportTest, SpritesJoinTheSceneAndShareTheirTextureHandle)
{
    ZVHandle texture = 0;
    ASSERT_EQ(ZVTexture2D_Create(16, 8, ZV_FMT_R8G8B8A8, ZV_FALSE, &texture), ZV_OK);
    // Later counts are compared with this one, so the test does not depend on an empty root.
    const int children = Root2D()->GetChildren()->GetCount();
    ZVHandle sprite = 0;
    ASSERT_EQ(ZVSprite2D_CreateFromTexture(texture, &sprite), ZV_OK);
    ASSERT_NE(sprite, 0);
    EXPECT_EQ(Root2D()->GetChildren()->GetCount(), children + 1);
    // Gives null both for an unknown handle and for an object that is no Sprite2D.
    auto* object = dynamic_cast<zv::Sprite2D*>(ZVManager::GetInstance().FindObject(sprite));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetThisTypeInfo(), zv::Sprite2D::GetClassTypeInfo()) << "reflection sees a Sprite2D";
    EXPECT_EQ(object->GetReferenceCount(), 2) << "the table's and the root's";

    ZVHandle got = CanaryHandle;
    ASSERT_EQ(ZVSprite_GetTexture(sprite, &got), ZV_OK);
    // The getter has to find the handle the texture already has; a new table entry for the same
    // object would give another number.
    EXPECT_EQ(got, texture);
    EXPECT_EQ(RefCountOf(texture), 1) << "handing out counts nothing";
    // Handle 0 is accepted here and takes the texture away.
    EXPECT_EQ(ZVSprite_SetTexture(sprite, 0), ZV_OK);
    ASSERT_EQ(ZVSprite_GetTexture(sprite, &got), ZV_OK);
    EXPECT_EQ(got, 0);

    ZVHandle bare = 0;
    ASSERT_EQ(ZVSprite2D_Create(&bare), ZV_OK);
    // got is already 0 from the check above, so without this reset a getter that wrote nothing
    // would pass.
    got = CanaryHandle;
    ASSERT_EQ(ZVSprite_GetTexture(bare, &got), ZV_OK);
    EXPECT_EQ(got, 0);
    ZVHandle nullTexture = 0;
    ASSERT_EQ(ZVSprite2D_CreateFromTexture(0, &nullTexture), ZV_OK) << "texture 0 makes a bare sprite";
    ASSERT_EQ(ZVSprite_GetTexture(nullTexture, &got), ZV_OK);
    EXPECT_EQ(got, 0);

    // Visibility and position through the node functions.
    const ZVVector3 wanted = {100.0f, 50.0f, 0.0f};
    ASSERT_EQ(ZVSceneNode_SetPosition(sprite, &wanted), ZV_OK);
    ZVVector3 read = {0, 0, 0};
    ASSERT_EQ(ZVSceneNode_GetPosition(sprite, &read), ZV_OK);
    EXPECT_EQ(read.X, 100.0f);
    EXPECT_EQ(read.Y, 50.0f);
    ZVBool visible = ZV_TRUE;
    ASSERT_EQ(ZVSceneNode_SetVisible(sprite, ZV_FALSE), ZV_OK);
    ASSERT_EQ(ZVSceneNode_IsVisible(sprite, &visible), ZV_OK);
    EXPECT_EQ(visible, ZV_FALSE);

    int marker = 0;
    ZVSprite2D_SetBindingTypeInfo(&marker);
    EXPECT_EQ(ZVObject_GetBindingTypeData(sprite), &marker);
    // Cleared before the base type gets the same marker, so the next check can only succeed
    // through the entry of Sprite.
    ZVSprite2D_SetBindingTypeInfo(nullptr);
    ZVSprite_SetBindingTypeInfo(&marker);
    // Made directly and not through an export, so it has no handle, and its binding data is read
    // from TypeInfo.
    zv::RefPtr<zv::Sprite> plain = zv::NewObject<zv::Sprite>();
    EXPECT_EQ(zv::tr::TypeInfo::GetBindingTypeInfo(plain.Get()), &marker);
    ZVSprite_SetBindingTypeInfo(nullptr);

    // Released handles leave the scene at the next frame.
    for (ZVHandle handle : {sprite, bare, nullTexture}) {
        EXPECT_EQ(ZVObject_Release(handle), ZV_OK);
    }
    // Releasing removes the table's hold alone; the root still has all three. Starting from 0
    // children, the count is 3 here and 0 after the next frame.
    EXPECT_EQ(Root2D()->GetChildren()->GetCount(), children + 3);
    ZVBool goesOn = ZV_FALSE;
    ASSERT_EQ(ZVEngine_UpdateFrame(&goesOn), ZV_OK);
    EXPECT_EQ(Root2D()->GetChildren()->GetCount(), children);
    EXPECT_EQ(ZVObject_Release(texture), ZV_OK);
}

TEST_F(GraphicsExportTest, SpriteFunctionsRefuseBadHandlesAndPointers)
{
    ZVHandle texture = 0;
    ASSERT_EQ(ZVTexture2D_Create(4, 4, ZV_FMT_R8G8B8A8, ZV_FALSE, &texture), ZV_OK);
    ZVHandle sprite = 0;
    ASSERT_EQ(ZVSprite2D_Create(&sprite), ZV_OK);
    // Counted after the good sprite has joined, so any rise would come from a refused call.
    const int children = Root2D()->GetChildren()->GetCount();

    ZVHandle out = CanaryHandle;
    EXPECT_EQ(ZVSprite2D_Create(nullptr), ZV_ERR_ARGUMENT);
    EXPECT_EQ(ZVSprite2D_CreateFromTexture(texture, nullptr), ZV_ERR_ARGUMENT);
    EXPECT_EQ(ZVSprite2D_CreateFromTexture(sprite, &out), ZV_ERR_ARGUMENT) << "a sprite is no texture";
    EXPECT_EQ(ZVSprite2D_CreateFromTexture(0x7FFFFF, &out), ZV_ERR_OUT_OF_RANGE);
    EXPECT_EQ(out, CanaryHandle);
    EXPECT_EQ(Root2D()->GetChildren()->GetCount(), children) << "no sprite joined the scene";

    EXPECT_EQ(ZVSprite_SetTexture(0, texture), ZV_ERR_ARGUMENT);
    EXPECT_EQ(ZVSprite_SetTexture(texture, texture), ZV_ERR_ARGUMENT) << "a texture is no sprite";
    // The first handle is right this time and the second is of the wrong kind, so both arguments
    // have their kind checked.
    EXPECT_EQ(ZVSprite_SetTexture(sprite, sprite), ZV_ERR_ARGUMENT);
    EXPECT_EQ(ZVSprite_SetTexture(0x7FFFFF, texture), ZV_ERR_OUT_OF_RANGE);
    EXPECT_EQ(ZVSprite_GetTexture(0, &out), ZV_ERR_ARGUMENT);
    EXPECT_EQ(ZVSprite_GetTexture(texture, &out), ZV_ERR_ARGUMENT);
    EXPECT_EQ(ZVSprite_GetTexture(sprite, nullptr), ZV_ERR_ARGUMENT);
    EXPECT_EQ(ZVSprite_GetTexture(0x7FFFFF, &out), ZV_ERR_OUT_OF_RANGE);
    EXPECT_EQ(out, CanaryHandle);
    ZVHandle got = CanaryHandle;
    ASSERT_EQ(ZVSprite_GetTexture(sprite, &got), ZV_OK);
    EXPECT_EQ(got, 0) << "the refused calls set nothing";

    // A released handle names no object any more.
    ASSERT_EQ(ZVObject_Release(sprite), ZV_OK);
    // A released handle is answered like handle 0, not with the out-of-range code that 0x7FFFFF
    // gets.
    EXPECT_EQ(ZVSprite_SetTexture(sprite, texture), ZV_ERR_ARGUMENT);
    EXPECT_EQ(ZVObject_Release(texture), ZV_OK);
}

// Uses no fixture, so nothing starts an engine. It relies on earlier tests in the process having
// terminated theirs.
TEST(GraphicsExportWithoutEngine, SpritesNeedARunningEngine)
{
    ZVHandle out = CanaryHandle;
    EXPECT_EQ(ZVSprite2D_Create(&out), ZV_ERR_INVALID_OPERATION);
    // Texture 0 is accepted while an engine runs, so this refusal is due to the engine alone.
    EXPECT_EQ(ZVSprite2D_CreateFromTexture(0, &out), ZV_ERR_INVALID_OPERATION);
    EXPECT_EQ(out, CanaryHandle);
}

}  // namespace
