// PNG decoding and the blended blit, as ratios of the engine's time to
// libpng's simplified reader (to RGBA) and to pixman's OVER with a solid
// source through an A8 mask. Inputs are generated here.

#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "IO/MemoryStream.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <pixman.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Width and height of all images here. The patterns are fitted to it: x / 4 runs over exactly 0 to
// 255, and the 64-pixel circles of the mask tile it without a cut. As the byte stride of the A8
// mask it must also stay a multiple of 4, which pixman requires.
constexpr int kSide = 1024;

// libpng hands over the encoded bytes piece by piece. The io pointer is the vector that EncodePng
// registered, so that vector must live until writing has ended.
void AppendToBuffer(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The bytes are already in the vector, so there is nothing to flush. A null callback would select
// libpng's default, which takes the io pointer for a FILE.
void IgnoreFlush(png_structp) {}

// An 8-bit PNG in memory; a palette makes it an indexed image.
std::vector<uint8_t> EncodePng(int colorType, const std::vector<uint8_t>& pixels, int bytesPerPixel,
                               const std::vector<png_color>& palette)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports an error by jumping back to this point, so it
    // has to be set before the calls below that can fail. The process then ends instead of
    // returning a half-written PNG.
    if (setjmp(png_jmpbuf(png)) != 0) {
        std::fprintf(stderr, "encoding the input failed\n");
        std::exit(1);
    }
    png_set_write_fn(png, &out, AppendToBuffer, IgnoreFlush);
    png_set_IHDR(png, info, kSide, kSide, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // An indexed image needs its palette before png_write_info, which writes the chunks that
    // precede the pixels. RGBA input passes an empty palette and skips this.
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    std::vector<png_bytep> rows(kSide);
    for (int y = 0; y < kSide; ++y) {
        // Row y starts y * 1024 * bytesPerPixel bytes in: row 2 of an RGBA image is at 8192, of an
        // indexed one at 2048. The cast is for libpng's row type; writing does not change the
        // pixels.
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels.data()) + static_cast<size_t>(y) * kSide * bytesPerPixel;
    }
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Smooth gradients with some noise, so that the filters and the inflater
// both have work.
uint8_t Noise(uint32_t& state)
{
    // A linear congruential step that wraps modulo 2^32. The top byte is returned because the low
    // bits of such a generator repeat after short periods. State 1 becomes 1015568748 and yields
    // 60. The callers start from fixed seeds, so the inputs are the same in every run.
    state = state * 1664525u + 1013904223u;
    return static_cast<uint8_t>(state >> 24);
}

std::vector<uint8_t> MakeRgbaPng()
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4);
    uint32_t state = 1;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
            p[0] = static_cast<uint8_t>(x / 4);
            p[1] = static_cast<uint8_t>(y / 4);
            // The sum reaches 255 + 7 = 262 near the bottom right corner, where the cast wraps it
            // to 6.
            p[2] = static_cast<uint8_t>((x + y) / 8 + (Noise(state) & 7));
            // x ^ y is at most 1023, so alpha stays between 128 and 255: at x = 100, y = 40 it is
            // 255 - 76 / 8 = 246. The decoders thus have to agree on translucent pixels too.
            p[3] = static_cast<uint8_t>(255 - (x ^ y) / 8);
        }
    }
    return EncodePng(PNG_COLOR_TYPE_RGB_ALPHA, pixels, 4, {});
}

std::vector<uint8_t> MakePalettePng()
{
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i) {
        // The cast wraps the blue channel: entry 40 is (40, 215, 24), as 280 - 256 = 24.
        palette[static_cast<size_t>(i)] = png_color{static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                                                    static_cast<png_byte>(i * 7)};
    }
    std::vector<uint8_t> indices(static_cast<size_t>(kSide) * kSide);
    uint32_t state = 7;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Diagonal steps of 16-pixel blocks with noise of 0 to 3. The largest value, 126 * 3 +
            // 3 = 381, wraps to 125; with 256 palette entries any resulting byte is a valid index.
            indices[static_cast<size_t>(y) * kSide + x] = static_cast<uint8_t>((x / 16 + y / 16) * 3 + (Noise(state) & 3));
        }
    }
    return EncodePng(PNG_COLOR_TYPE_PALETTE, indices, 1, palette);
}

zv::RefPtr<zv::Bitmap> DecodeWithEngine(const std::vector<uint8_t>& png)
{
    zv::RefPtr<zv::MemoryStream> stream = zv::MemoryStream::Create(png.data(), png.size(), false);
    return zv::NewObject<zv::Bitmap>(stream.Get());
}

bool DecodeWithLibpng(const std::vector<uint8_t>& png, std::vector<uint8_t>& out)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    // The simplified reader wants the version set and the other fields zero before it begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        return false;
    }
    // Set after the header is read and before the pixels are: it makes libpng expand palette
    // images to RGBA as well, and PNG_IMAGE_SIZE below depends on it. Here that is 1024 * 1024 * 4
    // = 4194304 bytes.
    image.format = PNG_FORMAT_RGBA;
    out.resize(PNG_IMAGE_SIZE(image));
    // Stride 0 means tightly packed rows. No background is needed because the output keeps its
    // alpha, and no colour map because it is not indexed.
    return png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
}

const std::vector<uint8_t>& RgbaPng()
{
    // Encoded at the first call and kept until exit. main asks for both images before the
    // benchmarks run, so encoding is not part of a timing.
    static const std::vector<uint8_t> png = MakeRgbaPng();
    return png;
}

const std::vector<uint8_t>& PalettePng()
{
    static const std::vector<uint8_t> png = MakePalettePng();
    return png;
}

void DecodeEngine(benchmark::State& state, const std::vector<uint8_t>& (*input)())
{
    const std::vector<uint8_t>& png = input();
    for (auto _ : state) {
        // The bitmap is created and released within the timed iteration, so its memory management
        // counts as part of the decode.
        zv::RefPtr<zv::Bitmap> bitmap = DecodeWithEngine(png);
        benchmark::DoNotOptimize(bitmap->GetBitmapBuffer().GetConstData());
    }
}

void DecodeLibpng(benchmark::State& state, const std::vector<uint8_t>& (*input)())
{
    const std::vector<uint8_t>& png = input();
    // Kept across iterations, so the resize in DecodeWithLibpng allocates in the first one and
    // then finds the size already right.
    std::vector<uint8_t> out;
    for (auto _ : state) {
        // The result can be ignored: main has already decoded the same bytes and stops the program
        // if that fails.
        DecodeWithLibpng(png, out);
        benchmark::DoNotOptimize(out.data());
    }
}

// A coverage mask of soft circles, and an opaque destination of mixed
// colour: over an opaque destination the engine's blend of unpremultiplied
// pixels and pixman's premultiplied OVER compute the same thing, up to their
// rounding (the engine divides by 256, pixman by 255).
std::vector<uint8_t> MakeMask()
{
    std::vector<uint8_t> mask(static_cast<size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int dx = x % 64 - 32;
            const int dy = y % 64 - 32;
            const int d = dx * dx + dy * dy;
            // Coverage falls with the squared distance from the centre of a 64-pixel tile: 255 at
            // the centre, 191 at 16 pixels (256 / 4 = 64), 0 at 32. Without the cut at 1024 the
            // tile corners, where d is 2048, would go negative and wrap to a visible value.
            mask[static_cast<size_t>(y) * kSide + x] = static_cast<uint8_t>(d >= 1024 ? 0 : 255 - d / 4);
        }
    }
    return mask;
}

// Both sides start from this same pattern. Red repeats after 256 pixels; green moves on by one
// after 256 pixels and repeats after 65536, which is 64 rows. Alpha must stay 255 for the two
// blends to be comparable.
void FillDestination(uint8_t* pixels)
{
    for (size_t i = 0; i < static_cast<size_t>(kSide) * kSide; ++i) {
        pixels[i * 4] = static_cast<uint8_t>(i);
        pixels[i * 4 + 1] = static_cast<uint8_t>(i >> 8);
        pixels[i * 4 + 2] = 90;
        pixels[i * 4 + 3] = 255;
    }
}

// A half-transparent colour, so that both sides mix every covered pixel.
const zv::Color kBlendColor(230, 40, 90, 160);

class EngineBlend
{
public:
    EngineBlend()
        : mMaskBytes(MakeMask()),
          mMask(zv::NewObject<zv::Bitmap>(mMaskBytes.data(), zv::Size(kSide, kSide), zv::PixelFormat::A8)),
          mDest(zv::NewObject<zv::Bitmap>(zv::Size(kSide, kSide), zv::PixelFormat::R8G8B8A8))
    {
        FillDestination(mDest->GetBitmapBuffer().GetData());
    }
    // The destination is not refilled between runs, so a run blends over the result of the one
    // before. PixmanBlend behaves alike.
    void Run() { mDest->BitBlt(0, 0, mMask.Get(), zv::Rect(0, 0, kSide, kSide), kBlendColor, true); }
    const uint8_t* GetPixels() const { return mDest->GetBitmapBuffer().GetConstData(); }

private:
    // Declared before mMask, whose initialiser reads it: members are built in the order of
    // declaration.
    std::vector<uint8_t> mMaskBytes;
    zv::RefPtr<zv::Bitmap> mMask;
    zv::RefPtr<zv::Bitmap> mDest;
};

class PixmanBlend
{
public:
    PixmanBlend() : mMaskBytes(MakeMask()), mDestBytes(static_cast<size_t>(kSide) * kSide * 4)
    {
        FillDestination(mDestBytes.data());
        // pixman works directly on the vectors' memory and does not own it, so they must neither
        // be resized nor go before the images. Strides are in bytes: 1024 for the mask, 4096 for
        // the destination.
        mMask = pixman_image_create_bits(PIXMAN_a8, kSide, kSide, reinterpret_cast<uint32_t*>(mMaskBytes.data()),
                                         kSide);
        // R, G, B, A bytes in memory are a8b8g8r8 on a little-endian machine.
        mDest = pixman_image_create_bits(PIXMAN_a8b8g8r8, kSide, kSide,
                                         reinterpret_cast<uint32_t*>(mDestBytes.data()), kSide * 4);
        // pixman's colours are premultiplied, in 16 bits per channel.
        const auto premultiplied = [](uint8_t channel) {
            // Multiplying by 0x101 widens 8 bits to 16, so 255 becomes 65535. Red 230 at alpha 160
            // gives 230 * 160 * 257 / 255 = 37088; alpha itself becomes 41120. The product is
            // computed as int, where its largest value, about 16.7 million, fits.
            return static_cast<uint16_t>(channel * kBlendColor.a * 0x101 / 255);
        };
        const pixman_color_t color = {premultiplied(kBlendColor.r), premultiplied(kBlendColor.g),
                                      premultiplied(kBlendColor.b), static_cast<uint16_t>(kBlendColor.a * 0x101)};
        mSolid = pixman_image_create_solid_fill(&color);
    }
    // This body runs before the vectors are destroyed, so the images go first and their pixels
    // after them.
    ~PixmanBlend()
    {
        pixman_image_unref(mSolid);
        pixman_image_unref(mDest);
        pixman_image_unref(mMask);
    }
    // A copy would hold the same image pointers and release them a second time.
    PixmanBlend(const PixmanBlend&) = delete;
    PixmanBlend& operator=(const PixmanBlend&) = delete;
    void Run() { pixman_image_composite32(PIXMAN_OP_OVER, mSolid, mMask, mDest, 0, 0, 0, 0, 0, 0, kSide, kSide); }
    const uint8_t* GetPixels() const { return mDestBytes.data(); }

private:
    std::vector<uint8_t> mMaskBytes;
    std::vector<uint8_t> mDestBytes;
    pixman_image_t* mMask = nullptr;
    pixman_image_t* mDest = nullptr;
    pixman_image_t* mSolid = nullptr;
};

// The largest difference of one channel between the two sides' results of
// one blend.
int LargestBlendDifference()
{
    // Fresh objects, so the comparison covers exactly one blend and no rounding builds up over
    // repeated runs.
    EngineBlend engine;
    PixmanBlend pixman;
    engine.Run();
    pixman.Run();
    int largest = 0;
    for (size_t i = 0; i < static_cast<size_t>(kSide) * kSide * 4; ++i) {
        // The bytes are promoted to int before the subtraction, so a negative difference survives
        // for std::abs.
        largest = std::max(largest, std::abs(engine.GetPixels()[i] - pixman.GetPixels()[i]));
    }
    return largest;
}

void BlendEngine(benchmark::State& state)
{
    // Building the mask and the destination stays outside the timed loop.
    EngineBlend blend;
    for (auto _ : state) {
        blend.Run();
        benchmark::DoNotOptimize(blend.GetPixels());
    }
}

void BlendPixman(benchmark::State& state)
{
    PixmanBlend blend;
    for (auto _ : state) {
        blend.Run();
        benchmark::DoNotOptimize(blend.GetPixels());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<uint8_t> reference;
    using PngSource = const std::vector<uint8_t>& (*)();
    for (PngSource input : {&RgbaPng, &PalettePng}) {
        const std::vector<uint8_t>& png = input();
        const zv::RefPtr<zv::Bitmap> bitmap = DecodeWithEngine(png);
        const bool decoded = DecodeWithLibpng(png, reference);
        // The order matters: a failed decode or a different size ends the test before memcmp,
        // which would otherwise read past the shorter buffer. Equality also needs the engine's
        // rows to be packed RGBA without padding.
        const bool agree = decoded && reference.size() == bitmap->GetByteCount() &&
                           std::memcmp(reference.data(), bitmap->GetBitmapBuffer().GetConstData(), reference.size()) == 0;
        std::printf("%zu-byte PNG: engine and libpng %s\n", png.size(), agree ? "agree" : "DIFFER");
        if (!agree) {
            // Decoders that disagree do different work, so no ratio is measured for them.
            return 1;
        }
    }

    // This difference is reported but does not fail the run, as the two sides round differently.
    std::printf("A8 mask blend over an opaque destination: largest channel difference from pixman %d\n",
                LargestBlendDifference());

    // The extra argument is passed on to DecodeEngine as its input function, so one function
    // serves both kinds of PNG.
    benchmark::RegisterBenchmark("DecodeRgba/zv", DecodeEngine, &RgbaPng)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DecodeRgba/libpng", DecodeLibpng, &RgbaPng)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DecodePalette/zv", DecodeEngine, &PalettePng)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DecodePalette/libpng", DecodeLibpng, &PalettePng)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BlendA8Mask/zv", BlendEngine)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BlendA8Mask/pixman", BlendPixman)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    if (!RatioReporter::RunAll(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nengine time / peer time (below 1: the engine is faster)\n");
    reporter.PrintRatio("RGBA PNG decode vs png_image_finish_read", "DecodeRgba/zv", "DecodeRgba/libpng",
                        RatioReporter::Kind::Time, 1.0);
    reporter.PrintRatio("palette PNG decode vs png_image_finish_read", "DecodePalette/zv", "DecodePalette/libpng",
                        RatioReporter::Kind::Time, 1.0);
    reporter.PrintRatio("A8 mask blend vs pixman OVER", "BlendA8Mask/zv", "BlendA8Mask/pixman",
                        RatioReporter::Kind::Time, 1.0);
    return 0;
}
