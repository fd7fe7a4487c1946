#pragma once

namespace zv {
namespace detail {

// A renderer that a drawing context makes the active one: batching
// renderers draw their batch when they are flushed or deactivated.
class IRendererPloxy
{
public:
    virtual ~IRendererPloxy() = default;
    virtual void Flush() = 0;
    virtual void OnActivated() = 0;
    virtual void OnDeactivated() = 0;
};

}  // namespace detail
}  // namespace zv
