/*
 * Adds one tone to another in place, keeping each channel between 0 and 1: 0.75 plus 0.5 gives 1.
 */
#include "Graphics/ToneF.h"

#include "Math/Math.h"

namespace zv {

void ToneF::AddClamp(const ToneF& tone)
{
    r = Math::Clamp(r + tone.r, 0.0f, 1.0f);
    g = Math::Clamp(g + tone.g, 0.0f, 1.0f);
    b = Math::Clamp(b + tone.b, 0.0f, 1.0f);
    gray = Math::Clamp(gray + tone.gray, 0.0f, 1.0f);
}

const ToneF ToneF::Zero(0.0f, 0.0f, 0.0f, 0.0f);

}  // namespace zv
