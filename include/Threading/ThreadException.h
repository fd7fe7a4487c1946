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

// The callback guard's stand-in for a failure of a thread body or a task
// that is not an engine exception.
std::unique_ptr<Exception> MakeThreadException();

}  // namespace detail
}  // namespace zv
