#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Text/StringRef.h"

namespace zv {

class CacheManager;
class EngineManager;
class Font;
class Texture2D;

// The engine's one place to load textures and fonts: the same file path or
// font description gives the same object while it is alive, and for a while
// after its last user let it go (each cache parks up to 32 released
// objects). Main thread only.
class AssetsManager : public RefObject
{
public:
    static constexpr int CacheCapacity = 32;

    AssetsManager();
    ~AssetsManager() override;

    // The given manager, or the process-wide one (the first initialised)
    // when it is null.
    static AssetsManager* GetInstance(AssetsManager* manager = nullptr);

    void Initialize(EngineManager* engine);
    // Released objects are no longer kept; the engine calls it before it
    // lets the manager go.
    void Finalize();

    // Keyed by the path string as given: two spellings of one file give two
    // textures. A failed load raises its cause and caches nothing.
    RefPtr<Texture2D> LoadTexture(const StringRef& filePath);
    // Keyed by "{family}-{size}{bold}{italic}{antiAlias}", the flags written
    // True or False: every flag is part of the key.
    RefPtr<Font> LoadFont(const StringRef& family, int size, bool bold, bool italic, bool antiAlias);

private:
    EngineManager* mEngine;  // not counted: it owns this manager
    RefPtr<CacheManager> mTextureCache;
    RefPtr<CacheManager> mFontCache;
};

}  // namespace zv
