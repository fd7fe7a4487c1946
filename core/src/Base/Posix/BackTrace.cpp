#include "Base/BackTrace.h"

#include "Base/BackTraceSymbol.h"
#include "Threading/MutexScopedLock.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {
namespace {

struct FunctionSymbol
{
    ElfW(Addr) start;
    ElfW(Xword) size;
    std::string name;
};

// The function symbols of one module file, sorted by address. The dynamic
// loader only knows exported symbols; the file's full symbol table also
// names the program's own and the library's hidden functions.
class ModuleSymbols
{
public:
    explicit ModuleSymbols(const char* path) { Load(path); }

    const FunctionSymbol* Find(ElfW(Addr) address) const
    {
        auto next = std::upper_bound(mSymbols.begin(), mSymbols.end(), address,
                                     [](ElfW(Addr) value, const FunctionSymbol& symbol) { return value < symbol.start; });
        if (next == mSymbols.begin()) {
            return nullptr;
        }
        const FunctionSymbol& symbol = *(next - 1);
        return address < symbol.start + std::max<ElfW(Xword)>(symbol.size, 1) ? &symbol : nullptr;
    }

private:
    void Load(const char* path)
    {
        int file = open(path, O_RDONLY | O_CLOEXEC);
        if (file < 0) {
            return;
        }
        struct stat status;
        if (fstat(file, &status) != 0 || static_cast<size_t>(status.st_size) < sizeof(ElfW(Ehdr))) {
            close(file);
            return;
        }
        size_t size = static_cast<size_t>(status.st_size);
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0);
        close(file);
        if (mapped == MAP_FAILED) {
            return;
        }
        Parse(static_cast<const unsigned char*>(mapped), size);
        munmap(mapped, size);
        std::sort(mSymbols.begin(), mSymbols.end(),
                  [](const FunctionSymbol& a, const FunctionSymbol& b) { return a.start < b.start; });
    }

    void Parse(const unsigned char* data, size_t size)
    {
        const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(data);
        if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_shentsize != sizeof(ElfW(Shdr)) ||
            header->e_shoff == 0 || header->e_shoff + header->e_shnum * sizeof(ElfW(Shdr)) > size) {
            return;
        }
        const auto* sections = reinterpret_cast<const ElfW(Shdr)*>(data + header->e_shoff);
        for (unsigned i = 0; i < header->e_shnum; ++i) {
            const ElfW(Shdr)& table = sections[i];
            if (table.sh_type != SHT_SYMTAB || table.sh_link >= header->e_shnum ||
                table.sh_entsize != sizeof(ElfW(Sym)) || table.sh_offset + table.sh_size > size) {
                continue;
            }
            const ElfW(Shdr)& strings = sections[table.sh_link];
            if (strings.sh_offset + strings.sh_size > size) {
                continue;
            }
            const auto* symbols = reinterpret_cast<const ElfW(Sym)*>(data + table.sh_offset);
            const char* names = reinterpret_cast<const char*>(data + strings.sh_offset);
            size_t count = table.sh_size / sizeof(ElfW(Sym));
            for (size_t s = 0; s < count; ++s) {
                const ElfW(Sym)& symbol = symbols[s];
                if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_value == 0 ||
                    symbol.st_name >= strings.sh_size) {
                    continue;
                }
                const char* name = names + symbol.st_name;
                mSymbols.push_back({symbol.st_value, symbol.st_size,
                                    std::string(name, strnlen(name, strings.sh_size - symbol.st_name))});
            }
        }
    }

    std::vector<FunctionSymbol> mSymbols;
};

std::string Demangle(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled != nullptr ? std::string(demangled.get()) : std::string(name);
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

#if defined(__SANITIZE_ADDRESS__)
#define ZV_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_ADDRESS_SANITIZED 1
#endif
#endif

using CaptureFunction = int (*)(void**, int);

// libgcc's unwinder, behind glibc's backtrace, interprets every frame's
// unwind table anew on each capture; libunwind keeps what it learnt of each
// return address and walks a known stack more than ten times faster. It is
// loaded at run time and kept to itself (RTLD_LOCAL), because it also
// defines the C++ unwinder's entry points, which must stay libgcc's. It is
// never unloaded, so that exceptions built during static destruction still
// capture. Without it glibc's backtrace serves.
CaptureFunction LoadFastCapture()
{
#if defined(ZV_ADDRESS_SANITIZED)
    // The leak checker reads every module's thread-local blocks and trips
    // over those libunwind makes on its first capture in a thread.
    return nullptr;
#else
    void* module = dlopen(ZV_LIBUNWIND_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return nullptr;
    }
    auto capture = reinterpret_cast<CaptureFunction>(dlsym(module, "unw_backtrace"));
    if (capture == nullptr) {
        dlclose(module);
    }
    return capture;
#endif
}

CaptureFunction FastCapture()
{
    static const CaptureFunction capture = LoadFastCapture();
    return capture;
}

}  // namespace

struct BackTrace::Impl
{
    std::map<std::string, std::unique_ptr<ModuleSymbols>> modules;  // guarded by BackTrace::mLock

    const ModuleSymbols& GetModule(const std::string& path)
    {
        std::unique_ptr<ModuleSymbols>& entry = modules[path];
        if (entry == nullptr) {
            entry = std::make_unique<ModuleSymbols>(path.c_str());
        }
        return *entry;
    }
};

BackTrace::BackTrace() : mImpl(std::make_unique<Impl>())
{
    // Loaded before the first exception rather than while it is built.
    FastCapture();
}

BackTrace::~BackTrace() = default;

bool BackTrace::IsInitialized() const
{
    return true;
}

int BackTrace::Backtrace(void** buffer, int count)
{
    if (buffer == nullptr || count <= 0) {
        return 0;
    }
    const int capped = std::min(count, static_cast<int>(MaxCaptureCount));
    // libunwind needs no lock of ours.
    if (CaptureFunction capture = FastCapture()) {
        return std::max(capture(buffer, capped), 0);
    }
    MutexScopedLock scoped(mLock);
    return backtrace(buffer, capped);
}

bool BackTrace::Resolve(void* address, SymbolInfo& info)
{
    // A return address points after its call; the byte before it still
    // lies in the calling function, even when the call was its last act.
    void* lookup = static_cast<char*>(address) - 1;
    Dl_info found{};
    link_map* module = nullptr;
    if (dladdr1(lookup, &found, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0) {
        return false;
    }
    // The main program's entry has an empty name.
    std::string path = module != nullptr && module->l_name != nullptr && module->l_name[0] != '\0'
                           ? std::string(module->l_name)
                           : std::string("/proc/self/exe");
    std::string named = found.dli_fname != nullptr && found.dli_fname[0] != '\0' ? found.dli_fname : path;
    info.module = BaseName(named == "/proc/self/exe" ? std::string(program_invocation_name) : named);

    if (found.dli_sname != nullptr && found.dli_saddr != nullptr) {
        info.symbol = Demangle(found.dli_sname);
        info.offset = static_cast<char*>(address) - static_cast<char*>(found.dli_saddr);
        return true;
    }
    if (module != nullptr) {
        ElfW(Addr) fileAddress = reinterpret_cast<ElfW(Addr)>(lookup) - module->l_addr;
        if (const FunctionSymbol* symbol = mImpl->GetModule(path).Find(fileAddress)) {
            info.symbol = Demangle(symbol->name.c_str());
            info.offset = static_cast<ptrdiff_t>(fileAddress + 1 - symbol->start);
        }
    }
    return true;
}

}  // namespace zv
