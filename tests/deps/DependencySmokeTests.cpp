// Calls each third-party library for real, so that a broken install or a
// bad cross build shows up here rather than deep inside the engine.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <GL/glew.h>
#include <BulletSoftBody/btSoftBody.h>
#include <btBulletDynamicsCommon.h>
#include <nettle/camellia.h>
#include <png.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>
#include <zlib.h>
#ifndef _WIN32
#include <dlfcn.h>
#include <execinfo.h>
#include <fontconfig/fontconfig.h>
#include <mpg123.h>
#endif

#include "../audio/OggFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// 0xCBF43926 is the published check value of CRC-32 for these nine digits. The length 9 leaves out
// the terminator.
TEST(Dependencies, ZlibCrc32)
{
    const char text[] = "123456789";
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(text), 9);
    EXPECT_EQ(0xCBF43926u, crc);
}

TEST(Dependencies, FreeTypeLibraryHandle)
{
    FT_Library library = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(library, &major, &minor, &patch);
    // Only the major version is pinned, so minor updates of the library pass.
    EXPECT_EQ(2, major);
    EXPECT_EQ(0, FT_Done_FreeType(library));
}

// Stands in for a file in both directions: writing appends to bytes, and reading advances readPos
// through them.
struct PngBuffer
{
    std::vector<unsigned char> bytes;
    size_t readPos = 0;
};

void WriteToBuffer(png_structp png, png_bytep data, png_size_t length)
{
    // The pointer is the one registered with png_set_write_fn or png_set_read_fn, so both must be
    // given a PngBuffer.
    auto* buffer = static_cast<PngBuffer*>(png_get_io_ptr(png));
    buffer->bytes.insert(buffer->bytes.end(), data, data + length);
}

void ReadFromBuffer(png_structp png, png_bytep data, png_size_t length)
{
    auto* buffer = static_cast<PngBuffer*>(png_get_io_ptr(png));
    if (buffer->readPos + length > buffer->bytes.size()) {
        // Does not return: libpng jumps back to the setjmp point, so the copy below never runs
        // past the end.
        png_error(png, "read past end");
    }
    std::memcpy(data, buffer->bytes.data() + buffer->readPos, length);
    buffer->readPos += length;
}

TEST(Dependencies, PngWriteAndReadBack)
{
    const unsigned char pixels[2][2 * 4] = {
        {255, 0, 0, 255, 0, 255, 0, 128},
        {0, 0, 255, 64, 10, 20, 30, 40},
    };
    PngBuffer buffer;
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // The direct call gives 0. A later libpng error arrives here again with a nonzero value
        // and fails the test, so this must come before the calls that can fail.
        ASSERT_EQ(0, setjmp(png_jmpbuf(png)));
        png_set_write_fn(png, &buffer, WriteToBuffer, nullptr);
        // Two pixels of four 8-bit channels make rows of 8 bytes, which is the width of the pixel
        // arrays.
        png_set_IHDR(png, info, 2, 2, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (const auto& row : pixels) {
            png_write_row(png, row);
        }
        // Writes the closing chunk; without it the stream would be incomplete.
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
    }
    // A PNG signature alone is 8 bytes, so more than that means chunks were written too.
    ASSERT_GT(buffer.bytes.size(), 8u);

    // Zeroed, so rows that were never filled cannot match the pixels by chance.
    unsigned char read[2][2 * 4] = {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ASSERT_EQ(0, setjmp(png_jmpbuf(png)));
    png_set_read_fn(png, &buffer, ReadFromBuffer);
    png_read_info(png, info);
    EXPECT_EQ(2u, png_get_image_width(png, info));
    EXPECT_EQ(PNG_COLOR_TYPE_RGBA, png_get_color_type(png, info));
    for (auto& row : read) {
        png_read_row(png, row, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    // PNG is lossless and keeps colour apart from alpha, so even the pixels with low alpha must
    // return byte for byte.
    EXPECT_EQ(0, std::memcmp(pixels, read, sizeof(pixels)));
}

TEST(Dependencies, VorbisVersionString)
{
    const char* version = vorbis_version_string();
    ASSERT_NE(nullptr, version);
    // Looks for the fixed part only, since the release text after it changes.
    EXPECT_NE(nullptr, std::strstr(version, "Xiph.Org libVorbis"));
}

TEST(Dependencies, VorbisEncoderWritesTheHeaders)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // Two channels at 44,100 Hz with variable bit rate at quality 0.4. The encoder state below is
    // built from this setup, so it has to succeed first.
    ASSERT_EQ(0, vorbis_encode_init_vbr(&info, 2, 44100, 0.4f));
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "LOOPSTART", "10");
    vorbis_dsp_state dsp;
    ASSERT_EQ(0, vorbis_analysis_init(&dsp, &info));
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    ASSERT_EQ(0, vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader));
    // The identification header: type 1, then "vorbis".
    ASSERT_GE(header.bytes, 7);
    EXPECT_EQ(1, header.packet[0]);
    EXPECT_EQ(0, std::memcmp(header.packet + 1, "vorbis", 6));
    // The header packets point into memory owned by the encoder state, so they are compared before
    // this. The state also refers to info, which is therefore cleared last.
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
}

// vorbisfile over a block of memory.
struct MemoryFile
{
    // Not owned: the vector must outlive the decoder that reads through this struct.
    const std::vector<uint8_t>* bytes;
    size_t position;

    static size_t Read(void* buffer, size_t size, size_t count, void* source)
    {
        auto* file = static_cast<MemoryFile*>(source);
        // Gives what is left when more is asked for. The subtraction cannot wrap, because position
        // starts at 0 and Seek keeps it within the length.
        const size_t n = std::min(size * count, file->bytes->size() - file->position);
        std::memcpy(buffer, file->bytes->data() + file->position, n);
        file->position += n;
        // Counts whole items as fread does: with size 1, count 4096 and 100 bytes left the result
        // is 100. A size of 0 must not reach the division.
        return size == 0 ? 0 : n / size;
    }
    static int Seek(void* source, ogg_int64_t offset, int origin)
    {
        auto* file = static_cast<MemoryFile*>(source);
        const auto length = static_cast<ogg_int64_t>(file->bytes->size());
        // An origin other than SEEK_CUR or SEEK_END counts as the start of the data.
        ogg_int64_t to = origin == SEEK_CUR ? static_cast<ogg_int64_t>(file->position) + offset
                         : origin == SEEK_END ? length + offset
                                              : offset;
        // Out-of-range targets land on the nearest end: in 100 bytes, SEEK_END with offset 10
        // gives 110 and is held at 100. That keeps the rule Read relies on.
        file->position = static_cast<size_t>(std::clamp<ogg_int64_t>(to, 0, length));
        return 0;
    }
    // After a seek to the end this gives the length, which is how vorbisfile measures a seekable
    // source.
    static long Tell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->position); }
};

// The project's patch of libvorbis: a decoder that its setup header cannot
// set up stays refused however often it is asked, where the released
// library decodes the next packets against half-built codebooks and
// divides by zero in its residue decoder.
TEST(Dependencies, VorbisKeepsRefusingADecoderItCouldNotSetUp)
{
    const std::vector<uint8_t> bytes = audiotest::DamagedSetupOgg();
    ASSERT_FALSE(bytes.empty());
    MemoryFile file{&bytes, 0};
    // The empty third entry is the close function: the memory belongs to the vector, so ov_clear
    // has nothing to close.
    const ov_callbacks callbacks = {&MemoryFile::Read, &MemoryFile::Seek, nullptr, &MemoryFile::Tell};
    OggVorbis_File vorbis;
    // Opening succeeds although the setup is damaged; the refusal shows only when samples are
    // asked for.
    ASSERT_EQ(0, ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks));
    char pcm[4096];
    int bitstream = 0;
    for (int i = 0; i < 4; ++i) {
        // One refusal would not be enough, since the point is that later calls give the same
        // answer. The arguments ask for little-endian signed samples of two bytes.
        EXPECT_EQ(OV_EBADLINK, ov_read(&vorbis, pcm, sizeof(pcm), 0, 2, 1, &bitstream)) << i;
    }
    ov_clear(&vorbis);
}

#ifndef _WIN32
TEST(Dependencies, Mpg123FeedDecoderAsksForMore)
{
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    ASSERT_NE(nullptr, handle) << mpg123_plain_strerror(error);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    ASSERT_EQ(MPG123_OK, mpg123_open_feed(handle));
    // Half a frame header is not yet a frame.
    const unsigned char partial[] = {0xFF, 0xFB};
    unsigned char pcm[64];
    // Starts at 1 so that the 0 checked below must have been written by the decoder.
    size_t done = 1;
    EXPECT_EQ(MPG123_NEED_MORE, mpg123_decode(handle, partial, sizeof(partial), pcm, sizeof(pcm), &done));
    EXPECT_EQ(0u, done);
    EXPECT_NE(nullptr, mpg123_plain_strerror(MPG123_NEED_MORE));
    mpg123_delete(handle);
}
#endif

TEST(Dependencies, BulletSphereFallsUnderGravity)
{
    // The world keeps pointers to these four parts, so they are declared first and destroyed after
    // it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -10, 0));

    btSphereShape sphere(0.5f);
    btVector3 inertia(0, 0, 0);
    // A body with mass needs its inertia worked out from the shape before it is built.
    sphere.calculateLocalInertia(1.0f, inertia);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 10, 0)));
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1.0f, &motion, &sphere, inertia));
    world.addRigidBody(&body);

    // Ten steps make 1/6 second, in which free fall covers about 0.5 * 10 * (1/6)^2 = 0.14. The
    // sphere ends near 9.86, between the two limits below.
    for (int i = 0; i < 10; ++i) {
        world.stepSimulation(1.0f / 60.0f, 2);
    }
    btTransform transform;
    // Read through the motion state, which the world updates as it steps.
    body.getMotionState()->getWorldTransform(transform);
    EXPECT_LT(transform.getOrigin().getY(), 10.0f);
    EXPECT_GT(transform.getOrigin().getY(), 9.0f);
    // The body is declared after the world and so destroyed before it; taking it out leaves the
    // world no dangling pointer.
    world.removeRigidBody(&body);
}

// The soft-body library links: its world info builds a signed-distance field.
TEST(Dependencies, BulletSoftBodyWorldInfo)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSoftBodyWorldInfo info;
    info.m_broadphase = &broadphase;
    info.m_dispatcher = &dispatcher;
    // Sets up 2383 hash slots, and Reset leaves them empty. Hence the checks for 2383 slots and no
    // cells.
    info.m_sparsesdf.Initialize(2383, 0x40000);
    info.m_sparsesdf.Reset();
    EXPECT_EQ(2383, info.m_sparsesdf.cells.size());
    EXPECT_EQ(0, info.m_sparsesdf.ncells);
}

TEST(Dependencies, NettleCamellia128MatchesTheStandardVector)
{
    // The 128-bit test vector of the Camellia standard: key and plaintext
    // 0123456789abcdeffedcba9876543210.
    const uint8_t key[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                             0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
    const uint8_t expected[16] = {0x67, 0x67, 0x31, 0x38, 0x54, 0x96, 0x69, 0x73,
                                  0x08, 0x57, 0x06, 0x56, 0x48, 0xea, 0xbe, 0x43};
    camellia128_ctx context;
    camellia128_set_encrypt_key(&context, key);
    uint8_t cipher[16] = {};
    // The key bytes serve as the plaintext too, as the vector prescribes; 16 bytes are exactly one
    // block.
    camellia128_crypt(&context, 16, cipher, key);
    EXPECT_EQ(0, std::memcmp(expected, cipher, 16));

    // Camellia decrypts with the same routine and the subkeys in reverse order. The change is made
    // in place, so the context can no longer encrypt afterwards.
    camellia128_invert_key(&context, &context);
    uint8_t plain[16] = {};
    camellia128_crypt(&context, 16, plain, cipher);
    EXPECT_EQ(0, std::memcmp(key, plain, 16));
}

TEST(Dependencies, GlewLinks)
{
    // No context here: only the library's own string table is asked.
    EXPECT_NE(nullptr, glewGetErrorString(GLEW_OK));
}

#ifndef _WIN32
// The back traces load libunwind at run time, on its own, and expect the
// return addresses that glibc's backtrace gives.
__attribute__((noinline)) int CaptureBoth(void** fast, void** plain, int (*capture)(void**, int), int* plainCount)
{
    // Both captures run from this one frame, so their addresses agree from the caller upwards.
    // Inlining would remove the frame that separates the differing addresses from the shared ones.
    const int fastCount = capture(fast, 16);
    *plainCount = backtrace(plain, 16);
    return fastCount;
}

TEST(Dependencies, LibunwindCapturesTheCallersFrames)
{
    // RTLD_LOCAL keeps the library's symbols out of later lookups, so the function is found
    // through this handle alone.
    void* module = dlopen(ZV_LIBUNWIND_SONAME, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << dlerror();
    auto capture = reinterpret_cast<int (*)(void**, int)>(dlsym(module, "unw_backtrace"));
    ASSERT_NE(nullptr, capture);
    void* fast[16] = {};
    void* plain[16] = {};
    int plainCount = 0;
    const int fastCount = CaptureBoth(fast, plain, capture, &plainCount);
    // At least this function's frame, the test's and one caller above it, so the comparison below
    // has something to compare.
    ASSERT_GE(fastCount, 3);
    // The first addresses are the two calls' own; the callers' are shared.
    // A sanitizer's interceptor of backtrace adds a frame of its own first.
    int offset = 0;
    // Looks for the test's return address in the plain trace. Normally plain[1] matches at once
    // and offset stays 0; with one added frame it is plain[2], giving 1. The bound keeps the
    // search inside the captured entries.
    while (offset + 1 < plainCount && plain[offset + 1] != fast[1]) {
        ++offset;
    }
    ASSERT_LE(offset, 1);
    // Apart from the added frame both traces must be equally long: 12 plain entries with offset 1
    // need 11 fast ones.
    ASSERT_EQ(plainCount - offset, fastCount);
    // Starts at 1 because entry 0 is the address after each capture call, and those two differ.
    for (int i = 1; i < fastCount; ++i) {
        EXPECT_EQ(plain[i + offset], fast[i]) << "frame " << i;
    }
    dlclose(module);
}

TEST(Dependencies, FontconfigMatchesAnInstalledFamily)
{
    // DejaVu Sans is installed with the build dependencies.
    FcConfig* config = FcInitLoadConfigAndFonts();
    ASSERT_NE(nullptr, config);
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    ASSERT_NE(nullptr, pattern);
    // Both substitutions have to be applied before matching, as FcFontMatch expects a completed
    // pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    ASSERT_NE(nullptr, match);
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    EXPECT_EQ(FcResultMatch, FcPatternGetString(match, FC_FAMILY, 0, &family));
    // Fontconfig gives the closest font when the family is absent, so a match alone proves nothing
    // and the name has to be compared.
    EXPECT_STREQ("DejaVu Sans", reinterpret_cast<const char*>(family));
    ASSERT_EQ(FcResultMatch, FcPatternGetString(match, FC_FILE, 0, &file));
    EXPECT_NE(nullptr, std::strstr(reinterpret_cast<const char*>(file), "DejaVuSans"));
    // The family and file strings belong to this pattern, so it is released only after they have
    // been checked.
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
}
#endif

}  // namespace
