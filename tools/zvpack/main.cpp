// zvpack <package> <directory> [password]: writes every file below the
// directory into a new archive package.

#include "ArchiveWriter.h"

#include "Base/Exception.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

const char* const kUsage =
    "usage: zvpack <package> <directory> [password]\n"
    "Writes every regular file below <directory> into the archive package\n"
    "<package>, each entry named by its path relative to <directory>. With a\n"
    "password the blocks are enciphered (its first 16 bytes count); without one\n"
    "the package is stored in plain.\n";

bool AsksForHelp(int argc, char** argv)
{
    // Help is recognised only as the sole argument; in "zvpack --help dir" it would be the package
    // path.
    return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

}

int main(int argc, char** argv)
{
    if (AsksForHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // argc counts the program name, so 3 means no password and 4 means one was given.
    if (argc < 3 || argc > 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        zvpack::ArchiveWriter writer;
        const int count = writer.AddDirectory(argv[2]);
        // The directory is read in full before the package is written. A package left inside it by
        // an earlier run is therefore packed as an entry too. A missing password becomes an empty
        // one, which leaves the package plain.
        writer.Write(argv[1], argc == 4 ? argv[3] : "");
        std::printf("%s: %d entries\n", argv[1], count);
        return 0;
    } catch (const zv::Exception& e) {
        std::fprintf(stderr, "zvpack: %s: %s\n", argv[1], e.GetMessage());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zvpack: %s\n", e.what());
    }
    // Both handlers fall through to here; wrong usage returns 2 instead.
    return 1;
}
