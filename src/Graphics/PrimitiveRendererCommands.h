/*
 * Stores calls on a PrimitiveRendererCore as command objects: Create takes the arguments when the
 * call is recorded, and Execute passes them to the core later. Matrices, colours and square data
 * are held by value, so the caller may change its own copies once Create returns. Recorded order
 * matters, because the draw commands add to caches inside the core and the flush command draws
 * them with the state set last.
 */
#pragma once

#include "Base/Size.h"
#include "Graphics/ColorF.h"
#include "Graphics/Device/IShader.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/PrimitiveRendererCore.h"
#include "Graphics/RenderingCommand.h"
#include "Math/Matrix.h"
#include "Math/Vector3.h"

namespace zv {
namespace detail {

// The primitive renderer's commands, each running one operation of the
// core. The device shader and textures are marshalled, so that the list
// keeps them until it has run; the core belongs to the rendering context,
// which outlives the rendering thread.

class PrimitiveRendererCore_SetStateCommand : public RenderingCommand
{
public:
    void Create(PrimitiveRendererCore* core, const Matrix& world, const Matrix& viewProj, const Size& viewPixelSize,
                bool useInternalShader, int kind, Driver::IShader* shader, Driver::ITexture* texture)
    {
        // The members below are raw pointers that hold no reference, so without these two calls
        // nothing in the command would keep the shader and texture alive until Execute.
        MarshalObject(shader);
        MarshalObject(texture);
        mCore = core;
        mWorld = world;
        mViewProj = viewProj;
        mViewPixelSize = viewPixelSize;
        mUseInternalShader = useInternalShader;
        mKind = kind;
        mShader = shader;
        mTexture = texture;
    }
    void Execute() override
    {
        // This does not flush the core. Geometry recorded earlier needs a flush command before
        // this one, or it is drawn with the new state.
        mCore->SetState(mWorld, mViewProj, mViewPixelSize, mUseInternalShader, mKind, mShader, mTexture);
    }

private:
    PrimitiveRendererCore* mCore = nullptr;
    Matrix mWorld;
    Matrix mViewProj;
    Size mViewPixelSize;
    bool mUseInternalShader = true;
    int mKind = 0;
    Driver::IShader* mShader = nullptr;
    Driver::ITexture* mTexture = nullptr;
};

class PrimitiveRendererCore_DrawLine : public RenderingCommand
{
public:
    void Create(PrimitiveRendererCore* core, const Vector3& from, const ColorF& fromColor, const Vector3& to,
                const ColorF& toColor)
    {
        mCore = core;
        mFrom = from;
        mFromColor = fromColor;
        mTo = to;
        mToColor = toColor;
    }
    // Adds two vertices to the core's cache; the line reaches the device with a later flush, or
    // when the cache runs out of room.
    void Execute() override { mCore->DrawLine(mFrom, mFromColor, mTo, mToColor); }

private:
    PrimitiveRendererCore* mCore = nullptr;
    Vector3 mFrom;
    ColorF mFromColor;
    Vector3 mTo;
    ColorF mToColor;
};

class PrimitiveRendererCore_DrawSquare : public RenderingCommand
{
public:
    void Create(PrimitiveRendererCore* core, const SquareData& data)
    {
        mCore = core;
        mData = data;
    }
    void Execute() override { mCore->DrawSquare(mData); }

private:
    PrimitiveRendererCore* mCore = nullptr;
    SquareData mData;
};

// The source writes the squares into the list's extra data, not the
// command.
class PrimitiveRendererCore_DrawSquares : public RenderingCommand
{
public:
    // The source is read completely during this call and no pointer to it is kept, so it may be
    // destroyed before the command executes. The count must not be negative, since the cast to
    // size_t would turn it into a huge allocation.
    void Create(PrimitiveRendererCore* core, const SquareSource& source, int count)
    {
        mCore = core;
        mCount = count;
        // The offset is kept instead of an address, and Execute asks GetExtData for the pointer
        // again, so the command does not rely on the block staying in one place.
        mOffset = AllocExtData(sizeof(SquareData) * static_cast<size_t>(count), nullptr);
        source.WriteSquares(0, count, static_cast<SquareData*>(GetExtData(mOffset)));
    }
    void Execute() override
    {
        mCore->DrawSquares(static_cast<const SquareData*>(GetExtData(mOffset)), mCount);
    }

private:
    PrimitiveRendererCore* mCore = nullptr;
    size_t mOffset = 0;
    int mCount = 0;
};

class PrimitiveRendererCore_Blt : public RenderingCommand
{
public:
    void Create(PrimitiveRendererCore* core, Driver::ITexture* source, Driver::ITexture* destination,
                const Matrix& transform, Driver::IShader* shader)
    {
        MarshalObject(source);
        MarshalObject(destination);
        MarshalObject(shader);
        mCore = core;
        mSource = source;
        mDestination = destination;
        mTransform = transform;
        mShader = shader;
    }
    // A null shader makes the core draw with its internal one, and the core puts the previous
    // render target back afterwards.
    void Execute() override { mCore->Blt(mSource, mDestination, mTransform, mShader); }

private:
    PrimitiveRendererCore* mCore = nullptr;
    Driver::ITexture* mSource = nullptr;
    Driver::ITexture* mDestination = nullptr;
    Matrix mTransform;
    Driver::IShader* mShader = nullptr;
};

class PrimitiveRendererCore_FlushCommand : public RenderingCommand
{
public:
    void Create(PrimitiveRendererCore* core) { mCore = core; }
    void Execute() override { mCore->Flush(); }

private:
    PrimitiveRendererCore* mCore = nullptr;
};

}  // namespace detail
}  // namespace zv
