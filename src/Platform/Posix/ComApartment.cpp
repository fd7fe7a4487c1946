/*
 * Does nothing and reports false, as there are no COM apartments to set up here.
 */
#include "Platform/ComApartment.h"

namespace zv::detail {

bool ComApartment::InitializeMultithreaded()
{
    return false;
}

void ComApartment::Uninitialize()
{
}

}  // namespace zv::detail
