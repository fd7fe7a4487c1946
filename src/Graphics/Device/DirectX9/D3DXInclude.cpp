/*
 * Loads the files an effect names in #include into heap blocks that the compiler uses between Open
 * and Close. Open clears its outputs first and fills them only on success; an exception on the way
 * is stored and turned into a failing HRESULT.
 */
#include "Device/DirectX9/D3DXInclude.h"

#include "Base/Exception.h"
#include "IO/FileManager.h"
#include "IO/Stream.h"

#include <cstdint>
#include <memory>
#include <new>

namespace zv {
namespace Driver {

HRESULT D3DXInclude::Store(std::exception_ptr exception, HRESULT result)
{
    if (!mStoredException) {
        mStoredException = exception;
    }
    return result;
}

HRESULT D3DXInclude::Open(D3DXINCLUDE_TYPE, LPCSTR fileName, LPCVOID, LPCVOID* data, UINT* bytes)
{
    if (data == nullptr || bytes == nullptr) {
        return E_INVALIDARG;
    }
    *data = nullptr;
    *bytes = 0;
    try {
        if (mFileManager == nullptr) {
            ZV_THROW(InvalidOperationException("No file manager to resolve #include \"%s\".",
                                               fileName != nullptr ? fileName : ""));
        }
        RefPtr<Stream> stream = mFileManager->CreateFileStream(fileName, false);
        const int64_t length = stream->GetLength();
        if (length < 0 || length > INT32_MAX) {
            ZV_THROW(ArgumentException("An include file of %lld bytes.", static_cast<long long>(length)));
        }
        const size_t size = static_cast<size_t>(length);
        // An empty file gets a one-byte block and a count of 0. The unique_ptr frees the block if
        // a read throws; on success Close becomes responsible for it.
        std::unique_ptr<char[]> buffer(new char[size > 0 ? size : 1]);
        size_t read = 0;
        // A read may deliver less than asked, so the loop goes on until the block is full or the
        // stream yields 0.
        while (read < size) {
            const size_t got = stream->Read(buffer.get() + read, size - read);
            if (got == 0) {
                break;
            }
            read += got;
        }
        *data = buffer.release();
        *bytes = static_cast<UINT>(read);
        return S_OK;
    } catch (const std::bad_alloc&) {
        // Stored as the engine's own exception type, which the general handler below would not do.
        return Store(std::make_exception_ptr(OutOfMemoryException()), E_OUTOFMEMORY);
    } catch (...) {
        return Store(std::current_exception(), E_FAIL);
    }
}

HRESULT D3DXInclude::Close(LPCVOID data)
{
    delete[] static_cast<const char*>(data);
    return S_OK;
}

}  // namespace Driver
}  // namespace zv
