/*
 * Sorts the exception being handled by type, has the manager keep it as the last error and returns
 * its code. Failures from outside the engine are first rebuilt as engine exceptions, the one form
 * the manager is given.
 */
#include "ExportGuard.h"

#include "ZVManager.h"

#include "Base/Exception.h"

#include <exception>
#include <new>

namespace zv::capi {

namespace {

// Keeping the copy can itself run out of memory; the code still gets out.
ZVResult Record(const Exception& exception) noexcept
{
    try {
        return ZVManager::GetInstance().ProcException(&exception);
    } catch (...) {
        return ZVManager::ResultCodeOf(exception);
    }
}

template<typename TException, typename... Args>
ZVResult RecordNew(ZVResult fallback, Args... args) noexcept
{
    // The fallback code covers a throw while the exception itself is being built.
    try {
        TException exception(args...);
        return Record(exception);
    } catch (...) {
        return fallback;
    }
}

}  // namespace

ZVResult RecordCurrentException() noexcept
{
    try {
        throw;
    } catch (const Exception& exception) {
        return Record(exception);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so behind that clause it would be recorded
        // as unknown.
        return RecordNew<OutOfMemoryException>(ZV_ERR_OUT_OF_MEMORY);
    } catch (const std::exception& failure) {
        return RecordNew<RuntimeException>(ZV_ERR_UNKNOWN, "%s", failure.what());
    } catch (...) {
        return RecordNew<RuntimeException>(ZV_ERR_UNKNOWN, "%s", "unknown failure");
    }
}

}  // namespace zv::capi
