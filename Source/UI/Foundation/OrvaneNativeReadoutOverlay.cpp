/*
 * Shows a small panel with a title, value, detail and badge beside a control, inside a host
 * component. showReadout() cleans the text and settles whether the control may show it: a hover
 * waits for the timer, while other phases go straight to present(), which places and reveals the
 * panel. beginFadeOut() keeps the panel up for a short hold, after which the timer calls
 * hideNow(). The overlays of the process share one state, so a control's gesture keeps other
 * controls' readouts away and showing one overlay hides the one before.
 */
#include "OrvaneNativeReadoutOverlay.h"

#include "EmbeddedFonts.h"
#include "ReadoutMode.h"

#include <cmath>

namespace
{
constexpr double hoverDelayMs = 150.0;
constexpr double releaseHoldMs = 150.0;
constexpr double contentIntervalMs = 1000.0 / 12.0;
// The first tick past the 150 ms hover delay comes after about 160 ms; the first past the release
// hold, at 33 ms a tick, after about 165 ms.
constexpr int pendingTickMs = 16;
constexpr int holdTickMs = 33;

constexpr int minimumWidth = 164, maximumWidth = 316;
constexpr int heightWithDetail = 58, heightWithoutDetail = 44;
constexpr float sideGap = 12.0f;         // between the widened control and the panel
constexpr float usableInset = 8.0f;      // of the host's bounds
constexpr float cornerTopOffset = 44.0f; // corner places keep clear of the header row
constexpr float cornerBottomOffset = 8.0f;
constexpr float tolerance = 0.5f;
constexpr float anchorMoveThreshold = 4.0f;
constexpr float sizeChangeThreshold = 1.0f;

/** Process-wide readout state: one visible readout, one owning control, one release hold. */
struct SharedReadoutState
{
    juce::Component::SafePointer<OrvaneNativeReadoutOverlay> currentOverlay;
    // The owner is set by a begin, drag or alternate phase, and requests from other controls are
    // refused while it is set. The release holder keeps other controls' hovers away until
    // holdUntil, but not their gestures. Both pointers turn null when their control is deleted, so
    // a deleted control blocks nobody.
    juce::Component::SafePointer<juce::Component> owner, releaseHolder;
    double holdUntil = 0.0;
};

SharedReadoutState& shared()
{
    static SharedReadoutState state;
    return state;
}

double realClock()
{
    return juce::Time::getMillisecondCounterHiRes();
}

OrvaneNativeReadoutOverlay::Clock currentClock = realClock;

struct ReadoutFonts
{
    juce::Font title, value, detail, badge;
};

// Made per paint, not kept in a static: the typefaces must be free to go at shutdown.
ReadoutFonts fonts()
{
    return { EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 11.5f, juce::Font::bold),
             EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f, juce::Font::bold),
             EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 10.8f, juce::Font::plain),
             EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 9.5f, juce::Font::bold) };
}

/** The text as the interface face shows it: that face has no Greek capital delta (U+0394),
    so the increment sign (U+2206), which it draws in the same shape, stands in for it.
*/
juce::String forInterfaceFace (const juce::String& text)
{
    return text.replaceCharacter ((juce::juce_wchar) 0x0394, (juce::juce_wchar) 0x2206);
}

int textWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (forInterfaceFace (text)));
}

/** Begin, Drag and End form one class; Alternate a second; Hover and the rest a third. */
int phaseClassOf (int phase) noexcept
{
    switch (phase)
    {
        case ReadoutPhase::begin:
        case ReadoutPhase::drag:
        case ReadoutPhase::end: return 0;
        case ReadoutPhase::alternate: return 1;
        default: return 2;
    }
}

// Counts on begin, drag and end being consecutive numbers in that order; a phase numbered between
// them would be taken for a gesture too.
bool isGesturePhase (int phase) noexcept
{
    return phase >= ReadoutPhase::begin && phase <= ReadoutPhase::end;
}

bool overlapsWithArea (juce::Rectangle<float> a, juce::Rectangle<float> b) noexcept
{
    const auto overlap = a.getIntersection (b);
    return overlap.getWidth() > 0.0f && overlap.getHeight() > 0.0f;
}

bool liesInside (juce::Rectangle<float> r, juce::Rectangle<float> usable) noexcept
{
    return r.getX() >= usable.getX() - tolerance && r.getY() >= usable.getY() - tolerance
           && r.getRight() <= usable.getRight() + tolerance && r.getBottom() <= usable.getBottom() + tolerance;
}

/** Whether bounds placed on a side keep to that side of the widened control. */
bool keepsToSide (juce::Rectangle<float> r, int side, juce::Rectangle<float> target) noexcept
{
    // Sides are 1 right, 2 left, 3 above and 4 below the control, then the host's corners: 5 top
    // right, 6 top left, 7 bottom right, 8 bottom left. For a corner, the overlap test in
    // fitsSide() alone keeps the panel off the control.
    switch (side)
    {
        case 1: return r.getX() >= target.getRight() + tolerance;
        case 2: return r.getRight() <= target.getX() - tolerance;
        case 3: return r.getBottom() <= target.getY() - tolerance;
        case 4: return r.getY() >= target.getBottom() + tolerance;
        default: return side >= 5 && side <= 8;
    }
}

/** A place the panel may take. Cutting a candidate at the usable area's edge may leave it with
    no width or height at all; such a place would show nothing, so it never fits.
*/
bool fitsSide (juce::Rectangle<float> r, int side, juce::Rectangle<float> usable, juce::Rectangle<float> target) noexcept
{
    return side != 0 && ! r.isEmpty() && liesInside (r, usable) && ! overlapsWithArea (r, target) && keepsToSide (r, side, target);
}

juce::Rectangle<float> candidateFor (int side, float w, float h, juce::Point<float> anchor, juce::Rectangle<float> target,
                                     juce::Rectangle<float> usable) noexcept
{
    // Sides 1 to 4 follow the anchor along the control's edge; the corners ignore it. With the
    // control's right edge at 200, the anchor at y = 100 and a panel of 164 x 44, side 1 gives x =
    // 212 and y = 78.
    switch (side)
    {
        case 1: return { target.getRight() + sideGap, anchor.y - h * 0.5f, w, h };
        case 2: return { target.getX() - w - sideGap, anchor.y - h * 0.5f, w, h };
        case 3: return { anchor.x - w * 0.5f, target.getY() - h - sideGap, w, h };
        case 4: return { anchor.x - w * 0.5f, target.getBottom() + sideGap, w, h };
        case 5: return { usable.getRight() - w, usable.getY() + cornerTopOffset, w, h };
        case 6: return { usable.getX(), usable.getY() + cornerTopOffset, w, h };
        case 7: return { usable.getRight() - w, usable.getBottom() - h - cornerBottomOffset, w, h };
        default: return { usable.getX(), usable.getBottom() - h - cornerBottomOffset, w, h };
    }
}

/** Cuts the right and bottom edges at the usable area's, then moves the left and top edges in
    to it: a panel sticking out on the right or at the bottom gets smaller, one sticking out on
    the left or at the top moves.
*/
juce::Rectangle<float> clipToUsable (juce::Rectangle<float> r, juce::Rectangle<float> usable) noexcept
{
    if (r.getRight() > usable.getRight())
        r.setRight (usable.getRight());

    if (r.getBottom() > usable.getBottom())
        r.setBottom (usable.getBottom());

    // A panel 200 wide at x = -50, with the usable area starting at 8, moves to x = 8, so its
    // right edge goes from 150 to 208. Meant for the left of a control at 162, it now covers part
    // of it, and fitsSide() refuses the place.
    if (r.getX() < usable.getX())
        r.setX (usable.getX());

    if (r.getY() < usable.getY())
        r.setY (usable.getY());

    return r;
}

juce::Path makeOutline (float w, float h)
{
    // A rectangle with its corners cut off by 7 pixels each way, set in 1 pixel so that the 1.15
    // wide stroke, reaching 0.575 outwards, stays within the component.
    juce::Path p;
    p.startNewSubPath (8.0f, 1.0f);
    p.lineTo (w - 8.0f, 1.0f);
    p.lineTo (w - 1.0f, 8.0f);
    p.lineTo (w - 1.0f, h - 8.0f);
    p.lineTo (w - 8.0f, h - 1.0f);
    p.lineTo (8.0f, h - 1.0f);
    p.lineTo (1.0f, h - 8.0f);
    p.lineTo (1.0f, 8.0f);
    p.closeSubPath();
    return p;
}
} // namespace

//==============================================================================
OrvaneNativeReadoutOverlay::OrvaneNativeReadoutOverlay()
{
    // The mouse goes through the panel to whatever lies below it, so a panel over a control does
    // not end that control's hover.
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
    setOpaque (false);
    setVisible (false);
}

OrvaneNativeReadoutOverlay::~OrvaneNativeReadoutOverlay()
{
    // The shared state outlives the overlay, so the ownership, hold and visible flag tied to it
    // are given back here.
    hideNow();
}

double OrvaneNativeReadoutOverlay::now()
{
    return currentClock();
}

void OrvaneNativeReadoutOverlay::setClock (Clock clock) noexcept
{
    currentClock = clock != nullptr ? clock : realClock;
}

OrvaneNativeReadoutOverlay* OrvaneNativeReadoutOverlay::getCurrentOverlay() noexcept
{
    return shared().currentOverlay.getComponent();
}

juce::Component* OrvaneNativeReadoutOverlay::getReadoutOwner() noexcept
{
    return shared().owner.getComponent();
}

juce::Component* OrvaneNativeReadoutOverlay::getReleaseHolder() noexcept
{
    return shared().releaseHolder.getComponent();
}

juce::String OrvaneNativeReadoutOverlay::cleanReadoutText (juce::String text)
{
    // Wording of internal diagnostics that must never reach a readout.
    for (const auto* internal : { "target-domain truth", "Native value drag", "base normalized", "contract" })
        text = text.replace (internal, {});

    return text.trim();
}

juce::Point<int> OrvaneNativeReadoutOverlay::measurePanel (const NativeReadoutContent& c)
{
    const auto& f = fonts();
    // The widest line sets the width, and the badge is added in full though it shares only the
    // title's row. A title 80 wide counts as 106; a badge of 30 makes that 164, and 30 more gives
    // 194. Without the badge it is 136, raised to the minimum of 164.
    auto width = juce::jmax (textWidth (f.detail, c.detail), textWidth (f.value, c.value),
                             textWidth (f.title, c.title.toUpperCase()) + 26);

    if (c.badge.isNotEmpty())
        width += textWidth (f.badge, c.badge) + 28;

    width = juce::jlimit (minimumWidth, maximumWidth, width + 30);
    return { width, c.detail.isNotEmpty() ? heightWithDetail : heightWithoutDetail };
}

std::pair<juce::Rectangle<float>, int> OrvaneNativeReadoutOverlay::findPlacement (float w, float h, juce::Point<float> anchor,
                                                                                  juce::Rectangle<float> target,
                                                                                  juce::Rectangle<float> usable, int previousSide)
{
    // The side used last is tried first, and kept if the whole panel fits there, so the panel does
    // not jump from side to side as the anchor crosses the middle of the control.
    if (previousSide >= 1 && previousSide <= 8)
    {
        const auto kept = clipToUsable (candidateFor (previousSide, w, h, anchor, target, usable), usable);

        if (fitsSide (kept, previousSide, usable, target) && kept.getWidth() >= w - tolerance && kept.getHeight() >= h - tolerance)
            return { kept, previousSide };
    }

    const auto rightFirst = anchor.x >= target.getCentreX();
    const int order[] { rightFirst ? 1 : 2, rightFirst ? 2 : 1, 3, 4, 5, 6, 7, 8 };

    // A place where the panel fits whole comes first; a cut one would cut its text off.
    for (const auto whole : { true, false })
    {
        for (const auto side : order)
        {
            const auto candidate = clipToUsable (candidateFor (side, w, h, anchor, target, usable), usable);

            if (fitsSide (candidate, side, usable, target)
                && (! whole || (candidate.getWidth() >= w - tolerance && candidate.getHeight() >= h - tolerance)))
                return { candidate, side };
        }
    }

    // Nothing fits, even cut. The bottom right corner is taken unless it overlaps the control,
    // then the bottom left without any test, so the caller gets bounds in each case, but they may
    // cover the control or be empty.
    const auto bottomRight = clipToUsable (candidateFor (7, w, h, anchor, target, usable), usable);

    if (! overlapsWithArea (bottomRight, target))
        return { bottomRight, 7 };

    return { clipToUsable (candidateFor (8, w, h, anchor, target, usable), usable), 8 };
}

OrvaneNativeReadoutOverlay::KindKey OrvaneNativeReadoutOverlay::makeKindKey (const juce::Component* control, int phase) noexcept
{
    // present() takes an equal key for the same readout going on, keeping its placement and
    // limiting its text changes. Going from hover to begin gives a new key, which places the panel
    // afresh and shows the new text at once.
    return { control, phaseClassOf (phase) };
}

//==============================================================================
void OrvaneNativeReadoutOverlay::showReadout (juce::Component* control, juce::Component* host, juce::Point<float> anchor,
                                              juce::Rectangle<float> targetArea, const NativeReadoutContent& requested,
                                              int phase, bool force)
{
    if (getReadoutMode() != ReadoutMode::Native)
    {
        hideNow();
        return;
    }

    Request request;
    request.control = control;
    request.host = host;
    request.anchor = anchor;
    request.targetArea = targetArea;
    request.content = requested;
    request.content.title = cleanReadoutText (requested.title);
    request.content.value = cleanReadoutText (requested.value);
    request.content.detail = cleanReadoutText (requested.detail);
    request.content.badge = cleanReadoutText (requested.badge);

    // A fully transparent accent counts as none given. paint() sets its own alpha on the accent,
    // so without this a default colour would be drawn as black.
    if (requested.accent.getAlpha() == 0)
        request.content.accent = juce::Colours::white;

    if (request.content.title.isEmpty() && request.content.value.isEmpty() && request.content.detail.isEmpty())
    {
        hideNow();
        return;
    }

    // Without a control to place against or a host to live in there is nothing to show.
    if (control == nullptr || host == nullptr)
        return;

    auto& state = shared();

    // Another control is in a gesture, so this request is dropped, not queued.
    if (state.owner != nullptr && state.owner != control)
        return;

    if (phase == ReadoutPhase::begin || phase == ReadoutPhase::drag || phase == ReadoutPhase::alternate)
    {
        // Drag and alternate take the ownership as well as begin, so a gesture whose begin did not
        // arrive here still holds off other controls. A gesture also ends any release hold at
        // once, whoever holds it.
        state.owner = control;
        state.releaseHolder = nullptr;
        state.holdUntil = 0.0;
    }
    else if (phase == ReadoutPhase::hover)
    {
        const auto time = now();

        if (state.releaseHolder != nullptr && state.releaseHolder != control && time < state.holdUntil)
            return;

        // Repeated hovers of the same control keep their due time, so moving the mouse over a
        // control does not postpone its readout.
        const auto sameTarget = pending.active && pending.control == control && pending.host == host;
        // A hover at 1000 ms is due at 1150; another at 1100 on the same control keeps 1150, but
        // its newer content and anchor replace the old ones.
        const auto due = sameTarget ? pending.dueMs : time + hoverDelayMs;
        pending = std::move (request);
        pending.active = true;
        pending.dueMs = due;
        startTimer (pendingTickMs);
        return;
    }
    else if (phase == ReadoutPhase::end && state.owner == control)
    {
        // Ownership goes before the final text is shown, so other controls can show theirs from
        // now on. This call does not hide the panel; that is left to beginFadeOut() or hideNow().
        state.owner = nullptr;
    }

    dropPendingRequest();
    present (request, phase, force || ! isVisible());
}

void OrvaneNativeReadoutOverlay::present (const Request& request, int phase, bool force)
{
    auto* control = request.control.getComponent();
    auto* host = request.host.getComponent();
    auto& state = shared();

    if (control == nullptr || host == nullptr)
        return;

    if (auto* current = state.currentOverlay.getComponent(); current != nullptr && current != this)
        current->hideNow();

    if (getParentComponent() != host)
        host->addChildComponent (this, -1);

    const auto key = makeKindKey (control, phase);
    const auto stale = ! isVisible() || opacity <= 0.001f || state.currentOverlay != this;
    const auto time = now();

    // Text arriving within 83.3 ms of the last change in the same kind of readout is skipped and
    // not kept for later, so a caller that must have its text shown passes force. The position is
    // still worked out on each call.
    if (force || stale || key != lastKindKey || time - lastContentTime >= contentIntervalMs)
    {
        content = request.content;
        lastContentTime = time;
    }

    const auto size = measurePanel (content).toFloat();
    const auto anchor = host->getLocalPoint (control, request.anchor).roundToInt().toFloat();
    const auto cornerA = host->getLocalPoint (control, request.targetArea.getTopLeft()).roundToInt().toFloat();
    const auto cornerB = host->getLocalPoint (control, request.targetArea.getBottomRight()).roundToInt().toFloat();
    const auto area = juce::Rectangle<float> (cornerA, cornerB);

    if (key != lastKindKey || host != lastHost.getComponent() || stale)
        placement = {};

    const auto target = juce::Rectangle<float> (area.getX() - 8.0f, area.getY() - 6.0f, area.getWidth() + 16.0f,
                                                area.getHeight() + 12.0f);
    const auto hostBounds = host->getLocalBounds().toFloat();
    const auto usable = juce::Rectangle<float> (hostBounds.getX() + usableInset, hostBounds.getY() + usableInset,
                                                juce::jmax (0.0f, hostBounds.getWidth() - 2.0f * usableInset),
                                                juce::jmax (0.0f, hostBounds.getHeight() - 2.0f * usableInset));

    const auto holdsSize = [&size] (juce::Rectangle<float> r) { return size.x <= r.getWidth() + tolerance && size.y <= r.getHeight() + tolerance; };

    const auto gesture = isGesturePhase (phase);
    // In a gesture the panel stays where it first went, even as the anchor follows the drag, and a
    // shorter text leaves it at its larger size. It is placed anew once a longer text no longer
    // fits, or the place no longer suits the host's bounds or the control's area.
    const auto cacheUsable = gesture && placement.cacheValid && placement.cacheControl == control
                             && placement.cacheHost == host && placement.cacheKey == key
                             && fitsSide (placement.cacheBounds, placement.side, usable, target) && holdsSize (placement.cacheBounds);

    auto chosen = placement.bounds;

    if (cacheUsable)
    {
        chosen = placement.cacheBounds;
    }
    else if (! placement.placed || anchor.getDistanceFrom (placement.lastAnchor) > anchorMoveThreshold
             || size.getDistanceFrom (placement.lastSize) > sizeChangeThreshold
             || ! fitsSide (placement.bounds, placement.side, usable, target) || ! holdsSize (placement.bounds))
    {
        // Without a usable cache, the bounds last through anchor moves of up to 4 pixels and size
        // changes of up to 1 since the previous call. The search gets the last side, so it tends
        // to stay on it.
        const auto [bounds, side] = findPlacement (size.x, size.y, anchor, target, usable, placement.side);
        chosen = bounds;
        placement.side = side;
    }

    placement.placed = true;
    placement.bounds = chosen;
    placement.lastSize = size;
    setBounds (juce::roundToInt (chosen.getX()), juce::roundToInt (chosen.getY()), juce::roundToInt (chosen.getWidth()),
               juce::roundToInt (chosen.getHeight()));

    if (gesture)
    {
        placement.cacheValid = true;
        placement.cacheBounds = chosen;
        placement.cacheControl = control;
        placement.cacheHost = host;
        placement.cacheKey = key;
    }

    placement.lastAnchor = anchor;
    lastControl = control;
    lastHost = host;
    lastKindKey = key;
    lastPhase = phase;
    state.currentOverlay = this;
    // Ends a hold in progress; otherwise the timer would hide the readout just shown.
    hideAt = 0.0;

    if (state.releaseHolder == control)
    {
        state.releaseHolder = nullptr;
        state.holdUntil = 0.0;
    }

    toFront (false);
    opacity = 1.0f;
    setVisible (true);
    setNativeReadoutVisible (true);
    repaint();
}

void OrvaneNativeReadoutOverlay::beginFadeOut (juce::Component* control)
{
    auto& state = shared();
    dropPendingRequest();

    if (control != nullptr && state.owner == control)
        state.owner = nullptr;

    placement = {};

    if (isVisible() || opacity > 0.0f)
    {
        // The panel stays at full opacity for the hold and then goes in one step when the timer
        // calls hideNow(). A control that begins a gesture meanwhile takes over at once.
        opacity = 1.0f;
        repaint();
        state.releaseHolder = control;
        hideAt = state.holdUntil = now() + releaseHoldMs;
        startTimer (holdTickMs);
    }
    else if (state.currentOverlay == this)
    {
        state.currentOverlay = nullptr;
    }
}

void OrvaneNativeReadoutOverlay::hideNow()
{
    auto& state = shared();
    dropPendingRequest();
    stopTimer();
    hideAt = 0.0;
    opacity = 0.0f;
    setVisible (false);

    // An overlay that is not the current one must leave the flag alone, since it may then stand
    // for another overlay's panel.
    if (state.currentOverlay == this)
    {
        state.currentOverlay = nullptr;
        setNativeReadoutVisible (false);
    }

    // Only what belongs to the control shown last is given back; an ownership or hold of another
    // control stays. This needs lastControl, so it is cleared afterwards.
    if (auto* shown = lastControl.getComponent())
    {
        if (state.releaseHolder == shown)
        {
            state.releaseHolder = nullptr;
            state.holdUntil = 0.0;
        }

        if (state.owner == shown)
            state.owner = nullptr;
    }

    lastControl = nullptr;
    lastHost = nullptr;
    lastKindKey = {};
    lastPhase = -1;
    placement = {};
}

void OrvaneNativeReadoutOverlay::timerCallback()
{
    const auto time = now();
    auto& state = shared();

    // Handled before the hide: present() sets hideAt to 0, so a hover due in the same tick as the
    // hide keeps the panel up.
    if (pending.active && time >= pending.dueMs)
    {
        const auto request = pending;
        dropPendingRequest();

        auto* control = request.control.getComponent();
        // During the wait the control or host may have gone, another control may have begun a
        // gesture or a hold, or the mode may have changed, so these are tested again.
        const auto ownerAllows = state.owner == nullptr || state.owner == control;
        const auto holdAllows = state.releaseHolder == nullptr || state.releaseHolder == control || time >= state.holdUntil;

        if (control != nullptr && request.host != nullptr && ownerAllows && holdAllows
            && getReadoutMode() == ReadoutMode::Native)
            present (request, ReadoutPhase::hover, true);
    }

    if (hideAt > 0.0 && time >= hideAt)
    {
        hideNow();
        return;
    }

    // One timer serves both the hover wait and the release hold, so it stops only when neither is
    // left.
    if (! pending.active && hideAt <= 0.0)
        stopTimer();
}

void OrvaneNativeReadoutOverlay::dropPendingRequest()
{
    pending = {};
}

//==============================================================================
void OrvaneNativeReadoutOverlay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    if (opacity <= 0.001f || w - 2.0f <= 0.0f || h - 2.0f <= 0.0f)
        return;

    const auto layered = opacity < 1.0f;

    if (layered)
        g.beginTransparencyLayer (opacity);

    const auto& f = fonts();
    const auto accent = content.accent;
    const auto outline = makeOutline (w, h);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 87));
    g.fillPath (outline, juce::AffineTransform::translation (0.0f, 2.0f));

    juce::ColourGradient body (juce::Colour (0xee081017), 1.0f, 1.0f, juce::Colour (0xf313171d), 1.0f, h - 1.0f, false);
    body.addColour (0.46, juce::Colour (0xf00c1219));
    g.setGradientFill (body);
    g.fillPath (outline);

    g.setColour (accent.withAlpha (content.muted ? 0.46f : 0.78f));
    g.strokePath (outline, juce::PathStrokeType (1.15f));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 11));
    g.drawLine (8.0f, 7.0f, w - 8.0f, 7.0f, 1.0f);

    // Margins are 11 at the sides and 9 above and below. In a panel 58 high that leaves 40: 15 for
    // the title row and 25 for the value and detail, of which the value takes up to 18.
    const auto cw = juce::jmax (0.0f, w - 22.0f);
    const auto hh = juce::jmin (15.0f, juce::jmax (0.0f, h - 18.0f));
    const auto rh = juce::jmax (0.0f, h - 18.0f) - hh;
    auto space = cw;

    if (content.badge.isNotEmpty())
    {
        // The badge ends at the right margin: in a panel 200 wide, cw is 178, and a badge text of
        // 40 gives bw = 52 and x = 137, so it ends at 189.
        const auto bw = juce::jmin (cw, (float) juce::jlimit (32, 76, textWidth (f.badge, content.badge) + 12));
        const auto x = cw + 11.0f - bw;
        const auto top = 10.5f;
        const auto s = juce::jmax (0.0f, hh - 3.0f);

        juce::Path badge;
        badge.startNewSubPath (x + 4.0f, top);
        badge.lineTo (x + bw - 4.0f, top);
        badge.lineTo (x + bw, top + s * 0.5f);
        badge.lineTo (x + bw - 4.0f, top + s);
        badge.lineTo (x + 4.0f, top + s);
        badge.lineTo (x, top + s * 0.5f);
        badge.closeSubPath();

        g.setColour (accent.withAlpha ((juce::uint8) 38));
        g.fillPath (badge);
        g.setColour (accent.withAlpha ((juce::uint8) 153));
        g.strokePath (badge, juce::PathStrokeType (0.85f));

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 209));
        g.setFont (f.badge);
        g.drawText (forInterfaceFace (content.badge), juce::Rectangle<int> (juce::roundToInt (x), 10, juce::roundToInt (bw), juce::roundToInt (s)),
                    juce::Justification::centred, false);

        space = cw - bw;
        space -= juce::jmin (space, 5.0f);
    }

    const auto markSpace = juce::jmin (space, 7.0f);
    space -= markSpace;
    g.setColour (accent.withAlpha ((juce::uint8) 224));
    g.fillRoundedRectangle (11.0f + (markSpace - 5.0f) * 0.5f, 9.0f + (hh - 8.0f) * 0.5f, 5.0f, 8.0f, 1.4f);

    const auto titleGap = juce::jmin (space, 5.0f);
    // In that example the badge and its gap leave 178 - 52 - 5 = 121. The mark takes 7 and this
    // gap 5, so the title starts at 23 with 109 to fill, ending 5 short of the badge. The
    // smaller-of steps keep space from going below 0 in a narrow panel.
    const auto titleX = 11.0f + markSpace + titleGap;
    space -= titleGap;
    g.setColour (juce::Colour (0xffffb05c).withAlpha ((juce::uint8) 235));
    g.setFont (f.title);
    g.drawText (forInterfaceFace (content.title.toUpperCase()), juce::Rectangle<float> (titleX, 9.0f, space, hh), juce::Justification::centredLeft,
                false);

    auto valueHeight = 0.0f;

    if (content.value.isNotEmpty())
    {
        valueHeight = juce::jmin (rh, 18.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 240));
        g.setFont (f.value);
        g.drawFittedText (forInterfaceFace (content.value), juce::Rectangle<float> (11.0f, hh + 9.0f, cw, valueHeight).toNearestInt(),
                          juce::Justification::centredLeft, 1, 0.92f);
    }

    if (content.detail.isNotEmpty())
    {
        const auto y = hh + 9.0f + valueHeight;
        g.setColour (juce::Colour (0xff70e8ff).withAlpha (content.muted ? 0.68f : 0.8f));
        g.setFont (f.detail);
        g.drawFittedText (forInterfaceFace (content.detail), juce::Rectangle<float> (11.0f, y, cw, juce::jmin (rh - valueHeight, 15.0f)).toNearestInt(),
                          juce::Justification::centredLeft, 1, 0.9f);
    }

    if (content.muted)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 71));
        g.drawLine (11.0f, h - 5.0f, w - 11.0f, h - 5.0f, 1.0f);
    }

    if (layered)
        g.endTransparencyLayer();
}
