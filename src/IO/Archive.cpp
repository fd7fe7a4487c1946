/*
 * Opens an archive package, checks its whole entry table up front and then serves entry data by
 * offset. Open deciphers the key check and the entry count, and ReadEntryTable walks the entries
 * from front to back, handing each name to AddEntry, which files the data's offset and size under
 * a canonical path. Lookups canonicalize the path they get and search that map. Streams made by
 * TryCreateStream come back to ReadArchiveData; they share one file handle, so each seek and the
 * reads after it run under mReadLock.
 */
#include "IO/Archive.h"

#include "ArchiveCipher.h"
#include "ArchiveFormat.h"

#include "Base/Exception.h"
#include "Base/Logger.h"
#include "IO/ArchiveStream.h"
#include "IO/FileSystem.h"
#include "IO/PathTraits.h"
#include "Threading/MutexScopedLock.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zv {

namespace {

using ArchiveFormat::BlockSize;

// Entry offsets and sizes are 32-bit fields.
constexpr uint64_t MaxEntryEnd = UINT32_MAX;

// Whether key names a file strictly inside directory; both canonical. A
// key that ends with a separator names a directory, never a file.
bool IsInsideDirectory(const PathName& key, const PathName& directory)
{
    const int directoryLength = directory.GetLength();
    if (key.GetLength() <= directoryLength || PathTraits::EndWithSeparator(key.c_str(), key.GetLength())) {
        return false;
    }
    const bool directoryEndsWithSeparator = PathTraits::EndWithSeparator(directory.c_str(), directoryLength);
    // Without this test a longer sibling name would pass: for the directory data/pack, the key
    // data/pack/a.png has a separator after the prefix, while data/package/a.png has an "a" there.
    if (!directoryEndsWithSeparator && !PathTraits::IsSeparatorChar(key.c_str()[directoryLength])) {
        return false;
    }
    const String prefix(key.c_str(), directoryLength);
    // Compared by the rule that also orders the entry map, so both agree on which paths are equal.
    return PathTraits::CompareCanonical(prefix.c_str(), directory.c_str()) == 0;
}

// Whether every unit of the name stands: a high surrogate followed by a low
// one, no lone surrogate, no NUL.
const char* CheckNameUnits(const WChar* name, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t unit = static_cast<uint16_t>(name[i]);
        if (unit == 0) {
            return "holds a NUL character";
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The length is tested first, so a high surrogate in the last place fails before the
            // unit after it is read.
            if (i + 1 == length || static_cast<uint16_t>(name[i + 1]) < 0xDC00 ||
                static_cast<uint16_t>(name[i + 1]) > 0xDFFF) {
                return "is not UTF-16";
            }
            // Steps over the low half, which the next turn would otherwise take for a lone
            // surrogate.
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return "is not UTF-16";
        }
    }
    return nullptr;
}

// An empty range counts as zero; that happens when a name fills its last block exactly, such as 8
// units in 16 bytes.
bool AllZero(const uint8_t* bytes, size_t count)
{
    return std::all_of(bytes, bytes + count, [](uint8_t byte) { return byte == 0; });
}

// The name for a message; characters the code page lacks are replaced.
String DescribeName(const WChar* name, uint32_t length)
{
    String text;
    try {
        text.AssignCStr(name, static_cast<int>(length), nullptr);
    } catch (const EncodingException&) {
        text = "?";
    }
    return text;
}

}  // namespace

bool Archive::CanonicalPathLess::operator()(const PathName& left, const PathName& right) const
{
    // Two paths are one key when neither sorts before the other, so duplicates are decided by
    // CompareCanonical and not by the raw characters.
    return PathTraits::CompareCanonical(left.c_str(), right.c_str()) < 0;
}

Archive::Archive() = default;

Archive::~Archive()
{
    // mFile is null when Open never got as far as creating it, or dropped it for a wrong magic.
    if (mFile) {
        mFile->Close();
    }
}

void Archive::Open(const PathName& filePath, const String& password)
{
    // Stored first because ReadBlocks and ThrowDamaged name this path in their messages.
    mFilePath = filePath;
    // Entries appear below the package's path without its extension: a.png in data/pack.ext is
    // found as data/pack/a.png.
    mVirtualDirectory = filePath.CanonicalizePath().GetWithoutExtension();
    mCipher = std::make_unique<detail::ArchiveCipher>(password.c_str(), static_cast<size_t>(password.GetLength()));

    // A directory would open as a file on some systems and read nothing.
    if (!FileSystem::ExistsFile(filePath.c_str())) {
        ZV_THROW(FileNotFoundException("%s", filePath.c_str()));
    }
    mFile = FileStream::Create(filePath.c_str(), FileOpenMode::Read);
    const int64_t fileSize = mFile->GetLength();

    uint8_t block[BlockSize];
    // Read directly and not through ReadBlocks, because block 0 is not enciphered and a short read
    // has two meanings here: under 4 bytes the file is no package, while 4 to 15 bytes with the
    // right magic are a package cut short.
    const size_t magicRead = mFile->Read(block, BlockSize);
    if (magicRead < sizeof(ArchiveFormat::Magic) ||
        std::memcmp(block, ArchiveFormat::Magic, sizeof(ArchiveFormat::Magic)) != 0) {
        mFile->Close();
        mFile = nullptr;
        ZV_THROW(InvalidFormatException("%s is not an archive package.", filePath.c_str()));
    }
    if (magicRead < BlockSize) {
        ZV_THROW(IOException("the archive %s ends inside its first block.", filePath.c_str()));
    }
    // A wrong password shows here, before any count or length is taken from deciphered data.
    ReadBlocks(block, BlockSize, true);
    if (std::memcmp(block, ArchiveFormat::KeyCheck, BlockSize) != 0) {
        ZV_THROW(InvalidFormatException("%s: invalid archive key.", filePath.c_str()));
    }

    // The count block follows the entries; a package too short for it has
    // no entry table.
    const int64_t tableEnd = fileSize - static_cast<int64_t>(BlockSize);
    // The smallest package has 48 bytes, two leading blocks and the count block; tableEnd is then
    // 32 and just passes.
    if (tableEnd < static_cast<int64_t>(ArchiveFormat::EntriesOffset)) {
        ThrowDamaged("it has no entry count");
    }
    mFile->Seek(tableEnd, SeekOrigin::Begin);
    ReadBlocks(block, BlockSize, true);
    mFileCount = static_cast<int32_t>(ArchiveFormat::ReadUInt32(block));
    ReadEntryTable(tableEnd, block);
}

void Archive::ThrowDamaged(const char* format, ...) const
{
    // A longer text, say one with a very long entry name, is cut to 511 characters and still
    // terminated.
    char what[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(what, sizeof(what), format, arguments);
    va_end(arguments);
    // The path as the caller registered it; the password never shows.
    ZV_THROW(InvalidFormatException("The archive package %s is damaged: %s.", mFilePath.c_str(), what));
}

void Archive::ReadEntryTable(int64_t tableEnd, const uint8_t* countBlock)
{
    const uint64_t end = static_cast<uint64_t>(tableEnd);
    // Bounds the count before the loop trusts it: in a 112-byte file end is 96, which leaves room
    // for (96 - 32) / 32 = 2 entries. A stored count of 0x80000000 or more has turned negative and
    // is refused as well.
    const uint64_t maxCount = (end - ArchiveFormat::EntriesOffset) / ArchiveFormat::MinEntrySize;
    if (mFileCount < 0 || static_cast<uint64_t>(mFileCount) > maxCount) {
        ThrowDamaged("its entry count %u does not fit the file", static_cast<unsigned>(mFileCount));
    }
    // The writer zeroes what the format reserves; under a password a damaged
    // block deciphers to noise there.
    if (!AllZero(countBlock + 4, BlockSize - 4)) {
        ThrowDamaged("its entry count block is damaged");
    }

    uint64_t position = ArchiveFormat::EntriesOffset;
    std::vector<uint8_t> nameBytes;
    std::vector<WChar> name;
    // At the top of each turn position is a multiple of 16 and not past end, because dataEnd is
    // checked before it becomes the next position.
    for (int index = 0; index < mFileCount; ++index) {
        if (position + BlockSize > end) {
            ThrowDamaged("entry %d starts past the entry table", index);
        }
        uint8_t header[BlockSize];
        // Jumps over the previous entry's data, which is not read here. The name follows the
        // header directly and needs no seek.
        mFile->Seek(static_cast<int64_t>(position), SeekOrigin::Begin);
        ReadBlocks(header, BlockSize, true);
        const uint32_t nameLength = ArchiveFormat::ReadUInt32(header);
        const uint32_t dataSize = ArchiveFormat::ReadUInt32(header + 4);
        if (!AllZero(header + 8, BlockSize - 8)) {
            ThrowDamaged("the header of entry %d is damaged", index);
        }

        const uint64_t nameArea = ArchiveFormat::NameAreaSize(nameLength);
        const uint64_t dataOffset = position + BlockSize + nameArea;
        // Checked before the resize, so a damaged length cannot ask for a buffer larger than the
        // file. The sums are 64-bit and do not wrap for any 32-bit length.
        if (dataOffset > end) {
            ThrowDamaged("the name of entry %d, %u units long, runs past the entry table", index,
                         static_cast<unsigned>(nameLength));
        }
        nameBytes.resize(static_cast<size_t>(nameArea));
        ReadBlocks(nameBytes.data(), nameBytes.size(), true);
        name.resize(nameLength);
        for (uint32_t i = 0; i < nameLength; ++i) {
            // Joined byte by byte, so the machine's own byte order does not matter: 0x42 0x30
            // gives 0x3042.
            name[i] = static_cast<WChar>(nameBytes[2 * i] | nameBytes[2 * i + 1] << 8);
        }
        // A name ends where its length says: the rest of its last block is
        // the writer's zero padding.
        if (!AllZero(nameBytes.data() + 2 * static_cast<size_t>(nameLength),
                     nameBytes.size() - 2 * static_cast<size_t>(nameLength))) {
            ThrowDamaged("the name of entry %d runs past its length", index);
        }
        if (const char* fault = CheckNameUnits(name.data(), nameLength)) {
            ThrowDamaged("the name of entry %d %s", index, fault);
        }

        // For an entry at 32 with a 5-unit name and 20 data bytes, the name takes 16 bytes from
        // 48, the data starts at 64 and its area of 32 bytes ends at 96, where the next header
        // begins.
        const uint64_t dataEnd = dataOffset + ArchiveFormat::DataAreaSize(dataSize);
        if (dataEnd > end) {
            ThrowDamaged("entry %d (%s): its %u bytes run past the entry table", index,
                         DescribeName(name.data(), nameLength).c_str(), static_cast<unsigned>(dataSize));
        }
        // Once this holds, the cast of dataOffset to 32 bits below loses nothing. Only the data
        // itself counts, not the padding after it.
        if (dataOffset + dataSize > MaxEntryEnd) {
            ThrowDamaged("entry %d (%s) lies past 4 GiB", index, DescribeName(name.data(), nameLength).c_str());
        }
        AddEntry(index, name.data(), static_cast<int>(nameLength),
                 Entry{static_cast<uint32_t>(dataOffset), dataSize});
        position = dataEnd;
    }
    // The entries fill the file up to the count block: a count that is too
    // small, or a length that skips part of the table, leaves a gap.
    if (position != end) {
        ThrowDamaged("its %u entries end %llu bytes before the entry count", static_cast<unsigned>(mFileCount),
                     static_cast<unsigned long long>(end - position));
    }
}

void Archive::AddEntry(int index, const WChar* name, int nameLength, const Entry& entry)
{
    // A name that cannot be used costs only its own entry and a warning; the rest of the package
    // stays usable, whereas damage found by ReadEntryTable ends Open with an exception.
    const char* reason = nullptr;
    PathName key;
    {
        bool usedDefaultChar = false;
        String narrowName;
        try {
            narrowName.AssignCStr(name, nameLength, &usedDefaultChar);
        } catch (const EncodingException&) {
            usedDefaultChar = true;
        }
        if (usedDefaultChar) {
            reason = "the system code page cannot hold its name";
        } else {
            try {
                // Made canonical before the directory check, which compares canonical paths only.
                key = PathName(mVirtualDirectory, narrowName).CanonicalizePath();
            } catch (const OutOfRangeException&) {
                reason = "its path is too long";
            }
            // An entry outside the package's directory would shadow other
            // assets; so would one that names the directory itself.
            if (reason == nullptr && !IsInsideDirectory(key, mVirtualDirectory)) {
                reason = "its name leads outside the archive's directory";
            }
        }
    }
    if (reason != nullptr) {
        Logger::WriteLine(Logger::Warning, "archive %s: entry %d left out: %s.", mFilePath.c_str(), index, reason);
        return;
    }
    // The first of two entries with one path stays.
    mEntryMap.emplace(key, entry);
}

bool Archive::ExistsFile(const PathName& filePath)
{
    return mEntryMap.find(filePath.CanonicalizePath()) != mEntryMap.end();
}

// The deferring flag has no effect on packaged entries. For an unknown path outStream stays
// untouched and the caller can ask the next archive.
bool Archive::TryCreateStream(const PathName& filePath, RefPtr<Stream>* outStream, bool)
{
    const auto found = mEntryMap.find(filePath.CanonicalizePath());
    if (found == mEntryMap.end()) {
        return false;
    }
    outStream->Attach(new ArchiveStream(this, found->second.dataOffset, found->second.dataSize), false);
    return true;
}

// Reads from the current file position and deciphers in place. byteCount must be a whole number of
// blocks; a short read throws before anything is deciphered.
void Archive::ReadBlocks(uint8_t* buffer, size_t byteCount, bool decrypt)
{
    if (mFile->Read(buffer, byteCount) != byteCount) {
        ZV_THROW(IOException("the archive %s is shorter than its entry table.", mFilePath.c_str()));
    }
    if (decrypt) {
        mCipher->Decrypt(buffer, buffer, byteCount);
    }
}

// position counts from the start of the entry's data. The caller keeps the range inside the entry,
// as ArchiveStream::Read does; the result is then byteCount, or an exception.
size_t Archive::ReadArchiveData(void* buffer, size_t byteCount, uint32_t dataOffset, uint64_t position)
{
    MutexScopedLock lock(mReadLock);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    size_t left = byteCount;
    // Data starts on a block boundary, so position alone gives the offset within a block. Reading
    // 40 bytes from position 10 skips 10, takes 6 from the first block, 32 as whole blocks and 2
    // from a last one.
    const size_t skip = static_cast<size_t>(position % BlockSize);
    mFile->Seek(static_cast<int64_t>(dataOffset + position - skip), SeekOrigin::Begin);

    uint8_t scratch[BlockSize];
    if (skip != 0 && left > 0) {
        ReadBlocks(scratch, BlockSize, true);
        // The minimum covers a read that ends inside this block: 3 bytes from position 10 take 3,
        // and both later steps are passed over.
        const size_t take = std::min(left, BlockSize - skip);
        std::memcpy(out, scratch + skip, take);
        out += take;
        left -= take;
    }
    // Whole blocks go straight into the caller's buffer.
    const size_t whole = left / BlockSize * BlockSize;
    if (whole > 0) {
        ReadBlocks(out, whole, true);
        out += whole;
        left -= whole;
    }
    if (left > 0) {
        // The cipher needs the full block, but the caller's buffer has room for only the remaining
        // bytes.
        ReadBlocks(scratch, BlockSize, true);
        std::memcpy(out, scratch, left);
    }
    return byteCount;
}

}  // namespace zv
