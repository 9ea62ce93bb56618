/*
 * Turns mouse input over a waveform into writes of one oscillator's four marker parameters, and
 * keeps the zoomed range of the waveform and of the overview strip. A press picks a marker and
 * opens either a Note DNA gesture or a host change gesture, each drag turns the pointer's x into a
 * constrained value for writeMarker, and release or cancelMarkerDrag closes what was opened.
 * gestureMode records which way was taken: 0 writes to the host parameter, 1 writes to the
 * gesture, anything else writes nothing. Range changes and dropped files leave through callbacks.
 */
#include "SampleWaveformEditor.h"

#include "SampleFileNames.h"
#include "UI/Foundation/ControlContextMenuServices.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"
#include "UI/Foundation/ReadoutMode.h"
#include "Wavetables/SampleAsset.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using MarkerId = SampleWaveformEditor::MarkerId;

constexpr const char* gestureName = "Note DNA Sample Marker";
constexpr float hostWriteThreshold = 0.00002f;

// Looked up at each use, so no gesture pointer is kept between mouse events. Null makes
// beginMarkerGesture fall back to the host parameter.
NoteDnaWriteGesture* findGesture (const CopperWrenAudioProcessor& processor)
{
    auto* service = NoteDnaInteractionService::findForProcessor (&processor);
    return service != nullptr ? &service->getGesture() : nullptr;
}
} // namespace

// The start stops at 0.995 so that the smallest span, 0.005, still fits below 1: (1, 1) becomes
// 0.995..1 and (0.9, 0.9) becomes 0.9..0.905. The result is false when neither end moves
// noticeably, so two views that pass their ranges to each other come to rest.
bool SampleVisibleRange::set (float newStart, float newEnd) noexcept
{
    newStart = juce::jlimit (0.0f, 0.995f, newStart);
    newEnd = std::min (std::max (newEnd, newStart + 0.005f), 1.0f);

    if (std::abs (newStart - start) < 0.00001f && std::abs (newEnd - end) < 0.00001f)
        return false;

    start = newStart;
    end = newEnd;
    return true;
}

// The rows are indexed by the numeric value of MarkerId and must stay in its order. Each holds the
// parameter suffix, the value used when the parameter is missing, the badge letter and the readout
// title.
const SampleWaveformEditor::MarkerInfo& SampleWaveformEditor::markerInfo (MarkerId marker) noexcept
{
    static const MarkerInfo table[] {
        { "", 0.0f, "", "" },
        { "SAMPLE_START", 0.0f, "S", "Sample Start" },
        { "SAMPLE_END", 1.0f, "E", "Sample End" },
        { "SAMPLE_LOOP_START", 0.0f, "L", "Loop Start" },
        { "SAMPLE_LOOP_END", 1.0f, "R", "Loop End" },
    };

    return table[juce::jlimit (0, 4, (int) marker)];
}

SampleWaveformEditor::SampleWaveformEditor (CopperWrenAudioProcessor& p, juce::AudioProcessorValueTreeState& state, int osc,
                                            SamplePeakCache* cache)
    : processor (p), parameters (state), oscillator (juce::jlimit (1, 2, osc)), peakCache (cache)
{
    setWantsKeyboardFocus (true);

    if (peakCache != nullptr)
        peakCache->addChangeListener (this);
}

// The drag is cancelled first, so that no host gesture stays open and no Note DNA gesture goes on
// naming this component as its control. The listener must go too, or the cache would call a
// destroyed view.
SampleWaveformEditor::~SampleWaveformEditor()
{
    cancelMarkerDrag();

    if (peakCache != nullptr)
        peakCache->removeChangeListener (this);

    readoutOverlay.reset();
}

//==============================================================================
juce::String SampleWaveformEditor::parameterId (MarkerId marker) const
{
    return marker == MarkerId::none ? juce::String() : "OSC" + juce::String (oscillator) + "_" + markerInfo (marker).suffix;
}

juce::RangedAudioParameter* SampleWaveformEditor::parameterOf (MarkerId marker) const
{
    return marker == MarkerId::none ? nullptr : parameters.getParameter (parameterId (marker));
}

float SampleWaveformEditor::rawValue (MarkerId marker) const
{
    if (auto* raw = parameters.getRawParameterValue (parameterId (marker)))
        return raw->load();

    // NaN marks a missing parameter, since 0 is a valid marker position.
    return std::numeric_limits<float>::quiet_NaN();
}

float SampleWaveformEditor::markerValue (MarkerId marker) const
{
    if (marker == MarkerId::none)
        return 0.0f;

    const auto value = rawValue (marker);

    if (! std::isnan (value))
        return value;

    // Without loop parameters the loop spans the sample's own start and end; those two fall back
    // to the table's 0 and 1.
    if (marker == MarkerId::loopStart)
        return markerValue (MarkerId::start);

    if (marker == MarkerId::loopEnd)
        return markerValue (MarkerId::end);

    return markerInfo (marker).missingValue;
}

// In mode 1 the drag writes to the gesture and not to the parameter, so the marker has to follow
// dragValue to move with the pointer.
float SampleWaveformEditor::shownValue (MarkerId marker) const
{
    return dragging && gestureMode == 1 && marker == activeMarker ? dragValue : markerValue (marker);
}

// Keeps the markers in order with a small gap. With start 0.2, end 0.8 and a loop of 0.3..0.6,
// start is held at 0.799 or below, end at 0.201 or above, loop start within 0.2..0.5994 and loop
// end within 0.3006..0.8. Only the given marker is limited; the others are read and never moved.
float SampleWaveformEditor::constrainMarker (MarkerId marker, float x) const
{
    const auto s = markerValue (MarkerId::start), e = markerValue (MarkerId::end);

    switch (marker)
    {
        case MarkerId::start:
            return x < 0.0f ? 0.0f : std::min (x, e - 0.001f);
        case MarkerId::end:
            return x < s + 0.001f ? s + 0.001f : std::min (x, 1.0f);
        case MarkerId::loopStart:
            return x < s ? s : std::min ({ x, markerValue (MarkerId::loopEnd) - 0.0006f, e - 0.0006f });
        case MarkerId::loopEnd:
        {
            const auto floor = std::max (markerValue (MarkerId::loopStart), s) + 0.0006f;
            return x < floor ? floor : std::min (x, e);
        }
        case MarkerId::none:
            break;
    }

    return juce::jlimit (0.0f, 1.0f, x);
}

juce::Rectangle<float> SampleWaveformEditor::geometryArea() const noexcept
{
    if (waveArea.getWidth() > 0.0f && waveArea.getHeight() > 0.0f)
        return waveArea;

    // The same insets as in resized(), so positions can be mapped before the first layout.
    return { 10.0f, 8.0f, std::max ((float) getWidth() - 20.0f, 0.0f), std::max ((float) getHeight() - 16.0f, 0.0f) };
}

juce::int64 SampleWaveformEditor::lastSampleIndex() const noexcept
{
    return sampleState.lengthSamples >= 2 ? sampleState.lengthSamples - 1 : 0;
}

// The range is kept in display direction and the result is flipped for a reversed display. With an
// area 500 wide from x 10 and 0.2..0.6 visible, x 260 is halfway and gives 0.4, or 0.6 reversed.
// An x outside the area counts as its edge.
float SampleWaveformEditor::positionFromX (float x) const noexcept
{
    const auto a = geometryArea();
    const auto t = juce::jlimit (0.0f, 1.0f, (x - a.getX()) / std::max (a.getWidth(), 1.0f));
    const auto p = visible.start + (visible.end - visible.start) * t;
    return reverseDisplay ? 1.0f - p : p;
}

// The inverse of positionFromX, but not clamped: a marker outside the visible range gets an x
// outside the area, so it cannot be mistaken for one at the edge.
float SampleWaveformEditor::xFromPosition (float position) const noexcept
{
    const auto a = geometryArea();
    const auto q = reverseDisplay ? 1.0f - position : position;
    return (q - visible.start) / std::max (visible.end - visible.start, 0.0001f) * a.getWidth() + a.getX();
}

// Position 1 is the last sample, not the length: with 48001 samples, 0.5 gives 24000 and 1 gives
// 48000. The product is taken in double because float cannot tell neighbouring indices of a long
// sample apart.
juce::int64 SampleWaveformEditor::sampleIndexOf (float position) const noexcept
{
    const auto last = lastSampleIndex();
    return juce::jlimit<juce::int64> (0, last, (juce::int64) std::llround ((double) last * (double) position));
}

bool SampleWaveformEditor::hasLoadedSample() const noexcept
{
    return sampleState.state == (int) OscillatorSampleSlotState::loaded && sample != nullptr;
}

SampleWaveformEditor::MarkerId SampleWaveformEditor::markerAt (juce::Point<float> point) const
{
    if (! hasLoadedSample())
        return MarkerId::none;

    const auto w = (float) getWidth(), h = (float) getHeight();

    // The hit area reaches 2 pixels past the sides and 4 past the top and bottom of the component.
    if (point.x < -2.0f || point.y < -4.0f || point.x >= std::max (w - 20.0f, 0.0f) + 22.0f
        || point.y >= std::max (h - 16.0f, 0.0f) + 20.0f)
        return MarkerId::none;

    const auto radius = focused ? 11.0f : 9.0f;
    auto best = MarkerId::none;
    auto bestDistance = radius;

    for (const auto m : { MarkerId::start, MarkerId::end, MarkerId::loopStart, MarkerId::loopEnd })
    {
        const auto distance = std::abs (point.x - xFromPosition (shownValue (m)));

        // The nearest marker within the radius wins. At equal distance the earlier one in the list
        // stays, so start is picked over a loop start at the same place.
        if (distance <= radius && (best == MarkerId::none || distance < bestDistance))
        {
            best = m;
            bestDistance = distance;
        }
    }

    // The marker being dragged keeps its hold for 3 more pixels, even when another one is nearer.
    if (dragging && activeMarker != MarkerId::none
        && std::abs (point.x - xFromPosition (shownValue (activeMarker))) <= radius + 3.0f)
        return activeMarker;

    return best;
}

//==============================================================================
void SampleWaveformEditor::setVisibleRange (float start, float end, juce::NotificationType notification)
{
    if (! visible.set (start, end))
        return;

    // Any type but dontSendNotification calls back at once, before this method returns.
    if (notification != juce::dontSendNotification && onVisibleRangeChanged)
        onVisibleRangeChanged (visible.start, visible.end);

    repaint();
}

void SampleWaveformEditor::cancelMarkerDrag()
{
    // The gesture is shared through the processor's service, so it is cancelled only while this
    // component is its control.
    if (gestureMode == 1)
        if (auto* gesture = findGesture (processor); gesture != nullptr && gesture->isActive() && gesture->getControl() == this)
            gesture->cancel();

    gestureMode = 0;

    // The pointer is cleared before the call, so a second cancel, even from within it, cannot end
    // the same gesture twice. Values already sent to the host stay as they are.
    if (auto* parameter = std::exchange (hostGestureParameter, nullptr))
        parameter->endChangeGesture();

    dragging = false;
    activeMarker = MarkerId::none;

    if (readoutOverlay != nullptr)
        readoutOverlay->hideNow();
}

void SampleWaveformEditor::beginMarkerGesture (MarkerId marker)
{
    // Closes whatever is still open, so that begin and end calls stay paired.
    cancelMarkerDrag();

    if (auto* gesture = findGesture (processor))
    {
        const auto result = gesture->begin (this, { parameterId (marker) }, gestureName);

        // With either result no host gesture is opened, and the stored mode decides in writeMarker
        // what becomes of the values. Other results go on to the host parameter.
        if (result == NoteDnaWriteGesture::Capturing || result == NoteDnaWriteGesture::Rejected)
        {
            gestureMode = result;
            return;
        }
    }

    gestureMode = 0;

    if (auto* parameter = parameterOf (marker))
    {
        parameter->beginChangeGesture();
        hostGestureParameter = parameter;
    }
}

void SampleWaveformEditor::writeMarker (float value)
{
    if (gestureMode == 1)
    {
        if (auto* gesture = findGesture (processor))
            gesture->writeValue (parameterId (activeMarker), value);

        return;
    }

    if (gestureMode != 0)
        return;

    if (auto* parameter = parameterOf (activeMarker))
    {
        const auto normalised = parameter->convertTo0to1 (value);

        // Differences too small to matter are not sent, so the write repeated on release does not
        // reach the host a second time.
        if (std::abs (parameter->getValue() - normalised) > hostWriteThreshold)
            parameter->setValueNotifyingHost (normalised);
    }
}

namespace
{
juce::String secondsText (double seconds)
{
    // Two decimals below ten seconds, one from there on: 9.5 gives "9.50" and 12.34 gives "12.3".
    return juce::String (seconds, seconds < 10.0 ? 2 : 1);
}

juce::String wholePercentText (float value)
{
    return juce::String (std::lround (juce::jlimit (0.0f, 1.0f, value) * 100.0f)) + "%";
}
} // namespace

void SampleWaveformEditor::showNativeReadout (int phase)
{
    // An overlay still up from earlier is hidden when one of the conditions no longer holds, so a
    // change of readout mode during a drag takes effect at the next event.
    if (gestureMode != 0 || getReadoutMode() != ReadoutMode::Native || ! dragging || activeMarker == MarkerId::none)
    {
        if (readoutOverlay != nullptr)
            readoutOverlay->hideNow();

        return;
    }

    if (readoutOverlay == nullptr)
        readoutOverlay = std::make_unique<OrvaneNativeReadoutOverlay>();

    auto* top = getTopLevelComponent();
    const auto a = geometryArea();
    const auto x = xFromPosition (dragValue);
    const auto percent = wholePercentText (dragValue);
    const auto rate = sampleState.sampleRate;

    NativeReadoutContent content;
    content.title = markerInfo (activeMarker).title;
    // Position 0.5 of 96001 samples at 48000 per second reads "1.00 s". Without a sample rate the
    // percentage stands in for the time.
    content.value = rate > 0.0 ? secondsText ((double) sampleIndexOf (dragValue) / rate) + " s" : percent;
    content.detail = percent;
    content.badge = markerInfo (activeMarker).letter;
    content.accent = markerColour (activeMarker);
    readoutOverlay->showReadout (this, top, { x, a.getY() + a.getHeight() * 0.5f }, { x - 12.0f, a.getY(), 24.0f, a.getHeight() },
                                 content, phase, false);
}

void SampleWaveformEditor::updateCursor (MarkerId marker)
{
    setMouseCursor (marker != MarkerId::none ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}

//==============================================================================
void SampleWaveformEditor::mouseMove (const juce::MouseEvent& e)
{
    hoverMarker = markerAt (e.position);
    updateCursor (hoverMarker);
    repaint();
}

void SampleWaveformEditor::mouseExit (const juce::MouseEvent&)
{
    if (! dragging)
        hoverMarker = MarkerId::none;

    updateCursor (MarkerId::none);
    repaint();
}

void SampleWaveformEditor::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        if (readoutOverlay != nullptr)
            readoutOverlay->hideNow();

        if (auto& show = getControlContextMenuServices().showReadoutModeMenu)
            show (this);

        return;
    }

    // Comes before the marker test, so a click on an empty part of the waveform activates the
    // oscillator as well.
    if (onActivated)
        onActivated (oscillator);

    if (isShowing())
        grabKeyboardFocus();

    const auto marker = markerAt (e.position);

    if (marker == MarkerId::none)
        return;

    // Must come before the drag fields are set, because it starts with cancelMarkerDrag, which
    // clears dragging and activeMarker.
    beginMarkerGesture (marker);
    dragValue = markerValue (marker);
    dragging = true;
    activeMarker = hoverMarker = marker;
    updateCursor (marker);
    showNativeReadout (ReadoutPhase::begin);
    repaint();
}

void SampleWaveformEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || activeMarker == MarkerId::none)
        return;

    const auto fine = e.mods.isShiftDown();
    auto x = positionFromX (e.position.x);

    // Fine mode first, then the snap, then the marker's constraints.
    if (fine)
    {
        // Fine mode goes 22% of the way from the marker's current place to the pointer: from 0.40
        // towards 0.50 gives 0.422. It starts from the marker at each event, not from the press,
        // so further events bring it closer still.
        const auto v = shownValue (activeMarker);
        x = v + (x - v) * 0.22f;
    }

    if (snapToZeroCrossings && ! e.mods.isAltDown() && peakCache != nullptr)
    {
        const auto last = lastSampleIndex();
        // Shift narrows the search from 2048 to 512 samples and Alt skips it. With no crossing in
        // reach the index comes back unsnapped, so the position is still rounded to a whole
        // sample.
        const auto j = peakCache->snapToZeroCrossing (sampleIndexOf (x), fine ? 512 : 2048);
        x = last > 0 ? (float) ((double) juce::jlimit<juce::int64> (0, last, j) / (double) last) : 0.0f;
    }

    // Applied after the snap because the crossing found may lie beyond a neighbouring marker; the
    // limit then wins over the crossing.
    x = constrainMarker (activeMarker, x);
    dragValue = x;
    writeMarker (x);
    showNativeReadout (ReadoutPhase::drag);
    repaint();
}

void SampleWaveformEditor::mouseUp (const juce::MouseEvent& e)
{
    const auto committed = dragging && activeMarker != MarkerId::none;

    if (committed)
    {
        // The last readout and write need dragging, activeMarker and gestureMode, so they come
        // before the gesture is closed and the fields are reset.
        showNativeReadout (ReadoutPhase::end);
        // Constrained again, since the other markers may have changed since the last drag event.
        writeMarker (constrainMarker (activeMarker, dragValue));
    }

    if (gestureMode == 1)
        if (auto* gesture = findGesture (processor); gesture != nullptr && gesture->isActive() && gesture->getControl() == this)
            gesture->end();

    if (auto* parameter = std::exchange (hostGestureParameter, nullptr))
        parameter->endChangeGesture();

    gestureMode = 0;
    dragging = false;
    activeMarker = MarkerId::none;

    if (readoutOverlay != nullptr)
    {
        if (committed)
            readoutOverlay->beginFadeOut (this);
        else
            readoutOverlay->hideNow();
    }

    // Looked up after dragging is cleared, so the released marker no longer has its wider hold.
    hoverMarker = markerAt (e.position);
    updateCursor (hoverMarker);
    repaint();
}

void SampleWaveformEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto span = visible.end - visible.start;

    if (span <= 0.0f)
        return;

    float start, end;

    if (e.mods.isCtrlDown())
    {
        const auto a = positionFromX (e.position.x);
        // One step up takes a span of 0.4 to 0.328 and one step down to 0.472, within 0.01 and 1.
        const auto s = juce::jlimit (0.01f, 1.0f, span * (wheel.deltaY > 0.0f ? 0.82f : 1.18f));
        const auto t = juce::jlimit (0.0f, 1.0f, (a - visible.start) / span);
        start = a - t * s;
        end = start + s;
    }
    else
    {
        // The axis with the larger movement pans. A step is 16% of the visible span, so it looks
        // equally long at any zoom: with 0.4 visible, a delta of 1 moves the start by 0.064. The
        // limit stops at the ends without changing the span.
        const auto d = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
        start = juce::jlimit (0.0f, 1.0f - span, visible.start - d * span * 0.16f);
        end = start + span;
    }

    setVisibleRange (start, end, juce::sendNotificationSync);
}

void SampleWaveformEditor::resized()
{
    waveArea = { 10.0f, 8.0f, std::max ((float) getWidth() - 20.0f, 0.0f), std::max ((float) getHeight() - 16.0f, 0.0f) };
}

//==============================================================================
bool SampleWaveformEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    fileDragSupported = false;

    for (const auto& path : files)
    {
        if (isExistingDroppedFile (path))
        {
            fileDragSupported = isSupportedSampleFileName (path);
            return true;
        }
    }

    return false;
}

void SampleWaveformEditor::fileDragEnter (const juce::StringArray& files, int, int)
{
    fileDragActive = true;
    fileDragSupported = std::any_of (files.begin(), files.end(),
                                     [] (const juce::String& path) { return isExistingDroppedFile (path) && isSupportedSampleFileName (path); });
    repaint();
}

void SampleWaveformEditor::fileDragExit (const juce::StringArray&)
{
    fileDragActive = false;
    fileDragSupported = false;
    repaint();
}

void SampleWaveformEditor::filesDropped (const juce::StringArray& files, int, int)
{
    fileDragActive = false;

    for (const auto& path : files)
    {
        // Folders and missing paths are passed over, and the loop ends after the first existing
        // file, so one drop reports at most one file.
        if (! isExistingDroppedFile (path))
            continue;

        const juce::File file (path);

        if (isSupportedSampleFileName (path))
        {
            if (onSampleFileDropped)
                onSampleFileDropped (file);
        }
        else if (onUnsupportedFileDropped)
        {
            onUnsupportedFileDropped (file);
        }

        break;
    }

    repaint();
}

// The cache sends a message when it clears its peaks and another when it publishes, so the view is
// redrawn for both.
void SampleWaveformEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == peakCache)
        repaint();
}

//==============================================================================
SampleOverviewStrip::SampleOverviewStrip (SamplePeakCache* cache) : peakCache (cache)
{
    if (peakCache != nullptr)
        peakCache->addChangeListener (this);
}

SampleOverviewStrip::~SampleOverviewStrip()
{
    if (peakCache != nullptr)
        peakCache->removeChangeListener (this);
}

void SampleOverviewStrip::setVisibleRange (float start, float end, juce::NotificationType notification)
{
    if (! visible.set (start, end))
        return;

    if (notification != juce::dontSendNotification && onVisibleRangeChanged)
        onVisibleRangeChanged (visible.start, visible.end);

    repaint();
}

// Leaves 2 pixels free at each side: in a strip 204 wide, 0 is at x 2, 0.5 at 102 and 1 at 202.
float SampleOverviewStrip::xOf (float position) const noexcept
{
    return 2.0f + std::max ((float) getWidth() - 4.0f, 0.0f) * juce::jlimit (0.0f, 1.0f, position);
}

// The range at the press is the base for the whole drag. Rounding does not add up over the events,
// and a pointer that went past the end and returns finds the range where it was.
void SampleOverviewStrip::mouseDown (const juce::MouseEvent& e)
{
    anchorX = e.position.x;
    anchorStart = visible.start;
    anchorEnd = visible.end;
    pressed = true;
}

void SampleOverviewStrip::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressed)
        return;

    const auto span = anchorEnd - anchorStart;
    // In a strip 200 wide with 0.5..0.75 visible, 40 pixels to the right give a start of 0.7; 80
    // pixels would give 0.9 and are held at 0.75, so the span survives at the ends.
    const auto start = juce::jlimit (0.0f, 1.0f - span, anchorStart + (e.position.x - anchorX) / std::max ((float) getWidth(), 1.0f));
    setVisibleRange (start, start + span, juce::sendNotificationSync);
}

void SampleOverviewStrip::mouseDoubleClick (const juce::MouseEvent&)
{
    setVisibleRange (0.0f, 1.0f, juce::sendNotificationSync);

    // Called even when the whole sample was visible already, in which case setVisibleRange reports
    // nothing.
    if (onResetRequested)
        onResetRequested();
}

void SampleOverviewStrip::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == peakCache)
        repaint();
}
