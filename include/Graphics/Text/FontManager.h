#pragma once

#include "Base/ByteBuffer.h"
#include "Base/CallbackGuard.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Text/EncodingConverter.h"
#include "Text/GenericString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct FT_LibraryRec_;
struct FT_MemoryRec_;
struct FT_FaceRec_;
struct FTC_ManagerRec_;
struct FTC_CMapCacheRec_;
struct FTC_ImageCacheRec_;

namespace zv {

class BitmapTextRenderer;
class FileManager;
class Font;
class FreeTypeFont;

namespace detail {
class SystemFontSource;
}

// The font system: FreeType and its caches, the font files registered by
// family name, installed system fonts for the families that are not
// registered, the default font and the text converters. Main thread only.
//
// FreeType, its caches and the registered bytes live as long as the
// manager; every font holds a reference, so fonts (cached, an atlas's, the
// application's) stay safe to destroy after Finalize, and raise
// zv::InvalidOperationException when used after it.
class FontManager : public RefObject
{
public:
    FontManager();
    ~FontManager() override;
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // The first initialised manager that is not finalised, or null.
    static FontManager* GetInstance();

    // fileManager null: no font file can be registered by path.
    void Initialize(FileManager* fileManager);
    // Releases the default font; FreeType goes with the last reference.
    void Finalize();
    bool IsFinalized() const { return mFinalized; }

    // Reads a font file through the file manager and registers each face
    // under its family name; a family already registered keeps its first
    // file. Faces without a family name are skipped with a log line.
    void RegisterFontFile(const String& filePath);
    // The same for the bytes of a font file (copied).
    void RegisterFontData(const void* data, size_t byteCount);
    bool IsRegistered(const String& family) const;
    // Registered family names, in registration order.
    const std::vector<String>& GetRegisteredFamilies() const { return mRegisteredFamilies; }

    // No reference added; null after Finalize.
    Font* GetDefaultFont() const { return mDefaultFont; }
    // The renderer whose scratch run measures text (not owned; its owner
    // clears it before the renderer goes).
    void SetBitmapTextRenderer(BitmapTextRenderer* renderer) { mBitmapTextRenderer = renderer; }
    BitmapTextRenderer* GetBitmapTextRenderer() const { return mBitmapTextRenderer; }
    // zv::InvalidOperationException when there is none.
    FileManager* GetFileManager() const;

    FT_LibraryRec_* GetLibraryHandle() const { return mLibrary; }
    FTC_ManagerRec_* GetFaceCacheManager() const { return mCacheManager; }
    FTC_CMapCacheRec_* GetCharMapCache() const { return mCharMapCache; }
    FTC_ImageCacheRec_* GetImageCache() const { return mImageCache; }

    EncodingConverter* GetMultiByteToUTF32Converter() { return &mMultiByteToUTF32; }
    EncodingConverter* GetWideToUTF32Converter() { return &mWideToUTF32; }
    EncodingConverter* GetTCharToUTF32Converter() { return &mTCharToUTF32; }
    EncodingConverter* GetUTF32ToTCharConverter() { return &mUTF32ToTChar; }

    // The FreeType face id of one font description (family and description
    // id), in use until ReleaseFaceId. The id stands for an owned record the
    // face requester opens by, so a face that the cache discarded reopens
    // under its own family. Every size and style is a face of its own, and
    // the face cache grows to hold one for each description in use (a
    // grown cache starts empty; fonts look their face up before each use).
    void* AcquireFaceId(const String& family, uint32_t descriptionId);
    void ReleaseFaceId(void* faceId);
    int GetFaceCacheCapacity() const { return mFaceCapacity; }
    // Faces the requester opened, and installed fonts whose bytes were
    // read, since Initialize: each system font is read once.
    int GetOpenedFaceCount() const { return mOpenedFaceCount; }
    int GetSystemFontReadCount() const { return mSystemFontReadCount; }
    // The installed fonts; the platform's unless a test gives its own. It
    // answers for the families not looked up yet.
    void SetSystemFontSource(std::unique_ptr<detail::SystemFontSource> source);
    // Raises what the face requester stored during the last FreeType cache
    // call; call it after each one.
    void RethrowRequesterFault();
    // zv::InvalidOperationException after Finalize.
    void CheckActive() const;
    // A font that keeps a glyph of the cache between its calls (the one it
    // handed out last) is told to drop it before the cache goes.
    void AddGlyphHolder(FreeTypeFont* font);
    void RemoveGlyphHolder(FreeTypeFont* font);

private:
    struct TTFDataEntry
    {
        ByteBuffer data;
        int faceIndex = 0;
    };
    struct FaceDescription
    {
        String family;
        // Fonts whose current description this is.
        int users = 0;
    };
    // An installed font's bytes, kept once for every description of its
    // family; found is false when the platform has no font for it.
    struct SystemFontEntry
    {
        ByteBuffer data;
        int faceIndex = 0;
        bool found = false;
    };

    static int RequestFaceCallback(void* faceId, FT_LibraryRec_* library, void* requestData, FT_FaceRec_** face);
    int RequestFace(const FaceDescription& description, FT_FaceRec_** face);
    int OpenSystemFace(const FaceDescription& description, FT_FaceRec_** face);
    const SystemFontEntry& FindSystemFont(const String& family);
    // The bytes as a buffer shared with an equal file already kept.
    ByteBuffer ShareFontBytes(const uint8_t* data, size_t size) const;
    void RegisterFace(FT_FaceRec_* face, const ByteBuffer& bytes, int faceIndex);
    void CreateFaceCache(int capacity);
    void DestroyFaceCache();
    void Shutdown();

    std::map<int32_t, TTFDataEntry> mRegistrations;
    std::vector<String> mRegisteredFamilies;
    RefPtr<FileManager> mFileManager;
    Font* mDefaultFont = nullptr;
    BitmapTextRenderer* mBitmapTextRenderer = nullptr;
    EncodingConverter mMultiByteToUTF32;
    EncodingConverter mWideToUTF32;
    EncodingConverter mTCharToUTF32;
    EncodingConverter mUTF32ToTChar;
    std::unique_ptr<FT_MemoryRec_> mMemory;
    FT_LibraryRec_* mLibrary = nullptr;
    std::vector<FreeTypeFont*> mGlyphHolders;
    FTC_ManagerRec_* mCacheManager = nullptr;
    FTC_CMapCacheRec_* mCharMapCache = nullptr;
    FTC_ImageCacheRec_* mImageCache = nullptr;
    std::map<std::pair<uint32_t, std::string>, std::unique_ptr<FaceDescription>> mFaceDescriptions;
    int mDescriptionsInUse = 0;
    int mFaceCapacity = 0;
    std::unique_ptr<detail::SystemFontSource> mSystemFontSource;
    std::map<std::string, SystemFontEntry> mSystemFonts;
    int mOpenedFaceCount = 0;
    int mSystemFontReadCount = 0;
    CallbackGuard mRequesterGuard;
    bool mFinalized = false;
};

}  // namespace zv
