/*
 * Draws an oscillator's sample envelope with the granular engine's state on top, and turns
 * horizontal drags into position callbacks for the owner. The setters keep clamped copies of what
 * they are given and ask for a repaint; painting reads those copies and the held sample. Envelope
 * columns are either scanned at once in setSample or copied from the cache, and in the second case
 * a change message from the cache completes them later. For that reason the column source has to
 * be set before the sample. Mouse handling hangs on one flag: mouseDown decides whether a drag
 * begins, and the later events act only while it is set.
 */
#include "GrainFieldView.h"

#include "SampleEditorChrome.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "Wavetables/SampleAsset.h"

#include <cmath>

namespace
{
using SampleChrome::colour;
namespace Role = SampleChrome;

using SampleChrome::at;
using SampleChrome::byte;

// One bad field drops the whole grain. Clamping would not help, because a NaN fails both
// comparisons in jlimit and comes out unchanged as a coordinate.
bool isFinite (const GrainDisplayEntry& e) noexcept
{
    return std::isfinite (e.normalisedPosition) && std::isfinite (e.progress) && std::isfinite (e.sizeFraction) && std::isfinite (e.pan);
}

// The limit itself still counts as short: 441000 samples at 44100 Hz are exactly 10 s and are
// scanned in place. A sample without a rate is measured at 44100 Hz, which also keeps the limit
// above zero.
bool isLong (const ORVANE::Sampling::SampleAsset& sample) noexcept
{
    const auto rate = sample.sampleRate > 0.0 ? sample.sampleRate : 44100.0;
    return (double) sample.lengthSamples > GrainFieldView::inlineScanLimitSeconds * rate;
}
} // namespace

GrainFieldView::GrainFieldView()
{
    // Nothing is drawn from this starting state until setGrainSnapshot marks a snapshot valid.
    initGrainDisplayState (snapshot);
    setTooltip ("GRAINFIELD - drag horizontally to set Position");
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    setWantsKeyboardFocus (false);
}

GrainFieldView::~GrainFieldView()
{
    // The cache holds a plain pointer to its listeners, so the view has to leave before it dies.
    // The cache must in turn outlive the view, or be replaced with null first.
    if (columnSource != nullptr)
        columnSource->removeChangeListener (this);
}

// Changes where later samples get their columns from; the columns already held are not rebuilt.
void GrainFieldView::setColumnSource (SamplePeakCache* cache)
{
    if (columnSource != nullptr)
        columnSource->removeChangeListener (this);

    columnSource = cache;

    if (columnSource != nullptr)
        columnSource->addChangeListener (this);
}

void GrainFieldView::setSample (std::shared_ptr<const ORVANE::Sampling::SampleAsset> newSample, juce::int64 key)
{
    // The asset is compared by pointer, so the same asset under a new key is read again.
    if (newSample == sample && key == sampleKey)
        return;

    sample = std::move (newSample);
    sampleKey = key;
    // Cleared before any copy, so a sample that is still pending shows a flat line and not the
    // previous sample's envelope. A null sample ends here with all columns at zero.
    columns.fill (0.0f);
    columnsPending = false;

    if (hasUsableSample())
    {
        // Long samples are read on the cache's worker; their columns arrive with its peaks.
        if (columnSource != nullptr && isLong (*sample))
            columnsPending = ! columnSource->copyGrainColumns (sampleKey, columns);
        else
            SamplePeakCache::scanGrainColumns (*sample, columns);
    }

    repaint();
}

// The message does not say which sample is finished. Each one therefore retries the copy with the
// current key, and the view stays pending until a copy succeeds.
void GrainFieldView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != columnSource || ! columnsPending)
        return;

    if (columnSource->copyGrainColumns (sampleKey, columns))
    {
        columnsPending = false;
        repaint();
    }
}

// The position is overwritten even during a drag, so what the owner passes then decides where the
// marker stands until the next mouse move. No callback fires from here, so an owner that answers
// onPositionChanged with this call does not loop.
void GrainFieldView::setGrainState (float newPosition, float newSpray, float newSizeMs, float newScanRate, float newCoherence,
                                    float newAnchor, int newDirection, bool isFrozen, bool active)
{
    position = juce::jlimit (0.0f, 1.0f, newPosition);
    spray = juce::jlimit (0.0f, 1.0f, newSpray);
    sizeMs = juce::jlimit (5.0f, 500.0f, newSizeMs);
    scanRate = juce::jlimit (-4.0f, 4.0f, newScanRate);
    coherence = juce::jlimit (0.0f, 1.0f, newCoherence);
    anchor = juce::jlimit (0.0f, 1.0f, newAnchor);
    direction = juce::jlimit (0, 3, newDirection);
    frozen = isFrozen;
    grainActive = active;
    repaint();
}

void GrainFieldView::setGrainSnapshot (const GrainDisplaySnapshot& newSnapshot, bool valid)
{
    snapshot = newSnapshot;
    // paintGrains uses this count as its loop bound without a further check.
    snapshot.grainEntries = juce::jlimit (0, GrainDisplaySnapshot::maxEntries, snapshot.grainEntries);
    snapshotValid = valid;
    repaint();
}

// The order of the tests is the order of precedence: a frozen but inactive engine reads DORMANT.
// With 12 active grains and a density of 0.25 the last but one branch gives "12 GRAINS  25%".
juce::String GrainFieldView::statusText() const
{
    if (! grainActive)
        return "DORMANT";

    if (frozen || (snapshotValid && snapshot.freeze))
        return "FROZEN";

    if (anchor > 0.001f && sample != nullptr && ! sample->onsetsReady)
        return "ANCHOR PENDING";

    if (snapshotValid)
        return juce::String (snapshot.activeCount) + " GRAINS  " + juce::String (std::lround (snapshot.activeDensity * 100.0f)) + "%";

    return "READY";
}

bool GrainFieldView::hasUsableSample() const noexcept
{
    return SamplePeakCache::isUsable (sample.get());
}

// Painting and mouse handling share this area, which keeps the marker under the pointer. In Full
// style a 206 by 86 view leaves 200 by 80 at (3, 3); a view smaller than its margins gives zero,
// never a negative size.
juce::Rectangle<float> GrainFieldView::getViewArea() const noexcept
{
    const auto i = style == Style::Full ? 3.0f : 0.5f;
    return { i, i, std::max ((float) getWidth() - 2.0f * i, 0.0f), std::max ((float) getHeight() - 2.0f * i, 0.0f) };
}

//==============================================================================
void GrainFieldView::positionFromX (int x)
{
    const auto v = getViewArea();

    if (v.getWidth() <= 0.0f || v.getHeight() <= 0.0f)
        return;

    // With an area 200 px wide starting at 3, a pointer at x = 53 gives 0.25. Dragging past either
    // edge holds 0 or 1.
    position = juce::jlimit (0.0f, 1.0f, ((float) x - v.getX()) / std::max (v.getWidth(), 1.0f));

    if (onPositionChanged)
        onPositionChanged (position);

    repaint();
}

// The tests run from general to specific: a right click is reported in every state, and a click on
// an empty view is reported even while the engine is inactive. Only what passes all of them starts
// a drag.
void GrainFieldView::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        if (onRightClicked)
            onRightClicked();

        return;
    }

    if (! hasUsableSample())
    {
        if (onClickedWithoutSample)
            onClickedWithoutSample();

        return;
    }

    if (! grainActive || ! isEnabled())
        return;

    dragging = true;

    // Announced before the first position, so that the owner receives every value of the drag
    // inside its start and end. A plain click sets the position too.
    if (onPositionDragStarted)
        onPositionDragStarted();

    positionFromX (e.x);
}

void GrainFieldView::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        positionFromX (e.x);
}

void GrainFieldView::mouseUp (const juce::MouseEvent&)
{
    // Releases also follow presses that began no drag, such as right clicks; those must not report
    // an end.
    if (! dragging)
        return;

    dragging = false;

    if (onPositionDragEnded)
        onPositionDragEnded();
}

// The presses of a double click have also gone through mouseDown, so over an active sample they
// set the position as well.
void GrainFieldView::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClicked)
        onDoubleClicked();
}

namespace
{
/** The view's grid lines: the hairline at a fifth of full strength. */
juce::Colour gridLineColour (bool light)
{
    return byte (colour (light ? Role::lightHairline : Role::hairline), 0x33);
}

/** The ground the view's texts hold their ratio on: the host's well (about the palette's fill
    on the light skin and the raised face on the dark ones) where a grid line crosses it, as the
    centre line crosses the centred message.
*/
juce::Colour textGround (bool light)
{
    return colour (light ? Role::lightFill : Role::raisedFace).overlaidWith (gridLineColour (light));
}
} // namespace

//==============================================================================
void GrainFieldView::paint (juce::Graphics& g)
{
    syncChromePalette (*this);
    const auto v = getViewArea();

    if (v.getWidth() <= 0.0f || v.getHeight() <= 0.0f)
        return;

    const auto light = isChromePaletteLight();
    const auto full = style == Style::Full;
    const auto px = v.getX() + v.getWidth() * position;
    const auto cy = v.getCentreY();

    // Grid.
    g.setColour (gridLineColour (light));

    // Seven lines at the eighths, floored to whole coordinates so that each fills one pixel column
    // and does not blur over two.
    for (int k = 1; k <= 7; ++k)
        g.fillRect (juce::Rectangle<float> (std::floor (v.getX() + v.getWidth() * (float) k * 0.125f), v.getY(), 1.0f, v.getHeight()));

    g.fillRect (juce::Rectangle<float> (v.getX(), std::floor (v.getY() + v.getHeight() * 0.5f), v.getWidth(), 1.0f));

    // The sample's envelope, or what to do without one.
    if (hasUsableSample())
    {
        juce::Path envelope;
        // 255 is the last index of the 256 columns, which puts the first and last on the area's
        // edges. It has to change along with the column count.
        const auto xAt = [&v] (int j) { return v.getX() + v.getWidth() * (float) j / 255.0f; };
        // A full-level column reaches 38 px above and below the centre in an area 100 px high.
        envelope.startNewSubPath (xAt (0), cy - v.getHeight() * columns[0] * 0.38f);

        for (int j = 1; j < SamplePeakCache::numGrainColumns; ++j)
            envelope.lineTo (xAt (j), cy - v.getHeight() * columns[(size_t) j] * 0.38f);

        // Runs back from right to left along the mirrored lower edge, so that closing the path
        // gives one fillable outline.
        for (int j = SamplePeakCache::numGrainColumns - 1; j >= 0; --j)
            envelope.lineTo (xAt (j), cy + v.getHeight() * columns[(size_t) j] * 0.38f);

        envelope.closeSubPath();
        g.setColour (at (colour (Role::accentCoolWash), grainActive ? 0.28f : 0.14f));
        g.fillPath (envelope);
        g.setColour (at (colour (Role::statusReady), grainActive ? 0.66f : 0.36f));
        g.strokePath (envelope, juce::PathStrokeType (full ? 1.0f : 0.7f));
    }
    else
    {
        g.setColour (holdingContrast (colour (light ? Role::lightTextMuted : Role::textMuted), textGround (light), textContrastRatio));
        g.setFont (makeRajdhaniFont (full ? 11.0f : 9.0f, 1));
        g.drawText ("LOAD SAMPLE SOURCE", v, juce::Justification::centred, true);
    }

    // Onset anchors.
    if (sample != nullptr && anchor > 0.001f)
    {
        g.setColour (at (colour (Role::accentWarm), anchor * 0.48f + 0.22f));
        // Ticks take 18% of the height up to 9 px, a cap reached at a height of 50 px.
        const auto tick = std::min (v.getHeight() * 0.18f, 9.0f);

        for (const auto onset : sample->onsets)
        {
            const auto x = v.getX() + v.getWidth() * juce::jlimit (0.0f, 1.0f, onset);
            g.drawLine (x, v.getY(), x, v.getY() + tick, 1.0f);
        }
    }

    // Scan window and grain size.
    const auto s = v.getWidth() * spray * 0.5f;
    // Spray is the full width of the band: 0.08 in a 200 px area gives 8 px on each side of the
    // position, cut off at the area's edges.
    const auto left = std::max (v.getX(), px - s), right = std::min (v.getRight(), px + s);

    if (right - left >= 0.0f)
    {
        const juce::Rectangle<float> band (left, v.getY(), right - left, v.getHeight());
        // Lower coherence brightens the band, from 0.085 at full coherence to 0.155 at none;
        // freezing dims it to 0.05.
        g.setColour (at (colour (Role::accentCool), frozen ? 0.05f : (1.0f - coherence) * 0.07f + 0.085f));
        g.fillRect (band);
        g.setColour (byte (colour (Role::accentCool), 0x3d));
        g.drawRect (band, 0.7f);
    }

    // The scale is the 500 ms limit and not the sample's length: 90 ms in a 200 px area gives a 36
    // px bar.
    const auto bar = std::max (v.getWidth() * juce::jlimit (0.0f, 1.0f, sizeMs / 500.0f), 2.0f);
    const auto barY = v.getBottom() - (full ? 7.0f : 4.0f);
    g.setColour (byte (colour (Role::accentWarm), 0xd1));
    g.drawLine (std::max (px - bar / 2.0f, v.getX()), barY, std::min (px + bar / 2.0f, v.getRight()), barY, full ? 1.5f : 1.0f);

    // Scan direction.
    if (! frozen)
    {
        // The scan rate decides the side. Direction 1 turns the arrow left only while the rate is
        // practically zero.
        const auto sign = (scanRate < -0.0001f || (std::abs (scanRate) <= 0.0001f && direction == 1)) ? -1.0f : 1.0f;
        // In a 200 px area a rate of 0 gives 12 px and a rate of 1 gives 20 px; narrow views keep
        // at least 8 px.
        auto length = (std::abs (scanRate) * 0.04f + 0.06f) * v.getWidth();
        length = length < 8.0f ? 8.0f : std::min (length, v.getWidth() * 0.23f);
        const auto tip = juce::jlimit (v.getX(), v.getRight(), px + sign * length);
        const auto y = v.getY() + (full ? 8.0f : 5.0f);
        g.setColour (byte (colour (Role::accentWarmBright), 0x9e));
        g.drawLine (px, y, tip, y, 1.2f);
        juce::Path head;
        head.addTriangle (tip, y, tip - 5.0f * sign, y - 3.0f, tip - 5.0f * sign, y + 3.0f);
        g.fillPath (head);
    }

    if (snapshotValid)
        paintGrains (g, v, px);

    // Position.
    g.setColour (byte (colour (frozen ? Role::accentWarmBright : Role::accentCoolBright), 0xf0));
    // Drawn after the band and the grains so that they do not cover the marker.
    g.drawLine (px, v.getY(), px, v.getBottom(), full ? 1.6f : 1.1f);

    // Compact ends here, without the pointer, the title or the status text.
    if (! full)
        return;

    juce::Path pointer;
    pointer.addTriangle (px, v.getY(), px - 4.0f, v.getY() - 5.0f, px + 4.0f, v.getY() - 5.0f);
    g.fillPath (pointer);

    const juce::Rectangle<float> labels (v.getX() + 6.0f, v.getY() + 2.0f, std::max (v.getWidth() - 12.0f, 0.0f),
                                         std::min (std::max (v.getHeight() - 4.0f, 0.0f), 13.0f));
    g.setFont (makeRajdhaniFont (9.6f, 1));
    const auto ground = textGround (light);
    g.setColour (holdingContrast (byte (grainActive ? colour (Role::accentCoolBright) : colour (light ? Role::lightTextPrimary : Role::textSecondary), 0xe6),
                                  ground, textContrastRatio));
    g.drawText ("GRAIN FIELD", labels, juce::Justification::centredLeft, true);
    g.setColour (holdingContrast (byte (colour (light ? Role::lightTextMuted : Role::textMuted), 0xe0), ground, textContrastRatio));
    g.drawText (statusText(), labels, juce::Justification::centredRight, true);
}

// Each grain is a line that starts at its position and runs right for its length. Pan sets the
// height: -0.5 in a 100 px area lies 17 px above the centre and +0.5 as far below.
void GrainFieldView::paintGrains (juce::Graphics& g, juce::Rectangle<float> v, float)
{
    const auto full = style == Style::Full;
    const auto cy = v.getCentreY();

    for (int i = 0; i < snapshot.grainEntries; ++i)
    {
        const auto& e = snapshot.grains[(size_t) i];

        if (! isFinite (e))
            continue;

        const auto x = v.getX() + v.getWidth() * juce::jlimit (0.0f, 1.0f, e.normalisedPosition);
        const auto y = cy + v.getHeight() * juce::jlimit (-1.0f, 1.0f, e.pan) * 0.34f;
        const auto l = std::max (v.getWidth() * juce::jlimit (0.0f, 1.0f, e.sizeFraction), 2.0f);
        // A grain fades as it plays, from 0.88 at its start through 0.53 halfway to 0.18 at its
        // end.
        g.setColour (at (colour (Role::accentCoolBright), 0.18f + 0.7f * (1.0f - juce::jlimit (0.0f, 1.0f, e.progress))));
        g.drawLine (x, y, std::min (x + l, v.getRight()), y, full ? 1.5f : 1.0f);

        if (full)
            g.fillEllipse (x - 1.8f, y - 1.8f, 3.6f, 3.6f);
    }
}
