/*
 * Builds the exception's text from the library's XmlException resource string. The two formatting
 * constructors, for narrow and wide formats, also pass the caller's variable arguments to
 * SetMessageV.
 */
#include "Xml/XmlException.h"

#include "Base/InternalResource.h"

#include <cstdarg>

namespace zv {

XmlException::XmlException()
{
    AppendMessage(InternalResource::GetString(InternalResource::XmlException, ""));
}

XmlException::XmlException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    SetMessageV(InternalResource::GetString(InternalResource::XmlException, ""), format, args);
    va_end(args);
}

XmlException::XmlException(const WChar* format, ...)
{
    va_list args;
    va_start(args, format);
    SetMessageV(InternalResource::GetString(InternalResource::XmlException, ""), format, args);
    va_end(args);
}

}  // namespace zv
