#include "IO/Posix/PosixPath.h"

#include "IO/PathConversion.h"
#include "Text/StringTraits.h"

namespace zv::detail {

std::string ToPosixPath(const char* path)
{
    std::string text = path != nullptr ? path : "";
    for (size_t i = 0; i < text.size(); i += static_cast<size_t>(CharLength(text.c_str() + i))) {
        if (text[i] == '\\') {
            text[i] = '/';
        }
    }
    return text;
}

std::string ToPosixPath(const WChar* path)
{
    std::string narrow;
    const int length = path != nullptr ? StringTraits::StrLen(path) : 0;
    if (!WideToSystem(path, static_cast<size_t>(length), narrow)) {
        return std::string();
    }
    return ToPosixPath(narrow.c_str());
}

}  // namespace zv::detail
