#pragma once

#include "Base/Exception.h"
#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "Text/StringRef.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Entry points of two small readers of outside text and bytes, shared by
// the libFuzzer targets and the replay tests of the graphics program: the
// colour text parser and the bitmap's serialised form. Engine exceptions
// are their answers to bad input; anything else escapes and counts as a
// finding.
namespace zv::fuzz {

inline void CheckGraphicsValue(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

// What the colour text means by the format's rules, read apart from the
// parser: the colour, false for a text that is no colour, or a digit error.
struct ColorReading
{
    bool isColor = false;
    bool badDigit = false;
    Color color;
};

inline ColorReading ReadColorText(const char* s, size_t n)
{
    ColorReading reading;
    if (n < 4 || s[0] != '#') {
        return reading;
    }
    const auto digit = [&](size_t at) -> int {
        const char c = s[at];
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        reading.badDigit = true;
        return 0;
    };
    const auto pair = [&](size_t at) { return static_cast<uint8_t>(digit(at) * 16 + digit(at + 1)); };
    const auto single = [&](size_t at) { return static_cast<uint8_t>(digit(at) * 17); };
    if (n >= 9) {
        reading.color = Color(pair(3), pair(5), pair(7), pair(1));
    } else if (n >= 7) {
        reading.color = Color(pair(1), pair(3), pair(5), 255);
    } else if (n >= 5) {
        reading.color = Color(single(2), single(3), single(4), single(1));
    } else {
        reading.color = Color(single(1), single(2), single(3), 255);
    }
    reading.isColor = !reading.badDigit;
    return reading;
}

// Parse and TryParse agree with each other and with the rules; TryParse
// writes its result only on success.
inline void FuzzColorParse(const uint8_t* data, size_t size)
{
    const size_t length = size < 0x10000 ? size : 0x10000;
    const char* text = reinterpret_cast<const char*>(data);
    const StringRef ref(text, static_cast<int>(length));
    const ColorReading expected = ReadColorText(text, length);

    const Color untouched(1, 2, 3, 4);
    Color tried = untouched;
    bool tryThrew = false;
    bool tryResult = false;
    try {
        tryResult = Color::TryParse(ref, &tried);
    } catch (const InvalidFormatException&) {
        tryThrew = true;
    }
    bool parseThrew = false;
    Color parsed;
    try {
        parsed = Color::Parse(ref);
    } catch (const InvalidFormatException&) {
        parseThrew = true;
    }
    CheckGraphicsValue(tryThrew == expected.badDigit);
    CheckGraphicsValue(tryResult == expected.isColor);
    CheckGraphicsValue(parseThrew == !expected.isColor);
    if (expected.isColor) {
        CheckGraphicsValue(tried == expected.color && parsed == expected.color);
    } else {
        CheckGraphicsValue(tried == untouched);
    }
}

inline int32_t ReadBlockInt32(const uint8_t* at)
{
    int32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// Every operation on a read bitmap stays inside its bytes: the bitmap is
// blitted, written back whole and in part, read back from what it wrote,
// flipped and cleared.
inline void ExerciseBitmap(Bitmap& bitmap)
{
    const Size size = bitmap.GetSize();
    CheckGraphicsValue(size.width >= 0 && size.height >= 0);
    CheckGraphicsValue(bitmap.GetByteCount() >= bitmap.GetRowByteCount() * static_cast<size_t>(size.height));
    RefPtr<Bitmap> target = NewObject<Bitmap>(Size(7, 5), PixelFormat::R8G8B8A8);
    try {
        target->BitBlt(-2, 1, &bitmap, Rect(1, 0, size.width, size.height), Color(200, 100, 50, 255), true);
        target->BitBlt(Rect(0, 0, 7, 5), &bitmap, Rect(0, 0, -1, -1), Color::White, false);
    } catch (const InvalidFormatException&) {
    }

    std::vector<uint8_t> whole(bitmap.GetSerializeSize());
    bitmap.Serialize(whole.data());
    RefPtr<Bitmap> copy = NewObject<Bitmap>();
    copy->Deserialize(whole.data(), false);
    // A bitmap without pixels writes the empty rectangle it clips to.
    CheckGraphicsValue(size.width == 0 || size.height == 0 ? copy->GetByteCount() == 0 : copy->Equals(&bitmap));
    try {
        const Rect part(1, 1, size.width / 2 + 1, size.height);
        std::vector<uint8_t> block(bitmap.GetSerializeSize(part));
        bitmap.Serialize(block.data(), part);
        RefPtr<Bitmap> partCopy = NewObject<Bitmap>();
        partCopy->Deserialize(block.data(), true);
        CheckGraphicsValue(partCopy->GetByteCount() + Bitmap::SerializeDataOffset == block.size());
    } catch (const NotImplementedException&) {
    }
    try {
        copy->FlipVertical();
    } catch (const NotImplementedException&) {
    }
    try {
        copy->Clear(Color(9, 8, 7, 6));
    } catch (const NotImplementedException&) {
    }
    copy->Clear(Color::Transparent);
}

// The input is a serialised block; the reader trusts a block to hold the
// byte count it declares, so only such blocks are read. The header form
// reads the first 17 bytes as the header and the rest as the pixels.
inline void FuzzBitmapDeserialize(const uint8_t* data, size_t size)
{
    if (size >= Bitmap::SerializeDataOffset) {
        const int32_t declared = ReadBlockInt32(data + Bitmap::SerializeHeaderSize);
        if (declared >= 0 && static_cast<size_t>(declared) <= size - Bitmap::SerializeDataOffset) {
            for (bool refer : {true, false}) {
                RefPtr<Bitmap> bitmap = NewObject<Bitmap>();
                try {
                    bitmap->Deserialize(data, refer);
                } catch (const InvalidFormatException&) {
                    continue;
                }
                CheckGraphicsValue(bitmap->GetByteCount() == static_cast<size_t>(declared));
                ExerciseBitmap(*bitmap);
            }
        }
    }
    if (size >= Bitmap::SerializeHeaderSize) {
        // The pixels are written to as well: a copy of them.
        std::vector<uint8_t> pixels(data + Bitmap::SerializeHeaderSize, data + size);
        RefPtr<Bitmap> bitmap = NewObject<Bitmap>();
        try {
            bitmap->Deserialize(data, pixels.data(), pixels.size(), true);
        } catch (const InvalidFormatException&) {
            return;
        }
        CheckGraphicsValue(bitmap->GetByteCount() == pixels.size());
        ExerciseBitmap(*bitmap);
        bool refused = false;
        try {
            bitmap->Deserialize(data, pixels.data(), pixels.size(), false);
        } catch (const NotImplementedException&) {
            refused = true;
        }
        CheckGraphicsValue(refused);
    }
}

}  // namespace zv::fuzz
