/*
 * Gathers named entries in memory and lays them out as one package image. The image holds a magic
 * block, a key check block, then a header, name and data area for each entry, and last a block
 * with the entry count. Each piece is padded to whole blocks so that the cipher can run over the
 * image afterwards. Build joins the two steps, plain layout then enciphering, and Write stores the
 * result.
 */
#include "ArchiveWriter.h"

#include "ArchiveFormat.h"

#include "Base/Exception.h"
#include "IO/FileSystem.h"
#include "Text/Encoding.h"
#include "Text/GenericString.h"

#include <nettle/camellia.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zvpack {

namespace {

using zv::ArchiveFormat::BlockSize;

// Appends the bytes, zero-padded to whole blocks.
void AppendBlocks(std::vector<uint8_t>& image, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    image.insert(image.end(), bytes, bytes + size);
    // Rounds up the size of the whole image, not of the piece, so pieces stay aligned only if the
    // image was aligned before. With 16-byte blocks, 32 + 5 bytes grow to 48, while an empty piece
    // adds nothing.
    image.resize((image.size() + BlockSize - 1) / BlockSize * BlockSize);
}

// Names come from the file system as UTF-8 and go to the package as UTF-16.
ArchiveWriter::Name FromUtf8(const std::string& text)
{
    zv::StringW wide;
    bool usedDefaultChar = false;
    wide.ConvertFrom(text.data(), static_cast<int>(text.size()), zv::Encoding::GetUTF8Encoding(), &usedDefaultChar);
    // A substituted character would store the entry under a different name, so the conversion
    // fails instead.
    if (usedDefaultChar) {
        ZV_THROW(zv::EncodingException("%s", text.c_str()));
    }
    return ArchiveWriter::Name(wide.c_str(), static_cast<size_t>(wide.GetLength()));
}

}  // namespace

void ArchiveWriter::AddEntry(const Name& name, std::vector<uint8_t> data)
{
    mEntries.push_back(Entry{name, std::move(data)});
}

int ArchiveWriter::AddDirectory(const std::string& directory)
{
    namespace fs = std::filesystem;
    const fs::path root(directory);
    std::vector<fs::path> files;
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(root)) {
        if (item.is_regular_file()) {
            files.push_back(item.path());
        }
    }
    // Directory iteration has no specified order; sorting makes the same tree give the same entry
    // order.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream input(file, std::ios::binary);
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        AddEntry(FromUtf8(file.lexically_relative(root).generic_u8string()), std::move(data));
    }
    return static_cast<int>(files.size());
}

std::vector<uint8_t> ArchiveWriter::BuildPlain() const
{
    std::vector<uint8_t> image;
    uint8_t block[BlockSize] = {};
    std::copy(std::begin(zv::ArchiveFormat::Magic), std::end(zv::ArchiveFormat::Magic), block);
    AppendBlocks(image, block, BlockSize);
    AppendBlocks(image, zv::ArchiveFormat::KeyCheck, BlockSize);
    for (const Entry& entry : mEntries) {
        uint8_t header[BlockSize] = {};
        // The name length counts UTF-16 units, not bytes: "a/b.txt" stores 7 but takes 14 bytes
        // before padding. Both lengths leave out the padding, so a reader can cut it off.
        zv::ArchiveFormat::WriteUInt32(header, static_cast<uint32_t>(entry.name.size()));
        zv::ArchiveFormat::WriteUInt32(header + 4, static_cast<uint32_t>(entry.data.size()));
        AppendBlocks(image, header, BlockSize);
        std::vector<uint8_t> name;
        for (zv::WChar unit : entry.name) {
            // Low byte first, whatever the byte order of the host.
            name.push_back(static_cast<uint8_t>(unit & 0xFF));
            name.push_back(static_cast<uint8_t>(unit >> 8));
        }
        AppendBlocks(image, name.data(), name.size());
        const size_t dataStart = image.size();
        AppendBlocks(image, entry.data.data(), entry.data.size());
        // DataAreaSize has the final say over the length of the data area, whatever padding
        // AppendBlocks chose; bytes added here are zero.
        image.resize(dataStart + zv::ArchiveFormat::DataAreaSize(entry.data.size()));
    }
    uint8_t count[BlockSize] = {};
    zv::ArchiveFormat::WriteUInt32(count, static_cast<uint32_t>(mEntries.size()));
    AppendBlocks(image, count, BlockSize);
    return image;
}

void ArchiveWriter::Encipher(std::vector<uint8_t>& image, const std::string& password)
{
    // The size test also keeps the subtraction below from wrapping around on an image shorter than
    // one block.
    if (password.empty() || image.size() <= BlockSize) {
        return;
    }
    uint8_t key[zv::ArchiveFormat::KeySize];
    zv::ArchiveFormat::MakeKey(password.data(), password.size(), key);
    camellia128_ctx context;
    camellia128_set_encrypt_key(&context, key);
    // The cipher takes whole blocks only. An image of five blocks has four enciphered, and the
    // magic block stays readable without the password.
    const size_t length = (image.size() - BlockSize) / BlockSize * BlockSize;
    camellia128_crypt(&context, length, image.data() + BlockSize, image.data() + BlockSize);
}

std::vector<uint8_t> ArchiveWriter::Build(const std::string& password) const
{
    std::vector<uint8_t> image = BuildPlain();
    Encipher(image, password);
    return image;
}

void ArchiveWriter::Write(const std::string& packagePath, const std::string& password) const
{
    const std::vector<uint8_t> image = Build(password);
    zv::FileSystem::WriteAllBytes(packagePath.c_str(), image.data(), image.size());
}

}  // namespace zvpack
