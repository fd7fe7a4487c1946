#pragma once

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/Archive.h"
#include "IO/PathName.h"
#include "IO/Stream.h"
#include "Text/GenericString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The archive reader's entry point, shared by the libFuzzer target and the
// replay test of the IO program. The bytes become a package file at a
// scratch path, which is opened with no password and with a fixed one;
// every entry is read whole, in pieces and after seeks. Engine exceptions
// are the reader's answer to bad input; anything else escapes and counts as
// a finding.
namespace zv::fuzz {

// The password the seeds of the replay test are written with.
constexpr const char* ArchiveFuzzPassword = "fuzz-password";

inline void CheckArchive(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

inline void ReadArchiveEntries(Archive& archive)
{
    std::vector<uint8_t> whole;
    std::vector<uint8_t> pieces;
    uint8_t piece[23];
    for (const auto& item : archive.GetEntries()) {
        RefPtr<Stream> stream;
        CheckArchive(archive.TryCreateStream(item.first, &stream, false));
        const int64_t length = stream->GetLength();
        CheckArchive(length == item.second.dataSize);
        whole.assign(static_cast<size_t>(length) + 1, 0);
        CheckArchive(stream->Read(whole.data(), whole.size()) == static_cast<size_t>(length));
        CheckArchive(stream->Read(piece, sizeof(piece)) == 0);

        // Reads from odd positions cross block edges and agree with the
        // whole read.
        stream->Seek(-length / 2 - 1, SeekOrigin::End);
        const int64_t start = stream->GetPosition();
        CheckArchive(start == length - length / 2 - 1 || (length == 0 && start == 0));
        pieces.clear();
        for (size_t got; (got = stream->Read(piece, sizeof(piece))) > 0;) {
            pieces.insert(pieces.end(), piece, piece + got);
        }
        CheckArchive(static_cast<int64_t>(pieces.size()) == length - start);
        for (size_t i = 0; i < pieces.size(); ++i) {
            CheckArchive(pieces[i] == whole[static_cast<size_t>(start) + i]);
        }
    }
}

inline void OpenAndReadArchive(const char* scratchPath, const char* password)
{
    RefPtr<Archive> archive = NewObject<Archive>();
    try {
        archive->Open(PathName(scratchPath), String(password));
        ReadArchiveEntries(*archive);
    } catch (const Exception&) {
    }
}

inline void FuzzArchive(const char* scratchPath, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(scratchPath, "wb");
    CheckArchive(file != nullptr);
    CheckArchive(size == 0 || std::fwrite(data, 1, size, file) == size);
    CheckArchive(std::fclose(file) == 0);
    OpenAndReadArchive(scratchPath, "");
    OpenAndReadArchive(scratchPath, ArchiveFuzzPassword);
}

}  // namespace zv::fuzz
