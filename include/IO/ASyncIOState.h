#pragma once

#include <cstdint>

namespace zv {

// Where a work item of the file manager's I/O thread stands. It only moves
// forward: a finished item never becomes Idle again.
enum class ASyncIOState : int32_t
{
    Idle = 0,        // created, never run
    Ready = 1,       // queued on the I/O thread
    Processing = 2,  // OnASyncIOProc is running
    Completed = 3,   // OnASyncIOProc returned
    Failed = 4,      // OnASyncIOProc threw
};

}  // namespace zv
