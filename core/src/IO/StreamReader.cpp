/*
 * Reads text from a byte stream in chunks, converting each from the source encoding to the
 * encoding of char. ReadBuffer is the one place that advances the stream; the other readers take
 * characters from the converted chunk and call it only once mCharPosition has reached mCharCount,
 * so no unread text is lost. The converter stays the same from chunk to chunk, which lets a
 * character split between two chunks be completed.
 */
#include "IO/StreamReader.h"

#include "IO/FileStream.h"
#include "Text/Encoding.h"
#include "Text/GenericStringBuilder.h"

namespace zv {

StreamReader::StreamReader(Stream* stream, Encoding* encoding) : mStream(stream, true)
{
    Initialize(encoding);
}

StreamReader::StreamReader(const char* filePath, Encoding* encoding)
{
    RefPtr<FileStream> file = FileStream::Create(filePath, FileOpenMode(FileOpenMode::Read));
    mStream = file.Get();
    Initialize(encoding);
}

void StreamReader::Initialize(Encoding* encoding)
{
    // A null encoding means UTF-8.
    mConverter.SetSourceEncoding(encoding != nullptr ? encoding : Encoding::GetUTF8Encoding());
    mConverter.SetDestinationEncoding(Encoding::GetTCharEncoding());
    mByteBuffer.Alloc(BufferSize, false);
}

// The pointer leads into the converter's last output, so callers fetch it again after each
// ReadBuffer.
const char* StreamReader::GetChars() const
{
    return reinterpret_cast<const char*>(mConverter.GetLastBuffer().GetConstData());
}

int StreamReader::ReadBuffer()
{
    mCharPosition = 0;
    mCharCount = 0;
    // A chunk that ends inside a character may decode to nothing; the next
    // chunk completes it, so only an exhausted stream ends the text.
    while (mCharCount == 0) {
        // The stream cannot go back: a chunk whose conversion threw (out of
        // memory, say) is converted again by the next call, not dropped.
        if (!mChunkPending) {
            mByteCount = static_cast<int>(mStream->Read(mByteBuffer.GetData(), BufferSize));
            if (mByteCount == 0) {
                return 0;
            }
            mChunkPending = true;
        }
        EncodingConversionResult result;
        mConverter.Convert(mByteBuffer.GetConstData(), mByteCount, &result);
        // Cleared only once Convert has returned; if it throws, the flag and mByteCount still
        // describe the chunk to retry.
        mChunkPending = false;
        mCharCount = result.BytesUsed;
    }
    return mCharCount;
}

int StreamReader::Peek()
{
    if (mCharPosition >= mCharCount && ReadBuffer() == 0) {
        return -1;
    }
    // Through unsigned char a byte 0xFF gives 255 and cannot be taken for the -1 that marks the
    // end.
    return static_cast<unsigned char>(GetChars()[mCharPosition]);
}

int StreamReader::Read()
{
    const int ch = Peek();
    if (ch >= 0) {
        ++mCharPosition;
    }
    return ch;
}

bool StreamReader::IsEOF()
{
    return mCharPosition >= mCharCount && ReadBuffer() == 0;
}

// Takes "\r", "\n" and "\r\n" as line ends and leaves them out of the line. A last line without an
// end still counts, but nothing follows a final end: "a\n" is one line.
bool StreamReader::ReadLine(GenericString<char>* line)
{
    if (mCharPosition >= mCharCount && ReadBuffer() == 0) {
        return false;
    }
    GenericStringBuilder<char> builder;
    for (;;) {
        const char* chars = GetChars();
        int i = mCharPosition;
        while (i < mCharCount && chars[i] != '\r' && chars[i] != '\n') {
            ++i;
        }
        // A line longer than the chunk is gathered piece by piece, since the next ReadBuffer
        // replaces the characters.
        builder.Append(chars + mCharPosition, i - mCharPosition);
        if (i < mCharCount) {
            const char end = chars[i];
            mCharPosition = i + 1;
            // The '\n' of a "\r\n" pair may start the next chunk.
            if (end == '\r' && (mCharPosition < mCharCount || ReadBuffer() > 0) &&
                GetChars()[mCharPosition] == '\n') {
                // If ReadBuffer ran in the condition, the position was reset to 0, so this skips
                // the first character of the new chunk.
                ++mCharPosition;
            }
            break;
        }
        mCharPosition = mCharCount;
        // The text ended without a line end; what was gathered is still returned as a line.
        if (ReadBuffer() == 0) {
            break;
        }
    }
    if (line != nullptr) {
        *line = builder.ToString();
    }
    return true;
}

GenericString<char> StreamReader::ReadToEnd()
{
    GenericStringBuilder<char> builder;
    while (mCharPosition < mCharCount || ReadBuffer() > 0) {
        builder.Append(GetChars() + mCharPosition, mCharCount - mCharPosition);
        mCharPosition = mCharCount;
    }
    return builder.ToString();
}

}  // namespace zv
