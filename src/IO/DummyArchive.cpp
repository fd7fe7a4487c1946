/*
 * Answers the archive interface from the plain file system, so that FileManager can search loose
 * files and packages through one list; a missing file gives false, and the search goes on.
 */
#include "IO/DummyArchive.h"

#include "IO/FileStream.h"
#include "IO/FileSystem.h"

namespace zv {

bool DummyArchive::ExistsFile(const PathName& filePath)
{
    return FileSystem::ExistsFile(filePath.c_str());
}

bool DummyArchive::TryCreateStream(const PathName& filePath, RefPtr<Stream>* outStream, bool isDeferring)
{
    if (!ExistsFile(filePath)) {
        return false;
    }
    FileOpenMode mode(FileOpenMode::Read);
    if (isDeferring) {
        mode = mode | FileOpenMode::Deferring;
    }
    *outStream = FileStream::Create(filePath.c_str(), mode);
    return true;
}

}  // namespace zv
