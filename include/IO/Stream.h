#pragma once

#include "Base/RefObject.h"
#include "IO/SeekOrigin.h"

#include <cstddef>
#include <cstdint>

namespace zv {

// The engine's byte stream: a file, an entry of an archive package or a
// block of memory. Not locked: a stream is used by one thread at a time.
class Stream : public RefObject
{
public:
    virtual bool CanRead() const = 0;
    virtual bool CanWrite() const = 0;
    virtual int64_t GetLength() = 0;
    virtual int64_t GetPosition() = 0;
    // Returns the number of bytes read, short at the end of the data.
    virtual size_t Read(void* buffer, size_t byteCount) = 0;
    virtual void Write(const void* data, size_t byteCount) = 0;
    virtual void Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual void Flush() = 0;
};

}  // namespace zv
