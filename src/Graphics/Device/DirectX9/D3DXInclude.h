#pragma once

#include <d3dx9.h>

#include <exception>

namespace zv {

class FileManager;

namespace Driver {

// Resolves the effect compiler's #include names through the engine's file
// search list. Nothing may unwind through the compiler: a failure to open
// is kept here and reported as a failing result.
class D3DXInclude : public ID3DXInclude
{
public:
    explicit D3DXInclude(FileManager* fileManager) : mFileManager(fileManager) {}

    STDMETHOD(Open)(D3DXINCLUDE_TYPE includeType, LPCSTR fileName, LPCVOID parentData, LPCVOID* data,
                    UINT* bytes) override;
    STDMETHOD(Close)(LPCVOID data) override;

    // The first failure of Open since construction, or null.
    const std::exception_ptr& GetStoredException() const { return mStoredException; }

private:
    HRESULT Store(std::exception_ptr exception, HRESULT result);

    FileManager* mFileManager;
    std::exception_ptr mStoredException;
};

}  // namespace Driver
}  // namespace zv
