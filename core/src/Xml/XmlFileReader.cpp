/*
 * Opens the file by its canonical path, but reports errors under the path as the caller wrote it.
 */
#include "Xml/XmlFileReader.h"

#include "Base/RefPtr.h"
#include "IO/StreamReader.h"

namespace zv {

XmlFileReader::XmlFileReader(const PathName& filePath, Encoding* encoding) : mFilePath(filePath.CanonicalizePath())
{
    RefPtr<TextReader> reader(new StreamReader(mFilePath.c_str(), encoding), false);
    InitializeReader(reader.Get());
    SetErrorFilePath(filePath.GetString());
}

XmlFileReader::~XmlFileReader() = default;

}  // namespace zv
