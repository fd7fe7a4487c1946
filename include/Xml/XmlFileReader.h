#pragma once

#include "IO/PathName.h"
#include "Xml/XmlReader.h"

namespace zv {

class Encoding;

// An XmlReader over a file. Error messages start with the path as given.
class XmlFileReader : public XmlReader
{
public:
    // A null encoding reads UTF-8. A missing file raises the file stream's
    // exception.
    explicit XmlFileReader(const PathName& filePath, Encoding* encoding = nullptr);
    virtual ~XmlFileReader();

    const PathName& GetFilePath() const { return mFilePath; }

private:
    PathName mFilePath;
};

}  // namespace zv
