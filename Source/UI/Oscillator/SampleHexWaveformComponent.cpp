/*
 * Shows a loaded sample inside a hexagon and turns presses, marker drags and file drops into
 * callbacks. A press does not alter the stored modes or positions itself; new ones arrive through
 * the setters. The sample is reduced to columns of lowest and highest values, on the calling
 * thread when short and on a worker when long, and a shared flag stops a worker whose sample was
 * replaced. A drag keeps its own value beside the stored record until release. Buttons, markers
 * and the grain view take their places from the same hexagon bounds.
 */
#include "SampleHexWaveformComponent.h"

#include "RosettePainter.h"
#include "UI/Foundation/ChromePainters.h"
#include "UI/Sample/SampleFileNames.h"
#include "Wavetables/SampleAsset.h"

#include <cmath>

namespace
{
using Kind = SampleHexWaveformComponent::MarkerKind;
using Button = SampleHexWaveformComponent::Button;

// Negative and non-finite values, positive infinity included, become 0, and finite values above 1
// become 1: 1.3 gives 1, -0.2 gives 0.
float unitFraction (float value) noexcept
{
    return std::isfinite (value) && value > 0.0f ? juce::jmin (value, 1.0f) : 0.0f;
}

/** The record as the display keeps it. */
SampleHexWaveformComponent::SampleInfo clamped (SampleHexWaveformComponent::SampleInfo info)
{
    // The mode indexes modeNames directly when a flash or tooltip is made, so it must stay within
    // 0 to 2.
    info.playbackMode = juce::jlimit (0, 2, info.playbackMode);
    info.start = unitFraction (info.start);
    info.end = unitFraction (info.end);
    info.loopStart = unitFraction (info.loopStart);
    info.loopEnd = unitFraction (info.loopEnd);
    info.lengthSamples = juce::jmax<std::int64_t> (0, info.lengthSamples);
    info.sampleRate = std::isfinite (info.sampleRate) && info.sampleRate > 0.0 ? info.sampleRate : 0.0;
    return info;
}

// Both records are taken by value, so the crossfade time can be levelled on the copy and every
// other field still counts in the comparison.
bool differsInWhatIsDrawn (SampleHexWaveformComponent::SampleInfo a, SampleHexWaveformComponent::SampleInfo b)
{
    a.loopCrossfadeMs = b.loopCrossfadeMs; // kept, not drawn
    return ! (a == b);
}

/** (x - A.x) / A.w clamped to 0..1; 0 when not finite or when A has no width. */
float fractionAcross (juce::Rectangle<float> area, float x) noexcept
{
    if (area.getWidth() <= 0.0f)
        return 0.0f;

    const auto t = (x - area.getX()) / area.getWidth();
    return std::isfinite (t) ? juce::jlimit (0.0f, 1.0f, t) : 0.0f;
}

const char* const modeNames[] { "One Shot", "Gate", "Loop" };
const char* const directionNames[] { "Forward", "Reverse", "Alternate", "Random" };
} // namespace

//==============================================================================
SampleHexWaveformComponent::SampleHexWaveformComponent (int oscillatorNumber)
    : oscillator (juce::jlimit (1, 2, oscillatorNumber))
{
    setWantsKeyboardFocus (false);
    setRepaintsOnMouseActivity (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    grainView.style = GrainFieldView::Style::Compact;
    // addChildComponent leaves the grain view hidden; setEngineMode shows it once the grain engine
    // is chosen.
    addChildComponent (grainView);

    // The grain field's gestures reach the display's own callbacks, each when it is set.
    grainView.onPositionDragStarted = [this] { if (onGrainPositionDragStarted) onGrainPositionDragStarted(); };
    grainView.onPositionChanged = [this] (float p) { if (onGrainPositionChanged) onGrainPositionChanged (p); };
    grainView.onPositionDragEnded = [this] { if (onGrainPositionDragEnded) onGrainPositionDragEnded(); };
    grainView.onDoubleClicked = [this] { if (onDoubleClicked) onDoubleClicked(); };
    grainView.onClickedWithoutSample = [this] { if (onLoadRequested) onLoadRequested(); };
    grainView.onRightClicked = [this] { if (onContextMenuRequested) onContextMenuRequested(); };
}

SampleHexWaveformComponent::~SampleHexWaveformComponent()
{
    // The worker shares ownership of this flag, so it can still read it after the display is gone
    // and stop at its next column.
    if (workerCancelled != nullptr)
        workerCancelled->store (true);
}

juce::uint32 SampleHexWaveformComponent::now() const
{
    return clockMilliseconds ? clockMilliseconds() : juce::Time::getMillisecondCounter();
}

//==============================================================================
void SampleHexWaveformComponent::setSampleInfo (const SampleInfo& incoming)
{
    // The comparison has to come before info is overwritten. The record is stored even when
    // nothing drawn differs, so a new crossfade time is kept without a repaint.
    const auto changed = differsInWhatIsDrawn (incoming, info);
    info = clamped (incoming);

    if (changed)
        repaint();
}

void SampleHexWaveformComponent::setSampleAsset (std::shared_ptr<const ORVANE::Sampling::SampleAsset> newSample, std::int64_t revision)
{
    // The revision is compared as well as the pointer, so the same asset object passed with a new
    // revision is read again.
    if (newSample == sample && revision == sampleRevision)
        return;

    sample = std::move (newSample);
    sampleRevision = revision;
    rebuildOverview();
    repaint();
}

void SampleHexWaveformComponent::setEngineMode (bool grain)
{
    const auto mode = grain ? 1 : 0;

    if (mode == engineMode)
        return;

    engineMode = mode;
    grainView.setVisible (grain);
    rebuildOverview();
    grainView.setBounds (getWaveformArea().toNearestInt());
    repaint();
}

void SampleHexWaveformComponent::setGrainDisplay (int direction, bool frozen)
{
    // The direction indexes directionNames in the tooltip and the flash, hence the limit to 0 to
    // 3.
    grainDirection = juce::jlimit (0, 3, direction);
    grainFrozen = frozen;
    repaint();
}

void SampleHexWaveformComponent::setPalette (const SampleDisplayPalette& newPalette)
{
    // Only stores the colours; the caller repaints, as applySampleDisplaySkin does.
    palette = newPalette;
}

//==============================================================================
bool SampleHexWaveformComponent::hasUsableSample() const noexcept
{
    // computeOverview reads channel 0 and lengthSamples frames without checking, so the stated
    // length must match the buffer and at least one channel must exist.
    return sample != nullptr && (sample->numChannels == 1 || sample->numChannels == 2) && sample->lengthSamples > 0
           && sample->lengthSamples == (juce::int64) sample->buffer.getNumSamples() && sample->buffer.getNumChannels() >= 1;
}

// Cuts the sample into 96 to 256 equal stretches and keeps the lowest and highest value of each,
// for left and right. It touches no member of the display, which lets the worker run it. A
// cancelled run returns an empty list.
std::vector<SampleHexWaveformComponent::OverviewColumn> SampleHexWaveformComponent::computeOverview (const ORVANE::Sampling::SampleAsset& s,
                                                                                                     int width,
                                                                                                     const std::atomic<bool>* cancelled)
{
    const auto columns = juce::jlimit (96, 256, width);
    const auto n = (juce::int64) s.lengthSamples;
    // Values are divided by the peak so that a quiet sample fills the height too: with a peak of
    // 0.25, a value of 0.125 is kept as 0.5. A peak near zero would blow up the division, so 1
    // stands in for it.
    const auto scale = s.peak > 0.00001f ? s.peak : 1.0f;
    const auto* left = s.buffer.getReadPointer (0);
    // A buffer with one channel serves as both sides, so left and right come out equal.
    const auto* right = s.buffer.getReadPointer (s.buffer.getNumChannels() > 1 ? 1 : 0);
    std::vector<OverviewColumn> result ((size_t) columns);

    for (int i = 0; i < columns; ++i)
    {
        // The product is taken in 64 bits before the division, so neighbouring stretches meet
        // without a gap: 1000 frames in 96 columns give 0 to 10, then 10 to 20. With fewer frames
        // than columns, from + 1 still gives each column one frame, and neighbours may share it.
        const auto from = (juce::int64) i * n / columns;
        const auto to = std::min (std::max (from + 1, (juce::int64) (i + 1) * n / columns), n);
        auto& column = result[(size_t) i];

        if (cancelled != nullptr && cancelled->load())
            return {};

        if (from >= to)
            continue;

        // The limits start inverted so that the first frame replaces them; starting at 0 would
        // stretch each column to the centre line.
        column = { 1.0f, -1.0f, 1.0f, -1.0f };

        for (auto k = from; k < to; ++k)
        {
            const auto l = juce::jlimit (-1.0f, 1.0f, left[k] / scale), r = juce::jlimit (-1.0f, 1.0f, right[k] / scale);
            column.leftMin = std::min (column.leftMin, l);
            column.leftMax = std::max (column.leftMax, l);
            column.rightMin = std::min (column.rightMin, r);
            column.rightMax = std::max (column.rightMax, r);
        }
    }

    return result;
}

void SampleHexWaveformComponent::rebuildOverview()
{
    // The columns are keyed on the asset and its revision, not on the width, so calls from resized
    // or setEngineMode return here while the sample is the same.
    if (sample == builtSample && sampleRevision == builtRevision)
        return;

    builtSample = sample;
    builtRevision = sampleRevision;
    overview.clear();
    overviewPending = false;

    // The earlier worker is stopped before the usability check, so it is also stopped when the new
    // sample is missing or unusable.
    if (workerCancelled != nullptr)
        workerCancelled->store (true);

    if (! hasUsableSample())
        return;

    const auto width = getWidth();
    // A sample without a rate counts as 0 seconds long, so its length in time cannot send it to
    // the worker.
    const auto seconds = sample->sampleRate > 0.0 ? (double) sample->lengthSamples / sample->sampleRate : 0.0;

    if (seconds <= workerThresholdSeconds)
    {
        overview = computeOverview (*sample, width);
        return;
    }

    // A long sample is read on a worker; the columns come back only for the same sample and
    // revision, and never after the display is gone.
    overviewPending = true;
    // Each launch gets a fresh flag. Resetting the old one instead would revive a worker that had
    // just been told to stop.
    workerCancelled = std::make_shared<std::atomic<bool>> (false);
    // The captured asset pointer keeps the sample alive while it is read, even if the display lets
    // go of it. The safe pointer is made here and looked into only back on the message thread.
    juce::Thread::launch ([safe = juce::Component::SafePointer<SampleHexWaveformComponent> (this), cancelled = workerCancelled,
                           asset = sample, revision = sampleRevision, width] {
        auto columns = computeOverview (*asset, width, cancelled.get());

        if (cancelled->load())
            return;

        juce::MessageManager::callAsync ([safe, cancelled, asset, revision, columns = std::move (columns)]() mutable {
            // The sample can change, or the display can go, between the worker's last check and
            // this call, so everything is checked again. Columns are stored on the message thread
            // only, which is why they need no lock.
            if (safe == nullptr || cancelled->load() || safe->builtSample != asset || safe->builtRevision != revision)
                return;

            safe->overview = std::move (columns);
            safe->overviewPending = false;
            safe->repaint();
        });
    });
}

//==============================================================================
juce::Path SampleHexWaveformComponent::makeHexagonOutline() const
{
    const auto bounds = getLocalBounds().toFloat();
    // The hexagon is two radii wide and about 1.73 high: a display of 200 by 200 has a radius of
    // 82 and bounds of about 164 by 142.
    return RosettePainter::makeHexagon (bounds.getCentre(), 0.41f * juce::jmin (bounds.getWidth(), bounds.getHeight()));
}

juce::Path SampleHexWaveformComponent::makeChamferedRectPath (juce::Rectangle<float> r, float cut)
{
    // The cut is at least 1.5 when a smaller one is asked for, and otherwise at most 0.32 of the
    // shorter side: a cut of 10 on a 40 by 20 rectangle becomes 6.4.
    const auto c = cut < 1.5f ? 1.5f : juce::jmin (cut, 0.32f * juce::jmin (r.getWidth(), r.getHeight()));
    return makeCutCornerPath (r, c);
}

juce::Rectangle<float> SampleHexWaveformComponent::getWaveformArea() const
{
    const auto b = makeHexagonOutline().getBounds();
    // In a 200 by 200 display this is about 115 wide and 71 high, starting near x 43, y 63. The
    // height does not fall below 32, however small the hexagon is.
    return { b.getX() + 0.15f * b.getWidth(), b.getY() + 0.24f * b.getHeight(), 0.7f * b.getWidth(),
             std::max (0.52f * b.getHeight() - 3.0f, 32.0f) };
}

juce::Rectangle<int> SampleHexWaveformComponent::getButtonArea (Button button) const
{
    if (button == Button::none)
        return {};

    const auto b = makeHexagonOutline().getBounds().toNearestInt();
    const auto c = b.getX() + std::max (b.getWidth() - 40, 0) / 2;
    const auto left = button == Button::upperLeft || button == Button::lowerLeft;
    // In a 200 by 200 display c is 80, so the lower pair covers x 69 to 97 and 103 to 131, evenly
    // about the middle at 100, from y 148 to 166. The upper pair mirrors it top to bottom and
    // starts at y 34.
    const juce::Rectangle<int> lower (left ? c - 11 : c + 23, b.getY() - 1 + std::max (b.getHeight() - 22, 0), 28, 18);

    if (button == Button::lowerLeft || button == Button::lowerRight)
        return lower;

    return lower.withY (getHeight() - lower.getBottom());
}

Button SampleHexWaveformComponent::buttonAt (juce::Point<float> p) const
{
    for (auto button : { Button::upperLeft, Button::upperRight, Button::lowerLeft, Button::lowerRight })
        if (getButtonArea (button).toFloat().contains (p))
            return button;

    return Button::none;
}

void SampleHexWaveformComponent::resized()
{
    rebuildOverview();
    grainView.setBounds (getWaveformArea().toNearestInt());
}

//==============================================================================
float SampleHexWaveformComponent::markerGap() const noexcept
{
    if (info.lengthSamples < 1)
        return 0.002f;

    // The gap is 64 frames as a fraction of the sample, held within 0.002 and 0.05: 6400 frames
    // give 0.01, 48000 frames would give 0.0013 and get 0.002.
    return std::min (std::max (64.0f / (float) info.lengthSamples, 0.002f), 0.05f);
}

float SampleHexWaveformComponent::markerValue (MarkerKind kind) const noexcept
{
    // The marker being dragged reads from the drag, so a setSampleInfo that arrives meanwhile does
    // not pull it from under the pointer.
    if (dragging && kind == activeMarker)
        return dragValue;

    switch (kind)
    {
        case Kind::start: return info.start;
        case Kind::end: return info.end;
        case Kind::loopStart: return info.loopStart;
        case Kind::loopEnd: return info.loopEnd;
        case Kind::none:
        default: return 0.0f;
    }
}

// Keeps START and END a gap apart and the loop markers between them. With START 0.2, END 0.8 and a
// gap of 0.01, START dragged to 0.9 stops at 0.79, and LOOP END dragged to 0.95 stops at 0.8. The
// inner limits keep each bound in range when the markers are too close for a full gap.
float SampleHexWaveformComponent::constrainMarkerValue (MarkerKind kind, float value) const noexcept
{
    const auto v = unitFraction (value);
    const auto g = markerGap();
    const auto start = markerValue (Kind::start), end = markerValue (Kind::end);

    switch (kind)
    {
        case Kind::start: return std::min (v, std::max (end - g, 0.0f));
        case Kind::end: return std::max (v, std::min (start + g, 1.0f));
        case Kind::loopStart: return v < start ? start : std::min (v, std::max (markerValue (Kind::loopEnd) - g, start));
        case Kind::loopEnd: return std::max (std::min (v, end), std::min (markerValue (Kind::loopStart) + g, end));
        case Kind::none:
        default: return v;
    }
}

Kind SampleHexWaveformComponent::markerAt (juce::Point<float> p) const
{
    const auto a = getWaveformArea();

    if (info.state != 2 || ! a.expanded (10.0f, 8.0f).contains (p))
        return Kind::none;

    struct Candidate
    {
        Kind kind;
        float reach;
        int weight;
    };

    const auto loop = info.playbackMode == 2;
    // Reach is in pixels. The weight decides only between equal distances, so START wins over a
    // LOOP START lying on the same spot.
    const Candidate candidates[] { { Kind::start, 8.0f, 30 }, { Kind::end, 8.0f, 30 }, { Kind::loopStart, 6.0f, 20 }, { Kind::loopEnd, 6.0f, 20 } };
    auto best = Kind::none;
    auto bestDistance = 0.0f;
    auto bestWeight = 0;

    for (const auto& c : candidates)
    {
        if (! loop && (c.kind == Kind::loopStart || c.kind == Kind::loopEnd))
            continue;

        const auto distance = std::abs (p.x - (a.getX() + markerValue (c.kind) * a.getWidth()));

        if (distance > c.reach)
            continue;

        if (best == Kind::none || distance < bestDistance || (distance == bestDistance && c.weight > bestWeight))
        {
            best = c.kind;
            bestDistance = distance;
            bestWeight = c.weight;
        }
    }

    // A press exactly on START and END together picks the side of their middle; a loop marker
    // pressed that precisely is the one meant.
    if (best == Kind::none || bestDistance > 0.5f || best == Kind::loopStart || best == Kind::loopEnd)
        return best;

    const auto t = fractionAcross (a, p.x);
    return t <= (markerValue (Kind::start) + markerValue (Kind::end)) * 0.5f ? Kind::start : Kind::end;
}

//==============================================================================
void SampleHexWaveformComponent::showFlash (const juce::String& text, Button button, juce::Colour colour)
{
    flashText = text;
    flashArea = getButtonArea (button);
    flashColour = colour;
    // A new flash replaces the one showing and starts its 850 ms again. The 50 ms timer only
    // checks for the end.
    flashEnd = now() + 850;
    flashActive = true;
    startTimer (50);
    repaint();
}

void SampleHexWaveformComponent::timerCallback()
{
    if (! flashActive)
    {
        stopTimer();
        return;
    }

    // The signed difference stays right when the 32-bit millisecond counter wraps: with the end at
    // 100 and the clock 16 ms before the wrap, it is -116, so the flash goes on.
    if ((juce::int32) (now() - flashEnd) >= 0)
    {
        flashActive = false;
        stopTimer();
        repaint();
    }
}

void SampleHexWaveformComponent::updateHover (juce::Point<float> p)
{
    if (dragging)
    {
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        return;
    }

    // The lower buttons are tested before the markers, in the same order as in mouseDown, so the
    // cursor agrees with what a press would do.
    if (const auto b = buttonAt (p); b == Button::lowerLeft || b == Button::lowerRight)
    {
        hoverMarker = Kind::none;
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    const auto marker = markerAt (p);

    if (marker != hoverMarker)
    {
        hoverMarker = marker;
        repaint();
    }

    setMouseCursor (marker != Kind::none ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::PointingHandCursor);
}

void SampleHexWaveformComponent::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e.position);
}

void SampleHexWaveformComponent::mouseExit (const juce::MouseEvent&)
{
    // The pointer may leave the display during a drag, which goes on until mouseUp.
    if (dragging)
        return;

    if (hoverMarker != Kind::none)
    {
        hoverMarker = Kind::none;
        repaint();
    }

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SampleHexWaveformComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto call = [] (const std::function<void()>& f) {
        if (f)
            f();
    };

    if (e.mods.isRightButtonDown())
        return call (onContextMenuRequested);

    const auto button = buttonAt (e.position);

    if (button == Button::upperLeft)
        return call (onClassicEngineSelected);

    if (button == Button::upperRight)
        return call (onGrainEngineSelected);

    if (button == Button::lowerLeft || button == Button::lowerRight)
    {
        const auto left = button == Button::lowerLeft;

        if (isGrainEngine())
        {
            // The flash names the state the press asks for, not the current one, so it is worked
            // out before the callback can change anything: direction 3 wraps to 0 and shows
            // FORWARD.
            if (left)
                showFlash (juce::String (directionNames[(grainDirection + 1) % 4]).toUpperCase().replace ("ALTERNATE", "ALTERNATING"), button,
                           palette[12]);
            else
                showFlash (grainFrozen ? "UNFREEZE" : "FREEZE", button, grainFrozen ? palette[4] : palette[12]);

            return call (left ? onCycleGrainDirection : onToggleFreeze);
        }

        if (left)
            showFlash (juce::String (modeNames[(info.playbackMode + 1) % 3]).toUpperCase(), button, palette[12]);
        else
            showFlash (info.reverse ? "FORWARD" : "REVERSE", button, info.reverse ? palette[4] : palette[12]);

        return call (left ? onCyclePlaybackMode : onToggleReverse);
    }

    if (! isGrainEngine() && info.state == 2)
    {
        if (const auto marker = markerAt (e.position); marker != Kind::none)
        {
            activeMarker = hoverMarker = marker;
            // Must be read before dragging is set: afterwards markerValue would return the old
            // dragValue for this marker instead of its stored position.
            dragValue = markerValue (marker);
            dragging = true;
            setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);

            if (onMarkerDragStarted)
                onMarkerDragStarted (marker);

            repaint();
            return;
        }
    }

    if (info.state == 0 || info.state == 3)
        call (onLoadRequested);
}

void SampleHexWaveformComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    auto t = fractionAcross (getWaveformArea(), e.position.x);
    const auto current = markerValue (activeMarker);

    if (e.mods.isAltDown())
        t = current + (t - current) * 0.2f;

    const auto v = constrainMarkerValue (activeMarker, t);

    // Smaller steps are neither stored nor reported, so a marker held against its limit does not
    // repeat its callback.
    if (std::abs (v - dragValue) < 0.00005f)
        return;

    dragValue = v;

    if (onMarkerMoved)
        onMarkerMoved (activeMarker, v);

    repaint();
}

void SampleHexWaveformComponent::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const auto marker = activeMarker;

    // The callback runs while the drag value still holds. Afterwards the marker is read from info
    // again, so the dragged position stays only if it has come back through setSampleInfo.
    if (onMarkerDragEnded)
        onMarkerDragEnded (marker);

    dragging = false;
    activeMarker = Kind::none;
    dragValue = 0.0f;
    // Has to follow the clearing of dragging, or updateHover would return early and leave the
    // resize cursor in place.
    updateHover (e.position);
    repaint();
}

void SampleHexWaveformComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (dragging || (! isGrainEngine() && info.state == 2 && markerAt (e.position) != Kind::none))
        return;

    if (onDoubleClicked)
        onDoubleClicked();
    else if (onContextMenuRequested)
        onContextMenuRequested();
}

//==============================================================================
bool SampleHexWaveformComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One existing file is enough, whatever its type, so that filesDropped can report an
    // unsupported one.
    for (const auto& path : files)
        if (isExistingDroppedFile (path))
            return true;

    return false;
}

void SampleHexWaveformComponent::fileDragEnter (const juce::StringArray& files, int, int)
{
    fileDragOver = true;
    fileDragAcceptable = false;

    for (const auto& path : files)
        if (isSupportedSampleFileName (path))
            fileDragAcceptable = true;

    repaint();
}

void SampleHexWaveformComponent::fileDragExit (const juce::StringArray&)
{
    fileDragOver = fileDragAcceptable = false;
    repaint();
}

void SampleHexWaveformComponent::filesDropped (const juce::StringArray& files, int, int)
{
    fileDragOver = fileDragAcceptable = false;
    juce::String firstOther;

    for (const auto& path : files)
    {
        if (path.isEmpty() || ! isExistingDroppedFile (path))
            continue;

        // The first supported file ends the search and the rest are ignored. An unsupported one is
        // reported only when the list holds no existing supported file, and then only the first.
        if (isSupportedSampleFileName (path))
        {
            if (onSampleFileDropped)
                onSampleFileDropped (juce::File (path));

            repaint();
            return;
        }

        if (firstOther.isEmpty())
            firstOther = path;
    }

    if (firstOther.isNotEmpty() && onUnsupportedFileDropped)
        onUnsupportedFileDropped (juce::File (firstOther));

    repaint();
}

//==============================================================================
juce::String SampleHexWaveformComponent::getTooltip()
{
    // The text is chosen by where the pointer is now, which lets one component give each button
    // its own tooltip.
    return getTooltipAt (getMouseXYRelative().toFloat());
}

juce::String SampleHexWaveformComponent::getTooltipAt (juce::Point<float> p) const
{
    switch (buttonAt (p))
    {
        case Button::upperLeft: return "Classic Sample";
        case Button::upperRight: return "GRAINFIELD";
        case Button::lowerLeft:
            return isGrainEngine() ? juce::String ("Direction: ") + directionNames[grainDirection]
                                   : juce::String ("Playback: ") + modeNames[info.playbackMode];
        case Button::lowerRight:
            if (isGrainEngine())
                return grainFrozen ? "Freeze: On" : "Freeze: Off";

            return info.reverse ? "Playback: Reverse" : "Playback: Forward";
        case Button::none:
        default: return tooltipText;
    }
}
