/*
 * Loads the built-in toon textures and creates models and their textures from files. Initialize
 * has to come first, because the file and graphics managers it stores are used by the later calls.
 * CreateModelCore opens the file and hands the stream to the `.x` loader along with this manager,
 * and the model builder then calls back into CreateTexture for the materials' pictures.
 */
#include "Modeling/ModelManager.h"

#include "XFileLoader.h"
#include "ToonTextureData.h"

#include "Base/Exception.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Texture2D.h"
#include "IO/FileManager.h"
#include "IO/MemoryStream.h"
#include "Modeling/ModelCore.h"

namespace zv {
namespace detail {

static_assert(ModelManager::ToonTextureCount == ToonTextureDataCount, "one stored picture per toon texture");

ModelManager::ModelManager() = default;

ModelManager::~ModelManager()
{
    Finalize();
}

void ModelManager::Initialize(const ConfigData& configData)
{
    if (configData.fileManager == nullptr || configData.graphicsManager == nullptr) {
        ZV_THROW(ArgumentException("the model manager needs a file manager and a graphics manager"));
    }
    // A non-null graphics manager doubles as the mark that Initialize has succeeded; the create
    // methods test the same field.
    if (mGraphicsManager != nullptr) {
        ZV_THROW(InvalidOperationException("the model manager is already initialised"));
    }
    // The textures are built in a local array and moved into the members last. If one of them
    // throws, the members are untouched and Initialize can be called again.
    RefPtr<Texture2D> toons[ToonTextureCount];
    for (int i = 0; i < ToonTextureCount; ++i) {
        RefPtr<MemoryStream> stream =
            MemoryStream::Create(ToonTextureData[i].bytes, ToonTextureData[i].byteCount, false);
        toons[i] = NewObject<Texture2D>();
        toons[i]->Initialize(configData.graphicsManager, stream.Get(), TextureFormat::R8G8B8A8, 1);
    }
    mFileManager = configData.fileManager;
    mPhysicsManager = configData.physicsManager;
    mGraphicsManager = configData.graphicsManager;
    for (int i = 0; i < ToonTextureCount; ++i) {
        mToonTextures[i] = std::move(toons[i]);
    }
}

void ModelManager::Finalize()
{
    for (RefPtr<Texture2D>& toon : mToonTextures) {
        toon = nullptr;
    }
}

Texture2D* ModelManager::GetDefaultToonTexture(int index) const
{
    if (index < 0 || index >= ToonTextureCount) {
        ZV_THROW(OutOfRangeException("toon texture %d of %d", index, ToonTextureCount));
    }
    // The manager keeps its reference, so the caller gets a borrowed pointer. It is null for a
    // valid index before Initialize or after Finalize.
    return mToonTextures[index].Get();
}

RefPtr<Texture2D> ModelManager::CreateTexture(const PathName& parentDirectory, const StringRef& fileName,
                                              ModelCreationFlag flags)
{
    if (mGraphicsManager == nullptr) {
        ZV_THROW(InvalidOperationException("the model manager is not initialised"));
    }
    const PathName path(parentDirectory, fileName);
    // Without the flag the file is not looked up here, and a missing one is left to the texture's
    // own Initialize.
    if (flags.TestFlag(ModelCreationFlag::IgnoreTextureNotFound) && !mFileManager->ExistsFile(path)) {
        return nullptr;
    }
    RefPtr<Texture2D> texture = NewObject<Texture2D>();
    texture->Initialize(mGraphicsManager, StringRef(path.c_str()), TextureFormat::B8G8R8A8, 1);
    return texture;
}

RefPtr<ModelCore> ModelManager::CreateModelCore(const PathName& filePath)
{
    if (mGraphicsManager == nullptr) {
        ZV_THROW(InvalidOperationException("the model manager is not initialised"));
    }
    RefPtr<Stream> stream = mFileManager->CreateFileStream(filePath, false);
    // Texture names are resolved against the model file's own directory, and with the None flag a
    // missing texture is not quietly turned into null.
    RefPtr<ModelCore> model =
        LoadXFileModel(this, stream.Get(), filePath.GetParent(), true, ModelCreationFlag::None);
    model->RefreshInitialValues();
    return model;
}

}  // namespace detail
}  // namespace zv
