#pragma once

#include "Base/CacheManager.h"
#include "Base/Point.h"
#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/Color.h"
#include "Graphics/Text/TextAlignment.h"
#include "Graphics/Texture.h"
#include "Text/StringRef.h"

#include <cstddef>

namespace zv {

class Font;
class Stream;

// A sampled texture with a CPU copy of its pixels (the primary surface),
// which rebuilds the device texture on a device change and is, in threaded
// mode, the texture's contents as the main thread sees them. A cache may
// own it: its last release then parks it in the cache instead of deleting
// it.
class Texture2D : public CacheableRefObject<Texture>
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    Texture2D();
    ~Texture2D() override;

    // The creation forms use the default graphics manager.
    static RefPtr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::R8G8B8A8,
                                    int mipLevels = 1);
    static RefPtr<Texture2D> Create(const Size& size, TextureFormat format = TextureFormat::R8G8B8A8,
                                    int mipLevels = 1);
    static RefPtr<Texture2D> Create(const StringRef& filePath, TextureFormat format = TextureFormat::R8G8B8A8,
                                    int mipLevels = 1);
    static RefPtr<Texture2D> Create(Stream* stream, TextureFormat format = TextureFormat::R8G8B8A8,
                                    int mipLevels = 1);
    // Reads the caller's block without copying it.
    static RefPtr<Texture2D> Create(const void* data, size_t byteCount,
                                    TextureFormat format = TextureFormat::R8G8B8A8, int mipLevels = 1);

    // Size below 1 or format outside the enumeration:
    // zv::ArgumentException.
    void Initialize(GraphicsManager* manager, const Size& size, TextureFormat format, int mipLevels);
    // Through the manager's file manager: a missing file is a
    // zv::FileNotFoundException.
    void Initialize(GraphicsManager* manager, const StringRef& filePath, TextureFormat format, int mipLevels);
    // What is no PNG image is a zv::InvalidFormatException. Unknown keeps
    // the image's own format.
    void Initialize(GraphicsManager* manager, Stream* stream, TextureFormat format, int mipLevels);

    // The drawing operations need a format with a CPU layout
    // (zv::InvalidOperationException otherwise).
    void Clear(const Color& color);
    // Blends a rectangle of the source's locked pixels onto (x, y).
    void Blt(int x, int y, Texture* srcTexture, const Rect& srcRect);
    // Writes the whole bitmap at (x, y), converted to the texture's layout;
    // it must lie inside the texture (zv::ArgumentException otherwise).
    void Blt(int x, int y, Bitmap* bitmap);
    // Draws text in font (null: the default font) into rect, starting at
    // its top, the stroke under the fill, through the manager's text system
    // (zv::InvalidOperationException without one).
    void DrawText(const StringRef& text, const Rect& rect, Font* font, const Color& fillColor,
                  const Color& strokeColor, int strokeThickness, TextAlignment alignment);
    // A bitmap of the texture's own layout (zv::NotImplementedException
    // otherwise) at point, inside the texture.
    void SetSubData(const Point& point, Bitmap* bitmap);
    // A block of the texture's whole size; point is (0, 0).
    void SetSubData(const Point& point, const void* data);

    int GetMipLevels() const { return mMipLevels; }
    // The CPU copy; empty for formats without a CPU layout.
    Bitmap* GetPrimarySurface() const { return mPrimarySurface.Get(); }

    void OnChangeDevice(Driver::IGraphicsDevice* device) override;

private:
    void CheckCpuLayout(const char* operation) const;
    void CreateSurface(const Size& size);
    void InitializeFromDevice(Driver::ITexture* deviceTexture);
    void InitializeByDecoding(Stream* stream);

    int mMipLevels = 1;
};

}  // namespace zv
