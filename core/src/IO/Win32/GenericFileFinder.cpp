/*
 * Walks the entries of one directory, for narrow and wide names alike, leaving out "." and "..".
 * The constructor opens the search and already stands on the first real entry; each Next moves one
 * further and clears the current name at the end. The search handle and the last record live in
 * Search, whose destructor closes the handle.
 */
#include "IO/GenericFileFinder.h"

#include "Base/Exception.h"
#include "IO/SearchPattern.h"

#include <type_traits>

#include <windows.h>

namespace zv {
namespace {

// The find functions and record of each character type.
template <typename TChar>
struct FindApi;

template <>
struct FindApi<char>
{
    using Data = WIN32_FIND_DATAA;
    static HANDLE First(const char* pattern, Data* data) { return ::FindFirstFileA(pattern, data); }
    static BOOL Next(HANDLE handle, Data* data) { return ::FindNextFileA(handle, data); }
};

template <>
struct FindApi<WChar>
{
    using Data = WIN32_FIND_DATAW;
    static HANDLE First(const WChar* pattern, Data* data) { return ::FindFirstFileW(pattern, data); }
    static BOOL Next(HANDLE handle, Data* data) { return ::FindNextFileW(handle, data); }
};

// The tests run left to right and stop at the terminator, so short names are not read past their
// end. Names such as ".a" and "..." are not dot entries.
template <typename TChar>
bool IsDotEntry(const TChar* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

}  // namespace

template <typename TChar>
struct GenericFileFinder<TChar>::Search
{
    // An invalid handle stands for a search that found nothing; Next then reports the end and the
    // destructor has nothing to close.
    HANDLE handle = INVALID_HANDLE_VALUE;
    typename FindApi<TChar>::Data data{};

    ~Search()
    {
        if (handle != INVALID_HANDLE_VALUE) {
            ::FindClose(handle);
        }
    }
};

template <typename TChar>
GenericFileFinder<TChar>::GenericFileFinder(const GenericStringRef<TChar>& directoryPath)
    : GenericFileFinderBase<TChar>(directoryPath), mSearch(std::make_unique<Search>())
{
    TChar pattern[PathTraits::MaxPath];
    detail::BuildSearchPattern(directoryPath, pattern);
    mSearch->handle = FindApi<TChar>::First(pattern, &mSearch->data);
    if (mSearch->handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) {
            return;
        }
        ZV_THROW(Win32Exception(error));
    }
    this->SetCurrentFileName(mSearch->data.cFileName);
    // The first record is often ".", and Next skips on to the first real entry or clears the name
    // if there is none.
    if (IsDotEntry(mSearch->data.cFileName)) {
        Next();
    }
}

// Defined here, where Search is complete, because the unique_ptr needs the full type to delete it.
template <typename TChar>
GenericFileFinder<TChar>::~GenericFileFinder() = default;

template <typename TChar>
bool GenericFileFinder<TChar>::Next()
{
    do {
        if (mSearch->handle != INVALID_HANDLE_VALUE && FindApi<TChar>::Next(mSearch->handle, &mSearch->data)) {
            this->SetCurrentFileName(mSearch->data.cFileName);
        } else {
            this->SetCurrentFileName(nullptr);
            return false;
        }
    } while (IsDotEntry(mSearch->data.cFileName));
    return true;
}

// The member bodies are visible only in this source file, so both character types are instantiated
// here.
template class GenericFileFinder<char>;
template class GenericFileFinder<WChar>;

}  // namespace zv
