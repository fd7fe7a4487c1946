#pragma once

#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/ImageEffect.h"
#include "Reflection/ReflectionObject.h"
#include "Reflection/ReflectionObjectList.h"

namespace zv {

class RenderTarget;
class RenderingContext;
class Viewport;

// One picture of a viewport, drawn in the viewport's layer order and then
// passed through its image effects. Main thread only.
class ViewportLayer : public tr::ReflectionObject
{
public:
    using ImageEffectList = tr::ReflectionObjectList<ImageEffect*>;

    ViewportLayer();
    ~ViewportLayer() override;

    // The owning viewport's size; a layer without owner is a programming
    // error and gives an empty size.
    Size GetSize() const;
    Viewport* GetOwner() const { return mOwner; }
    ImageEffectList* GetImageEffects() const { return mImageEffects.Get(); }

    virtual void Render(RenderTarget* target) = 0;
    // Runs every image effect from primary into secondary and exchanges the
    // two, so that primary always holds the latest picture.
    void PostRender(RenderingContext* context, RefPtr<RenderTarget>& primary, RefPtr<RenderTarget>& secondary);

private:
    friend class Viewport;

    Viewport* mOwner;
    RefPtr<ImageEffectList> mImageEffects;
};

}  // namespace zv
