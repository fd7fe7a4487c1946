#pragma once

#include "Base/Common.h"
#include "Base/Exception.h"

#include <cstdint>

namespace zv {

// The process's log file. Every line is written with the milliseconds since
// Initialize and a level name; the file is opened and closed for each line,
// so a crash loses nothing written before it. At process exit a closing
// line is appended. One lock guards the path and each line, so lines from
// several threads come out whole, one after another.
class Logger
{
public:
    enum Level : int
    {
        Info = 0,
        Warning = 1,
        Error = 2,
    };

    static constexpr int MaxPathLength = 260;
    static constexpr int MaxLineLength = 2048;

    using Clock = uint64_t (*)();

    // Creates or truncates the file and writes the header. False, with
    // logging left off, when the file cannot be created or its path does
    // not fit MaxPathLength.
    static bool Initialize(const char* filePath);

    // 1 while logging is off, the C runtime's error code when the file
    // cannot be opened, otherwise 0.
    static int WriteLine(Level level, const char* format, ...) ZV_PRINTF_FORMAT(2, 3);
    static int WriteLine(Level level, const WChar* format, ...);
    static void WriteLine(const char* format, ...) ZV_PRINTF_FORMAT(1, 2);
    static void WriteLine(const WChar* format, ...);

    // The level's name padded to 8 characters; unknown levels read "Info".
    static const char* GetLevelString(int level);

    // The millisecond clock of the line times, the system tick count unless
    // replaced; null restores it. Tests fix it to get known times.
    static void SetClock(Clock clock);
};

}  // namespace zv
