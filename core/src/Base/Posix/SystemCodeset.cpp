#include "Base/Posix/SystemCodeset.h"

#include "Base/Posix/IconvHandle.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <langinfo.h>
#include <locale.h>

namespace zv::detail {
namespace {

constexpr uint32_t kUTF8CodePage = 65001;

constexpr CodePageName kCodePages[] = {
    {65001, "UTF-8", 4},        {932, "CP932", 2},          {936, "CP936", 2},
    {949, "CP949", 2},          {950, "CP950", 2},          {20932, "EUC-JP", 3},
    {51949, "EUC-KR", 2},       {54936, "GB18030", 4},      {437, "CP437", 1},
    {850, "CP850", 1},          {866, "CP866", 1},          {874, "CP874", 1},
    {1250, "CP1250", 1},        {1251, "CP1251", 1},        {1252, "CP1252", 1},
    {1253, "CP1253", 1},        {1254, "CP1254", 1},        {1255, "CP1255", 1},
    {1256, "CP1256", 1},        {1257, "CP1257", 1},        {1258, "CP1258", 1},
    {10000, "MACINTOSH", 1},    {20127, "ASCII", 1},        {20866, "KOI8-R", 1},
    {21866, "KOI8-U", 1},       {28591, "ISO-8859-1", 1},   {28592, "ISO-8859-2", 1},
    {28593, "ISO-8859-3", 1},   {28594, "ISO-8859-4", 1},   {28595, "ISO-8859-5", 1},
    {28596, "ISO-8859-6", 1},   {28597, "ISO-8859-7", 1},   {28598, "ISO-8859-8", 1},
    {28599, "ISO-8859-9", 1},   {28603, "ISO-8859-13", 1},  {28605, "ISO-8859-15", 1},
};

// Locale codeset names that differ from the iconv names above. A Shift_JIS
// locale converts as code page 932, as the system multi-byte encoding does,
// so that its strings and its paths agree on every byte.
constexpr struct
{
    const char* Codeset;
    uint32_t CodePage;
} kCodesetAliases[] = {
    {"UTF8", 65001}, {"SHIFTJIS", 932}, {"SJIS", 932}, {"WINDOWS31J", 932}, {"EUCJP", 20932},
    {"GB2312", 936}, {"GBK", 936},      {"EUCCN", 936}, {"EUCKR", 51949},   {"BIG5", 950},
};

// Nothing here allocates: the codeset is found while the first exception
// or string is being built, whatever the state of the heap.
constexpr size_t kNameSize = sizeof(SystemCodeset::iconvName);

// The name in capitals without '-' and '_', cut to the buffer.
void Normalize(const char* name, char (&out)[kNameSize])
{
    size_t used = 0;
    for (; *name != '\0' && used + 1 < kNameSize; ++name) {
        const char c = *name;
        if (c == '-' || c == '_') {
            continue;
        }
        out[used++] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    out[used] = '\0';
}

const CodePageName* FindCodeset(const char* codeset)
{
    char name[kNameSize];
    char candidate[kNameSize];
    Normalize(codeset, name);
    for (const CodePageName& entry : kCodePages) {
        Normalize(entry.IconvName, candidate);
        if (std::strcmp(candidate, name) == 0) {
            return &entry;
        }
    }
    for (const auto& alias : kCodesetAliases) {
        if (std::strcmp(alias.Codeset, name) == 0) {
            return FindCodePageName(alias.CodePage);
        }
    }
    return nullptr;
}

// The "C" locale's codeset says nothing about the text the system holds.
bool IsPlainCodeset(const char* codeset)
{
    return codeset == nullptr || *codeset == '\0' || std::strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
           std::strcmp(codeset, "ASCII") == 0 || std::strcmp(codeset, "US-ASCII") == 0;
}

}  // namespace

void ReadEnvironmentCodeset(char (&out)[kNameSize]) noexcept
{
    out[0] = '\0';
    const locale_t environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (environment != static_cast<locale_t>(nullptr)) {
        const char* codeset = nl_langinfo_l(CODESET, environment);
        std::snprintf(out, kNameSize, "%s", codeset != nullptr ? codeset : "");
        freelocale(environment);
    }
}

namespace {

// Whether the bytes form exactly one whole character.
bool IsOneCharacter(IconvHandle& decoder, const char* bytes, size_t length, int* error)
{
    char out[16];
    char* in = const_cast<char*>(bytes);
    char* outPtr = out;
    size_t inLeft = length;
    size_t outLeft = sizeof(out);
    decoder.ResetState();
    const bool done = iconv(decoder.Get(), &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    *error = done ? 0 : errno;
    return done && inLeft == 0;
}

// A lead byte is one that is incomplete alone and completes a character with
// some ASCII byte after it; only there can a separator byte hide inside a
// character.
void FindLeadBytes(SystemCodeset& codeset)
{
    IconvHandle decoder("UTF-16LE", codeset.iconvName);
    if (!decoder.IsValid()) {
        return;
    }
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char lead = static_cast<char>(b);
        int error = 0;
        if (IsOneCharacter(decoder, &lead, 1, &error) || error != EINVAL) {
            continue;
        }
        for (int trail = 0x40; trail <= 0x7E && !codeset.leadByte[b]; ++trail) {
            const char pair[2] = {lead, static_cast<char>(trail)};
            codeset.leadByte[b] = IsOneCharacter(decoder, pair, 2, &error);
        }
    }
}

}  // namespace

SystemCodeset FindSystemCodeset(const char* codesetName) noexcept
{
    SystemCodeset codeset{};
    // The "C" locale's codeset, or none, says nothing: UTF-8 stands in.
    char name[kNameSize];
    std::snprintf(name, kNameSize, "%s", IsPlainCodeset(codesetName) ? "UTF-8" : codesetName);
    codeset.entry = FindCodeset(name);
    std::snprintf(codeset.iconvName, kNameSize, "%s", codeset.entry != nullptr ? codeset.entry->IconvName : name);
    // A codeset that iconv cannot convert would leave the system without
    // text; UTF-8 takes its place.
    if (!IconvHandle("UTF-16LE", codeset.iconvName).IsValid()) {
        codeset.entry = FindCodePageName(kUTF8CodePage);
        std::snprintf(codeset.iconvName, kNameSize, "%s", codeset.entry->IconvName);
    }
    if (codeset.entry == nullptr || codeset.entry->CodePage != kUTF8CodePage) {
        FindLeadBytes(codeset);
    }
    return codeset;
}

const CodePageName* FindCodePageName(uint32_t codePage) noexcept
{
    for (const CodePageName& entry : kCodePages) {
        if (entry.CodePage == codePage) {
            return &entry;
        }
    }
    return nullptr;
}

const SystemCodeset& GetSystemCodeset() noexcept
{
    static const SystemCodeset codeset = [] {
        char name[kNameSize];
        ReadEnvironmentCodeset(name);
        return FindSystemCodeset(name);
    }();
    return codeset;
}

}  // namespace zv::detail
