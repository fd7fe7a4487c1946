#pragma once

namespace zv::tr {

class ReflectionEventArgs;

// What every per-object event offers: raising it with its arguments.
class ReflectionEventBase
{
public:
    virtual ~ReflectionEventBase() = default;
    virtual void Raise(ReflectionEventArgs* args) = 0;
};

}  // namespace zv::tr
