/*
 * Packs an RGBA picture into a PNG: it puts a filter byte before each row, compresses all rows
 * with zlib into one stream and writes the signature followed by the IHDR, IDAT and IEND chunks.
 * Everything is prepared in memory first, so the file is opened only once compression has
 * succeeded.
 */
#include "PngFile.h"

#include <zlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* PNG stores integers with the highest byte first, whatever the machine's own order. 13 becomes 0,
   0, 0, 13. */
static void PutBig32(unsigned char* out, unsigned long value)
{
    out[0] = (unsigned char)(value >> 24);
    out[1] = (unsigned char)(value >> 16);
    out[2] = (unsigned char)(value >> 8);
    out[3] = (unsigned char)value;
}

/* Length, type, data and the CRC of type and data. */
static int WriteChunk(FILE* file, const char* type, const unsigned char* data, size_t length)
{
    unsigned char header[8], trailer[4];
    uLong crc;
    PutBig32(header, (unsigned long)length);
    memcpy(header + 4, type, 4);
    /* The CRC starts at the type, after the four length bytes. Empty data is skipped below because
       zlib's crc32 returns its initial value for a null buffer, which would lose the CRC of the
       type. */
    crc = crc32(0L, header + 4, 4);
    if (length > 0) {
        crc = crc32(crc, data, (uInt)length);
    }
    PutBig32(trailer, crc);
    return fwrite(header, 1, 8, file) == 8 && (length == 0 || fwrite(data, 1, length, file) == length) &&
           fwrite(trailer, 1, 4, file) == 4;
}

int WritePngFile(const char* path, const unsigned char* rgba, int width, int height)
{
    static const unsigned char signature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
    /* One extra byte per row holds the filter type: a width of 64 gives 257 bytes, so row 1 starts
       at offset 257 and its pixels at 258. */
    const size_t rowBytes = (size_t)width * 4 + 1;
    const uLong rawBytes = (uLong)(rowBytes * (size_t)height);
    /* Holds the buffer's capacity until compress2 replaces it with the actual size of the stream,
       which the IDAT chunk then uses. */
    uLongf streamBytes = compressBound(rawBytes);
    unsigned char* raw = (unsigned char*)malloc(rawBytes);
    unsigned char* stream = (unsigned char*)malloc(streamBytes);
    unsigned char header[13];
    FILE* file;
    int y, ok = 0;
    if (raw != NULL && stream != NULL) {
        for (y = 0; y < height; ++y) {
            raw[rowBytes * (size_t)y] = 0; /* no filter */
            memcpy(raw + rowBytes * (size_t)y + 1, rgba + (size_t)width * 4 * (size_t)y, (size_t)width * 4);
        }
        if (compress2(stream, &streamBytes, raw, rawBytes, Z_BEST_COMPRESSION) == Z_OK) {
            PutBig32(header, (unsigned long)width);
            PutBig32(header + 4, (unsigned long)height);
            header[8] = 8;  /* bits per channel */
            header[9] = 6;  /* RGBA */
            header[10] = 0; /* deflate */
            header[11] = 0; /* adaptive filters */
            header[12] = 0; /* no interlace */
            file = fopen(path, "wb");
            /* The chain stops at the first failed write and keeps the chunks in their required
               order. */
            ok = file != NULL && fwrite(signature, 1, 8, file) == 8 && WriteChunk(file, "IHDR", header, 13) &&
                 WriteChunk(file, "IDAT", stream, streamBytes) && WriteChunk(file, "IEND", NULL, 0);
            /* Buffered bytes may reach the disk only on closing, so a failed fclose counts as a
               failed write. */
            if (file != NULL && fclose(file) != 0) {
                ok = 0;
            }
        }
    }
    free(raw);
    free(stream);
    return ok;
}
