/*
 * Sets the backslash as the directory separator for Windows paths.
 */
#include "IO/PathTraits.h"

namespace zv {

const char PathTraits::DirectorySeparatorChar = '\\';
const WChar PathTraits::WideDirectorySeparatorChar = L'\\';

}  // namespace zv
