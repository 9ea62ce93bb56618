/*
 * Turns equaliser snapshots into curves, tints and glow pixels, and turns drags on band handles
 * into parameter changes. rebuildCurves samples both snapshots at log-spaced frequencies and fills
 * the curve arrays; smoothTint, the gradients and renderGlowImage read those arrays, so they show
 * a new snapshot only after a rebuild. A mouse press picks a handle from the live snapshot,
 * beginBandDrag records the starting values, and each drag event computes from those. The result
 * goes to the parameters, not to the snapshots, so the curves follow once new snapshots arrive.
 * endGestures closes what beginBandDrag opened.
 */
#include "UI/FX/OrvaneEQGraph.h"

#include "Parameters/OrvaneEqLaneParameters.h"
#include "UI/FX/OrvaneEQResponseModel.h"

namespace Rorizoroz
{
namespace
{
// Stands in for the level of a band whose magnitude is zero or not finite, where the logarithm
// gives no usable number.
constexpr double floorDb = -160.0;

// Equal index steps are equal frequency ratios: the first index gives 20 Hz, the last 20 kHz and
// the half-way point about 632 Hz. count must be at least 2, or the division is by zero.
double curveFrequency (int index, int count) noexcept
{
    return 20.0 * std::pow (1000.0, (double) index / (double) (count - 1));
}

/** The parameter's value: its normalised value clamped, converted and snapped to a legal value. */
float valueOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue()));
}

// Takes a plain value (Hz, dB, Q), not a normalised one, and notifies the host, so callers keep it
// inside a change gesture.
void setClamped (juce::RangedAudioParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, parameter.convertTo0to1 (value)));
}

juce::Colour opaque (juce::Colour c) noexcept { return c.withAlpha ((juce::uint8) 255); }
} // namespace

//==============================================================================
float OrvaneEQPlotGeometry::xForFrequency (double frequencyHz) const noexcept
{
    const auto f = std::isfinite (frequencyHz) ? juce::jlimit (20.0, 20000.0, frequencyHz) : 20.0;
    // The axis spans a ratio of 1000, three decades, so 200 Hz lies one third of the way across
    // the plot.
    return x + width * (float) (std::log (f / 20.0) / std::log (1000.0));
}

float OrvaneEQPlotGeometry::yForGain (double gainDb) const noexcept
{
    if (juce::approximatelyEqual (topGainDb, bottomGainDb))
        return y;

    // Gains outside the range land outside the plot, as nothing is clamped here. In the compact
    // plot 0 dB sits at 6 + 126 * 16 / 40 = 56.4.
    return y + height * (float) (((double) topGainDb - gainDb) / (double) (topGainDb - bottomGainDb));
}

//==============================================================================
OrvaneEQGraph::OrvaneEQGraph (juce::AudioProcessorValueTreeState& stateToUse, int laneToUse, std::function<void (int)> onSelected)
    : onBandSelected (std::move (onSelected)), state (stateToUse), lane (laneToUse)
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    // Every pixel is painted: the kept picture covers the whole component opaquely.
    setOpaque (true);
}

OrvaneEQGraph::~OrvaneEQGraph()
{
    // A graph destroyed in the middle of a drag would otherwise leave the host with open change
    // gestures.
    endGestures();
}

void OrvaneEQGraph::resized()
{
    // The full-size plot takes its width from the component, so the kept x positions no longer
    // fit.
    curvesDirty = true;
}

OrvaneEQPlotGeometry OrvaneEQGraph::getPlotGeometry() const noexcept
{
    if (compact)
        return { 15.0f, 6.0f, 188.0f, 126.0f, 16.0f, -24.0f, 26.0f, -54.0f };

    // From a component width of 831 upwards the plot leaves 32 px on the left and 11 px on the
    // right. The height and the gain range are fixed.
    return { 32.0f, 12.0f, std::max ((float) getWidth() - 43.0f, 788.0f), 203.0f, 15.5f, -24.5f, 26.0f, -54.0f };
}

//==============================================================================
void OrvaneEQGraph::rebuildCurves()
{
    curvesDirty = false;
    ++curveRebuilds;

    const auto geometry = getPlotGeometry();
    const int n = compact ? 150 : 340;

    curves.x.assign ((size_t) n, 0.0f);
    curves.liveY.assign ((size_t) n, 0.0f);
    curves.targetY.assign ((size_t) n, 0.0f);
    curves.rawWeight.assign ((size_t) n, 0.0f);
    // Points that no band shapes keep this neutral colour and a weight of zero.
    curves.rawColour.assign ((size_t) n, palette[55]);

    for (int i = 0; i < n; ++i)
    {
        const auto f = curveFrequency (i, n);
        // Even steps are enough because curveFrequency is log-spaced: each x equals what
        // xForFrequency would give for f.
        curves.x[(size_t) i] = geometry.x + geometry.width * (float) i / (float) (n - 1);

        if (hasLiveSnapshot)
        {
            curves.liveY[(size_t) i] = geometry.yForGain (evaluateSnapshotResponseDb (liveSnapshot, f, floorDb));

            float weightSum = 0.0f, red = 0.0f, green = 0.0f, blue = 0.0f, largest = 0.0f;

            for (size_t k = 0; k < liveSnapshot.bands.size(); ++k)
            {
                const auto& band = liveSnapshot.bands[k];
                const auto& filter = band.currentSection;

                if (! band.enabled || ! filter.enabled)
                    continue;

                // A band without stages stays at 0 dB, gets no weight and so leaves the tint
                // alone.
                double bandDb = 0.0;

                if (filter.stageCount > 0)
                {
                    std::complex<double> product (1.0, 0.0);
                    // Cascaded stages multiply as complex responses. The count is capped at
                    // maxStages so that the index stays within the stages array.
                    for (int stage = 0; stage < std::min (filter.stageCount, ORVANE::DSP::OrvaneEQBandExport::maxStages); ++stage)
                        product *= evaluateBiquadResponse (filter.stages[(size_t) stage], liveSnapshot.sampleRate, f);

                    const auto magnitude = std::abs (product);
                    bandDb = std::isfinite (magnitude) && magnitude > 0.0 ? 20.0 * std::log10 (magnitude) : floorDb;
                }

                // Cuts tint as strongly as boosts: 1 dB either way weighs 0.4, and from 2.5 dB on
                // the weight is 1.
                const auto weight = (float) std::min (std::abs (bandDb) / 2.5, 1.0);

                if (weight <= 0.0f)
                    continue;

                const auto colour = palette[59 + (int) k];
                weightSum += weight;
                red += weight * colour.getFloatRed();
                green += weight * colour.getFloatGreen();
                blue += weight * colour.getFloatBlue();
                largest = std::max (largest, weight);
            }

            if (weightSum > 0.0f)
            {
                // The colour is the weighted mean of the bands, but the kept weight is the largest
                // one, not the sum, so overlapping bands never push it above 1. Bands weighing 0.4
                // and 1 mix at about 29 % and 71 % and leave a weight of 1.
                curves.rawColour[(size_t) i] = juce::Colour::fromFloatRGBA (red / weightSum, green / weightSum, blue / weightSum, 1.0f);
                curves.rawWeight[(size_t) i] = largest;
            }
        }

        if (hasTargetSnapshot)
            curves.targetY[(size_t) i] = geometry.yForGain (evaluateSnapshotResponseDb (targetSnapshot, f, floorDb));
    }

    // Has to run after the loop, since each smoothed point reads raw neighbours on both sides, and
    // before the signature, which reads the smoothed arrays.
    smoothTint();

    // A cheap fingerprint of the tint from every eighth point. The channels count 1, 2 and 4
    // times, so moving the same amount of colour from one channel to another still changes the
    // sum.
    float signature = 0.0f;
    for (size_t i = 0; i < (size_t) n; i += 8)
    {
        const auto c = curves.smoothedColour[i];
        signature += curves.smoothedWeight[i]
                   * (1.0f + (float) c.getRed() / 255.0f + 2.0f * (float) c.getGreen() / 255.0f + 4.0f * (float) c.getBlue() / 255.0f);
    }

    // The stored signature starts at -1 and a computed one is never negative, so the first rebuild
    // always notifies. Later rebuilds that leave the tint practically unchanged stay quiet.
    if (std::abs (signature - tintSignature) > 0.001f)
    {
        // Stored before the callback, so a rebuild started from inside it compares with the new
        // value and does not notify again for the same tint.
        tintSignature = signature;
        if (onResponseTintChanged)
            onResponseTintChanged();
    }

    // The curve paths are kept with the curves, so a paint with nothing new only fills them.
    const auto makePath = [this, n] (const std::vector<float>& ys)
    {
        juce::Path path;
        for (int i = 0; i < n; ++i)
        {
            // The limit keeps extreme responses from putting huge coordinates into the path; it
            // lies far outside the plot, so the visible part of the curve is unaffected.
            const juce::Point<float> p (curves.x[(size_t) i], juce::jlimit (-2000.0f, 2000.0f, ys[(size_t) i]));
            i == 0 ? path.startNewSubPath (p) : path.lineTo (p);
        }
        return path;
    };

    livePath = hasLiveSnapshot ? makePath (curves.liveY) : juce::Path();
    targetDashes.clear();

    if (hasTargetSnapshot)
    {
        // Dash and gap lengths. createDashedStroke returns the outlines of the dashes, so
        // targetDashes is a shape to fill, not a line to stroke.
        const float dashes[] = { compact ? 2.4f : 3.6f, compact ? 2.0f : 3.0f };
        juce::PathStrokeType (compact ? 0.8f : 1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createDashedStroke (targetDashes, makePath (curves.targetY), dashes, 2);
    }

    // The glow pixels were made from the arrays just replaced; renderGlowImage clears the flag.
    glowDirty = true;
}

// Smooths the raw tint along the curve with a triangular kernel. Colour and weight are averaged
// differently: a point without weight dilutes the smoothed weight but adds nothing to the colour,
// so a tint fades out at its edges without turning towards the neutral colour.
void OrvaneEQGraph::smoothTint()
{
    const auto n = curves.x.size();
    // Both arrays get the size of x even without a live snapshot, so the signature loop can index
    // them safely.
    curves.smoothedColour.assign (n, opaque (palette[50]));
    curves.smoothedWeight.assign (n, 0.0f);

    if (! hasLiveSnapshot)
        return;

    // spread is reach + 1, so the outermost neighbours still count a little: 1/6 when compact,
    // 1/12 otherwise.
    const int reach = compact ? 5 : 11;
    const float spread = compact ? 6.0f : 12.0f;

    for (int i = 0; i < (int) n; ++i)
    {
        float total = 0.0f, kernelSum = 0.0f, red = 0.0f, green = 0.0f, blue = 0.0f;

        for (int j = -reach; j <= reach; ++j)
        {
            // Past either end the outermost point is repeated, so the kernel sum is the same
            // everywhere.
            const auto index = (size_t) juce::jlimit (0, (int) n - 1, i + j);
            const auto v = 1.0f - (float) std::abs (j) / spread;
            const auto w = v * curves.rawWeight[index];
            const auto c = curves.rawColour[index];
            kernelSum += v;
            total += w;
            red += w * c.getFloatRed();
            green += w * c.getFloatGreen();
            blue += w * c.getFloatBlue();
        }

        // Below this the division would blow up rounding noise, so the point keeps the base
        // colour.
        if (total > 1.0e-5f)
            curves.smoothedColour[(size_t) i] = juce::Colour::fromFloatRGBA (red / total, green / total, blue / total, 1.0f);

        // The compact kernel sums to 6, so a lone point of weight 1 ends up at 1/6.
        curves.smoothedWeight[(size_t) i] = juce::jlimit (0.0f, 1.0f, total / kernelSum);
    }
}

juce::Colour OrvaneEQGraph::tintedColourAt (int index) const noexcept
{
    const auto base = opaque (palette[50]);

    if (! juce::isPositiveAndBelow (index, (int) curves.smoothedColour.size()))
        return base;

    // The power lifts weak tints, and 0.9 keeps a share of the base colour even at full weight: a
    // weight of 0.25 mixes in about 34 %, a weight of 1 mixes in 90 %.
    return base.interpolatedWith (curves.smoothedColour[(size_t) index],
                                  0.9f * std::pow (curves.smoothedWeight[(size_t) index], 0.7f));
}

juce::ColourGradient OrvaneEQGraph::makeTintGradient (float x1, float x2, float y, float alphaFactor) const
{
    const auto alpha = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) palette[50].getAlpha() * alphaFactor));
    // The plain two-ended gradient is what a caller gets before the first rebuild, when there are
    // no points to take colours from.
    juce::ColourGradient gradient (palette[50].withAlpha (alpha), x1, y, palette[50].withAlpha (alpha), x2, y, false);
    const auto n = (int) curves.x.size();

    if (n < 2)
        return gradient;

    gradient.clearColours();
    const int step = n > 200 ? 3 : 2;

    // The points are evenly spaced in x, so the index fraction is also the position along the
    // gradient. tintedColourAt returns an opaque colour, so the common alpha is put on each stop.
    for (int i = 0; i < n; i += step)
        gradient.addColour ((double) i / (double) (n - 1), tintedColourAt (i).withAlpha (alpha));

    // With 150 points the steps of 2 stop at index 148, so the last point has to be added by
    // itself.
    gradient.addColour (1.0, tintedColourAt (n - 1).withAlpha (alpha));
    return gradient;
}

// Uses the raw colours and weights, not the smoothed ones. For a line the tint's share is scaled
// by weightScale; otherwise it is the point's weight alone, over a different base colour.
juce::ColourGradient OrvaneEQGraph::makeResponseGradient (float weightScale, float alphaScale, bool line) const
{
    const auto geometry = getPlotGeometry();
    juce::ColourGradient gradient (palette[55], geometry.x, 0.0f, palette[55], geometry.getRight(), 0.0f, false);
    const auto n = (int) curves.x.size();

    if (n < 2)
        return gradient;

    gradient.clearColours();

    for (int i = 0; i < n; i += 2)
    {
        const auto weight = curves.rawWeight[(size_t) i];
        const auto colour = line ? palette[55].interpolatedWith (curves.rawColour[(size_t) i], weightScale * weight)
                                 : palette[56].interpolatedWith (curves.rawColour[(size_t) i], weight);
        gradient.addColour ((double) i / (double) (n - 1), OrvaneEQVisuals::times (colour, alphaScale));
    }

    return gradient;
}

// Works in two passes: the first finds each column's rows, colour and offset, the second fills one
// buffer sized from their total. sigma is device pixels per component unit, and scales the plot's
// size as well as the depth of the glow.
void OrvaneEQGraph::renderGlowImage (const OrvaneEQPlotGeometry& geometry, float sigma)
{
    ++glowRenders;
    // Flag and scale are set before the early return, so an empty glow also counts as rendered.
    glowDirty = false;
    glowScale = sigma;

    const auto n = (int) curves.x.size();

    glowColumns.clear();
    glowPixels.clear();

    if (n < 2 || ! hasLiveSnapshot)
        return;

    const auto width = std::max (1, juce::roundToInt (sigma * geometry.width));
    const auto height = std::max (1, juce::roundToInt (sigma * geometry.height));

    const auto strength = palette.light ? 0.1f : (compact ? 0.17f : 0.24f);
    const auto depth = (compact ? 38.0f : 70.0f) * sigma;
    const auto x0 = curves.x.front();
    const auto span = std::max (curves.x.back() - x0, 1.0f);

    // Each column of the plot: the rows it covers, its colour and weight; then its pixels.
    glowColumns.resize ((size_t) width);
    size_t pixelCount = 0;

    for (int column = 0; column < width; ++column)
    {
        auto& c = glowColumns[(size_t) column];
        // Equal rows mark an empty column, which is what the two early exits below leave behind.
        c.endRow = c.firstRow = 0;
        c.offset = pixelCount;

        // Maps the centre of a pixel column to a fractional curve index. At scale 1 in the compact
        // plot, column 93 gives 93.5 / 188 * 149, about 74.1, so it takes nine tenths of point 74
        // and one tenth of point 75.
        const auto t = juce::jlimit (0.0f, (float) (n - 1), (((float) column + 0.5f) / sigma + geometry.x - x0) / span * (float) (n - 1));
        const auto u = (int) std::floor (t);
        const auto u2 = std::min (u + 1, n - 1);
        const auto phi = t - (float) u;
        const auto a = (1.0f - phi) * curves.rawWeight[(size_t) u];
        const auto b = phi * curves.rawWeight[(size_t) u2];

        // Besides skipping invisible columns, this keeps the division by a + b in mix away from
        // zero.
        if (a + b <= 0.001f)
            continue;

        const auto curveY = curves.liveY[(size_t) u] + phi * (curves.liveY[(size_t) u2] - curves.liveY[(size_t) u]);
        const auto e = sigma * (curveY - geometry.y);

        // Converting a non-finite number to an integer row is undefined, so such a column stays
        // empty.
        if (! std::isfinite (e))
            continue;

        const auto c1 = curves.rawColour[(size_t) u], c2 = curves.rawColour[(size_t) u2];
        const auto mix = [a, b] (float p, float q) { return (a * p + b * q) / (a + b); };
        const auto colour = juce::Colour::fromFloatRGBA (mix (c1.getFloatRed(), c2.getFloatRed()), mix (c1.getFloatGreen(), c2.getFloatGreen()),
                                                         mix (c1.getFloatBlue(), c2.getFloatBlue()), 1.0f);
        c.red = colour.getRed();
        c.green = colour.getGreen();
        c.blue = colour.getBlue();
        c.weight = a + b;
        c.top = e;
        // The lower limit on e keeps the conversion to int in range when the curve is far above
        // the plot; the outer one starts the column at the plot's top row.
        c.firstRow = std::max ((int) std::floor (std::max (e, -1.0e6f)), 0);
        c.endRow = (int) std::min ((float) height, std::ceil (e + depth));

        // A curve below the plot gives an end before the start: at e = 300 and a height of 203 the
        // rows would run from 300 to 203. Raising the end makes the column empty, where a negative
        // count would wrap around in pixelCount.
        c.endRow = std::max (c.endRow, c.firstRow);
        pixelCount += (size_t) (c.endRow - c.firstRow);
    }

    glowPixels.resize (pixelCount);

    for (const auto& c : glowColumns)
    {
        auto* pixel = glowPixels.data() + c.offset;

        for (int row = c.firstRow; row < c.endRow; ++row, ++pixel)
        {
            // Fades linearly from the curve to nothing at depth. The last factor softens the upper
            // edge by the part of the row that lies under the curve: with the top at 10.25, row 10
            // gets 0.75 and row 11 the full amount.
            const auto alpha = (1.0f - juce::jlimit (0.0f, 1.0f, ((float) row + 0.5f - c.top) / depth)) * c.weight * strength
                             * juce::jlimit (0.0f, 1.0f, (float) row + 1.0f - c.top);

            // What setPixelColour writes for the colour at that alpha: premultiplied.
            juce::PixelARGB value ((juce::uint8) (alpha > 0.0f ? std::min (255, (int) (255.0f * alpha)) : 0), c.red, c.green, c.blue);
            value.premultiply();
            *pixel = value;
        }
    }
}

//==============================================================================
juce::Point<float> OrvaneEQGraph::getHandlePosition (int band) const noexcept
{
    if (! juce::isPositiveAndBelow (band, (int) liveSnapshot.bands.size()))
        return {};

    const auto geometry = getPlotGeometry();
    const auto& record = liveSnapshot.bands[(size_t) band];
    const auto x = geometry.xForFrequency (record.frequency);
    // A band with gain sits at its own gain, which can be off the summed curve; a band without
    // gain sits on the curve at its frequency.
    const auto y = ORVANE::DSP::hasGain (record.type)
                     ? geometry.yForGain (record.staticGain)
                     : geometry.yForGain (evaluateSnapshotResponseDb (liveSnapshot, record.frequency, floorDb));

    // A handle beyond the gain range stays at the plot's edge, where it can still be grabbed.
    return { x, juce::jlimit (geometry.y, geometry.getBottom(), y) };
}

juce::RangedAudioParameter* OrvaneEQGraph::findBandParameter (int band, const char* suffix) const
{
    // Bands count from 0 here but from 1 in the ids, so band 0 with "_freq" asks for "b1_freq".
    // The result is null for an id the state does not hold.
    return state.getParameter (makeOeqLaneParamId ((uint32_t) lane, "b" + juce::String (band + 1) + suffix));
}

bool OrvaneEQGraph::bandHasGain (int band) const
{
    // Reads the type from the parameter, not from the snapshot that getHandlePosition uses.
    // Without such a parameter the band counts as having no gain, and a drag then moves its Q.
    if (auto* type = findBandParameter (band, "_type"))
        return ORVANE::DSP::hasGain (juce::roundToInt (valueOf (*type)));

    return false;
}

void OrvaneEQGraph::mouseDown (const juce::MouseEvent& event)
{
    if (! hasLiveSnapshot)
        return;

    const auto radius = compact ? 7.0f : 10.0f;
    const auto mouse = event.position;
    int hit = -1;
    float best = 0.0f;

    for (int band = 0; band < (int) liveSnapshot.bands.size(); ++band)
    {
        if (! liveSnapshot.bands[(size_t) band].enabled)
            continue;

        const auto handle = getHandlePosition (band);
        // The grab area is a square: a press 10 px off on both axes still hits in the full-size
        // graph, although it is about 14 px away. Distance only decides between handles that both
        // qualify.
        if (std::abs (handle.x - mouse.x) > radius || std::abs (handle.y - mouse.y) > radius)
            continue;

        // Strictly nearer only, so the lower band wins a tie.
        if (const auto distance = handle.getDistanceFrom (mouse); hit < 0 || distance < best)
            hit = band, best = distance;
    }

    if (hit < 0)
        return;

    selectedBand = hit;
    if (onBandSelected)
        onBandSelected (hit);

    beginBandDrag (hit, event.mods.isShiftDown(), mouse);
}

void OrvaneEQGraph::beginBandDrag (int band, bool shiftHeld, juce::Point<float> position)
{
    // Closes a gesture still held before the pointers below are overwritten; afterwards its
    // parameters could no longer be reached to end it.
    endGestures();
    dragBand = band;
    dragStart = position;

    frequencyParameter = findBandParameter (band, "_freq");
    // Decided once per drag, so pressing or releasing Shift later does not switch the parameter
    // under an open gesture.
    verticalIsQ = shiftHeld || ! bandHasGain (band);
    verticalParameter = findBandParameter (band, verticalIsQ ? "_q" : "_gain");

    // At least 1, because the drag multiplies this value and could never leave zero.
    startFrequency = frequencyParameter != nullptr ? std::max ((double) valueOf (*frequencyParameter), 1.0) : 1.0;
    startVerticalValue = verticalParameter != nullptr ? valueOf (*verticalParameter) : 0.0f;
    startVerticalNormalised = verticalParameter != nullptr ? verticalParameter->getValue() : 0.0f;

    if (frequencyParameter != nullptr)
        frequencyParameter->beginChangeGesture();
    if (verticalParameter != nullptr)
        verticalParameter->beginChangeGesture();
}

void OrvaneEQGraph::mouseDrag (const juce::MouseEvent& event)
{
    if (dragBand < 0)
        return;

    const auto geometry = getPlotGeometry();
    const auto position = event.position;

    // The inverse of the log axis, taken from the drag's start so that rounding does not build up
    // over many events. Moving right by a third of the plot's width multiplies the frequency by
    // 10.
    if (frequencyParameter != nullptr && geometry.width > 0.0f)
        setClamped (*frequencyParameter,
                    (float) (startFrequency * std::pow (1000.0, (double) (position.x - dragStart.x) / (double) geometry.width)));

    if (verticalParameter == nullptr)
        return;

    if (verticalIsQ)
    {
        // Q moves in normalised steps, with the plot's height covering the whole range: from 0.3,
        // dragging up by half the height gives 0.8. The way through the plain value snaps it to a
        // legal one.
        const auto normalised = juce::jlimit (0.0f, 1.0f, startVerticalNormalised - (position.y - dragStart.y) / geometry.height);
        setClamped (*verticalParameter, verticalParameter->convertFrom0to1 (normalised));
    }
    else
    {
        const auto range = geometry.topGainDb - geometry.bottomGainDb;
        // Makes the handle follow the mouse on the gain axis: 203 px over 40 dB is 5.075 px per
        // dB, so dragging down by 50.75 px lowers the gain by 10 dB. Equal gains fall back to 1 px
        // per dB instead of dividing by zero.
        const auto pixelsPerDb = juce::approximatelyEqual (range, 0.0f) ? 1.0f : geometry.height / range;
        setClamped (*verticalParameter, startVerticalValue - (position.y - dragStart.y) / pixelsPerDb);
    }
}

void OrvaneEQGraph::mouseUp (const juce::MouseEvent&)
{
    endGestures();
}

// Can be called at any time and repeatedly: clearing the pointers means each gesture begun is
// ended exactly once, whether by the mouse, a new drag or the destructor.
void OrvaneEQGraph::endGestures()
{
    if (frequencyParameter != nullptr)
        frequencyParameter->endChangeGesture();
    if (verticalParameter != nullptr)
        verticalParameter->endChangeGesture();

    dragBand = -1;
    frequencyParameter = verticalParameter = nullptr;
    verticalIsQ = false;
}
} // namespace Rorizoroz
