/*
 * Owns the FreeType library with its face, character map and image caches, and finds the font data
 * behind a family name. A font acquires a face id; when the cache needs that face it calls back
 * into the manager, which looks among the registered fonts first and then asks the system's font
 * source. The cache is rebuilt larger as more ids come into use. Open faces read straight from the
 * kept font bytes, so teardown goes from the cache to the library to the bytes. Initialize must
 * succeed before fonts are registered or ids acquired.
 */
#include "Graphics/Text/FontManager.h"

#include "Base/Exception.h"
#include "Base/Hash.h"
#include "Base/Logger.h"
#include "Graphics/Text/FreeTypeFont.h"
#include "IO/FileManager.h"
#include "IO/Stream.h"
#include "SystemFontSource.h"
#include "Text/Encoding.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_MODULE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zv {
namespace {

// The first initialised manager; the engine's graphics layer keeps one.
FontManager* gInstance = nullptr;

// Faces the face cache holds at first and at most; each face of a font
// file costs FreeType some kilobytes of tables. Sizes: one per description,
// with room for more; glyph images: FreeType's default per two faces.
constexpr int MinFaceCapacity = 4;
constexpr int MaxFaceCapacity = 256;
constexpr int SizesPerFace = 2;
constexpr FT_ULong GlyphBytesPerFace = 100000;

// FreeType 2.12 takes the cache manager's record without zeroing it and
// never sets its running glyph weight, so a record on a reused heap block
// may start far above the cache's limit: the cache then drops every glyph
// at each lookup and renders it again. Blocks handed to FreeType here are
// zeroed, which gives the weight the zero FreeType assumes.
void* ZeroedAlloc(FT_Memory, long size)
{
    // FreeType takes a null result as out of memory.
    return size > 0 ? std::calloc(1, static_cast<size_t>(size)) : nullptr;
}

void ZeroedFree(FT_Memory, void* block)
{
    std::free(block);
}

void* ZeroedRealloc(FT_Memory, long, long newSize, void* block)
{
    return std::realloc(block, static_cast<size_t>(newSize));
}

// Closes the face when its owner leaves scope, including through an exception.
struct FaceDeleter
{
    void operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// FreeType does not copy the bytes, so the buffer must outlive the returned face. A failure
// throws, and the result is therefore not null.
FacePtr OpenMemoryFace(FT_Library library, const ByteBuffer& bytes, FT_Long faceIndex)
{
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Memory_Face(library, bytes.GetConstData(), static_cast<FT_Long>(bytes.GetSize()),
                                              faceIndex, &face);
    if (error != 0) {
        ZV_THROW(InvalidOperationException("failed FT_New_Memory_Face : %d\n", error));
    }
    return FacePtr(face);
}

}  // namespace

FontManager::FontManager() = default;

FontManager::~FontManager()
{
    // Another manager may be the global one, and then its pointer is left alone.
    if (gInstance == this) {
        gInstance = nullptr;
    }
    Shutdown();
}

FontManager* FontManager::GetInstance()
{
    return gInstance;
}

void FontManager::Initialize(FileManager* fileManager)
{
    // A finalised manager cannot be initialised again, even though its library pointer may still
    // be set.
    if (mLibrary != nullptr || mFinalized) {
        ZV_THROW(InvalidOperationException("font manager initialised twice"));
    }
    mFileManager = fileManager;

    mMultiByteToUTF32.SetDestinationEncoding(Encoding::GetUTF32Encoding());
    mMultiByteToUTF32.SetSourceEncoding(Encoding::GetSystemMultiByteEncoding());
    mWideToUTF32.SetDestinationEncoding(Encoding::GetUTF32Encoding());
    mWideToUTF32.SetSourceEncoding(Encoding::GetUTF16Encoding());
    mTCharToUTF32.SetDestinationEncoding(Encoding::GetUTF32Encoding());
    mTCharToUTF32.SetSourceEncoding(Encoding::GetTCharEncoding());
    mUTF32ToTChar.SetDestinationEncoding(Encoding::GetTCharEncoding());
    mUTF32ToTChar.SetSourceEncoding(Encoding::GetUTF32Encoding());

    // FT_Init_FreeType over the zeroing allocator.
    mMemory = std::make_unique<FT_MemoryRec_>();
    mMemory->user = nullptr;
    mMemory->alloc = &ZeroedAlloc;
    mMemory->free = &ZeroedFree;
    mMemory->realloc = &ZeroedRealloc;
    FT_Error error = FT_New_Library(mMemory.get(), &mLibrary);
    if (error != 0) {
        // With the pointer null, CheckActive goes on refusing calls, and Initialize may be tried
        // again.
        mLibrary = nullptr;
        ZV_THROW(InvalidOperationException("failed initialize font library : %d\n", error));
    }
    // FT_New_Library, unlike FT_Init_FreeType, starts without modules. Without this call the
    // library could open no font format.
    FT_Add_Default_Modules(mLibrary);
    FT_Set_Default_Properties(mLibrary);
    CreateFaceCache(MinFaceCapacity);

    // The local pointer owns the font while it is set up, so an exception frees it. The AddRef
    // below gives the manager a reference of its own that outlasts the local one.
    RefPtr<FreeTypeFont> font(new FreeTypeFont(this), false);
    font->SetName("Meiryo UI");
    font->SetSize(12);
    font->SetAntiAlias(true);
    mDefaultFont = font.Get();
    mDefaultFont->AddRef();
    if (gInstance == nullptr) {
        gInstance = this;
    }
}

// Takes the manager out of use: from here on CheckActive throws. FreeType itself is torn down
// later, by the destructor, so fonts that still exist keep their caches until then.
void FontManager::Finalize()
{
    if (gInstance == this) {
        gInstance = nullptr;
    }
    mFinalized = true;
    // The default font holds a reference on this manager: releasing it
    // here breaks the cycle.
    if (mDefaultFont != nullptr) {
        // The member is cleared first because Release may drop the last reference on this manager
        // and destroy it. No member may be touched after that call.
        Font* font = mDefaultFont;
        mDefaultFont = nullptr;
        font->Release();
    }
}

// FreeType's defaults (2 faces, 4 sizes) make every description beyond the
// second reopen its face at each use.
void FontManager::CreateFaceCache(int capacity)
{
    // A capacity of 4 gives 4 faces, 8 sizes and 400000 bytes of glyph images. The manager passes
    // itself as request data, which RequestFaceCallback turns back into the object.
    FT_Error error = FTC_Manager_New(mLibrary, static_cast<FT_UInt>(capacity),
                                     static_cast<FT_UInt>(capacity * SizesPerFace),
                                     GlyphBytesPerFace * static_cast<FT_ULong>(capacity),
                                     &FontManager::RequestFaceCallback, this, &mCacheManager);
    if (error != 0) {
        mCacheManager = nullptr;
        ZV_THROW(InvalidOperationException("failed initialize font cache manager : %d\n", error));
    }
    mFaceCapacity = capacity;
    // Both lookup caches belong to the cache manager and are freed with it, so they have no
    // release call of their own.
    error = FTC_CMapCache_New(mCacheManager, &mCharMapCache);
    if (error != 0) {
        ZV_THROW(InvalidOperationException("failed initialize font cache map : %d\n", error));
    }
    error = FTC_ImageCache_New(mCacheManager, &mImageCache);
    if (error != 0) {
        ZV_THROW(InvalidOperationException("failed initialize font image cache : %d\n", error));
    }
}

// Notes a font that holds a glyph of the cache; adding it twice has no effect. The list holds bare
// pointers, so a font must be removed before it is destroyed.
void FontManager::AddGlyphHolder(FreeTypeFont* font)
{
    if (std::find(mGlyphHolders.begin(), mGlyphHolders.end(), font) == mGlyphHolders.end()) {
        mGlyphHolders.push_back(font);
    }
}

void FontManager::RemoveGlyphHolder(FreeTypeFont* font)
{
    mGlyphHolders.erase(std::remove(mGlyphHolders.begin(), mGlyphHolders.end(), font), mGlyphHolders.end());
}

void FontManager::DestroyFaceCache()
{
    // The cache frees its glyphs whoever holds them.
    std::vector<FreeTypeFont*> holders;
    // The member list is emptied before the fonts are called, so a font that calls
    // RemoveGlyphHolder meanwhile cannot disturb this loop.
    holders.swap(mGlyphHolders);
    for (FreeTypeFont* font : holders) {
        font->DropHeldGlyph();
    }
    if (mCacheManager != nullptr) {
        FTC_Manager_Done(mCacheManager);
        mCacheManager = nullptr;
        mCharMapCache = nullptr;
        mImageCache = nullptr;
    }
}

// The order matters: closing faces needs the library, freeing the library needs the memory record,
// and faces read the bytes held by the registrations and system fonts. Each step accepts that its
// object is already gone, so a second call does no harm.
void FontManager::Shutdown()
{
    DestroyFaceCache();
    if (mLibrary != nullptr) {
        FT_Done_Library(mLibrary);
        mLibrary = nullptr;
    }
    mMemory = nullptr;
    mRegistrations.clear();
    mSystemFonts.clear();
    mSystemFontSource = nullptr;
}

void FontManager::CheckActive() const
{
    if (mFinalized || mLibrary == nullptr) {
        ZV_THROW(InvalidOperationException("the font manager is not initialised or was finalised"));
    }
}

FileManager* FontManager::GetFileManager() const
{
    if (mFileManager.IsNull()) {
        ZV_THROW(InvalidOperationException("the font manager has no file manager"));
    }
    return mFileManager.Get();
}

void FontManager::RegisterFontFile(const String& filePath)
{
    CheckActive();
    RefPtr<Stream> stream = GetFileManager()->CreateFileStream(filePath.c_str());
    const int64_t length = stream->GetLength();
    // The length must fit both size_t and FT_Long, which has only 32 bits on some platforms.
    if (length < 0 || static_cast<uint64_t>(length) > std::numeric_limits<size_t>::max() ||
        length > std::numeric_limits<FT_Long>::max()) {
        ZV_THROW(InvalidFormatException());
    }
    ByteBuffer bytes(static_cast<size_t>(length), false);
    size_t done = 0;
    // One read may return less than was asked for: 10 bytes may arrive as 6 and then 4. A read of
    // 0 before the end means the file is shorter than its stated length.
    while (done < bytes.GetSize()) {
        const size_t read = stream->Read(bytes.GetData() + done, bytes.GetSize() - done);
        if (read == 0) {
            ZV_THROW(EndOfStreamException());
        }
        done += read;
    }
    RegisterFontData(bytes.GetConstData(), bytes.GetSize());
}

void FontManager::RegisterFontData(const void* data, size_t byteCount)
{
    CheckActive();
    if (data == nullptr && byteCount != 0) {
        ZV_THROW(ArgumentException("data"));
    }
    if (byteCount > static_cast<size_t>(std::numeric_limits<FT_Long>::max())) {
        ZV_THROW(ArgumentException("byteCount"));
    }
    // One private copy, shared by the faces of a collection.
    const ByteBuffer bytes(data, byteCount);
    FT_Long faceCount = 0;
    {
        // Face 0 is opened first to learn how many faces the data holds. Data with a single face
        // is registered from this open face at once; otherwise it is closed and the loop below
        // opens each face in turn, starting again at 0.
        FacePtr face = OpenMemoryFace(mLibrary, bytes, 0);
        faceCount = face->num_faces;
        if (faceCount == 1) {
            RegisterFace(face.get(), bytes, 0);
            return;
        }
    }
    if (faceCount < 1) {
        ZV_THROW(InvalidOperationException());
    }
    // Faces registered before one that fails to open stay registered.
    for (FT_Long index = 0; index < faceCount; ++index) {
        FacePtr face = OpenMemoryFace(mLibrary, bytes, index);
        RegisterFace(face.get(), bytes, static_cast<int>(index));
    }
}

void FontManager::RegisterFace(FT_FaceRec_* face, const ByteBuffer& bytes, int faceIndex)
{
    if (face->family_name == nullptr || face->family_name[0] == '\0') {
        Logger::WriteLine(Logger::Warning, "Skipped a font face without a family name. [%d]", faceIndex);
        return;
    }
    // The hash of the family name is the key, and the first registration under a key wins. In a
    // collection whose faces share one family name, only the first face is kept.
    const int32_t key = static_cast<int32_t>(Hash::CalcHash(face->family_name));
    if (mRegistrations.count(key) != 0) {
        return;
    }
    TTFDataEntry entry;
    entry.data = bytes;
    entry.faceIndex = faceIndex;
    mRegistrations.emplace(key, std::move(entry));
    mRegisteredFamilies.emplace_back(face->family_name);
    Logger::WriteLine(Logger::Info, "Registered font file. [%s]", face->family_name);
}

// Looks at registered fonts alone; a family that only the system provides gives false.
bool FontManager::IsRegistered(const String& family) const
{
    return mRegistrations.count(static_cast<int32_t>(Hash::CalcHash(family.c_str()))) != 0;
}

// Gives the id under which FreeType caches the face for a family and description number. The id is
// the address of a FaceDescription held through its own pointer, so it stays the same when the map
// grows. The same pair gives the same id again, and every call needs a matching ReleaseFaceId.
void* FontManager::AcquireFaceId(const String& family, uint32_t descriptionId)
{
    CheckActive();
    auto key = std::make_pair(descriptionId, std::string(family.c_str()));
    auto found = mFaceDescriptions.find(key);
    if (found == mFaceDescriptions.end()) {
        auto description = std::make_unique<FaceDescription>();
        description->family = family;
        found = mFaceDescriptions.emplace(std::move(key), std::move(description)).first;
    }
    FaceDescription* description = found->second.get();
    // Only the first user of a description raises the count that decides on the cache's size.
    if (description->users++ == 0) {
        ++mDescriptionsInUse;
    }
    if (mDescriptionsInUse > mFaceCapacity && mFaceCapacity < MaxFaceCapacity) {
        // No font holds a face or size of the cache between two of its
        // calls, and the glyphs fonts hold are dropped with the cache, so
        // it can start again larger.
        const int capacity = std::min(MaxFaceCapacity, std::max(mDescriptionsInUse, mFaceCapacity * 2));
        DestroyFaceCache();
        CreateFaceCache(capacity);
    }
    return description;
}

// Null and surplus releases are ignored. The description stays in the map, because the cache may
// still hold a face under its address, and the cache is not made smaller.
void FontManager::ReleaseFaceId(void* faceId)
{
    auto* description = static_cast<FaceDescription*>(faceId);
    if (description != nullptr && description->users > 0 && --description->users == 0) {
        --mDescriptionsInUse;
    }
}

// The new source is asked only for families not looked up before, since FindSystemFont also keeps
// the answer that a family has no font. After a null source, the next lookup creates the
// platform's own.
void FontManager::SetSystemFontSource(std::unique_ptr<detail::SystemFontSource> source)
{
    // Families looked up already keep their bytes: open faces read them.
    mSystemFontSource = std::move(source);
}

void FontManager::RethrowRequesterFault()
{
    mRequesterGuard.RethrowIfAny();
}

int FontManager::RequestFaceCallback(void* faceId, FT_LibraryRec_*, void* requestData, FT_FaceRec_** face)
{
    auto* self = static_cast<FontManager*>(requestData);
    const auto* description = static_cast<const FaceDescription*>(faceId);
    // Starts as an error, so the cache sees a failure unless RequestFace ran to its end.
    int result = FT_Err_Cannot_Open_Resource;
    // FreeType's cache frames cannot be unwound: the font raises what is
    // stored here once the cache call has returned.
    if (!self->mRequesterGuard.Run([&] { result = self->RequestFace(*description, face); })) {
        return FT_Err_Cannot_Open_Resource;
    }
    return result;
}

// Opens the face for a description; registered data takes precedence over a system font of the
// same family. On success the cache owns the face and closes it.
int FontManager::RequestFace(const FaceDescription& description, FT_FaceRec_** face)
{
    const auto found = mRegistrations.find(static_cast<int32_t>(Hash::CalcHash(description.family.c_str())));
    if (found == mRegistrations.end()) {
        return OpenSystemFace(description, face);
    }
    FacePtr opened = OpenMemoryFace(mLibrary, found->second.data, found->second.faceIndex);
    // Selects the Unicode map so that character codes are looked up as Unicode. A registered font
    // without one throws, whereas OpenSystemFace returns the error code. The owning pointer closes
    // the face in that case.
    const FT_Error error = FT_Select_Charmap(opened.get(), FT_ENCODING_UNICODE);
    if (error != 0) {
        ZV_THROW(InvalidOperationException("failed FT_Select_Charmap : %d\n", error));
    }
    *face = opened.release();
    ++mOpenedFaceCount;
    return 0;
}

// Returns a buffer already held with the same content, or else a new one. Sizes are compared
// first, so the bytes are read only for buffers of equal length.
ByteBuffer FontManager::ShareFontBytes(const uint8_t* data, size_t size) const
{
    const auto same = [&](const ByteBuffer& kept) {
        return kept.GetSize() == size && std::memcmp(kept.GetConstData(), data, size) == 0;
    };
    // Families that the platform resolves to one file share its bytes.
    for (const auto& entry : mSystemFonts) {
        if (entry.second.found && same(entry.second.data)) {
            return entry.second.data;
        }
    }
    for (const auto& entry : mRegistrations) {
        if (same(entry.second.data)) {
            return entry.second.data;
        }
    }
    return ByteBuffer(data, size);
}

const FontManager::SystemFontEntry& FontManager::FindSystemFont(const String& family)
{
    const std::string key(family.c_str());
    const auto kept = mSystemFonts.find(key);
    if (kept != mSystemFonts.end()) {
        return kept->second;
    }
    if (!mSystemFontSource) {
        mSystemFontSource = detail::SystemFontSource::Create();
    }
    SystemFontEntry entry;
    // The data pointer comes from the font object, which is destroyed at the end of this block, so
    // the bytes must be in the entry by then.
    if (std::unique_ptr<detail::SystemFont> font = mSystemFontSource->Open(key.c_str())) {
        size_t size = 0;
        int faceIndex = 0;
        const uint8_t* data = font->GetData(mLibrary, &size, &faceIndex);
        ++mSystemFontReadCount;
        // FreeType takes the size as FT_Long. Data too large for that leaves the entry marked as
        // not found.
        if (data != nullptr && size <= static_cast<size_t>(std::numeric_limits<FT_Long>::max())) {
            entry.data = ShareFontBytes(data, size);
            entry.faceIndex = faceIndex;
            entry.found = true;
        }
    }
    // A family without a font is remembered too: asking again finds none.
    return mSystemFonts.emplace(key, std::move(entry)).first->second;
}

int FontManager::OpenSystemFace(const FaceDescription& description, FT_FaceRec_** face)
{
    const SystemFontEntry& font = FindSystemFont(description.family);
    if (!font.found) {
        // Any value but 0 tells the cache that the face could not be opened.
        return 1;
    }
    // The kept bytes outlive every face: the cache goes before them.
    FT_Face opened = nullptr;
    FT_Error error = FT_New_Memory_Face(mLibrary, font.data.GetConstData(), static_cast<FT_Long>(font.data.GetSize()),
                                        font.faceIndex, &opened);
    if (error != 0) {
        return error;
    }
    error = FT_Select_Charmap(opened, FT_ENCODING_UNICODE);
    if (error != 0) {
        // This face has no owning pointer, so it is closed by hand before the error is returned.
        FT_Done_Face(opened);
        return error;
    }
    *face = opened;
    ++mOpenedFaceCount;
    return 0;
}

// The caller gets a reference of its own. After the global manager is finalised there is no
// instance, and this throws.
RefPtr<Font> Font::GetDefaultFont()
{
    FontManager* manager = FontManager::GetInstance();
    if (manager == nullptr || manager->GetDefaultFont() == nullptr) {
        ZV_THROW(InvalidOperationException("there is no font manager"));
    }
    return RefPtr<Font>(manager->GetDefaultFont(), true);
}

void Font::RegisterFontFile(const StringRef& filePath)
{
    FontManager* manager = FontManager::GetInstance();
    if (manager == nullptr) {
        ZV_THROW(InvalidOperationException("there is no font manager"));
    }
    manager->RegisterFontFile(String(filePath));
}

}  // namespace zv
