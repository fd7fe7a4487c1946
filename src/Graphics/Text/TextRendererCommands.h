#pragma once

#include "Base/PointF.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/RenderingCommand.h"
#include "Graphics/Text/FontGlyphTextureCache.h"
#include "Graphics/Text/GlyphDrawData.h"
#include "Graphics/Text/TextRendererCore.h"
#include "Graphics/Texture2D.h"
#include "Math/Matrix.h"

#include <cstddef>

namespace zv::detail {

// The text core's transform, projection and view size, on the rendering
// thread.
class TextRendererCore_SetStateCommand : public RenderingCommand
{
public:
    TextRendererCore_SetStateCommand(TextRendererCore* core, const Matrix& transform, const Matrix& viewProjection,
                                     const Size& viewPixelSize)
        : mCore(core, true), mTransform(transform), mViewProjection(viewProjection), mViewPixelSize(viewPixelSize)
    {
    }
    void Execute() override { mCore->SetState(mTransform, mViewProjection, mViewPixelSize); }

private:
    RefPtr<TextRendererCore> mCore;
    Matrix mTransform;
    Matrix mViewProjection;
    Size mViewPixelSize;
};

// One batch of characters: copied into the list when recorded, drawn and
// flushed when run. The atlas reference keeps the atlas until then, and the
// batch draws from the atlas texture of that moment: a growing atlas takes
// a new one meanwhile.
class RenderCommand_DrawGlyphsInternal : public RenderingCommand
{
public:
    void Create(TextRendererCore* core, const PointF& position, const GlyphDrawData* data, int count,
                Internal::FontGlyphTextureCache* atlas)
    {
        mCore = core;
        mPosition = position;
        mCount = count;
        mDataOffset = count > 0 ? AllocExtData(sizeof(GlyphDrawData) * static_cast<size_t>(count), data) : 0;
        mAtlas = atlas;
        mTexture = atlas != nullptr ? atlas->GetTexture() : nullptr;
    }
    void Execute() override
    {
        const auto* data = mCount > 0 ? static_cast<const GlyphDrawData*>(GetExtData(mDataOffset)) : nullptr;
        mCore->DrawGlyphsInternal(mPosition, data, mCount, mTexture.Get());
        mCore->Flush(mTexture.Get());
    }

private:
    RefPtr<TextRendererCore> mCore;
    PointF mPosition;
    size_t mDataOffset = 0;
    int mCount = 0;
    RefPtr<Internal::FontGlyphTextureCache> mAtlas;
    RefPtr<Texture2D> mTexture;
};

}  // namespace zv::detail
