// Renders the built-in bitmap font's glyph sheet: DejaVu Sans Mono through
// FreeType into the 6 x 15 cells of a 16 x 16 grid, white with the coverage
// in alpha, characters 0x21 to 0x7F drawn and every other cell transparent.
// tools/gen-bitmap-font-sheet builds and runs it.
//
// Usage: gen-bitmap-font-sheet <font file> <output PNG>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int CellWidth = 6;
constexpr int CellHeight = 15;
constexpr int SheetWidth = CellWidth * 16;
constexpr int SheetHeight = CellHeight * 16;
// At 10 pixels a DejaVu Sans Mono advance is 6.02 pixels, one cell.
constexpr int PixelSize = 10;
// Two rows above the tallest capitals, three below the baseline for
// descenders.
constexpr int Baseline = 11;

void Fail(const char* what, int code)
{
    std::fprintf(stderr, "gen-bitmap-font-sheet: %s (%d)\n", what, code);
    std::exit(1);
}

void WritePng(const char* path, const std::vector<unsigned char>& rgba)
{
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        Fail("cannot open the output file", 0);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        Fail("libpng failed", 0);
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, SheetWidth, SheetHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < SheetHeight; ++y) {
        png_write_row(png, rgba.data() + size_t(y) * SheetWidth * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen-bitmap-font-sheet <font file> <output PNG>\n");
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (int error = FT_Init_FreeType(&library)) {
        Fail("FT_Init_FreeType", error);
    }
    if (int error = FT_New_Face(library, argv[1], 0, &face)) {
        Fail("FT_New_Face", error);
    }
    if (int error = FT_Set_Pixel_Sizes(face, 0, PixelSize)) {
        Fail("FT_Set_Pixel_Sizes", error);
    }
    std::vector<unsigned char> rgba(size_t(SheetWidth) * SheetHeight * 4, 0);
    for (int ch = 0x21; ch <= 0x7F; ++ch) {
        if (int error = FT_Load_Char(face, FT_ULong(ch), FT_LOAD_RENDER)) {
            Fail("FT_Load_Char", error);
        }
        const FT_GlyphSlot slot = face->glyph;
        const int cellX = (ch & 15) * CellWidth;
        const int cellY = (ch / 16) * CellHeight;
        for (unsigned int row = 0; row < slot->bitmap.rows; ++row) {
            for (unsigned int col = 0; col < slot->bitmap.width; ++col) {
                const int x = slot->bitmap_left + int(col);
                const int y = Baseline - slot->bitmap_top + int(row);
                if (x < 0 || x >= CellWidth || y < 0 || y >= CellHeight) {
                    continue;
                }
                const unsigned char coverage = slot->bitmap.buffer[row * slot->bitmap.pitch + col];
                unsigned char* pixel = &rgba[(size_t(cellY + y) * SheetWidth + size_t(cellX + x)) * 4];
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = coverage;
            }
        }
    }
    WritePng(argv[2], rgba);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
