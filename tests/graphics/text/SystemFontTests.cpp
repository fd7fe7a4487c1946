#include "FontFixture.h"
#include "FreeTypeOracle.h"
#include "SystemFont.h"

#include "Base/Exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using zvtest::Bytes;
using zvtest::FontTest;

// Serves fixed bytes through the system-font stream reader.
class FixedSystemFont : public zv::detail::SystemFont
{
public:
    explicit FixedSystemFont(Bytes bytes) : mBytes(std::move(bytes)) {}

protected:
    bool Fetch(FT_Library) override
    {
        mData = mBytes;
        return true;
    }

private:
    Bytes mBytes;
};

TEST(SystemFontStream, ReadsServeTheBytesUpToTheEnd)
{
    auto font = std::make_unique<FixedSystemFont>(Bytes{1, 2, 3, 4, 5, 6});
    size_t size = 0;
    int index = -1;
    ASSERT_NE(nullptr, font->GetData(nullptr, &size, &index));
    EXPECT_EQ(6u, size);
    EXPECT_EQ(0, index);
    EXPECT_EQ(nullptr, font->GetData(nullptr, nullptr, &index));

    FT_StreamRec stream = {};
    stream.descriptor.pointer = font.get();
    struct Case
    {
        unsigned long offset, count, served;
    };
    const Case cases[] = {{0, 6, 6}, {2, 3, 3}, {6, 4, 0}, {4, 10, 2}, {9, 1, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        unsigned char buffer[16] = {};
        EXPECT_EQ(c.served, zv::detail::ReadSystemFontStream(&stream, c.offset, buffer, c.count)) << c.offset;
        for (unsigned long i = 0; i < c.served; ++i) {
            EXPECT_EQ(c.offset + i + 1, buffer[i]);
        }
    }
    EXPECT_EQ(3u, zv::detail::ReadSystemFontStream(&stream, 3, nullptr, 5));
    stream.descriptor.pointer = nullptr;
    EXPECT_EQ(0u, zv::detail::ReadSystemFontStream(&stream, 0, nullptr, 5));
}

TEST(SystemFontStream, TheCloserDeletesTheFontAndTheRecord)
{
    auto* stream = static_cast<FT_StreamRec*>(std::calloc(1, sizeof(FT_StreamRec)));
    stream->descriptor.pointer = new FixedSystemFont(Bytes{1});
    zv::detail::CloseSystemFontStream(stream);
}

}  // namespace
