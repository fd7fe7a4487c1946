#pragma once

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Texture2D.h"
#include "IO/MemoryStream.h"
#include "RecordingGraphicsEnvironment.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The entry point of image files to textures, shared by the libFuzzer
// target and the replay test of the graphics program: the bytes become a
// texture of each format the engine asks for, through the graphics
// manager and the recording device, decoded by the engine or, with
// platform loading, by the device. A texture that is made has the decoded
// image's size, and an engine-decoded one holds its pixels. Engine
// exceptions are the answers to a bad image; anything else escapes and
// counts as a finding.
namespace zv::fuzz {

inline void CheckImageTexture(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

inline RefPtr<Bitmap> DecodeImage(const uint8_t* data, size_t size)
{
    RefPtr<MemoryStream> stream = MemoryStream::Create(data, size, false);
    try {
        return NewObject<Bitmap>(stream.Get());
    } catch (const InvalidFormatException&) {
    } catch (const OverflowException&) {
    }
    return nullptr;
}

inline void FuzzImageTexture(RecordingGraphicsEnvironment& environment, const uint8_t* data, size_t size)
{
    // The device's log of driver calls would grow with every input, and so
    // would the objects it made: a present collects those the engine let
    // go, and nothing presents here.
    environment.GetDevice()->ClearCalls();
    environment.GetDevice()->GCDeviceResource();
    const RefPtr<Bitmap> decoded = DecodeImage(data, size);
    const TextureFormat formats[] = {TextureFormat::R8G8B8A8, TextureFormat::B8G8R8A8, TextureFormat::B8G8R8X8,
                                     TextureFormat::Unknown, TextureFormat::R32G32B32A32_Float};
    for (TextureFormat format : formats) {
        RefPtr<MemoryStream> stream = MemoryStream::Create(data, size, false);
        RefPtr<Texture2D> texture = NewObject<Texture2D>();
        try {
            texture->Initialize(environment.GetManager(), stream.Get(), format, 1);
        } catch (const InvalidFormatException&) {
            continue;
        } catch (const OverflowException&) {
            continue;
        } catch (const ArgumentException&) {
            continue;
        } catch (const NotImplementedException&) {
            continue;
        }
        // The engine refused no image the texture took.
        CheckImageTexture(decoded != nullptr);
        CheckImageTexture(texture->GetSize() == decoded->GetSize());
        Bitmap* surface = texture->GetPrimarySurface();
        if (format == TextureFormat::R8G8B8A8 && decoded->GetPixelFormat() == PixelFormat::R8G8B8A8 &&
            surface != nullptr && surface->GetByteCount() == decoded->GetByteCount()) {
            CheckImageTexture(surface->GetByteCount() == 0 ||
                              std::memcmp(surface->GetBitmapBuffer().GetConstData(),
                                          decoded->GetBitmapBuffer().GetConstData(), surface->GetByteCount()) == 0);
        }
        try {
            Bitmap* locked = texture->Lock();
            CheckImageTexture(locked == nullptr || locked->GetSize().width >= texture->GetSize().width);
            texture->Unlock();
        } catch (const InvalidOperationException&) {
        } catch (const NotImplementedException&) {
        }
    }
}

}  // namespace zv::fuzz
