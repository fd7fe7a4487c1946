// zvpack <package> <directory> [password]: writes every file below the
// directory into a new archive package.

#include "ArchiveWriter.h"

#include "Base/Exception.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: zvpack <package> <directory> [password]\n");
        return 2;
    }
    try {
        zvpack::ArchiveWriter writer;
        const int count = writer.AddDirectory(argv[2]);
        writer.Write(argv[1], argc == 4 ? argv[3] : "");
        std::printf("%s: %d entries\n", argv[1], count);
        return 0;
    } catch (const zv::Exception& e) {
        std::fprintf(stderr, "zvpack: %s: %s\n", argv[1], e.GetMessage());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zvpack: %s\n", e.what());
    }
    return 1;
}
