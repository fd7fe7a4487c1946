#ifndef ZV_SAMPLES_PNG_FILE_H
#define ZV_SAMPLES_PNG_FILE_H

/* Writes RGBA rows (8 bits a channel, the top row first) as a PNG file.
 * Returns 1 on success, 0 when the file could not be made. */
int WritePngFile(const char* path, const unsigned char* rgba, int width, int height);

#endif
