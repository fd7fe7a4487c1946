#pragma once

#include "Base/ByteBuffer.h"
#include "Base/Size.h"
#include "Graphics/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <exception>

struct png_struct_def;
struct png_info_def;

namespace zv {

class Stream;

// The bitmap code's reader and writer of PNG images over libpng, the only
// caller of libpng and zlib in the engine. One image per object, on the
// stack of its caller.
class PngFile
{
public:
    PngFile() = default;
    ~PngFile();
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;

    // Decodes 8-bit RGB, RGBA, palette (tRNS as alpha) into R8G8B8A8 and
    // grey into A8. False for a short stream, another signature, a libpng
    // error (truncation among them) and other layouts (16 bits, grey with
    // alpha); an exception of the stream propagates unchanged, and running
    // out of memory raises zv::OutOfMemoryException. An image beyond the
    // limits of ImageSizeLimits raises zv::InvalidFormatException with its
    // sizes before its pixels are allocated. upFlow stores the image's
    // first row last.
    bool Load(Stream* stream, bool upFlow);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    const ByteBuffer& GetPixels() const { return mPixels; }
    PixelFormat GetPixelFormat() const { return mFormat; }

    // Writes R, G, B, A pixels, rows packed, as an 8-bit RGBA file; with
    // upFlow the last memory row is the image's first. zv::IOException when
    // the file cannot be written, with the file closed.
    static void Save(const char* filePath, const ByteBuffer& pixels, const Size& size, bool upFlow);

private:
    // Each holds the error return point of one libpng phase; no C++ object
    // lives in their frames, which a libpng error leaves by longjmp.
    bool ReadHeader();
    bool ReadImage(unsigned char** rows);
    // Raises what a phase left pending; false when the phase failed.
    bool FinishPhase(bool succeeded);
    // Sets the format for the decoded layout; false for a layout that the
    // engine does not take or that the stream cannot hold.
    bool SelectLayout();
    // Raises for a decoded size no image the engine takes needs.
    void CheckDecodedSize() const;

    static void ReadData(png_struct_def* png, unsigned char* data, size_t length);
    static void* Allocate(png_struct_def* png, size_t size);
    static void Free(png_struct_def* png, void* block);

    Stream* mStream = nullptr;
    int64_t mStreamLength = 0;
    png_struct_def* mPng = nullptr;
    png_info_def* mInfo = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mBitDepth = 0;
    int mColorType = 0;
    int mChannels = 0;
    size_t mRowBytes = 0;
    size_t mSourceRowBytes = 0;
    ByteBuffer mPixels;
    PixelFormat mFormat;
    bool mOutOfMemory = false;
    // What a callback caught, raised once libpng returned.
    std::exception_ptr mPendingException;
};

}  // namespace zv
