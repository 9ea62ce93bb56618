/*
 * Paints the panel that describes the currently selected lock: its title, mode switches, value
 * display, value row and buttons. inspectorTexts() first turns the lock, its descriptor and the
 * authoring controller's values into strings and flags, and paintLockInspector() then draws them
 * with the file-local helpers and paintModeToggle(). The painter takes one of four routes: no
 * selection, an unknown target, a discrete choice, or a continuous value with a dial and meter.
 * Everything is recomputed on each paint from the panel's current lock list and selection, and
 * these methods are const, so painting changes no panel state.
 */
#include "NoteDnaPanel.h"

#include "Parameters/ParameterValueText.h"
#include "Processor/NoteDna/NoteDnaAuthoringController.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/NoteDnaTargetValues.h"
#include "UI/Foundation/PageSkinRoles.h"

#include <cmath>

namespace
{
using namespace PageSkinRoles;
using namespace NoteDnaColours;
using namespace ORVANE::NoteDNA;

// Callers pass heights already multiplied by layoutScale(), so a small panel would shrink text
// without this floor. A 10.2 unit label at scale 0.5 asks for 5.1 and is drawn at 9. The
// surrounding boxes keep shrinking, so tight areas depend on truncation or fitting.
constexpr float smallestTextHeight = 9.0f;

juce::Font inspectorFont (float height, bool bold)
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, std::max (height, smallestTextHeight), bold ? juce::Font::bold : juce::Font::plain);
}

// With fittedLines at zero the text stays on one line and is cut with an ellipsis when too wide. A
// positive count lets JUCE wrap and squeeze it into at most that many lines, within an area
// rounded to whole pixels.
void text (juce::Graphics& g, const juce::String& t, juce::Rectangle<float> area, juce::Colour colour, float height, bool bold,
           juce::Justification justification, int fittedLines = 0)
{
    g.setColour (colour);
    g.setFont (inspectorFont (height, bold));

    if (fittedLines > 0)
        g.drawFittedText (t, area.toNearestInt(), justification, fittedLines);
    else
        g.drawText (t, area, justification, true);
}

// The origin moves by the full margin even when the size bottoms out. A rectangle 30 wide with a
// margin of 20 gives max(30 - 40, 0), a zero width starting 20 further right, so text never
// receives a negative size.
juce::Rectangle<float> inset (juce::Rectangle<float> r, float dx, float dy)
{
    return { r.getX() + dx, r.getY() + dy, std::max (r.getWidth() - 2.0f * dx, 0.0f), std::max (r.getHeight() - 2.0f * dy, 0.0f) };
}

// Angles are in radians, clockwise from twelve o'clock, as JUCE defines them. The final true
// starts a new sub-path, so no line is drawn from the path's origin to the start of the arc.
juce::Path arc (juce::Point<float> centre, float radius, float from, float to)
{
    juce::Path p;
    p.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    return p;
}

// The rounded end caps extend past the arc's end angles by half the stroke width, so wider strokes
// reach slightly further than narrower ones drawn on the same arc.
const juce::PathStrokeType roundJoints (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
} // namespace

// Draws one half of the mode switch from back to front: shadow, body, selection tint, outline, top
// highlight, label. The order matters because each layer partly covers the one before. selected
// and enabled are independent, so a disabled half can still show as the stored mode, only fainter.
void NoteDnaPanel::paintModeToggle (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, bool selected, bool enabled) const
{
    const auto& s = scheme;
    const auto light = isLight (s);
    const auto base = selected ? surfaceButton (s).interpolatedWith (orange, light ? 0.08f : 0.16f) : surfaceDeep (s);

    g.setColour (shadow (s).withMultipliedAlpha (enabled ? (light ? 0.14f : 0.42f) : 0.12f));
    g.fillRoundedRectangle (r.translated (0.0f, 1.3f), 4.5f);
    g.setGradientFill (juce::ColourGradient::vertical (base.interpolatedWith (highlightFaint (s), light ? 0.07f : 0.1f), r.getY(),
                                                       base.interpolatedWith (shadow (s), light ? 0.025f : 0.16f), r.getBottom()));
    g.fillRoundedRectangle (r, 4.0f);

    if (selected)
    {
        g.setColour (amber.withAlpha (light ? 0.055f : 0.1f));
        g.fillRoundedRectangle (r.reduced (1.0f), 3.2f);
    }

    g.setColour ((selected ? inkAccent (amber) : outline (s)).withAlpha (enabled ? (selected ? 0.82f : 0.54f) : 0.18f));
    g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, selected ? 1.15f : 0.8f);
    g.setColour (highlightFaint (s).withMultipliedAlpha (enabled ? (light ? 0.48f : 0.36f) : 0.12f));
    g.drawLine (r.getX() + 5.0f, r.getY() + 1.0f, r.getRight() - 5.0f, r.getY() + 1.0f, 0.6f);
    // Only an enabled label passes through readable(). A disabled one keeps its 0.36 alpha as it
    // is, so that a contrast adjustment cannot undo the dimming that marks it as unavailable.
    const auto labelColour = (selected ? inkAccent (amber) : accentTextSoft (s)).withAlpha (enabled ? 0.94f : 0.36f);
    text (g, label, r, enabled ? readable (labelColour) : labelColour, 10.2f * layoutScale(), true,
          juce::Justification::centred);
}

// Collects what the inspector shows without drawing anything. The result is filled in stages, and
// each early return leaves the later fields at their defaults: no selection sets nothing, and an
// unknown target sets the heading, mode and jump fields but no values.
NoteDnaPanel::InspectorTexts NoteDnaPanel::inspectorTexts() const
{
    InspectorTexts t;
    const auto i = selectedLockIndex();

    if (i < 0)
        return t;

    const auto& lock = locks[(size_t) i];
    const auto* entry = descriptorOf (lock);
    t.selected = true;
    // A null descriptor means the stored target is not known. Its stored text then serves as the
    // title, and every later use of entry has to be guarded or come after the return for null.
    t.legacy = entry == nullptr;
    t.discrete = entry != nullptr && entry->discrete;
    t.title = entry != nullptr ? juce::String (entry->displayName) : lock.targetText;
    t.subtitle = currentNoteName() + " NOTE STATE" + middleDotSeparator() + (entry != nullptr ? noteDnaSectionLabel (entry->section) : "LEGACY TARGET");
    // Relative mode needs a known continuous target that permits it. A discrete target turns
    // absolute on whatever its allowsAbsolute says, because a named choice has no offset form. An
    // unknown target gets neither, so both halves are painted disabled.
    t.relativeEnabled = entry != nullptr && ! t.discrete && entry->allowsRelative;
    t.absoluteEnabled = entry != nullptr && (t.discrete || entry->allowsAbsolute);
    t.absoluteSelected = lock.absolute;
    t.modeText = t.discrete      ? "Discrete state is ABS-only. Click the choice field to select a named value."
                 : lock.absolute ? "ABS keeps a fixed note-local value."
                                 : "REL follows parent changes.";
    t.jumpEnabled = canJumpToSelectedControl();

    // Formatting needs a descriptor for names and ranges, so an unknown target stops here with its
    // value strings unset. The painter shows a notice card for this case and does not read them.
    if (entry == nullptr)
        return t;

    if (t.discrete)
    {
        // This one flag selects both the caption and the state text, so the two agree on whether
        // the choice is heard now or only from the next note.
        const auto nextNote = appliesOnNextNote (*entry);
        t.leftCaption = nextNote ? "LOCAL / NEXT NOTE" : "LOCAL / EFFECTIVE";
        // The three strings come from separate sources: the index stored in the lock, the index in
        // effect for the note, and the target's own base index. The dial text repeats the local
        // choice.
        t.local = t.dialText = formatDiscreteChoice (*entry, lockDiscreteIndex (lock));
        t.effective = formatDiscreteChoice (*entry, noteTargetIndex (lock));
        t.parent = formatDiscreteChoice (*entry, authoring.getTargetBaseIndex (lock.targetId));
        t.stateText = "ACTIVE" + middleDotSeparator() + (nextNote ? "APPLIES ON NEXT NOTE" : "SOUNDING HERE");
        return t;
    }

    // The local value is resolved from the lock first, so a relative lock also appears in the
    // target's own units in the value row. The effective and parent values are read separately and
    // may differ from it.
    const auto localValue = effectiveLockValue (lock);
    t.leftCaption = "LOCAL / EFFECTIVE";
    t.local = formatTargetValue (*entry, localValue);
    t.effective = formatTargetValue (*entry, noteTargetValue (lock));
    t.parent = formatTargetValue (*entry, authoring.getTargetBaseValue (lock.targetId));
    // An absolute lock shows its resolved value in the dial. A relative one shows the stored
    // offset as a percentage with one decimal, while the state text below repeats that offset
    // without decimals.
    t.dialText = lock.absolute ? t.local : formatPercentValue (lock.value, 1);
    t.stateText = "ACTIVE" + middleDotSeparator() + "SOUNDING HERE";

    if (! lock.absolute)
        t.stateText << "  " << middleDotText() << "  " << deltaSignText() << " " << formatPercentValue (lock.value, 0);

    return t;
}

// Draws from the inspectorTexts() snapshot and the layout passed in. The heading and mode row are
// common to any selected lock. An unknown target then returns early, and the discrete and
// continuous branches join again for the value row and buttons.
void NoteDnaPanel::paintLockInspector (juce::Graphics& g, const Layout& layout) const
{
    const auto& s = scheme;
    const auto light = isLight (s);
    const auto k = layoutScale();
    // Maps design coordinates to panel pixels. Passing a zero size and taking getPosition()
    // converts a single point, which is how the target mark, the hairline ends and the dial centre
    // are placed below.
    const auto d = [this] (float x, float y, float w, float h) { return designRect (x, y, w, h); };

    text (g, "SELECTED LOCK", d (835, 187, 150, 16), readable (accentCaption (s).withAlpha ((juce::uint8) 0xC2)), 9.0f * k, true,
          juce::Justification::centredLeft);

    const auto texts = inspectorTexts();

    // With nothing selected there is no valid index into locks, so this branch has to return
    // before the lookup that follows it.
    if (! texts.selected)
    {
        const auto card = d (835, 214, 347, 215);
        g.setColour (surfaceDeep (s).withMultipliedAlpha (light ? 0.34f : 0.48f));
        g.fillRoundedRectangle (card, 6.0f);
        g.setColour (outline (s).withMultipliedAlpha (light ? 0.48f : 0.3f));
        g.drawRoundedRectangle (card.reduced (0.5f), 6.0f, 0.7f);
        text (g, "NO LOCK SELECTED", card.withHeight (0.45f * card.getHeight()), readable (accentText (s).withAlpha ((juce::uint8) 0xC2)),
              16.0f * k, true, juce::Justification::centred);
        text (g, "Select a stored Lock or add a new target to edit its per-note state.",
              { card.getX() + 24.0f * k, card.getCentreY(), std::max (card.getWidth() - 48.0f * k, 0.0f), card.getHeight() / 2.0f },
              readable (accentCaption (s).withAlpha ((juce::uint8) 0xA3)), 10.0f * k, false, juce::Justification::centredTop, 4);
        return;
    }

    // texts.selected is set only when selectedLockIndex() is not negative, so the cast and the
    // indexing are valid here. The list must not change between that call and this one.
    const auto& lock = locks[(size_t) selectedLockIndex()];
    const auto* entry = descriptorOf (lock);
    const auto mark = d (851, 224, 0, 0).getPosition();
    g.setColour (amber.withAlpha ((juce::uint8) 0xF0));
    g.drawEllipse (juce::Rectangle<float> (18.0f * k, 18.0f * k).withCentre (mark), 1.7f * k);
    g.setColour (amber.withAlpha ((juce::uint8) 0xFA));
    g.fillEllipse (juce::Rectangle<float> (4.6f * k, 4.6f * k).withCentre (mark));

    text (g, texts.title, d (872, 207, 310, 32),
          accentText (s).withAlpha ((juce::uint8) 0xFC), 17.0f * k, true, juce::Justification::centredLeft, 1);
    text (g, texts.subtitle, d (872, 234, 310, 17), readable (accentCaption (s).withAlpha ((juce::uint8) 0xB2)), 9.0f * k, true,
          juce::Justification::centredLeft);
    g.setColour (hairline (s).withMultipliedAlpha (light ? 0.46f : 0.28f));
    g.drawLine ({ d (835, 249, 0, 0).getPosition(), d (1182, 249, 0, 0).getPosition() }, 0.7f * k);

    const auto modeRow = layout.modeRow.reduced (0.0f, 5.0f * k);
    const auto discrete = texts.discrete;
    // The two halves share the row without a gap and get opposite selected flags from the same
    // stored mode, so exactly one is drawn as selected even if both are disabled.
    paintModeToggle (g, modeRow.withWidth (modeRow.getWidth() / 2.0f), "RELATIVE", ! texts.absoluteSelected, texts.relativeEnabled);
    paintModeToggle (g, modeRow.withTrimmedLeft (modeRow.getWidth() / 2.0f), "ABSOLUTE", texts.absoluteSelected, texts.absoluteEnabled);
    text (g, texts.modeText, d (835, 308, 346, 18), readable (accentCaption (s).withAlpha ((juce::uint8) 0xB2)), 8.8f * k, false,
          juce::Justification::centredLeft);

    const auto buttons = layout.buttonRow;
    const auto gap = 8.0f * k;

    // An unknown target has no descriptor, and the branches below dereference entry, so this case
    // must finish here. Only removal is offered; the jump button is not drawn.
    if (entry == nullptr)
    {
        const auto card = layout.valueArea;
        g.setColour (shadow (s).withMultipliedAlpha (light ? 0.12f : 0.34f));
        g.fillRoundedRectangle (card.translated (0.0f, 1.5f), 5.5f);
        g.setColour (red.withAlpha (light ? 0.06f : 0.11f));
        g.fillRoundedRectangle (card, 5.0f);
        g.setColour (red.withAlpha (0.7f));
        g.drawRoundedRectangle (card.reduced (0.5f), 5.0f, 0.8f);
        text (g, "UNKNOWN LEGACY TARGET\nStored identity is preserved. It can be removed safely.", inset (card, 20.0f * k, 20.0f * k),
              readable (red.withAlpha (0.86f)), 12.0f * k, true, juce::Justification::centred, 4);

        // REMOVE LOCK where the hit test looks for it: from the left part's end and the gap.
        const auto left = std::min (buttons.getWidth(), (buttons.getWidth() - gap) / 2.0f);
        // The button starts after the left half and the gap, leaving the left half empty. For a
        // row 346 wide at scale 1 with a gap of 8, left is (346 - 8) / 2 = 169, so the button
        // begins 177 in and is 169 wide.
        paintPageButton (g, buttons.withTrimmedLeft (std::min (left + gap, buttons.getWidth())), "REMOVE LOCK", true, false, true);
        return;
    }

    // The upper 38 percent of the row holds the captions and the rest the values. Local and
    // effective share the left half, and the parent sits at the right edge of the other.
    const auto row = layout.valueRow;
    const auto captionBand = row.getHeight() * 0.38f;
    const auto leftHalf = row.withWidth (row.getWidth() / 2.0f), rightHalf = row.withTrimmedLeft (row.getWidth() / 2.0f);
    const auto box = layout.stateBox.reduced (0.0f, 4.0f * k);

    if (discrete)
    {
        // The choice card fills the value area apart from an 18 unit margin, and its texts are
        // placed as fractions of the card's height: the hint in the top 34 percent, the choice
        // from 30 to 78 percent, the note in the last 22.
        const auto c = inset (layout.valueArea, 18.0f * k, 18.0f * k);
        g.setColour (shadow (s).withMultipliedAlpha (light ? 0.16f : 0.46f));
        g.fillRoundedRectangle (c.translated (0.0f, 2.0f * k), 6.0f * k);
        g.setColour (surfaceButton (s).withAlpha (0.98f));
        g.fillRoundedRectangle (c, 6.0f * k);
        g.setColour (amber.withAlpha (0.84f));
        g.drawRoundedRectangle (c.reduced (0.5f), 6.0f * k, 1.0f * k);
        text (g, "ABS CHOICE  " + middleDotText() + "  CLICK TO SELECT", { c.getX() + 12.0f * k, c.getY(), c.getWidth() - 24.0f * k, 0.34f * c.getHeight() },
              readable (accentCaption (s).withAlpha (0.72f)), 8.8f * k, true, juce::Justification::centred);
        text (g, texts.dialText,
              { c.getX() + 12.0f * k, c.getY() + 0.3f * c.getHeight(), c.getWidth() - 24.0f * k, 0.48f * c.getHeight() },
              accentText (s).withAlpha (0.98f), 15.0f * k, true, juce::Justification::centred, 2);
        text (g, "Stored as native structural identity, not continuous travel",
              { c.getX() + 10.0f * k, c.getY() + 0.78f * c.getHeight(), c.getWidth() - 20.0f * k, 0.22f * c.getHeight() },
              readable (accentCaption (s).withAlpha (0.62f)), 8.2f * k, false, juce::Justification::centredTop);


        // The discrete state box holds only centred text. There is no meter, since a named choice
        // has no position along a range to mark.
        g.setColour (surfaceDeep (s).withAlpha (0.94f));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (outline (s).withMultipliedAlpha (light ? 0.62f : 0.36f));
        g.drawRoundedRectangle (box.reduced (0.5f), 4.0f, 0.7f);
        text (g, texts.stateText, inset (box, 10.0f * k, 4.0f * k), readable (green.withAlpha (0.9f)), 8.8f * k, true,
              juce::Justification::centred, 1);
    }
    else
    {
        // The three values drive different marks: the local one sets the dial's arc and pointer,
        // while the effective and parent ones place the two bars on the meter.
        const auto localValue = effectiveLockValue (lock), effectiveValue = noteTargetValue (lock);
        const auto parentValue = authoring.getTargetBaseValue (lock.targetId);
        // The arc and pointer calculations below take this as a fraction of the target's range,
        // where 0 is the start of the dial and 1 its end.
        const auto position = normaliseTargetValue (*entry, localValue);

        // The dial.
        const auto size = 0.8f * std::min (layout.valueArea.getWidth(), layout.valueArea.getHeight());
        // The centre is a fixed design point rather than the middle of the value area, whereas the
        // size follows that area's shorter side. A layout change therefore has to adjust both.
        const auto centre = d (1009, 414, 0, 0).getPosition();
        const auto b = juce::Rectangle<float> (size, size).withCentre (centre);
        g.setColour (shadow (s).withMultipliedAlpha (light ? 0.26f : 0.72f));
        g.fillEllipse (b.getX() - 3.0f * k, b.getY(), size + 6.0f * k, size + 6.0f * k);
        g.setColour (shadow (s).withMultipliedAlpha (light ? 0.12f : 0.36f));
        g.fillEllipse (b.expanded (1.4f * k));
        g.setGradientFill ({ surfaceControl (s).interpolatedWith (highlightFaint (s), light ? 0.1f : 0.16f), b.getTopLeft(),
                             surfaceControl (s).interpolatedWith (shadow (s), light ? 0.05f : 0.26f), b.getBottomRight(), false });
        g.fillEllipse (b);
        g.setColour (accentHalf (s).withMultipliedAlpha (light ? 0.58f : 0.72f));
        g.drawEllipse (b.reduced (0.5f), 1.15f * k);
        g.setColour (highlightFaint (s).withMultipliedAlpha (light ? 0.72f : 0.48f));
        g.drawEllipse (b.reduced (3.0f * k), 0.8f * k);
        g.setColour (shadow (s).withMultipliedAlpha (light ? 0.18f : 0.52f));
        g.drawEllipse (b.reduced (5.0f * k), 1.0f * k);

        constexpr auto pi = juce::MathConstants<float>::pi;
        // The dial sweeps 1.5 pi clockwise from the lower left, 1.25 pi, to the lower right, 2.75
        // pi. Position 0.5 gives 1.25 pi + 0.75 pi = 2 pi, which points straight up. The track's
        // end angle must stay equal to start plus the sweep.
        const auto start = 1.25f * pi, angle = start + 1.5f * pi * position;
        const auto track = arc (centre, 0.44f * size, start, 2.75f * pi);
        g.setColour (shadow (s).withMultipliedAlpha (light ? 0.2f : 0.7f));
        g.strokePath (track, roundJoints (6.2f * k));
        g.setColour (overlayDark (s).withAlpha (light ? 0.48f : 0.76f));
        g.strokePath (track, roundJoints (3.8f * k));

        // At zero the arc would have no length, so it is skipped, and the track and pointer alone
        // show the minimum.
        if (position > 0.0f)
        {
            const auto value = arc (centre, 0.44f * size, start, angle);
            g.setColour (amber.withAlpha (light ? 0.16f : 0.24f));
            g.strokePath (value, roundJoints (7.0f * k));
            g.setColour (amber.withAlpha (0.98f));
            g.strokePath (value, roundJoints (3.8f * k));
        }

        // Because angles run clockwise from the top and y grows downwards, x uses the sine and y
        // subtracts the cosine. At 2 pi the point lies exactly r above the centre. The pointer
        // runs between 0.3 and 0.39 of the size, just inside the arc at 0.44.
        const auto along = [&] (float r) { return juce::Point<float> (centre.x + r * std::sin (angle), centre.y - r * std::cos (angle)); };
        g.setColour (amber.withAlpha (0.92f));
        g.drawLine ({ along (0.3f * size), along (0.39f * size) }, 2.0f * k);
        text (g, texts.dialText, inset (b, 14.0f * k, 14.0f * k),
              accentText (s).withAlpha (0.98f), 13.8f * k, true, juce::Justification::centred, 2);
        text (g, "LOCAL", { b.getX(), b.getY() + 0.68f * size, size, 0.32f * size }, readable (accentCaption (s).withAlpha (0.64f)),
              8.5f * k, true, juce::Justification::centred);

        // The state box with its meter.
        g.setColour (shadow (s).withMultipliedAlpha (light ? 0.14f : 0.42f));
        g.fillRoundedRectangle (box.translated (0.0f, 1.5f), 4.5f);
        g.setGradientFill (juce::ColourGradient::vertical (surfaceDeep (s).interpolatedWith (shadow (s), light ? 0.01f : 0.14f), box.getY(),
                                                           surfaceDeep (s).interpolatedWith (surfaceRaised (s), light ? 0.2f : 0.04f),
                                                           box.getBottom()));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (outline (s).withMultipliedAlpha (light ? 0.62f : 0.36f));
        g.drawRoundedRectangle (box.reduced (0.5f), 4.0f, 0.7f);

        // The track keeps 15 units free at each end so that bars at 0 and 1 still fall inside the
        // box, and it sits above the middle to leave room for the state text at the bottom.
        const juce::Rectangle<float> t (box.getX() + 15.0f * k, box.getCentreY() - 6.5f * k, std::max (box.getWidth() - 30.0f * k, 0.0f), 5.0f * k);
        const auto line = t.getY() + 2.5f * k;
        g.setColour (shadow (s).withMultipliedAlpha (light ? 0.16f : 0.56f));
        g.fillRoundedRectangle (t.expanded (1.0f * k), 5.0f * k);
        g.setColour (textPrimary (s).withMultipliedAlpha (light ? 0.13f : 0.17f));
        g.fillRoundedRectangle (t, 2.5f * k);
        g.setColour (highlightFaint (s).withMultipliedAlpha (light ? 0.32f : 0.16f));
        g.drawLine (t.getX() + 2.0f * k, t.getY() + 0.5f, t.getRight() - 2.0f * k, t.getY() + 0.5f, 0.6f);

        // The phase is read once, so the colours and opacities of the effective bar change
        // together within a frame. The parent bar does not use it and stays steady, which helps to
        // tell the two apart.
        const auto p = pulse();
        const auto e = cyan.interpolatedWith (highlightFaint (s), light ? 0.015f + 0.025f * p : 0.05f + 0.06f * p);
        const auto par = orange.interpolatedWith (highlightFaint (s), light ? 0.015f : 0.055f);
        // Both values are normalised with the same descriptor, so their distance on the track is
        // comparable. On a track 320 wide, a normalised 0.25 lands 80 from the left edge.
        const auto xe = t.getX() + t.getWidth() * normaliseTargetValue (*entry, effectiveValue);
        const auto xp = t.getX() + t.getWidth() * normaliseTargetValue (*entry, parentValue);
        // Takes half sizes in design units and centres the bar on x and on the track's middle
        // line. Each marker calls it from widest to narrowest: a faint halo, the solid core, then
        // a thin highlight.
        const auto bar = [&] (float x, float halfWidth, float halfHeight, float corner, juce::Colour colour) {
            g.setColour (colour);
            g.fillRoundedRectangle ({ x - halfWidth * k, line - halfHeight * k, 2.0f * halfWidth * k, 2.0f * halfHeight * k }, corner * k);
        };
        bar (xe, 3.0f, 11.0f, 2.0f, e.withAlpha (light ? 0.04f + 0.08f * p : 0.055f + 0.125f * p));
        bar (xe, 1.2f, 9.0f, 1.0f, e.withAlpha (light ? 0.87f + 0.09f * p : 0.86f + 0.12f * p));
        bar (xe, 0.45f, 7.5f, 0.45f, highlightFaint (s).withMultipliedAlpha (light ? 0.38f : 0.3f));
        // The parent bar is drawn last and is slightly wider and taller, so where the two values
        // coincide it covers the core of the effective bar.
        bar (xp, 3.4f, 12.0f, 2.0f, par.withAlpha (light ? 0.075f : 0.14f));
        bar (xp, 1.4f, 10.0f, 1.0f, par.withAlpha (0.94f));
        bar (xp, 0.5f, 8.2f, 0.5f, highlightFaint (s).withMultipliedAlpha (light ? 0.34f : 0.26f));
        // For a relative lock this string contains the sign from deltaSignText(), so it goes
        // through drawTextWithDelta() rather than the plain text() helper that the discrete branch
        // uses.
        drawTextWithDelta (g, texts.stateText, inset (box, 10.0f * k, 4.0f * k), readable (green.withAlpha (0.9f)), 8.8f * k,
                           juce::Justification::centredBottom);
    }

    // The value row.
    const auto valueCaption = readable (accentCaption (s).withAlpha (0.7f));
    text (g, texts.leftCaption, leftHalf.withHeight (captionBand), valueCaption, 8.8f * k, true, juce::Justification::centredLeft);
    text (g, "PARENT", rightHalf.withHeight (captionBand), valueCaption, 8.8f * k, true, juce::Justification::centredRight);
    const auto valueFont = (discrete ? 11.0f : 11.5f) * k;
    // Each half fits its text to a single line, so long local and effective names are squeezed
    // rather than run into the parent value on the right.
    text (g, texts.local + "  /  " + texts.effective, leftHalf.withTrimmedTop (captionBand), accentText (s).withAlpha (0.96f), valueFont, true,
          juce::Justification::centredLeft, 1);
    text (g, texts.parent, rightHalf.withTrimmedTop (captionBand), readable (accentTextSoft (s).withAlpha (0.88f)), valueFont, true,
          juce::Justification::centredRight, 1);

    // JUMP TO CONTROL and REMOVE LOCK.
    const auto jump = std::min (buttons.getWidth(), (buttons.getWidth() - gap) / 2.0f);
    // The jump button is drawn even when it is unavailable, with its enabled flag taken from
    // canJumpToSelectedControl(). findHitTarget() applies the same test, so look and behaviour
    // agree.
    paintPageButton (g, buttons.withWidth (jump), "JUMP TO CONTROL", texts.jumpEnabled, false, false);
    // Starts at the jump button's end plus the gap, with the gap limited to the space that is
    // left, and takes the rest of the row. At 346 wide with a gap of 8, both buttons are 169 wide.
    paintPageButton (g, buttons.withTrimmedLeft (jump + std::min (buttons.getWidth() - jump, gap)), "REMOVE LOCK", true, false, true);
}
