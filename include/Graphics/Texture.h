#pragma once

#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/GraphicsResourceObject.h"
#include "Graphics/TextureFormat.h"
#include "Reflection/TypeInfo.h"

namespace zv {

class Bitmap;

namespace Driver {
class ITexture;
}

// One device texture and what rebuilds it. In threaded mode every pixel
// transfer travels as a command in the renderer's primary list; in
// immediate mode the device texture is called at once. Main thread only.
class Texture : public GraphicsResourceObject
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    ~Texture() override;

    // The device texture's answers; the requested values while there is no
    // device texture.
    const Size& GetSize() const;
    int GetWidth() const { return GetSize().width; }
    int GetHeight() const { return GetSize().height; }
    const Size& GetRealSize() const;
    TextureFormat GetFormat() const;
    Driver::ITexture* GetDeviceObject() const { return mDeviceObj.Get(); }

    // Threaded: a normal texture gives its CPU surface, a render target
    // first runs everything recorded so far and gives the device's pixels,
    // a depth buffer gives null. Immediate: the device's pixels. No device
    // texture: zv::InvalidOperationException.
    Bitmap* Lock();
    // Threaded: a normal texture records the upload of its whole surface.
    void Unlock();

    // Set on the rendering thread by the read-lock commands.
    void SetLockedSurface(Bitmap* bitmap);

protected:
    Texture();

    Driver::ITexture* GetCheckedDeviceObject() const;
    // The primary list handed to the rendering thread and run to its end.
    void RunRecordedCommands();
    // zv::ArgumentException for a size below 1 or a format outside the
    // enumeration.
    static void CheckCreationArguments(const Size& size, TextureFormat format);

    RefPtr<Driver::ITexture> mDeviceObj;
    Size mSize;
    TextureFormat mFormat;
    // The CPU copy of a normal texture; a read-locked render target keeps
    // the device's locked bitmap here. The read-lock commands write it on
    // the rendering thread while the main thread waits for their list to go
    // idle: guarded by the list's idle flag.
    RefPtr<Bitmap> mPrimarySurface;
};

}  // namespace zv
