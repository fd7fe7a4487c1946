/*
 * Loads textures and fonts through two caches, so that equal requests share one object while it
 * stays cached. Initialize must come first: it stores the engine manager and creates both caches.
 * A load builds a key, returns a hit if there is one, and otherwise creates the object and
 * registers it. The first manager initialised also becomes the one that GetInstance falls back on.
 */
#include "Engine/AssetsManager.h"

#include "Base/CacheKey.h"
#include "Base/CacheManager.h"
#include "Base/Exception.h"
#include "Engine/EngineManager.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/ITextSystem.h"
#include "Graphics/Text/Font.h"
#include "Graphics/Texture2D.h"
#include "Graphics/TextureFormat.h"
#include "Text/GenericString.h"

namespace zv {

namespace {

// The first manager initialised; cleared by its destructor.
AssetsManager* gInstance = nullptr;

}  // namespace

AssetsManager::AssetsManager() : mEngine(nullptr) {}

AssetsManager::~AssetsManager()
{
    // Only the global manager clears the pointer; destroying another one must leave it in place.
    if (gInstance == this) {
        gInstance = nullptr;
    }
}

AssetsManager* AssetsManager::GetInstance(AssetsManager* manager)
{
    return manager != nullptr ? manager : gInstance;
}

// A later manager does not replace the global one but still works when passed to GetInstance
// explicitly.
void AssetsManager::Initialize(EngineManager* engine)
{
    if (engine == nullptr) {
        ZV_THROW(ArgumentException("The asset manager needs an engine manager."));
    }
    mEngine = engine;
    mTextureCache = NewObject<CacheManager>(CacheCapacity, 0);
    mFontCache = NewObject<CacheManager>(CacheCapacity, 0);
    if (gInstance == nullptr) {
        gInstance = this;
    }
}

// May be called before Initialize, when neither cache exists yet.
void AssetsManager::Finalize()
{
    if (mTextureCache) {
        mTextureCache->Finalize();
    }
    if (mFontCache) {
        mFontCache->Finalize();
    }
}

RefPtr<Texture2D> AssetsManager::LoadTexture(const StringRef& filePath)
{
    if (!mTextureCache) {
        ZV_THROW(InvalidOperationException("The asset manager is not initialised."));
    }
    const CacheKey key(filePath);
    if (ICacheObject* hit = mTextureCache->FindObjectAddRef(key)) {
        // The lookup has already added a reference, so false makes the pointer take that one over;
        // adding another would keep the texture alive for good.
        return RefPtr<Texture2D>(static_cast<Texture2D*>(hit), false);
    }
    RefPtr<Texture2D> texture = NewObject<Texture2D>();
    texture->Initialize(mEngine->GetGraphicsManager(), filePath, TextureFormat::R8G8B8A8, 1);
    // Registered only after loading, so a load that throws leaves no unusable texture under the
    // key.
    mTextureCache->RegisterCacheObject(key, texture.Get());
    return texture;
}

RefPtr<Font> AssetsManager::LoadFont(const StringRef& family, int size, bool bold, bool italic, bool antiAlias)
{
    if (!mFontCache) {
        ZV_THROW(InvalidOperationException("The asset manager is not initialised."));
    }
    // All five arguments enter the key, since a font differing only in one flag must not be
    // answered with another's object.
    const String keyText = String::Format("{0}-{1}{2}{3}{4}", family, size, bold, italic, antiAlias);
    const CacheKey key(keyText);
    if (ICacheObject* hit = mFontCache->FindObjectAddRef(key)) {
        return RefPtr<Font>(static_cast<Font*>(hit), false);
    }
    // Reached only on a miss; a cached font is returned without needing the graphics manager.
    GraphicsManager* graphics = mEngine->GetGraphicsManager();
    detail::ITextSystem* text = graphics != nullptr ? graphics->GetTextSystem() : nullptr;
    if (text == nullptr || text->GetFontManager() == nullptr) {
        ZV_THROW(InvalidOperationException("Fonts need the graphics manager's font manager."));
    }
    RefPtr<Font> font = text->MakeFont();
    font->SetName(String(family));
    font->SetSize(size);
    font->SetBold(bold);
    font->SetItalic(italic);
    font->SetAntiAlias(antiAlias);
    mFontCache->RegisterCacheObject(key, font.Get());
    return font;
}

}  // namespace zv
