#pragma once

namespace zv {

class Matrix;

// What the scene's effect batch node needs of the particle-effect service:
// the camera of the render, then one draw of every playing effect. The
// scene does not link the effect library; the service implements this.
class IEffectBatchRenderer
{
public:
    virtual void SetViewProjection(const Matrix& view, const Matrix& projection) = 0;
    virtual void Render() = 0;

protected:
    ~IEffectBatchRenderer() = default;
};

}  // namespace zv
