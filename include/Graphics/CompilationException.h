#pragma once

#include "Base/Exception.h"
#include "Text/GenericString.h"

namespace zv {

struct ShaderCompileResult;

// An effect text that did not compile. Both what() and GetMessage() give
// the compiler's output, which can be longer than the base message holds.
class CompilationException : public Exception
{
public:
    explicit CompilationException(const ShaderCompileResult& result);
    CompilationException(const CompilationException& other) = default;
    ZV_EXCEPTION_COPY_OPERATIONS(CompilationException)

    const char* what() const noexcept override;
    const char* GetMessage() const override;

private:
    String mMessage;
    String mWhat;
};

}  // namespace zv
