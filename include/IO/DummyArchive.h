#pragma once

#include "IO/IArchive.h"

namespace zv {

// The plain file system as a source of the search list. Relative paths are
// taken from the process's working directory.
class DummyArchive : public IArchive
{
public:
    // True only for a regular file, never for a directory.
    bool ExistsFile(const PathName& filePath) override;
    bool TryCreateStream(const PathName& filePath, RefPtr<Stream>* outStream, bool isDeferring) override;
};

}  // namespace zv
