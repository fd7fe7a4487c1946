#pragma once

#include "Base/ByteBuffer.h"
#include "Base/RefPtr.h"
#include "IO/Stream.h"
#include "IO/TextReader.h"
#include "Text/EncodingConverter.h"

namespace zv {

class Encoding;

// A text reader over a stream: it reads the stream 1024 bytes at a time and
// decodes each chunk from the reader's encoding into narrow text of the
// system code page. One converter serves every chunk, so a character cut
// at a chunk border is joined. The stream is never sought and stays
// referenced until the reader goes.
class StreamReader : public TextReader
{
public:
    static constexpr int BufferSize = 1024;

    // A null encoding means UTF-8.
    StreamReader(Stream* stream, Encoding* encoding = nullptr);
    // Opens the file for reading; the file stream's failures propagate.
    StreamReader(const char* filePath, Encoding* encoding = nullptr);

    int Peek() override;
    int Read() override;
    bool ReadLine(GenericString<char>* line) override;
    GenericString<char> ReadToEnd() override;
    // May read the next chunk to find out.
    bool IsEOF() override;

private:
    void Initialize(Encoding* encoding);
    // Reads and decodes the next chunk; its character count, 0 at the end.
    int ReadBuffer();
    const char* GetChars() const;

    RefPtr<Stream> mStream;
    EncodingConverter mConverter;
    ByteBuffer mByteBuffer;
    int mByteCount = 0;
    int mCharCount = 0;
    int mCharPosition = 0;
    // The chunk in the byte buffer is not converted yet.
    bool mChunkPending = false;
};

}  // namespace zv
