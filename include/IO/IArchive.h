#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "IO/PathName.h"
#include "IO/Stream.h"

namespace zv {

// One file source of the file manager's search list: an archive package
// or the plain file system. Sources accept a path in any form.
class IArchive : public RefObject
{
public:
    virtual bool ExistsFile(const PathName& filePath) = 0;
    // When the source holds the file, stores a new read stream over it in
    // outStream and returns true; otherwise leaves outStream alone. With
    // isDeferring a plain file is opened only at the stream's first use.
    virtual bool TryCreateStream(const PathName& filePath, RefPtr<Stream>* outStream, bool isDeferring) = 0;
};

}  // namespace zv
