#pragma once

namespace zv::detail {

// COM for the calling thread. Only the Windows target has COM; elsewhere
// initialisation reports failure, so that nothing is uninitialised later.
class ComApartment
{
public:
    // True when the thread joined the multithreaded apartment (also when it
    // already was in it); each true result needs one Uninitialize.
    static bool InitializeMultithreaded();
    static void Uninitialize();
};

}  // namespace zv::detail
