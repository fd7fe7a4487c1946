/*
 * Creates 2D textures of a given size or from encoded images, and draws bitmaps, text and other
 * textures into them. A CPU surface is kept beside the device texture. With threaded rendering a
 * write reaches the surface as well as a recorded command, so the surface stays current; without
 * it writes go to the device, and the surface is refreshed only when OnChangeDevice is told to
 * drop the device texture. OnChangeDevice later builds the new device texture from that surface,
 * which is how the image survives a change of device.
 */
#include "Graphics/Texture2D.h"

#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "Graphics/CommandBulkData.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/Device/ScopedTextureLock.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/ITextSystem.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/ScopedTextureLock.h"
#include "Graphics/SetSubDataTextureCommand.h"
#include "IO/FileManager.h"
#include "IO/MemoryStream.h"
#include "Text/GenericString.h"

#include <algorithm>
#include <cstring>

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, Texture2D, Texture);

namespace {

// Writes a bitmap's converted pixels into a device texture.
class RenderCommand_Texture2D_Blt_Bitmap : public RenderingCommand
{
public:
    RenderCommand_Texture2D_Blt_Bitmap(const Point& point, const Size& size, const CommandBulkData& data,
                                       Driver::ITexture* texture)
        : mPoint(point), mSize(size), mData(data), mTexture(texture, true)
    {
    }
    void Execute() override { mTexture->SetSubData(mPoint, mData.GetData(), mData.GetByteCount(), mSize); }

protected:
    // The pixels were written straight into the list; nothing to copy.
    void MarshalBulkData() override {}

private:
    Point mPoint;
    Size mSize;
    CommandBulkData mData;
    // Keeps the device texture referenced while the command waits in the list, since
    // OnChangeDevice may drop the Texture2D's own reference before then.
    RefPtr<Driver::ITexture> mTexture;
};

// Byte-exact conversions between layouts; the others go through the
// blitter.
bool ConvertsExactly(PixelFormat from, PixelFormat to)
{
    struct Pair
    {
        PixelFormat from;
        PixelFormat to;
    };
    // Direction matters: B8G8R8X8 to R8G8B8A8 is listed but the reverse is not, so the reverse is
    // left to BitBlt.
    static const Pair Pairs[] = {
        {PixelFormat::R8G8B8A8, PixelFormat::B8G8R8A8},
        {PixelFormat::B8G8R8A8, PixelFormat::R8G8B8A8},
        {PixelFormat::B8G8R8X8, PixelFormat::R8G8B8A8},
    };
    if (from == to) {
        return true;
    }
    for (const Pair& pair : Pairs) {
        if (pair.from == from && pair.to == to) {
            return true;
        }
    }
    return false;
}

// A plain copy of the whole of source into target of the same size.
void CopyConverted(Bitmap* target, const Bitmap* source)
{
    // The direct path treats each buffer as one run of bytes, so it asks for a pitch of 0 on both
    // sides and the same row order; a source whose rows run the other way would land upside down.
    if (source->GetPitch() == 0 && target->GetPitch() == 0 && source->IsUpFlow() == target->IsUpFlow() &&
        ConvertsExactly(source->GetPixelFormat(), target->GetPixelFormat())) {
        Bitmap::ConvertPixelFormat(source->GetBitmapBuffer().GetConstData(), source->GetByteCount(),
                                   source->GetPixelFormat(), target->GetBitmapBuffer().GetData(),
                                   target->GetByteCount(), target->GetPixelFormat());
        return;
    }
    target->BitBlt(0, 0, source, Rect(Point(0, 0), source->GetSize()), Color::White, false);
}

// Copies rows of one layout into target at point, each row on its own:
// device rows can be wider than the surface's.
void CopyRows(Bitmap* target, const Point& point, const uint8_t* source, size_t sourceRowBytes,
              const Size& blockSize)
{
    // Only the right and bottom edges are clipped below, so point must not be negative. Callers
    // either pass (0, 0) or have run CheckBlockInside first.
    const size_t pixel = Bitmap::GetPixelFormatByteCount(target->GetPixelFormat());
    // A block 20 pixels wide at x = 90 in a target 100 wide is cut to 10 pixels, which is 40 bytes
    // in a four-byte format.
    const int width = std::min(blockSize.width, target->GetSize().width - point.x);
    const int height = std::min(blockSize.height, target->GetSize().height - point.y);
    if (width <= 0 || height <= 0 || pixel == 0) {
        return;
    }
    // The source row limits the copy as well, so a row shorter than the clipped width is not read
    // past its end.
    const size_t rowBytes = std::min(static_cast<size_t>(width) * pixel, sourceRowBytes);
    uint8_t* data = target->GetBitmapBuffer().GetData();
    for (int y = 0; y < height; ++y) {
        // Each side advances by its own row size. With 400-byte target rows and four-byte pixels,
        // point (90, 2) starts at byte 2 * 400 + 90 * 4 = 1160.
        std::memcpy(data + static_cast<size_t>(point.y + y) * target->GetRowByteCount() +
                        static_cast<size_t>(point.x) * pixel,
                    source + static_cast<size_t>(y) * sourceRowBytes, rowBytes);
    }
}

// Refreshes the surface from a locked device texture. The formats must be equal because CopyRows
// moves bytes without converting them.
void CopyFromLocked(Bitmap* target, const Bitmap* locked)
{
    if (locked == nullptr || locked->GetPixelFormat() != target->GetPixelFormat()) {
        ZV_THROW(InvalidOperationException("The device texture's pixels do not match its surface."));
    }
    CopyRows(target, Point(0, 0), locked->GetBitmapBuffer().GetConstData(), locked->GetRowByteCount(),
             locked->GetSize());
}

void CheckBlockInside(const Point& point, const Size& block, const Size& texture)
{
    // Subtracting the point from the texture size, once the point is known not to be negative,
    // avoids the overflow that adding point and block could cause. In a texture 64 wide, a block
    // of 16 fits at x = 48 but not at x = 49, where 16 > 15.
    if (point.x < 0 || point.y < 0 || block.width > texture.width - point.x ||
        block.height > texture.height - point.y) {
        ZV_THROW(ArgumentException("A block of %d x %d at (%d, %d) leaves the %d x %d texture.", block.width,
                                   block.height, point.x, point.y, texture.width, texture.height));
    }
}

// The texture format of a decoded image's layout.
TextureFormat FromDecodedFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat::B8G8R8A8:
        return TextureFormat::B8G8R8A8;
    case PixelFormat::B8G8R8X8:
        return TextureFormat::B8G8R8X8;
    case PixelFormat::R8G8B8X8:
        return TextureFormat::R8G8B8X8;
    // Any other decoded layout becomes an R8G8B8A8 texture; CopyConverted then brings the pixels
    // into that layout.
    default:
        return TextureFormat::R8G8B8A8;
    }
}

// Holds a device's context lock for a block.
class ScopedDeviceContext
{
public:
    explicit ScopedDeviceContext(Driver::IGraphicsDevice* device) : mDevice(device) { mDevice->LockContext(); }
    // Also runs when the block is left by an exception, so a failed copy does not keep the context
    // locked.
    ~ScopedDeviceContext() { mDevice->UnlockContext(); }
    ScopedDeviceContext(const ScopedDeviceContext&) = delete;
    ScopedDeviceContext& operator=(const ScopedDeviceContext&) = delete;

private:
    Driver::IGraphicsDevice* mDevice;
};

Driver::IGraphicsDevice* DeviceOf(GraphicsManager* manager)
{
    Driver::IGraphicsDevice* device = manager->GetGraphicsDevice();
    if (device == nullptr) {
        ZV_THROW(InvalidOperationException("The graphics manager has no device."));
    }
    return device;
}

// Checked before the CPU surface takes its memory: a size the device
// refuses would otherwise cost width x height pixels first.
void CheckDeviceLimit(Driver::IGraphicsDevice* device, const Size& size)
{
    const Size limit = device->GetMaxTextureSize();
    if (size.width > limit.width || size.height > limit.height) {
        ZV_THROW(ArgumentException("A texture of %d x %d pixels; the device makes textures up to %d x %d.",
                                   size.width, size.height, limit.width, limit.height));
    }
}

// The Create overloads take no manager and use this one; a missing instance is reported here,
// before Initialize would work with null.
GraphicsManager* DefaultManager()
{
    GraphicsManager* manager = GraphicsManager::GetInstance(nullptr);
    if (manager == nullptr) {
        ZV_THROW(InvalidOperationException("No graphics manager exists."));
    }
    return manager;
}

}  // namespace

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() = default;

RefPtr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, int mipLevels)
{
    return Create(Size(width, height), format, mipLevels);
}

RefPtr<Texture2D> Texture2D::Create(const Size& size, TextureFormat format, int mipLevels)
{
    RefPtr<Texture2D> texture = NewObject<Texture2D>();
    texture->Initialize(DefaultManager(), size, format, mipLevels);
    return texture;
}

RefPtr<Texture2D> Texture2D::Create(const StringRef& filePath, TextureFormat format, int mipLevels)
{
    RefPtr<Texture2D> texture = NewObject<Texture2D>();
    texture->Initialize(DefaultManager(), filePath, format, mipLevels);
    return texture;
}

RefPtr<Texture2D> Texture2D::Create(Stream* stream, TextureFormat format, int mipLevels)
{
    RefPtr<Texture2D> texture = NewObject<Texture2D>();
    texture->Initialize(DefaultManager(), stream, format, mipLevels);
    return texture;
}

RefPtr<Texture2D> Texture2D::Create(const void* data, size_t byteCount, TextureFormat format, int mipLevels)
{
    if (data == nullptr) {
        ZV_THROW(ArgumentException("A texture cannot be read from null data."));
    }
    const RefPtr<MemoryStream> stream = NewObject<MemoryStream>(data, byteCount, false);
    return Create(stream.Get(), format, mipLevels);
}

void Texture2D::Initialize(GraphicsManager* manager, const Size& size, TextureFormat format, int mipLevels)
{
    // Arguments and device limit are checked before CreateSurface allocates, and the fields are
    // set before it because it reads mFormat.
    CheckCreationArguments(size, format);
    GraphicsResourceObject::Initialize(manager);
    Driver::IGraphicsDevice* device = DeviceOf(manager);
    CheckDeviceLimit(device, size);
    mSize = size;
    mFormat = format;
    mMipLevels = mipLevels;
    CreateSurface(size);
    mDeviceObj = RefPtr<Driver::ITexture>(
        device->CreateTexture(size, static_cast<uint32_t>(mipLevels), format, nullptr), false);
}

void Texture2D::Initialize(GraphicsManager* manager, const StringRef& filePath, TextureFormat format, int mipLevels)
{
    // Tested here because the file manager is fetched from the manager before the stream overload
    // runs.
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("A texture needs a graphics manager."));
    }
    FileManager* files = manager->GetFileManager();
    if (files == nullptr) {
        ZV_THROW(InvalidOperationException("The graphics manager has no file manager to open textures with."));
    }
    const String path(filePath);
    const RefPtr<Stream> stream = files->CreateFileStream(path.c_str(), false);
    Initialize(manager, stream.Get(), format, mipLevels);
}

void Texture2D::Initialize(GraphicsManager* manager, Stream* stream, TextureFormat format, int mipLevels)
{
    if (stream == nullptr) {
        ZV_THROW(ArgumentException("A texture cannot be read from a null stream."));
    }
    // The image's size is unknown until it is decoded, so 1 x 1 is passed to satisfy the size test
    // and only the format is really checked.
    CheckCreationArguments(Size(1, 1), format);
    GraphicsResourceObject::Initialize(manager);
    mMipLevels = mipLevels;
    mFormat = format;
    if (manager->IsPlatformTextureLoading()) {
        // The device's own decoder is tried first; a null result falls through to
        // InitializeByDecoding.
        RefPtr<Driver::ITexture> decoded(
            DeviceOf(manager)->CreateTexturePlatformLoading(stream, static_cast<uint32_t>(mipLevels), format), false);
        if (decoded) {
            InitializeFromDevice(decoded.Get());
            return;
        }
    }
    InitializeByDecoding(stream);
}

void Texture2D::InitializeFromDevice(Driver::ITexture* deviceTexture)
{
    // Only Unknown takes over the device's format. A format the caller asked for is kept, and
    // CopyFromLocked throws if the locked pixels turn out to have another layout.
    if (mFormat == TextureFormat::Unknown) {
        mFormat = deviceTexture->GetTextureFormat();
    }
    CheckCpuLayout("decoded by the device");
    mSize = deviceTexture->GetSize();
    CreateSurface(mSize);
    {
        // The surface starts as the device decoded it, so that an upload or
        // a device change keeps the image.
        ScopedDeviceContext context(DeviceOf(GetCheckedManager()));
        // Declared after the context lock and therefore released before it, so the texture is
        // unlocked while the context is still held.
        Driver::ScopedTextureLock lock(deviceTexture);
        CopyFromLocked(mPrimarySurface.Get(), lock.GetBitmap());
    }
    // Assigned last: if the copy throws, this object has not taken on the device texture.
    mDeviceObj = deviceTexture;
}

void Texture2D::InitializeByDecoding(Stream* stream)
{
    const RefPtr<Bitmap> decoded = NewObject<Bitmap>(stream);
    // An explicit format is kept even if the image was decoded to another one; the conversion into
    // the surface makes up the difference.
    if (mFormat == TextureFormat::Unknown) {
        mFormat = FromDecodedFormat(decoded->GetPixelFormat());
    }
    CheckCpuLayout("decoded");
    // The size is known only now. Checking it here still spares the surface, a second block of
    // memory as large as the image in its new layout.
    CheckDeviceLimit(DeviceOf(GetCheckedManager()), decoded->GetSize());
    mSize = decoded->GetSize();
    CreateSurface(mSize);
    // Must come before CreateTexture, which is given the surface's bytes as the initial pixels in
    // mFormat.
    CopyConverted(mPrimarySurface.Get(), decoded.Get());
    mDeviceObj = RefPtr<Driver::ITexture>(
        DeviceOf(GetCheckedManager())
            ->CreateTexture(mSize, static_cast<uint32_t>(mMipLevels), mFormat,
                            mPrimarySurface->GetBitmapBuffer().GetConstData()),
        false);
}

// mFormat must be settled by now, since the surface's layout is translated from it; the loading
// paths resolve Unknown before they call this.
void Texture2D::CreateSurface(const Size& size)
{
    mPrimarySurface = NewObject<Bitmap>(size, Utils::TranslatePixelFormat(mFormat), false);
}

// Refuses formats that translate to no pixel layout, such as R16_Float or D24S8. The operation is
// a participle that completes the message, as in "to be cleared".
void Texture2D::CheckCpuLayout(const char* operation) const
{
    if (Utils::TranslatePixelFormat(mFormat) == PixelFormat::Unknown) {
        ZV_THROW(InvalidOperationException("A texture of format %d has no CPU layout to be %s.",
                                           static_cast<int>(mFormat), operation));
    }
}

void Texture2D::Clear(const Color& color)
{
    CheckCpuLayout("cleared");
    // The pixels are cleared in whatever Lock returns: the surface in threaded mode, whose upload
    // Unlock then records, or the device's own bitmap otherwise.
    ScopedTextureLock lock(this);
    lock.GetBitmap()->Clear(color);
}

void Texture2D::Blt(int x, int y, Texture* srcTexture, const Rect& srcRect)
{
    if (srcTexture == nullptr) {
        ZV_THROW(ArgumentException("A null source texture."));
    }
    CheckCpuLayout("drawn into");
    // With threaded rendering, locking a render target as the source blocks until the rendering
    // thread has read it back.
    ScopedTextureLock source(srcTexture);
    ScopedTextureLock target(this);
    // Lock returns null for a depth buffer in threaded mode, so the source is tested before BitBlt
    // uses it.
    if (source.GetBitmap() == nullptr) {
        ZV_THROW(InvalidOperationException("The source texture has no pixels to read."));
    }
    target.GetBitmap()->BitBlt(x, y, source.GetBitmap(), srcRect, Color::White, true);
}

void Texture2D::DrawText(const StringRef& text, const Rect& rect, Font* font, const Color& fillColor,
                         const Color& strokeColor, int strokeThickness, TextAlignment alignment)
{
    CheckCpuLayout("drawn into");
    detail::ITextSystem* textSystem = GetCheckedManager()->GetTextSystem();
    if (textSystem == nullptr) {
        ZV_THROW(InvalidOperationException("The graphics manager has no text system to draw text with."));
    }
    // Locked only after the text system is known to exist, so that failure costs neither a lock
    // nor an upload.
    ScopedTextureLock lock(this);
    textSystem->DrawText(lock.GetBitmap(), String(text), rect, font, fillColor, strokeColor, strokeThickness,
                         alignment);
}

// Converts the bitmap once into the surface's layout, then uses the same bytes for the device
// write and, in threaded mode, for the surface.
void Texture2D::Blt(int x, int y, Bitmap* bitmap)
{
    if (bitmap == nullptr) {
        ZV_THROW(ArgumentException("A null bitmap cannot be blitted."));
    }
    CheckCpuLayout("drawn into");
    Driver::ITexture* device = GetCheckedDeviceObject();
    const Point point(x, y);
    // A block that is partly outside is refused, not clipped.
    CheckBlockInside(point, bitmap->GetSize(), GetSize());
    const PixelFormat format = mPrimarySurface->GetPixelFormat();
    RenderingCommandList* list = GetCheckedManager()->GetPrimaryRenderingCommandList();
    CommandBulkData data;
    data.Alloc(list, Bitmap::GetPixelFormatByteCount(format, bitmap->GetSize()));
    {
        // Wraps the memory just allocated from the list, so the conversion writes the upload data
        // in place. The wrapper can go at the end of the block because the data belongs to the
        // list.
        Bitmap converted(data.GetWritableData(), bitmap->GetSize(), format);
        CopyConverted(&converted, bitmap);
    }
    if (GetCheckedManager()->IsThreaded()) {
        list->AddCommand<RenderCommand_Texture2D_Blt_Bitmap>(point, bitmap->GetSize(), data, device);
        // The surface must hold the blit too, or the next upload or device
        // change would lose it.
        CopyRows(mPrimarySurface.Get(), point, static_cast<const uint8_t*>(data.GetData()),
                 Bitmap::GetPixelFormatByteCount(format) * static_cast<size_t>(bitmap->GetSize().width),
                 bitmap->GetSize());
    } else {
        // Without a rendering thread the command runs at once and the surface is left behind the
        // device; OnChangeDevice reads the pixels back before it drops the texture.
        RenderCommand_Texture2D_Blt_Bitmap command(point, bitmap->GetSize(), data, device);
        command.Execute();
    }
}

void Texture2D::SetSubData(const Point& point, Bitmap* bitmap)
{
    if (bitmap == nullptr) {
        ZV_THROW(ArgumentException("A null bitmap cannot be written."));
    }
    Driver::ITexture* device = GetCheckedDeviceObject();
    // The bytes are passed on unconverted, so the layouts must match exactly; Blt is the call that
    // converts.
    if (bitmap->GetPixelFormat() != Utils::TranslatePixelFormat(device->GetTextureFormat())) {
        ZV_THROW(NotImplementedException("Writing a bitmap of format %d into a texture of format %d.",
                                         static_cast<int>(bitmap->GetPixelFormat()),
                                         static_cast<int>(device->GetTextureFormat())));
    }
    CheckBlockInside(point, bitmap->GetSize(), GetSize());
    const uint8_t* bytes = bitmap->GetBitmapBuffer().GetConstData();
    if (GetCheckedManager()->IsThreaded()) {
        GetCheckedManager()->GetPrimaryRenderingCommandList()->AddCreatedCommand<SetSubDataTextureCommand>(
            device, point, bytes, bitmap->GetByteCount(), bitmap->GetSize());
        // The surface gets the same block. Otherwise the next Unlock, which uploads the whole
        // surface, would put the old pixels back.
        CopyRows(mPrimarySurface.Get(), point, bytes, bitmap->GetRowByteCount(), bitmap->GetSize());
    } else {
        device->SetSubData(point, bytes, bitmap->GetByteCount(), bitmap->GetSize());
    }
}

// Replaces the whole texture. The data carries no length, so it must hold as many bytes as the
// surface: 64 x 32 pixels in a four-byte format need 8192.
void Texture2D::SetSubData(const Point& point, const void* data)
{
    if (data == nullptr) {
        ZV_THROW(ArgumentException("Null data cannot be written."));
    }
    CheckCpuLayout("written");
    Driver::ITexture* device = GetCheckedDeviceObject();
    const Size block = device->GetSize();
    // The block is as large as the texture, so only the point (0, 0) passes. At (1, 0) in a
    // texture 64 wide, 64 > 63 throws.
    CheckBlockInside(point, block, GetSize());
    const size_t byteCount = mPrimarySurface->GetByteCount();
    if (GetCheckedManager()->IsThreaded()) {
        GetCheckedManager()->GetPrimaryRenderingCommandList()->AddCreatedCommand<SetSubDataTextureCommand>(
            device, point, data, byteCount, block);
        // A flat copy is enough, without CopyRows, because the block covers the surface from its
        // first byte to its last.
        mPrimarySurface->GetBitmapBuffer().Copy(data, byteCount);
    } else {
        device->SetSubData(point, data, byteCount, block);
    }
}

// A device means the texture is rebuilt on it from the surface; null means the current device
// texture is to be let go.
void Texture2D::OnChangeDevice(Driver::IGraphicsDevice* device)
{
    if (device != nullptr) {
        // With no surface bytes the texture is still created, but without initial pixels.
        const bool hasPixels = mPrimarySurface && mPrimarySurface->GetByteCount() > 0;
        mDeviceObj = RefPtr<Driver::ITexture>(
            device->CreateTexture(mPrimarySurface ? mPrimarySurface->GetSize() : mSize,
                                  static_cast<uint32_t>(mMipLevels), mFormat,
                                  hasPixels ? mPrimarySurface->GetBitmapBuffer().GetConstData() : nullptr),
            false);
        return;
    }
    // Only unthreaded writes bypass the surface, so only then must the device be read back. In
    // threaded mode the surface already holds what was written.
    if (mDeviceObj && mManager != nullptr && !mManager->IsThreaded() && mPrimarySurface &&
        mPrimarySurface->GetByteCount() > 0) {
        Driver::ScopedTextureLock lock(mDeviceObj.Get());
        CopyFromLocked(mPrimarySurface.Get(), lock.GetBitmap());
    }
    // Released after the read-back, which still needs the device texture.
    mDeviceObj = nullptr;
}

}  // namespace zv
