/*
 * Loads a model from a `.x` stream in three steps: the whole stream is read into memory, D3DX
 * parses the bytes into a neutral mesh record, and the model builder turns that record into
 * buffers and materials. The record keeps the D3DX code, which exists on Windows alone, apart from
 * the builder. On other platforms or devices the load ends in an exception.
 */
#include "XFileLoader.h"

#include "XMeshData.h"
#include "XModelBuilder.h"

#include "Base/Exception.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/GraphicsManager.h"
#include "IO/Stream.h"
#include "Modeling/ModelCore.h"
#include "Modeling/ModelManager.h"

#include <vector>

#if defined(_WIN32)
#include "DirectX9/XFileD3DXReader.h"
#include "Device/DirectX9/DX9GraphicsDevice.h"
#endif

namespace zv {
namespace {

std::vector<uint8_t> ReadWholeStream(Stream* stream)
{
    const int64_t length = stream->GetLength();
    // The upper bound matters where size_t has 32 bits: a longer stream would be cut short by the
    // cast below.
    if (length < 0 || static_cast<uint64_t>(length) > SIZE_MAX) {
        ZV_THROW(IOException("a `.x` stream of %lld bytes", static_cast<long long>(length)));
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    size_t done = 0;
    // A read may return fewer bytes than asked for, so 100 bytes can arrive as 60 and then 40. A
    // read of zero means the stream ended early, and without the throw the loop would not finish.
    while (done < bytes.size()) {
        const size_t read = stream->Read(bytes.data() + done, bytes.size() - done);
        if (read == 0) {
            ZV_THROW(IOException("a `.x` stream ended after %llu of %llu bytes",
                                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(length)));
        }
        done += read;
    }
    return bytes;
}

[[noreturn]] void ThrowNotDirect3D9()
{
    ZV_THROW(ArgumentException("`.x` models load only on the Direct3D 9 device"));
}

// D3DX reads `.x` files, and only for its own device.
void ReadMesh(Driver::IGraphicsDevice* device, const std::vector<uint8_t>& bytes, detail::XMeshData* data)
{
#if defined(_WIN32)
    auto* dx9Device = dynamic_cast<Driver::DX9GraphicsDevice*>(device);
    // The cast gives access to the native device and yields null for any other device class.
    if (dx9Device != nullptr && device->GetGraphicsAPI() == GraphicsAPI::DirectX9) {
        detail::XFileD3DXReader::Read(dx9Device->GetIDirect3DDevice9(), bytes.data(), bytes.size(), data);
        return;
    }
#else
    (void)bytes;
    (void)data;
#endif
    (void)device;
    ThrowNotDirect3D9();
}

}  // namespace

RefPtr<ModelCore> LoadXFileModel(detail::ModelManager* manager, Stream* stream, const PathName& parentDirectory,
                                 bool isDynamic, ModelCreationFlag flags)
{
    if (manager == nullptr || manager->GetGraphicsManager() == nullptr || stream == nullptr) {
        ZV_THROW(ArgumentException("a `.x` load needs an initialised model manager and a stream"));
    }
    Driver::IGraphicsDevice* device = manager->GetGraphicsManager()->GetGraphicsDevice();
    // Tested before the stream is read, so an unsuitable device fails without consuming it.
    if (device == nullptr || device->GetGraphicsAPI() != GraphicsAPI::DirectX9) {
        ThrowNotDirect3D9();
    }
    const std::vector<uint8_t> bytes = ReadWholeStream(stream);
    detail::XMeshData data;
    ReadMesh(device, bytes, &data);
    return detail::XModelBuilder::Build(manager, data, parentDirectory, isDynamic, flags);
}

}  // namespace zv
