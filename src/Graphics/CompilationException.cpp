/*
 * Keeps a shader compile result's message in two members, so both accessors return text that lives
 * with the exception, not with the result.
 */
#include "Graphics/CompilationException.h"

#include "Graphics/ShaderCompileResult.h"

namespace zv {

CompilationException::CompilationException(const ShaderCompileResult& result)
    : mMessage(result.Message), mWhat(result.Message)
{
}

const char* CompilationException::what() const noexcept
{
    return mWhat.c_str();
}

const char* CompilationException::GetMessage() const
{
    return mMessage.c_str();
}

}  // namespace zv
