#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "IO/PathName.h"
#include "Modeling/ModelCreationFlag.h"
#include "Text/GenericString.h"

namespace zv {

class FileManager;
class GraphicsManager;
class ModelCore;
class Texture2D;

namespace Physics {
class PhysicsManager;
}

namespace detail {

// The engine's model service: the built-in toon textures, the textures
// that model materials name, and models read from `.x` files.
class ModelManager : public RefObject
{
public:
    static constexpr int ToonTextureCount = 10;

    struct ConfigData
    {
        FileManager* fileManager = nullptr;
        Physics::PhysicsManager* physicsManager = nullptr;
        GraphicsManager* graphicsManager = nullptr;
        // Passed by the engine manager; not kept.
        int modelCoreCacheSize = 32;
        int modelCoreCacheMemorySize = 0;
    };

    ModelManager();
    ~ModelManager() override;

    // A null file or graphics manager: zv::ArgumentException. A toon
    // texture that cannot be made fails with its own exception, and the
    // ones made before it are released.
    void Initialize(const ConfigData& configData);
    void Finalize();

    // No new reference. An index outside 0-9: zv::OutOfRangeException.
    Texture2D* GetDefaultToonTexture(int index) const;

    // The file name resolved against the model's directory. Null when the
    // flags ignore missing textures and the file is missing; otherwise the
    // file manager's exception for a missing file.
    RefPtr<Texture2D> CreateTexture(const PathName& parentDirectory, const StringRef& fileName,
                                    ModelCreationFlag flags);

    // A model read from a `.x` file with dynamic buffers.
    RefPtr<ModelCore> CreateModelCore(const PathName& filePath);

    FileManager* GetFileManager() const { return mFileManager; }
    Physics::PhysicsManager* GetPhysicsManager() const { return mPhysicsManager; }
    GraphicsManager* GetGraphicsManager() const { return mGraphicsManager; }

private:
    FileManager* mFileManager = nullptr;
    Physics::PhysicsManager* mPhysicsManager = nullptr;
    GraphicsManager* mGraphicsManager = nullptr;
    RefPtr<Texture2D> mToonTextures[ToonTextureCount];
};

}  // namespace detail
}  // namespace zv
