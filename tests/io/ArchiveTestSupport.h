#pragma once

#include "../core/IOTestSupport.h"
#include "ArchiveWriter.h"

#include "Base/RefPtr.h"
#include "IO/FileSystem.h"
#include "IO/Stream.h"
#include "Text/GenericString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace iotest {

using Bytes = std::vector<uint8_t>;
using Name = zvpack::ArchiveWriter::Name;

// The shared temporary directory, which also writes the files a test
// packs or opens.
class TempDirectory : public zvtest::TempDirectory
{
public:
    TempDirectory() : zvtest::TempDirectory("zvarc-") {}

    std::string Path() const { return zvtest::TempDirectory::Path(); }
    // name uses '/'; the result has the platform's separators.
    std::string Path(const std::string& name) const { return PreferredPath(name); }

    // Writes a plain file, making its directories. Names may hold text of
    // the system code page, so the engine's own file functions write them.
    void WriteFile(const std::string& name, const std::string& text) const
    {
        WriteBytes(name, Bytes(text.begin(), text.end()));
    }
    void WriteBytes(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = Path() + "/" + name;
        const size_t slash = path.find_last_of('/');
        zv::FileSystem::CreateDirectory(path.substr(0, slash).c_str());
        zv::FileSystem::WriteAllBytes(path.c_str(), bytes.data(), bytes.size());
    }
};

// An ASCII name as UTF-16.
inline Name W(const char* text)
{
    Name name;
    for (const char* cursor = text; *cursor != '\0'; ++cursor) {
        name += static_cast<zv::WChar>(static_cast<unsigned char>(*cursor));
    }
    return name;
}

inline Bytes MakeBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// size bytes that differ from block to block and within each block.
inline Bytes Pattern(size_t size, uint8_t seed = 1)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + seed + i / 16);
    }
    return bytes;
}

// Everything left in the stream.
inline Bytes ReadAll(zv::Stream& stream)
{
    Bytes bytes;
    uint8_t buffer[37];
    for (size_t got; (got = stream.Read(buffer, sizeof(buffer))) > 0;) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

inline std::string ReadText(zv::Stream& stream)
{
    const Bytes bytes = ReadAll(stream);
    return std::string(bytes.begin(), bytes.end());
}

// The first of the UTF-16 names that the system code page can hold, so
// that names beyond ASCII are tested in whatever code page the tests run:
// Japanese under code page 932, accented Latin under 1252, both in UTF-8.
inline Name NonAsciiName()
{
    const zv::WChar* candidates[] = {
        ZV_W("\x8868\x793A\x30BD.txt"),  // Shift_JIS trail bytes include 0x5C
        ZV_W("\x00E9t\x00E9.txt"),
    };
    for (const zv::WChar* candidate : candidates) {
        const zv::StringW wide(candidate);
        if (wide.ToStringA().ToStringW() == wide) {
            return Name(candidate);
        }
    }
    return Name();
}

// The same name as narrow text in the system code page.
inline std::string Narrow(const Name& name)
{
    return zv::StringW(name.c_str()).ToStringA().c_str();
}

}  // namespace iotest
