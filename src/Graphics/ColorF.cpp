/*
 * Converts colors between byte and float channels and does channel arithmetic on the float form.
 * Bytes become floats through a lookup table, and floats become bytes through ToByte, which
 * truncates and wraps. The add and multiply operations change the color in place and clamp it to
 * 0..1, while Lerp returns a new color. Alpha is treated like the other three channels throughout.
 */
#include "Graphics/ColorF.h"

#include "Math/Math.h"

#include <cmath>

namespace zv {
namespace {

// n / 255 to six significant digits: the one conversion from byte to float
// channels. Regenerate with Python: ["%.6g" % (n / 255.0) for n in range(256)].
const float kByteToFloat[256] = {
    0.0f, 0.00392157f, 0.00784314f, 0.0117647f, 0.0156863f, 0.0196078f, 0.0235294f, 0.027451f,
    0.0313725f, 0.0352941f, 0.0392157f, 0.0431373f, 0.0470588f, 0.0509804f, 0.054902f, 0.0588235f,
    0.0627451f, 0.0666667f, 0.0705882f, 0.0745098f, 0.0784314f, 0.0823529f, 0.0862745f, 0.0901961f,
    0.0941176f, 0.0980392f, 0.101961f, 0.105882f, 0.109804f, 0.113725f, 0.117647f, 0.121569f,
    0.12549f, 0.129412f, 0.133333f, 0.137255f, 0.141176f, 0.145098f, 0.14902f, 0.152941f,
    0.156863f, 0.160784f, 0.164706f, 0.168627f, 0.172549f, 0.176471f, 0.180392f, 0.184314f,
    0.188235f, 0.192157f, 0.196078f, 0.2f, 0.203922f, 0.207843f, 0.211765f, 0.215686f,
    0.219608f, 0.223529f, 0.227451f, 0.231373f, 0.235294f, 0.239216f, 0.243137f, 0.247059f,
    0.25098f, 0.254902f, 0.258824f, 0.262745f, 0.266667f, 0.270588f, 0.27451f, 0.278431f,
    0.282353f, 0.286275f, 0.290196f, 0.294118f, 0.298039f, 0.301961f, 0.305882f, 0.309804f,
    0.313725f, 0.317647f, 0.321569f, 0.32549f, 0.329412f, 0.333333f, 0.337255f, 0.341176f,
    0.345098f, 0.34902f, 0.352941f, 0.356863f, 0.360784f, 0.364706f, 0.368627f, 0.372549f,
    0.376471f, 0.380392f, 0.384314f, 0.388235f, 0.392157f, 0.396078f, 0.4f, 0.403922f,
    0.407843f, 0.411765f, 0.415686f, 0.419608f, 0.423529f, 0.427451f, 0.431373f, 0.435294f,
    0.439216f, 0.443137f, 0.447059f, 0.45098f, 0.454902f, 0.458824f, 0.462745f, 0.466667f,
    0.470588f, 0.47451f, 0.478431f, 0.482353f, 0.486275f, 0.490196f, 0.494118f, 0.498039f,
    0.501961f, 0.505882f, 0.509804f, 0.513725f, 0.517647f, 0.521569f, 0.52549f, 0.529412f,
    0.533333f, 0.537255f, 0.541176f, 0.545098f, 0.54902f, 0.552941f, 0.556863f, 0.560784f,
    0.564706f, 0.568627f, 0.572549f, 0.576471f, 0.580392f, 0.584314f, 0.588235f, 0.592157f,
    0.596078f, 0.6f, 0.603922f, 0.607843f, 0.611765f, 0.615686f, 0.619608f, 0.623529f,
    0.627451f, 0.631373f, 0.635294f, 0.639216f, 0.643137f, 0.647059f, 0.65098f, 0.654902f,
    0.658824f, 0.662745f, 0.666667f, 0.670588f, 0.67451f, 0.678431f, 0.682353f, 0.686275f,
    0.690196f, 0.694118f, 0.698039f, 0.701961f, 0.705882f, 0.709804f, 0.713725f, 0.717647f,
    0.721569f, 0.72549f, 0.729412f, 0.733333f, 0.737255f, 0.741176f, 0.745098f, 0.74902f,
    0.752941f, 0.756863f, 0.760784f, 0.764706f, 0.768627f, 0.772549f, 0.776471f, 0.780392f,
    0.784314f, 0.788235f, 0.792157f, 0.796078f, 0.8f, 0.803922f, 0.807843f, 0.811765f,
    0.815686f, 0.819608f, 0.823529f, 0.827451f, 0.831373f, 0.835294f, 0.839216f, 0.843137f,
    0.847059f, 0.85098f, 0.854902f, 0.858824f, 0.862745f, 0.866667f, 0.870588f, 0.87451f,
    0.878431f, 0.882353f, 0.886275f, 0.890196f, 0.894118f, 0.898039f, 0.901961f, 0.905882f,
    0.909804f, 0.913725f, 0.917647f, 0.921569f, 0.92549f, 0.929412f, 0.933333f, 0.937255f,
    0.941176f, 0.945098f, 0.94902f, 0.952941f, 0.956863f, 0.960784f, 0.964706f, 0.968627f,
    0.972549f, 0.976471f, 0.980392f, 0.984314f, 0.988235f, 0.992157f, 0.996078f, 1.0f,
};

// Scales by 255 and drops the fraction instead of rounding, so 0.5 gives 127.5 and then 127.
// Values outside 0..1 wrap instead of saturating: 2.0 scales to 510 and gives 254. Callers that
// want saturation must clamp first.
uint8_t ToByte(float channel)
{
    // The product is taken in double, so even the largest finite float stays finite here.
    const double scaled = std::trunc(static_cast<double>(channel) * 255.0);
    // NaN and both infinities end as 0; without this test they would reach the integer cast, which
    // is undefined for them.
    if (!std::isfinite(scaled)) {
        return 0;
    }
    // The low eight bits of the integer, also for negative and huge values.
    double low = std::fmod(scaled, 256.0);
    // fmod keeps the sign of its first operand, so negative input needs shifting into 0..255: -0.1
    // scales to -25.5, truncates to -25 and becomes 231.
    if (low < 0.0) {
        low += 256.0;
    }
    return static_cast<uint8_t>(low);
}

}  // namespace

// A byte channel indexes the 256-entry table directly, so no range check is needed: 0 gives 0.0,
// 128 gives 0.501961 and 255 gives 1.0.
ColorF::ColorF(const Color& color)
    : r(kByteToFloat[color.r]), g(kByteToFloat[color.g]), b(kByteToFloat[color.b]), a(kByteToFloat[color.a])
{
}

// Channels are not clamped here, so one above 1 or below 0 wraps as ToByte describes.
Color ColorF::ToColor() const
{
    return Color(ToByte(r), ToByte(g), ToByte(b), ToByte(a));
}

// Alpha is summed too, so adding two opaque colors stays at 1. A channel of 0.75 plus 0.5 makes
// 1.25 and is stored as 1.
void ColorF::AddClamp(const ColorF& color)
{
    r = Math::Clamp(r + color.r, 0.0f, 1.0f);
    g = Math::Clamp(g + color.g, 0.0f, 1.0f);
    b = Math::Clamp(b + color.b, 0.0f, 1.0f);
    a = Math::Clamp(a + color.a, 0.0f, 1.0f);
}

// Multiplying by White leaves a color already within 0..1 unchanged, and a factor of 0.5 halves a
// channel. Clamping matters only when an operand lies outside that range.
void ColorF::MultiplyClamp(const ColorF& color)
{
    r = Math::Clamp(r * color.r, 0.0f, 1.0f);
    g = Math::Clamp(g * color.g, 0.0f, 1.0f);
    b = Math::Clamp(b * color.b, 0.0f, 1.0f);
    a = Math::Clamp(a * color.a, 0.0f, 1.0f);
}

// The weight t is passed on without being clamped here. Alpha is interpolated separately and the
// colors are not premultiplied by it.
ColorF ColorF::Lerp(const ColorF& c1, const ColorF& c2, float t)
{
    return ColorF(Math::Lerp(c1.r, c2.r, t), Math::Lerp(c1.g, c2.g, t), Math::Lerp(c1.b, c2.b, t),
                  Math::Lerp(c1.a, c2.a, t));
}

const ColorF ColorF::Black(0.0f, 0.0f, 0.0f, 1.0f);
const ColorF ColorF::Blue(0.0f, 0.0f, 1.0f, 1.0f);
const ColorF ColorF::DimGray(0.25f, 0.25f, 0.25f, 1.0f);
const ColorF ColorF::Gray(0.5f, 0.5f, 0.5f, 1.0f);
const ColorF ColorF::Green(0.0f, 1.0f, 0.0f, 1.0f);
const ColorF ColorF::Red(1.0f, 0.0f, 0.0f, 1.0f);
const ColorF ColorF::Transparent(0.0f, 0.0f, 0.0f, 0.0f);
// Differs from White only in alpha, so a fade between the two keeps the color channels at 1,
// whereas a fade from Transparent would pass through gray.
const ColorF ColorF::TransparentWhite(1.0f, 1.0f, 1.0f, 0.0f);
const ColorF ColorF::White(1.0f, 1.0f, 1.0f, 1.0f);

}  // namespace zv
