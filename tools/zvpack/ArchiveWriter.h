#pragma once

#include "Base/Common.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zvpack {

// Builds an archive package: entries in the order added, every block but
// the first enciphered under the password (none for an empty one).
class ArchiveWriter
{
public:
    using Name = std::basic_string<zv::WChar>;

    // The name is a relative path, written as given (UTF-16).
    void AddEntry(const Name& name, std::vector<uint8_t> data);
    // Every regular file below directory, named by its path relative to it
    // with '/' separators, in name order. Returns the number added.
    int AddDirectory(const std::string& directory);
    int GetEntryCount() const { return static_cast<int>(mEntries.size()); }

    // The whole package file.
    std::vector<uint8_t> Build(const std::string& password) const;
    // Writes Build's bytes to the path (narrow, in the system code page).
    void Write(const std::string& packagePath, const std::string& password) const;

    // The plain image of a package as written before enciphering: tests
    // alter it and encipher it themselves to craft damaged packages.
    std::vector<uint8_t> BuildPlain() const;
    // Enciphers every block but the first in place; the size is a whole
    // number of blocks. Nothing changes for an empty password.
    static void Encipher(std::vector<uint8_t>& image, const std::string& password);

private:
    struct Entry
    {
        Name name;
        std::vector<uint8_t> data;
    };
    std::vector<Entry> mEntries;
};

}  // namespace zvpack
