#include "PngFile.h"

#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "IO/SeekOrigin.h"
#include "IO/Stream.h"
#include "ImageSizeLimits.h"

#include <png.h>

#include <cstdio>
#include <new>
#include <utility>
#include <vector>

namespace zv {
namespace {

// Callback guard. libpng calls back from C frames that an exception must
// not cross: the callback runs its work here, keeps what it threw and tells
// libpng to stop; the caller raises it once libpng has returned.
template<typename TWork>
bool RunGuarded(std::exception_ptr& pending, TWork&& work) noexcept
{
    try {
        work();
        return true;
    } catch (...) {
        pending = std::current_exception();
        return false;
    }
}

void RethrowPending(std::exception_ptr& pending)
{
    if (pending) {
        std::rethrow_exception(std::exchange(pending, nullptr));
    }
}

// Deflate packs at most 1032 bytes into one, so a stream of n bytes holds no
// more than about 1032 n bytes of rows; the margin covers chunk framing.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateMargin = 4096;

// More than libpng asks for to read any image: its row buffers at the widest
// header it accepts (a million pixels of 8 bytes) and the chunks within its
// own limit for one ancillary chunk (8 MB), a limit its reader does not keep.
constexpr size_t kMaxLibpngBlock = 16 * 1024 * 1024;

// A PNG needs at least this much data for its rows, one filter byte each.
bool StreamCanHold(size_t rowBytes, int height, int64_t streamLength)
{
    const uint64_t needed = (static_cast<uint64_t>(rowBytes) + 1) * static_cast<uint64_t>(height);
    return needed <= static_cast<uint64_t>(streamLength) * kMaxInflateRatio + kInflateMargin;
}

// The writer's state. Plain data, so that the writer's error return point
// has no C++ object to skip.
struct WriteSession
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[256] = {};
};

void OnWriteError(png_structp png, png_const_charp message)
{
    WriteSession* session = static_cast<WriteSession*>(png_get_error_ptr(png));
    std::snprintf(session->message, sizeof(session->message), "%s", message != nullptr ? message : "");
    png_longjmp(png, 1);
}

bool WriteRows(WriteSession* session, std::FILE* file, png_bytepp rows, png_uint_32 width, png_uint_32 height)
{
    if (setjmp(png_jmpbuf(session->png)) != 0) {
        return false;
    }
    png_init_io(session->png, file);
    png_set_IHDR(session->png, session->info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(session->png, session->info);
    png_write_image(session->png, rows);
    png_write_end(session->png, session->info);
    return true;
}

// Destroys the writer's structures on every way out.
class WriteStructures
{
public:
    explicit WriteStructures(WriteSession& session) : mSession(session) {}
    ~WriteStructures()
    {
        if (mSession.png != nullptr) {
            png_destroy_write_struct(&mSession.png, mSession.info != nullptr ? &mSession.info : nullptr);
        }
    }
    WriteStructures(const WriteStructures&) = delete;
    WriteStructures& operator=(const WriteStructures&) = delete;

private:
    WriteSession& mSession;
};

}  // namespace

PngFile::~PngFile()
{
    if (mPng != nullptr) {
        png_destroy_read_struct(&mPng, mInfo != nullptr ? &mInfo : nullptr, nullptr);
    }
}

bool PngFile::Load(Stream* stream, bool upFlow)
{
    if (stream == nullptr) {
        ZV_THROW(ArgumentException("stream is null"));
    }
    if (mPng != nullptr) {
        ZV_THROW(InvalidOperationException());
    }
    mStreamLength = stream->GetLength();
    if (mStreamLength < 4) {
        return false;
    }
    png_byte signature[4] = {};
    const size_t signatureRead = stream->Read(signature, sizeof(signature));
    stream->Seek(0, SeekOrigin::Begin);
    if (signatureRead < sizeof(signature) || png_sig_cmp(signature, 0, sizeof(signature)) != 0) {
        return false;
    }
    mStream = stream;
    mPng = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr, this, &PngFile::Allocate,
                                    &PngFile::Free);
    if (mPng != nullptr) {
        mInfo = png_create_info_struct(mPng);
    }
    if (mPng == nullptr || mInfo == nullptr) {
        return FinishPhase(false);
    }
    png_set_read_fn(mPng, this, &PngFile::ReadData);
    if (!FinishPhase(ReadHeader()) || !SelectLayout()) {
        return false;
    }

    CheckDecodedSize();

    // The decoder writes every row, and so every byte, when its rows tile
    // the buffer: clearing it first would be a pass over the image for
    // nothing. A failed decode drops the buffer.
    const size_t byteCount = Bitmap::GetPixelFormatByteCount(mFormat, Size(mWidth, mHeight));
    const bool rowsCoverBuffer = mRowBytes * static_cast<size_t>(mHeight) == byteCount;
    ByteBuffer pixels(byteCount, !rowsCoverBuffer);
    std::vector<png_bytep> rows(static_cast<size_t>(mHeight));
    uint8_t* data = pixels.GetData();
    for (int y = 0; y < mHeight; ++y) {
        const int row = upFlow ? mHeight - 1 - y : y;
        rows[static_cast<size_t>(y)] = data + static_cast<size_t>(row) * mRowBytes;
    }
    if (!FinishPhase(ReadImage(rows.data()))) {
        return false;
    }
    mPixels = pixels;
    return true;
}

bool PngFile::ReadHeader()
{
    if (setjmp(png_jmpbuf(mPng)) != 0) {
        return false;
    }
    png_read_info(mPng, mInfo);
    mSourceRowBytes = png_get_rowbytes(mPng, mInfo);
    const png_byte colorType = png_get_color_type(mPng, mInfo);
    const bool hasTransparency = png_get_valid(mPng, mInfo, PNG_INFO_tRNS) != 0;
    png_set_expand(mPng);
    // Opaque colour decodes straight into four-byte pixels with alpha 255.
    if (!hasTransparency && (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_PALETTE)) {
        png_set_filler(mPng, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(mPng);
    png_read_update_info(mPng, mInfo);
    mWidth = static_cast<int>(png_get_image_width(mPng, mInfo));
    mHeight = static_cast<int>(png_get_image_height(mPng, mInfo));
    mBitDepth = png_get_bit_depth(mPng, mInfo);
    mColorType = png_get_color_type(mPng, mInfo);
    mChannels = png_get_channels(mPng, mInfo);
    mRowBytes = png_get_rowbytes(mPng, mInfo);
    return true;
}

bool PngFile::ReadImage(unsigned char** rows)
{
    if (setjmp(png_jmpbuf(mPng)) != 0) {
        return false;
    }
    png_read_image(mPng, rows);
    png_read_end(mPng, mInfo);
    return true;
}

bool PngFile::FinishPhase(bool succeeded)
{
    RethrowPending(mPendingException);
    if (!succeeded && mOutOfMemory) {
        ZV_THROW(OutOfMemoryException());
    }
    return succeeded;
}

bool PngFile::SelectLayout()
{
    if (mBitDepth != 8 || (mColorType & PNG_COLOR_MASK_PALETTE) != 0) {
        return false;
    }
    struct Layout
    {
        int colorType;
        int channels;
        int32_t format;
    };
    // Opaque RGB arrives with its filler byte as a fourth channel.
    static const Layout kLayouts[] = {
        {PNG_COLOR_TYPE_RGB_ALPHA, 4, PixelFormat::R8G8B8A8},
        {PNG_COLOR_TYPE_RGB, 4, PixelFormat::R8G8B8A8},
        {PNG_COLOR_TYPE_GRAY, 1, PixelFormat::A8},
    };
    for (const Layout& layout : kLayouts) {
        if (layout.colorType == mColorType && layout.channels == mChannels) {
            mFormat = layout.format;
            // A header that claims more rows than the data can hold would
            // only make the decoder allocate them before it fails.
            return mRowBytes == static_cast<size_t>(mWidth) * static_cast<size_t>(mChannels) &&
                   StreamCanHold(mSourceRowBytes, mHeight, mStreamLength);
        }
    }
    return false;
}

void PngFile::CheckDecodedSize() const
{
    ImageSizeLimits::Check("A PNG", static_cast<uint64_t>(mWidth), static_cast<uint64_t>(mHeight),
                           Bitmap::GetPixelFormatByteCount(mFormat), static_cast<uint64_t>(mStreamLength));
}

void PngFile::ReadData(png_structp png, png_bytep data, size_t length)
{
    PngFile* file = static_cast<PngFile*>(png_get_io_ptr(png));
    size_t read = 0;
    const bool succeeded =
        RunGuarded(file->mPendingException, [&] { read = file->mStream->Read(data, length); });
    if (!succeeded || read < length) {
        png_error(png, "_readPngData failed");
    }
}

// libpng allocates through the engine's allocator, so that running out of
// memory is told apart from a broken image. libpng warns of an ancillary
// chunk longer than its chunk limit and then allocates the whole declared
// length all the same, before it reads a byte of it: a few dozen bytes of
// file could ask for 2 GiB, which a 32-bit process cannot give and would
// report as running out of memory. A block beyond what any image needs is
// refused instead: libpng skips the chunk, and a file that does not hold it
// ends as a broken image.
void* PngFile::Allocate(png_structp png, size_t size)
{
    if (size > kMaxLibpngBlock) {
        return nullptr;
    }
    void* block = ::operator new(size, std::nothrow);
    if (block == nullptr) {
        static_cast<PngFile*>(png_get_mem_ptr(png))->mOutOfMemory = true;
    }
    return block;
}

void PngFile::Free(png_structp, void* block)
{
    ::operator delete(block);
}

void PngFile::Save(const char* filePath, const ByteBuffer& pixels, const Size& size, bool upFlow)
{
    if (filePath == nullptr) {
        ZV_THROW(ArgumentException("filePath is null"));
    }
    const size_t rowBytes = Bitmap::GetPixelFormatByteCount(PixelFormat::R8G8B8A8, Size(size.width, 1));
    if (pixels.GetSize() < Bitmap::GetPixelFormatByteCount(PixelFormat::R8G8B8A8, size)) {
        ZV_THROW(ArgumentException("%zu bytes of pixels", pixels.GetSize()));
    }
    std::vector<png_bytep> rows(static_cast<size_t>(size.height));
    png_bytep data = const_cast<png_bytep>(pixels.GetConstData());
    for (int k = 0; k < size.height; ++k) {
        rows[static_cast<size_t>(upFlow ? size.height - 1 - k : k)] = data + rowBytes * static_cast<size_t>(k);
    }

    WriteSession session;
    {
        WriteStructures structures(session);
        session.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, &OnWriteError, nullptr);
        if (session.png != nullptr) {
            session.info = png_create_info_struct(session.png);
        }
        if (session.png == nullptr || session.info == nullptr) {
            ZV_THROW(OutOfMemoryException());
        }
        std::FILE* file = std::fopen(filePath, "wb");
        if (file == nullptr) {
            ZV_THROW(IOException("%s", filePath));
        }
        const bool written = WriteRows(&session, file, rows.data(), static_cast<png_uint_32>(size.width),
                                       static_cast<png_uint_32>(size.height));
        const bool closed = std::fclose(file) == 0;
        if (!written) {
            ZV_THROW(IOException("%s: %s", filePath, session.message));
        }
        if (!closed) {
            ZV_THROW(IOException("%s", filePath));
        }
    }
}

}  // namespace zv
