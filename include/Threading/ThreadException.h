#pragma once

#include "Base/Exception.h"

#include <memory>

namespace zv {

// Stands for a failure that escaped a thread body or a task but was not an
// engine exception. It carries only the back trace.
class ThreadException : public Exception
{
public:
    ThreadException() = default;
    ZV_EXCEPTION_COPY_OPERATIONS(ThreadException)
};

namespace detail {

// Called inside a catch handler at a thread or callback entry: the copy of
// the engine exception being handled (its class kept), or a new
// ThreadException for anything else. Null only when memory ran out.
std::unique_ptr<Exception> CaptureCurrentException() noexcept;

}  // namespace detail
}  // namespace zv
