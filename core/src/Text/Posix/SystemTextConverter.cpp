/*
 * Converts between the system's narrow encoding and UTF-16 through iconv. Each conversion looks up
 * the current codeset, opens its own iconv descriptor and lets RunIconv work through the input
 * with a growing byte buffer; a callback decides what happens to input that iconv refuses. ToUTF16
 * gives up and throws on such input, while FromUTF16 writes a question mark and reports it through
 * usedDefaultChar. The codeset name read from the environment is kept between calls.
 */
#include "Text/SystemTextConverter.h"

#include "Base/Exception.h"
#include "Text/UnicodeUtils.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace zv::detail {

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char* kUTF16Name = "UTF-16BE";
#else
constexpr const char* kUTF16Name = "UTF-16LE";
#endif

// The "C" locale's codeset: programs that never call setlocale run in it,
// and it says nothing about the text the system holds.
bool IsPlainCodeset(const char* codeset)
{
    return codeset == nullptr || *codeset == '\0' || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
           std::strcmp(codeset, "ASCII") == 0;
}

// Worked out on the first call and kept for the life of the process, so later changes to the
// environment have no effect here. UTF-8 stands when the locale cannot be created or names a plain
// codeset.
const std::string& EnvironmentCodeset()
{
    static const std::string codeset = [] {
        std::string name = "UTF-8";
        const locale_t environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
        if (environment != static_cast<locale_t>(nullptr)) {
            const char* codesetName = nl_langinfo_l(CODESET, environment);
            if (!IsPlainCodeset(codesetName)) {
                name = codesetName;
            }
            // The codeset string belongs to the locale object, so it has to be copied into name
            // before the locale is freed.
            freelocale(environment);
        }
        return name;
    }();
    return codeset;
}

std::string SystemCodeset()
{
    const char* current = nl_langinfo(CODESET);
    return IsPlainCodeset(current) ? EnvironmentCodeset() : std::string(current);
}

class IconvHandle
{
public:
    IconvHandle(const char* to, const char* from) : mHandle(iconv_open(to, from))
    {
        // iconv_open reports failure as -1, not as null. Throwing from the constructor also keeps
        // the destructor from closing an invalid descriptor.
        if (mHandle == reinterpret_cast<iconv_t>(-1)) {
            ZV_THROW(EncodingException("no conversion from %s to %s", from, to));
        }
    }
    ~IconvHandle() { iconv_close(mHandle); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    iconv_t Get() const { return mHandle; }

private:
    iconv_t mHandle;
};

// Runs iconv over the whole input into out (whose units are TUnit),
// growing it as needed. onIllegal is asked what to do with an input
// position that iconv refuses; it answers false to give up.
template <typename TUnit, typename TOnIllegal>
bool RunIconv(iconv_t handle, const char* input, size_t inputBytes, std::basic_string<TUnit>& out,
              TOnIllegal onIllegal)
{
    // A first guess that E2BIG doubles when needed: 10 input bytes start with a buffer of 28.
    std::string bytes(inputBytes * 2 + 8, '\0');
    size_t used = 0;
    char* in = const_cast<char*>(input);
    size_t inLeft = inputBytes;
    bool flushing = false;
    for (;;) {
        // Recomputed on every pass, because a resize may have moved the buffer.
        char* outCursor = &bytes[used];
        size_t outLeft = bytes.size() - used;
        // Once the input is used up, a call with null input lets a stateful encoding write its
        // closing shift sequence.
        const size_t result = flushing ? iconv(handle, nullptr, nullptr, &outCursor, &outLeft)
                                       : iconv(handle, &in, &inLeft, &outCursor, &outLeft);
        // iconv moves the output cursor even when it fails, so the count is taken before the
        // result is looked at; a retry after E2BIG then carries on where the output stopped.
        used = bytes.size() - outLeft;
        if (result != static_cast<size_t>(-1)) {
            if (flushing) {
                break;
            }
            flushing = true;
            continue;
        }
        if (errno == E2BIG) {
            bytes.resize(bytes.size() * 2);
            continue;
        }
        const char* skipTo = nullptr;
        std::string replacement;
        if (!onIllegal(in, inLeft, &skipTo, &replacement)) {
            return false;
        }
        if (bytes.size() - used < replacement.size()) {
            bytes.resize(bytes.size() * 2 + replacement.size());
        }
        std::memcpy(&bytes[used], replacement.data(), replacement.size());
        used += replacement.size();
        // The skipped distance is measured from the old position, so inLeft has to shrink before
        // in moves.
        inLeft -= static_cast<size_t>(skipTo - in);
        in = const_cast<char*>(skipTo);
    }
    out.resize(used / sizeof(TUnit));
    if (!out.empty()) {
        std::memcpy(&out[0], bytes.data(), out.size() * sizeof(TUnit));
    }
    return true;
}

}  // namespace

std::basic_string<WChar> SystemTextConverter::ToUTF16(const char* str, int count)
{
    std::basic_string<WChar> out;
    if (str == nullptr || count <= 0) {
        return out;
    }
    const std::string codeset = SystemCodeset();
    IconvHandle handle(kUTF16Name, codeset.c_str());
    const bool converted = RunIconv(handle.Get(), str, static_cast<size_t>(count), out,
                                    [](const char*, size_t, const char**, std::string*) { return false; });
    if (!converted) {
        ZV_THROW(EncodingException("malformed %s text", codeset.c_str()));
    }
    return out;
}

std::string SystemTextConverter::FromUTF16(const WChar* str, int count, bool* usedDefaultChar)
{
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = false;
    }
    std::string out;
    if (str == nullptr || count <= 0) {
        return out;
    }
    // Lone surrogates are malformed input, not characters that a code page
    // lacks; what iconv refuses after this check is unrepresentable.
    if (UnicodeUtils::GetUTF16CharCount(str, count, true, nullptr) != UTFConversionResult::Success) {
        ZV_THROW(EncodingException("malformed UTF-16 text"));
    }
    const std::string codeset = SystemCodeset();
    IconvHandle handle(codeset.c_str(), kUTF16Name);
    const char* begin = reinterpret_cast<const char*>(str);
    const char* end = begin + static_cast<size_t>(count) * sizeof(WChar);
    bool replaced = false;
    RunIconv(handle.Get(), begin, end - begin, out,
             [&replaced, end](const char* at, size_t, const char** skipTo, std::string* replacement) {
                 const WChar* unit = reinterpret_cast<const WChar*>(at);
                 const WChar* units = reinterpret_cast<const WChar*>(end);
                 // A surrogate pair is skipped as a whole, 4 bytes, so it yields one question mark
                 // instead of two.
                 bool isPair = false;
                 UnicodeUtils::CheckUTF16Surrogate(unit, units, true, &isPair);
                 *skipTo = at + (isPair ? 2 : 1) * sizeof(WChar);
                 *replacement = "?";
                 replaced = true;
                 return true;
             });
    if (replaced && usedDefaultChar != nullptr) {
        *usedDefaultChar = true;
    }
    return out;
}

}  // namespace zv::detail
