#pragma once

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Text/FontManager.h"
#include "Graphics/Text/FreeTypeFont.h"

#include <cstddef>
#include <cstdint>

// The font system's entry point, shared by the libFuzzer target and the
// replay test of the text tests: the bytes are registered as a font file,
// then every registered family gives metrics, placements and bitmaps of
// fixed characters, plain, bold, italic and stroked, with and without
// anti-aliasing. The engine's exceptions are its answers to a bad font;
// anything else escapes and counts as a finding, and every bitmap byte is
// read so that a bitmap reaching past its memory shows.
namespace zv::fuzz {

inline void CheckFont(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

struct FontStyle
{
    bool bold;
    bool italic;
    bool antiAlias;
    int stroke;
};

constexpr FontStyle FuzzFontStyles[] = {
    {false, false, true, 0}, {true, false, true, 0}, {false, true, false, 0}, {false, false, true, 2},
};
constexpr UTF32 FuzzFontCharacters[] = {'A', 'V', 'g', ' ', 0xE9, 0x3042};
// Families tried per input, so that a collection of many faces stays quick.
constexpr size_t FuzzFontFamilyLimit = 3;

inline unsigned SumBitmap(const Bitmap* bitmap)
{
    if (bitmap == nullptr) {
        return 0;
    }
    const Size size = bitmap->GetSize();
    CheckFont(size.width >= 0 && size.height >= 0);
    CheckFont(bitmap->GetByteCount() >= bitmap->GetRowByteCount() * static_cast<size_t>(size.height));
    unsigned sum = 0;
    const uint8_t* bytes = bitmap->GetBitmapBuffer().GetConstData();
    for (size_t i = 0; i < bitmap->GetByteCount(); ++i) {
        sum += bytes[i];
    }
    return sum;
}

inline void ExerciseFont(FontManager* manager, const String& family, const FontStyle& style)
{
    RefPtr<FreeTypeFont> font(new FreeTypeFont(manager), false);
    font->SetName(family);
    font->SetSize(13);
    font->SetBold(style.bold);
    font->SetItalic(style.italic);
    font->SetAntiAlias(style.antiAlias);
    try {
        font->GetLineHeight();
        GlyphPlacement* placement = nullptr;
        for (UTF32 ch : FuzzFontCharacters) {
            placement = font->LookupGlyphData(ch, style.stroke, placement);
            CheckFont(placement->GlyphSize.width >= 0 && placement->GlyphSize.height >= 0);
        }
        for (UTF32 ch : FuzzFontCharacters) {
            const GlyphPlacement single = *font->LookupGlyphData(ch, style.stroke, nullptr);
            GlyphBitmapSet* set = font->LookupGlyphBitmap(ch, style.stroke);
            CheckFont(set->CoverageBitmap != nullptr);
            CheckFont(set->CoverageBitmap->GetSize() == single.GlyphSize);
            CheckFont((set->StrokeBitmap != nullptr) == (style.stroke > 0));
            SumBitmap(set->CoverageBitmap);
            SumBitmap(set->StrokeBitmap);
        }
    } catch (const InvalidOperationException&) {
    } catch (const InvalidFormatException&) {
    } catch (const NotImplementedException&) {
    } catch (const ArgumentException&) {
    }
}

inline void FuzzFontFile(const uint8_t* data, size_t size)
{
    RefPtr<FontManager> manager(new FontManager(), false);
    manager->Initialize(nullptr);
    try {
        manager->RegisterFontData(data, size);
    } catch (const InvalidOperationException&) {
    }
    size_t tried = 0;
    for (const String& family : manager->GetRegisteredFamilies()) {
        if (tried++ == FuzzFontFamilyLimit) {
            break;
        }
        for (const FontStyle& style : FuzzFontStyles) {
            ExerciseFont(manager.Get(), family, style);
        }
    }
    manager->Finalize();
}

}  // namespace zv::fuzz
