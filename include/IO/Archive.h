#pragma once

#include "Base/Exception.h"
#include "IO/FileStream.h"
#include "IO/IArchive.h"
#include "IO/PathName.h"
#include "Text/GenericString.h"
#include "Threading/Mutex.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace zv {

namespace detail {
class ArchiveCipher;
}

// One archive package: a file of 16-byte blocks, all but the first
// encrypted with Camellia-128 under the package's password, that stands for
// the directory of its own path without the extension. The entry table is
// read once by Open; entry data are decrypted on demand by the streams.
class Archive : public IArchive
{
public:
    struct Entry
    {
        uint32_t dataOffset;  // file offset of the first data byte
        uint32_t dataSize;
    };

    // Keys are canonical; case and the kind of separator do not count.
    struct CanonicalPathLess
    {
        bool operator()(const PathName& left, const PathName& right) const;
    };
    using EntryMap = std::map<PathName, Entry, CanonicalPathLess>;

    Archive();
    ~Archive() override;

    // Reads the entry table. zv::FileNotFoundException (no text) for a
    // missing package; zv::InvalidFormatException without text for a wrong
    // magic, with "invalid archive key." for a wrong password, and naming
    // the package and what is damaged for a table that does not fit the
    // file, leaves a gap before the count, reaches past 4 GiB, has reserved
    // bytes or name padding that are not zero, or a name that is not UTF-16
    // or holds a NUL; zv::IOException for a short read. An entry whose name
    // is not a path inside the package's directory, or that the system code
    // page cannot hold, is left out with a log line. Called once.
    void Open(const PathName& filePath, const String& password);

    bool ExistsFile(const PathName& filePath) override;
    // A new zv::ArchiveStream over the entry; isDeferring has no effect.
    bool TryCreateStream(const PathName& filePath, RefPtr<Stream>* outStream, bool isDeferring) override;

    // Copies byteCount plaintext bytes of the entry whose data start at
    // dataOffset, from position on, into buffer; returns byteCount. The
    // caller keeps the range inside the entry. Safe from several threads.
    // zv::IOException when the package is shorter than its table said.
    size_t ReadArchiveData(void* buffer, size_t byteCount, uint32_t dataOffset, uint64_t position);

    const PathName& GetVirtualDirectory() const { return mVirtualDirectory; }
    // Written only by Open; read without a lock afterwards.
    const EntryMap& GetEntries() const { return mEntryMap; }

private:
    // countBlock: the deciphered last block, whose first field is the count.
    void ReadEntryTable(int64_t tableEnd, const uint8_t* countBlock);
    // Reads exactly byteCount bytes (a whole number of blocks) at the
    // current position, decrypted unless plain; zv::IOException if short.
    void ReadBlocks(uint8_t* buffer, size_t byteCount, bool decrypt);
    void AddEntry(int index, const WChar* name, int nameLength, const Entry& entry);
    // zv::InvalidFormatException naming the package and what is damaged.
    [[noreturn]] void ThrowDamaged(const char* format, ...) const ZV_PRINTF_FORMAT(2, 3);

    PathName mVirtualDirectory;
    EntryMap mEntryMap;
    PathName mFilePath;
    RefPtr<FileStream> mFile;  // guarded by mReadLock once Open has returned
    int32_t mFileCount = 0;
    std::unique_ptr<detail::ArchiveCipher> mCipher;
    Mutex mReadLock;
};

}  // namespace zv
