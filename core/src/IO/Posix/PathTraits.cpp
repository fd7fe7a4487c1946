#include "IO/PathTraits.h"

namespace zv {

// Linux file functions take only '/'; backslash is still read as a
// separator in engine paths.
const char PathTraits::DirectorySeparatorChar = '/';
const WChar PathTraits::WideDirectorySeparatorChar = '/';

}  // namespace zv
