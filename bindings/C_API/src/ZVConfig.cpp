/*
 * Stores start-up choices in the settings held by the manager singleton. Each export passes
 * Configure a small change to make on those settings, and Configure runs it under the export
 * guard. The values are only written down here, so a later call for the same single-valued setting
 * replaces the earlier one, while archives are added to a list.
 */
#include "ZarvecC/ZVConfig.h"

#include "ExportGuard.h"
#include "ZVManager.h"

using namespace zv;
using namespace zv::capi;

namespace {

// The configuration functions return nothing; a failure (out of memory,
// text that cannot be converted) is kept as the last error.
template<typename Change>
void Configure(Change&& change)
{
    // GuardedValue has to return something, so both paths yield a 0 that is dropped. Fetching the
    // settings inside the lambda puts that step under the guard too.
    GuardedValue(0, [&] {
        change(ZVManager::GetInstance().GetSettings());
        return 0;
    });
}

}  // namespace

extern "C" {

ZV_API void ZV_CALL ZVConfig_SetEngineLogEnabled(ZVBool enabled)
{
    Configure([&](detail::EngineSettings& settings) { settings.engineLogEnabled = enabled != ZV_FALSE; });
}

ZV_API void ZV_CALL ZVConfig_RegisterArchive(const char* filePath, const char* password)
{
    Configure([&](detail::EngineSettings& settings) {
        // A null path is stored empty; opening it fails at start-up.
        detail::EngineSettings::ArchiveFileEntry entry;
        entry.filePath = PathName(String(filePath != nullptr ? filePath : ""));
        entry.password = String(password != nullptr ? password : "");
        // Added last, so a path or password that fails to convert leaves the list as it was.
        settings.archiveFileEntryList.Add(entry);
    });
}

ZV_API void ZV_CALL ZVConfig_SetFileAccessPriority(int priority)
{
    Configure([&](detail::EngineSettings& settings) {
        settings.fileAccessPriority = static_cast<FileAccessPriority>(priority);
    });
}

ZV_API void ZV_CALL ZVConfig_SetUserWindowHandle(intptr_t windowHandle)
{
    Configure([&](detail::EngineSettings& settings) {
        // intptr_t is wide enough for a pointer, so the handle survives the round trip through an
        // integer.
        settings.userMainWindow = reinterpret_cast<void*>(windowHandle);
    });
}

ZV_API void ZV_CALL ZVConfig_SetSoundCacheSize(int objectCount, int memorySize)
{
    Configure([&](detail::EngineSettings& settings) {
        // Filled by position: both values are int, so swapping them would still compile.
        settings.soundCacheCapacity = {objectCount, memorySize};
    });
}

ZV_API void ZV_CALL ZVConfig_SetDirectMusicMode(int mode)
{
    Configure([&](detail::EngineSettings& settings) { settings.directMusicMode = mode; });
}

ZV_API void ZV_CALL ZVConfig_SetDirectMusicReverbLevel(float level)
{
    Configure([&](detail::EngineSettings& settings) { settings.directMusicReverbLevel = level; });
}

}  // extern "C"
