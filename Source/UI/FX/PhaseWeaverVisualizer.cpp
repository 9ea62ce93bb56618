/*
 * Keeps the latest left-against-right traces of pushed audio blocks in a ring and paints them as
 * one fading picture. pushAudioBlock() fills the slot at writeIndex and sets flash to 1; tick()
 * multiplies flash down and empties the ring once it is nearly dark. Painting is lazy: paint() has
 * layDownTraces() rebuild the composite when its flag, scale, look or colour no longer fits, and
 * that in turn calls renderTrace() for outdated masks. The valid flags tie the two halves
 * together, so code that changes a trace or the size has to clear them before the next paint.
 */
#include "PhaseWeaverVisualizer.h"

#include "FxVisualizerRoles.h"
#include "RorizorozFXModuleBase.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define ORVANE_WEAVER_SSE2 1
#else
 #define ORVANE_WEAVER_SSE2 0
#endif

namespace Rorizoroz
{
namespace
{
constexpr int timerIntervalMs = 16;
constexpr float flashDecay = 0.94f;
// Starting from 1, the factor 0.94 first takes flash below this on the 64th tick, about a second
// at 16 ms a tick. Without a floor the repaints would go on long after the picture had gone dark.
constexpr float flashFloor = 0.02f;
constexpr int targetPoints = 512;
} // namespace

juce::Path makeFxHexagon (float width, float height, float scale)
{
    juce::Path hexagon;
    const auto r = juce::jmin (width, height) * 0.5f * scale;
    const auto cx = width / 2.0f, cy = height / 2.0f;

    for (int i = 0; i < 6; ++i)
    {
        // Angles run clockwise from straight up, so the 30 degree offset puts i = 1 on the
        // right-hand corner; without it the hexagon would stand on a point. For 200 x 100 at scale
        // 0.96 the radius is 48 and the first vertex about (124, 8.4).
        const auto t = juce::degreesToRadians ((float) i * 60.0f + 30.0f);
        const juce::Point<float> vertex (cx + r * std::sin (t), cy - r * std::cos (t));

        if (i == 0)
            hexagon.startNewSubPath (vertex);
        else
            hexagon.lineTo (vertex);
    }

    hexagon.closeSubPath();
    return hexagon;
}

PhaseWeaverVisualizer::PhaseWeaverVisualizer()
{
    setOpaque (false);
    startTimer (timerIntervalMs);
}

PhaseWeaverVisualizer::~PhaseWeaverVisualizer()
{
    stopTimer();
}

void PhaseWeaverVisualizer::setTraceColour (juce::Colour colour)
{
    traceColour = colour;
    repaint();
}

juce::Path PhaseWeaverVisualizer::buildTracePath (const juce::AudioBuffer<float>& block)
{
    juce::Path trace;
    const auto n = block.getNumSamples();

    if (n <= 0 || block.getNumChannels() <= 0)
        return trace;

    const auto* left = block.getReadPointer (0);
    const auto* right = block.getReadPointer (block.getNumChannels() > 1 ? 1 : 0);
    float peak = 0.0f;

    for (int i = 0; i < n; ++i)
        peak = juce::jmax (peak, std::abs (left[i]), std::abs (right[i]));

    // A sample that is not a number leaves the comparisons above false, so test the samples too.
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (left[i]) || ! std::isfinite (right[i]))
            return trace;

    if (! (peak > 0.0f) || ! std::isfinite (peak))
        return trace;

    const auto scale = 1.0f / peak;
    // targetPoints is a divisor, not a cap: 1024 samples step by 2 and give 512 points, 1535 also
    // step by 2 and give 768. Below 512 the division gives 0, and the lower limit of 1 keeps the
    // loop advancing.
    const auto step = juce::jmax (1, n / targetPoints);

    for (int i = 0; i < n; i += step)
    {
        const juce::Point<float> point (juce::jlimit (-1.0f, 1.0f, left[i] * scale), juce::jlimit (-1.0f, 1.0f, right[i] * scale));

        if (i == 0)
            trace.startNewSubPath (point);
        else
            trace.lineTo (point);
    }

    return trace;
}

void PhaseWeaverVisualizer::pushAudioBlock (const juce::AudioBuffer<float>& block)
{
    auto trace = buildTracePath (block);

    if (trace.isEmpty())
        return;

    // The swap moves the new path into the ring without copying its points; the replaced one goes
    // with the local. Just this slot's mask is out of date, but the composite is too, since the
    // other traces have aged by one step.
    traces[(size_t) writeIndex].swapWithPath (trace);
    pictures[(size_t) writeIndex].valid = false;
    composite.valid = false;
    writeIndex = (writeIndex + 1) % numTraces;
    traceCount = juce::jmin (traceCount + 1, numTraces);
    flash = 1.0f;
    askRepaint();
}

void PhaseWeaverVisualizer::tick()
{
    // With nothing to show the picture stays as it is.
    if (traceCount <= 0)
        return;

    flash *= flashDecay;

    // Resetting the counters is enough to forget the traces: getTrace() and layDownTraces() stay
    // below traceCount, and a slot's mask is marked stale when the slot is next written. The
    // repaint below still follows, so paint() can draw the empty state.
    if (flash < flashFloor)
    {
        flash = 0.0f;
        writeIndex = 0;
        traceCount = 0;
    }

    askRepaint();
}

void PhaseWeaverVisualizer::askRepaint()
{
    ++repaintsAsked;
    repaint();
}

const juce::Path& PhaseWeaverVisualizer::getTrace (int age) const noexcept
{
    if (! juce::isPositiveAndBelow (age, traceCount))
        return empty;

    // writeIndex is the slot to be written next, so the newest trace is one behind it. C++ keeps
    // the sign in %, hence the added numTraces: with writeIndex 3 and age 5 the sum -3 becomes
    // slot 29.
    return traces[(size_t) (((writeIndex - 1 - age) % numTraces + numTraces) % numTraces)];
}

float PhaseWeaverVisualizer::intensityOf (int age) const noexcept
{
    // A lone trace has no age range, so t is 0 and a division by zero is avoided. With trailShape
    // 0.5 the exponent is 2: at full flash the newest trace gets 0.9, one halfway 0.2925 and the
    // oldest 0.09.
    const auto t = traceCount > 1 ? (float) age / (float) (traceCount - 1) : 0.0f;
    const auto fade = std::pow (1.0f - t, (1.0f - trailShape) * 2.0f + 1.0f);
    return (fade * 0.9f + 0.1f) * 0.9f * flash;
}

void PhaseWeaverVisualizer::updateClipHexagon()
{
    clipHexagon = makeFxHexagon ((float) getWidth(), (float) getHeight(), 0.96f);
}

void PhaseWeaverVisualizer::resized()
{
    updateClipHexagon();

    // The masks record their scale and look, but layDownTraces() does not compare their size, so a
    // resize has to mark them stale here.
    for (auto& picture : pictures)
        picture.valid = false;

    composite.valid = false;
}

namespace
{
/** A cleared single-channel image of the size, reusing image when it already has it. */
void prepareMask (juce::Image& image, int width, int height)
{
    if (! image.isValid() || image.getWidth() != width || image.getHeight() != height)
        image = juce::Image (juce::Image::SingleChannel, width, height, true, juce::SoftwareImageType());
    else
        image.clear (image.getBounds());
}

/** Lays a run of a trace's coverage over the coverage laid so far: d + s (1 - d) in bytes, with
    s the trace's coverage times opacity / 256. A trace's lines cover few of its pixels, so
    stretches of sixteen untouched ones are skipped; the rest is worked sixteen at a time, to
    the byte what the plain loop at the end gives.
*/
void layCoverage (const juce::uint8* src, juce::uint8* dst, int width, unsigned opacity) noexcept
{
    int x = 0;

   #if ORVANE_WEAVER_SSE2
    const auto zero = _mm_setzero_si128();
    const auto scale = _mm_set1_epi16 ((short) opacity);
    const auto full = _mm_set1_epi16 (255), half = _mm_set1_epi16 (128);

    // In unsigned 16-bit lanes: s (<= 255) * opacity (<= 256), s * (255 - d) + 128 and t + t / 256
    // all stay below 65536.
    const auto lay = [&] (__m128i s, __m128i d) {
        s = _mm_srli_epi16 (_mm_mullo_epi16 (s, scale), 8);
        auto t = _mm_add_epi16 (_mm_mullo_epi16 (s, _mm_sub_epi16 (full, d)), half);
        t = _mm_srli_epi16 (_mm_add_epi16 (t, _mm_srli_epi16 (t, 8)), 8);
        return _mm_add_epi16 (d, t);
    };

    for (; x + 16 <= width; x += 16)
    {
        const auto s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + x));

        if (_mm_movemask_epi8 (_mm_cmpeq_epi8 (s, zero)) == 0xffff)
            continue;

        const auto d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (dst + x));
        const auto low = lay (_mm_unpacklo_epi8 (s, zero), _mm_unpacklo_epi8 (d, zero));
        const auto high = lay (_mm_unpackhi_epi8 (s, zero), _mm_unpackhi_epi8 (d, zero));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (dst + x), _mm_packus_epi16 (low, high));
    }
   #endif

    for (; x < width; ++x)
    {
        if (src[x] == 0)
            continue;

        // An opacity of 256 means 1, so the shift by 8 scales the coverage; the last line divides
        // by 255 with rounding. With src 128, opacity 256 and dst 64: s = 128, t = 24576, 96 is
        // added and dst becomes 160.
        const auto s = (src[x] * opacity) >> 8;
        const auto t = s * (255u - dst[x]) + 128u;
        dst[x] = (juce::uint8) (dst[x] + ((t + (t >> 8)) >> 8));
    }
}
} // namespace

void PhaseWeaverVisualizer::renderTrace (int slot, float scale, bool light)
{
    auto& picture = pictures[(size_t) slot];
    const auto width = juce::jmax (1, juce::roundToInt ((float) getWidth() * scale));
    const auto height = juce::jmax (1, juce::roundToInt ((float) getHeight() * scale));
    prepareMask (picture.image, width, height);

    // The plot keeps 8 units clear on each side: a width of 200 gives w = 184, spanning 8 to 192.
    // The negative y scale makes a positive right sample go up.
    const auto w = (float) juce::jmax (0, juce::jmax (0, getWidth() - 12) - 4);
    const auto h = (float) juce::jmax (0, juce::jmax (0, getHeight() - 12) - 4);
    const auto toPlot = juce::AffineTransform::scale (w / 2.0f, -h / 2.0f).translated (8.0f + w / 2.0f, 8.0f + h / 2.0f).scaled (scale);
    // Passes go from wide and faint to narrow and strong, which gives the glow; the columns are
    // light skin, then dark. strokePath() applies the transform to the points and not to the
    // thickness, so the thickness is multiplied by scale separately.
    const float passAlphas[3][2] { { 0.3f, 0.25f }, { 0.62f, 0.5f }, { 1.0f, 1.0f } };
    const float thickness[3] { 4.0f, 2.0f, 1.0f };

    {
        juce::Graphics g (picture.image);

        for (int pass = 0; pass < 3; ++pass)
        {
            g.setColour (juce::Colours::white.withAlpha (passAlphas[pass][light ? 0 : 1]));
            g.strokePath (traces[(size_t) slot],
                          juce::PathStrokeType (thickness[pass] * scale, juce::PathStrokeType::mitered, juce::PathStrokeType::butt), toPlot);
        }
    }

    // The widest stroke's half width, its mitred corners and the edges' anti-aliasing.
    const auto reach = 2.0f * thickness[0] * scale + 2.0f;
    // At scale 1 the reach is 10 pixels. Cutting the area to the image matters because
    // layDownTraces() uses it to walk raw pixel rows.
    picture.area = traces[(size_t) slot].getBoundsTransformed (toPlot).expanded (reach).getSmallestIntegerContainer()
                       .getIntersection (picture.image.getBounds());
    picture.scale = scale;
    picture.light = light;
    picture.valid = true;
}

void PhaseWeaverVisualizer::layDownTraces (float scale, bool light, juce::Colour colour)
{
    const auto width = juce::jmax (1, juce::roundToInt ((float) getWidth() * scale));
    const auto height = juce::jmax (1, juce::roundToInt ((float) getHeight() * scale));
    prepareMask (coverage, width, height);
    composite.area = {};

    // One colour throughout, so laying a trace over the others adds its coverage: a + s (1 - a).
    const auto shownFlash = flash;
    // intensityOf() includes flash, so it is held at 1 while the traces are laid and put back
    // afterwards. paint() applies the fading value as opacity, which lets the composite outlive
    // many ticks.
    flash = 1.0f;
    const juce::Image::BitmapData out (coverage, juce::Image::BitmapData::readWrite);

    for (int age = 0; age < traceCount; ++age)
    {
        const auto slot = ((writeIndex - 1 - age) % numTraces + numTraces) % numTraces;

        if (traces[(size_t) slot].isEmpty())
            continue;

        auto& picture = pictures[(size_t) slot];

        if (! picture.valid || picture.scale != scale || picture.light != light)
            renderTrace (slot, scale, light);

        // Scaled so that 256 means 1, as layCoverage() expects: the newest trace's 0.9 gives 230,
        // and 0.09 for the oldest of several gives 23.
        const auto opacity = (unsigned) juce::roundToInt (256.0f * juce::jlimit (0.0f, 1.0f, intensityOf (age)));
        const juce::Image::BitmapData in (picture.image, juce::Image::BitmapData::readOnly);
        const auto area = picture.area;
        composite.area = composite.area.isEmpty() ? area : composite.area.getUnion (area);

        for (int y = area.getY(); y < area.getBottom(); ++y)
            layCoverage (in.getLinePointer (y) + area.getX(), out.getLinePointer (y) + area.getX(), area.getWidth(), opacity);
    }

    flash = shownFlash;

    if (! composite.image.isValid() || composite.image.getWidth() != width || composite.image.getHeight() != height)
        composite.image = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    else
        composite.image.clear (composite.image.getBounds());

    const juce::Image::BitmapData picture (composite.image, juce::Image::BitmapData::writeOnly);
    const auto area = composite.area;

    // The colour at each coverage, premultiplied once per value rather than once per pixel.
    std::array<juce::PixelARGB, 256> shades;

    for (int a = 0; a < 256; ++a)
    {
        // Coverage replaces the alpha, so the colour's own alpha plays no part, and entry 0 is
        // fully transparent.
        shades[(size_t) a].setARGB ((juce::uint8) a, colour.getRed(), colour.getGreen(), colour.getBlue());
        shades[(size_t) a].premultiply();
    }

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto* a = out.getLinePointer (y) + area.getX();
        auto* line = reinterpret_cast<juce::PixelARGB*> (picture.getPixelPointer (area.getX(), y));

        for (int x = 0; x < area.getWidth(); ++x)
            line[x] = shades[a[x]];
    }

    composite.scale = scale;
    composite.colour = colour.getARGB();
    composite.light = light;
    composite.valid = true;
}

void PhaseWeaverVisualizer::paint (juce::Graphics& g)
{
    if (clipHexagon.isEmpty())
        updateClipHexagon();

    const juce::Graphics::ScopedSaveState saved (g);

    if (! clipHexagon.isEmpty())
        g.reduceClipRegion (clipHexagon);

    const auto& scheme = getComponentSkinColourScheme (this);
    const bool light = scheme.isLightScheme();
    const auto w = (float) juce::jmax (0, juce::jmax (0, getWidth() - 12) - 4);
    const auto h = (float) juce::jmax (0, juce::jmax (0, getHeight() - 12) - 4);
    const juce::Rectangle<float> plot (8.0f, 8.0f, w, h);
    const auto cx = 8.0f + w / 2.0f, cy = 8.0f + h / 2.0f;

    // The shade is kept as a picture (a radial gradient works out a square root per pixel); the
    // hexagon clips it as it clipped the gradient.
    const auto inner = light ? FxVisualizerRoles::panel (scheme).withAlpha (0.86f) : juce::Colours::black.withAlpha (0.95f);
    const auto outer = light ? FxVisualizerRoles::panelShade (scheme).withAlpha (0.42f) : juce::Colours::transparentBlack;
    backdrop.draw (g, getWidth(), getHeight(), CachedLayerImage::Key().add (inner).add (outer).get(), [&] (juce::Graphics& layer) {
        layer.setGradientFill (juce::ColourGradient (inner, cx, cy, outer, 8.0f, 8.0f + h, true));
        layer.fillRect (plot);
    });

    if (traceCount == 0)
    {
        g.setColour (light ? FxVisualizerRoles::outline (scheme) : juce::Colours::white.withAlpha (0.06f));
        g.drawEllipse (plot, 1.0f);
        return;
    }

    const auto colour = light ? FxVisualizerRoles::primary (scheme) : traceColour;
    const auto scale = (float) g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! composite.valid || composite.scale != scale || composite.light != light || composite.colour != colour.getARGB())
        layDownTraces (scale, light, colour);

    if (composite.area.isEmpty())
        return;

    // Pixels go back to component units and round outwards: at scale 2 an area from 101 to 205
    // becomes 50.5 to 102.5, then 50 to 103, so no edge is cut off.
    g.reduceClipRegion (composite.area.toFloat().transformedBy (juce::AffineTransform::scale (1.0f / scale)).getSmallestIntegerContainer());
    g.setOpacity (juce::jlimit (0.0f, 1.0f, flash));
    g.drawImageTransformed (composite.image, juce::AffineTransform::scale (1.0f / scale));
}
} // namespace Rorizoroz
