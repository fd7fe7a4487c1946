#pragma once

namespace zv {

// Base of single objects that are neither copied nor reference counted.
class NonCopyable
{
public:
    NonCopyable() = default;
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
    virtual ~NonCopyable() = default;
};

}  // namespace zv
