/*
 * Produces the texts and cards that tell the user which node is under the pointer, in focus or
 * being aimed at. A pick yields a node label, the genome model turns it into an entry and a
 * readout, and those two with the processor's parameter become the displayed strings. The hover
 * readout goes to a native overlay, while the focus card and the aiming card are painted straight
 * onto the panel. The hover readout and the aiming card exclude each other through snipeActive.
 * The aiming card's title, value and section are a stored copy, so refreshSnipeCard has to run
 * before painting for them to be current.
 */
#include "PerformancePagePanel.h"

#include "GenomeNodeTexts.h"
#include "GenomeSections.h"
#include "PerformancePageDrawing.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"

namespace orvane::performance
{
namespace
{
    juce::Colour colourOf (const GenomeColour& c, float alpha = 1.0f) { return juce::Colour::fromFloatRGBA (c.r, c.g, c.b, alpha); }

    // The badge and section texts use the region, and fall back to the control type for an entry
    // without one.
    const juce::String& regionOrControlType (const GenomeEntry& entry) { return entry.region.isNotEmpty() ? entry.region : entry.controlType; }

    // Mode 1 is a drag and 2 its end; every other number, including the 0 passed by
    // updateHoverReadout, counts as hovering.
    int readoutPhaseForMode (int mode) { return mode == 1 ? ReadoutPhase::drag : (mode == 2 ? ReadoutPhase::end : ReadoutPhase::hover); }
} // namespace

//==============================================================================
juce::Point<float> PerformancePagePanel::viewportToPanel (const GenomePickFrame& frame, juce::Point<float> viewportPoint) const
{
    // Each axis is scaled by panel size over viewport size: in a viewport 1000 wide on a panel 500
    // wide, x 300 becomes 150. A side shorter than 2 counts as 1, so a frame with no size yet
    // never causes a division by zero.
    const auto vw = (float) juce::jmax (frame.viewportWidth, 2), vh = (float) juce::jmax (frame.viewportHeight, 2);
    const auto pw = getWidth() < 2 ? 1.0f : (float) getWidth(), ph = getHeight() < 2 ? 1.0f : (float) getHeight();
    return { viewportPoint.x * pw / (frame.viewportWidth < 2 ? 1.0f : vw), viewportPoint.y * ph / (frame.viewportHeight < 2 ? 1.0f : vh) };
}

// Gives an empty string when the model knows no entry or no readout for the id, so callers need no
// check of their own.
juce::String PerformancePagePanel::nodeValueText (const GenomeId& pooledId) const
{
    const auto* entry = genomeModel.findEntry (pooledId);
    const auto* readout = genomeModel.findReadout (pooledId);
    if (entry == nullptr || readout == nullptr)
        return {};
    return genomeNodeValueText (*entry, *readout, processor.getValueTreeState().getParameter (entry->parameterId));
}

void PerformancePagePanel::showNodeReadout (const GenomePickRing& node, juce::Point<float> position, int mode, bool force)
{
    if (snipeActive)
    {
        hideHoverReadout(); // the SNIPE card names the node instead
        return;
    }

    // The label of a picked ring is the id under which the model holds both the entry and the
    // readout. If either is missing, a readout left from another node must go too.
    const auto* entry = genomeModel.findEntry (node.label);
    const auto* readout = genomeModel.findReadout (node.label);
    if (entry == nullptr || readout == nullptr)
    {
        hideHoverReadout();
        return;
    }

    const auto* parameter = processor.getValueTreeState().getParameter (entry->parameterId);
    NativeReadoutContent content;
    content.title = entry->display;
    content.value = genomeNodeValueText (*entry, *readout, parameter);
    content.detail = genomeNodeRangeText (*entry, *readout, parameter);
    content.badge = regionOrControlType (*entry);
    content.accent = colourOf (genomeRegionColour (entry->region));

    // The overlay is created at the first readout and then kept, which is why hideHoverReadout has
    // to allow for a null pointer.
    if (readoutOverlay == nullptr)
        readoutOverlay = std::make_unique<OrvaneNativeReadoutOverlay>();

    // A readout that has just appeared or moved to another node is always forced. The caller's own
    // value of force counts only while the same node stays shown. The test must come before the
    // two fields below are overwritten.
    if (! hoverReadoutShown || ! isSameGenomeId (hoverReadoutId, entry->id))
        force = true;
    hoverReadoutShown = true;
    hoverReadoutId = entry->id;

    // The target area is a 44 by 44 square around the position: at (100, 100) it spans 78 to 122
    // on both axes.
    readoutOverlay->showReadout (this, this, position, juce::Rectangle<float> (44.0f, 44.0f).withCentre (position), content,
                                 readoutPhaseForMode (mode), force);
}

void PerformancePagePanel::hideHoverReadout()
{
    // The overlay is told to hide only if a readout is up, so calling this on each pointer move
    // over empty space costs next to nothing.
    if (hoverReadoutShown && readoutOverlay != nullptr)
        readoutOverlay->hideNow();
    hoverReadoutShown = false;
    hoverReadoutId = {};
}

// Returns true when a node lies under the position. That holds even while snipeActive is set and
// showNodeReadout hides the readout instead of showing it.
bool PerformancePagePanel::updateHoverReadout (juce::Point<float> position)
{
    if (! viewReady || ! semanticSurfaceVisible || getWidth() <= 0 || getHeight() <= 0)
    {
        hideHoverReadout();
        return false;
    }

    // The tick brings the model, the focus and the window up to date every 33 ms (syncGenome),
    // so a pointer move only picks; a model not built yet is built here first.
    if (! genomeModel.isReady())
    {
        // A model that has failed is not primed again. On failure the data, the readout and the
        // focus are dropped together, so none of them refers to a model that isn't there.
        if (genomeModel.hasFailed() || ! genomeModel.prime())
        {
            clearGenomeData();
            hideHoverReadout();
            clearGenomeFocus();
            return false;
        }
        focusByStep (1, ! isCameraAnimating());
        uploadWindow (false);
    }

    if (const auto node = pickNodeAt (position))
    {
        readoutAnchor = position;
        showNodeReadout (*node, position, 0, false);
        return true;
    }
    hideHoverReadout();
    return false;
}

void PerformancePagePanel::refreshSnipeCard()
{
    // Cleared first, so that each early return leaves the card hidden. The old texts stay in the
    // struct, and readers must check shown before using them.
    snipeCard.shown = false;
    if (! snipeActive || snipeTargetIndex < 0)
        return;
    const auto* entry = genomeModel.findEntry (snipeTargetId);
    if (entry == nullptr || genomeModel.findReadout (snipeTargetId) == nullptr)
        return;
    snipeCard.shown = true;
    snipeCard.title = entry->display.toUpperCase();
    snipeCard.value = nodeValueText (snipeTargetId);
    snipeCard.section = regionOrControlType (*entry);
    snipeCard.accent = colourOf (genomeRegionColour (entry->region));
}

//==============================================================================
juce::Rectangle<float> PerformancePagePanel::focusCardBounds (float w, float h)
{
    // An empty rectangle means the panel is too small for the card; isFocusCardShown relies on
    // this.
    if (w < 220.0f || h < 180.0f)
        return {};
    // The top sits at 118 and moves up once the panel is lower than 192: at height 180 it is 106.
    // The width is the panel's less 88, held between 180 and 286, so 300 gives 212.
    return { 44.0f, juce::jmin (h - 74.0f, 118.0f), juce::jlimit (180.0f, 286.0f, w - 88.0f), 38.0f };
}

juce::StringArray PerformancePagePanel::focusCardLines() const
{
    if (! focus.isSet() || ! genomeModel.isReady())
        return {};
    const auto& strands = genomeModel.getStrandSet();
    // The total is at least 1 and the position is capped by it, so index 4 of 20 strands reads "5
    // / 20" and an outdated index can't exceed the total.
    const auto total = strands.strandIds.size() < 2 ? 1 : (int) strands.strandIds.size();
    const auto position = juce::jmin (focus.index + 1, total);
    auto active = 0;
    // Spans are half open: first index 10 with count 5 covers 10 to 14. An index outside all spans
    // leaves the active count at 0.
    for (const auto& span : strands.regionSpans)
        if (focus.index >= span.firstIndex && focus.index < span.firstIndex + span.count)
        {
            active = span.activeCount;
            break;
        }
    return { focus.region.toUpperCase(), juce::String (active) + " active  |  " + juce::String (position) + " / " + juce::String (total) };
}

juce::StringArray PerformancePagePanel::snipeCardLines() const
{
    if (! snipeCard.shown)
        return {};
    return { snipeCard.title, snipeCard.value, snipeCard.section };
}

bool PerformancePagePanel::isFocusCardShown() const
{
    // A set focus and a ready model are also what focusCardLines needs to return its two lines, so
    // paintFocusCard may index them once this has passed. Dropping either condition here would
    // break that.
    return viewReady && semanticSurfaceVisible && genomeModel.isReady() && focus.isSet() && focus.region.isNotEmpty()
           && ! focusCardBounds ((float) getWidth(), (float) getHeight()).isEmpty();
}

void PerformancePagePanel::paintFocusCard (juce::Graphics& g) const
{
    if (! isFocusCardShown())
        return;
    const auto card = focusCardBounds ((float) getWidth(), (float) getHeight());

    paintGlassPanel (g, card, 14.0f, 0.2f, focus.colour);

    const auto highlighted = sectionListOpen;
    if (highlighted)
    {
        g.setColour (withAlpha8 (focus.colour, 117));
        g.drawRoundedRectangle (card.reduced (0.5f), 14.0f, 1.0f);
    }

    // The chevron: up while the section list is open.
    const auto cx = card.getRight() - 16.0f, cy = card.getCentreY();
    juce::Path chevron;
    // Since y grows downwards, -2 puts the tip above the arms and the chevron points up; +2 turns
    // it over.
    const auto tipDy = sectionListOpen ? -2.0f : 2.0f;
    chevron.startNewSubPath (cx - 4.0f, cy - tipDy);
    chevron.lineTo (cx, cy + tipDy);
    chevron.lineTo (cx + 4.0f, cy - tipDy);
    g.setColour (performanceColours::text.withAlpha (highlighted ? 0.8f : 0.46f));
    g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (withAlpha8 (focus.colour, 219));
    g.fillRoundedRectangle (card.getX(), card.getY() + 7.0f, 4.0f, card.getHeight() - 14.0f, 2.0f);

    const auto lines = focusCardLines();
    // The text starts 20 in, clear of the accent bar, and stops 26 short of the right edge to
    // leave room for the chevron. In a card 38 high the first line takes 7 to 22 and the second 22
    // to 36.
    const juce::Rectangle<float> line1 (card.getX() + 20.0f, card.getY() + 7.0f, juce::jmax (0.0f, card.getWidth() - 46.0f),
                                        juce::jmin (card.getHeight() - 14.0f, 15.0f));
    g.setColour (withAlpha8 (juce::Colours::white, 230));
    g.setFont (boldFont (13.0f));
    g.drawText (lines[0], line1, juce::Justification::centredLeft, true);

    g.setColour (withAlpha8 (performanceColours::text, 153));
    g.setFont (plainFont (10.4f));
    g.drawText (lines[1], line1.withY (line1.getBottom()).withHeight (14.0f), juce::Justification::centredLeft, true);
}

void PerformancePagePanel::paintCardRow (juce::Graphics& g, juce::Rectangle<float>& area, const juce::String& label,
                                         const juce::String& valueText, juce::Colour colour)
{
    // The row is cut off the top of the caller's area, so successive calls stack downwards. The
    // last row shrinks to whatever height remains.
    const auto row = area.removeFromTop (juce::jmin (area.getHeight(), 24.0f));
    g.setColour (withAlpha8 (performanceColours::text, 138));
    g.setFont (plainFont (10.5f));
    // The label has 78 units and the value starts at 86, which keeps a gap of 8 between them.
    g.drawText (label, row.withWidth (78.0f), juce::Justification::centredLeft, true);
    g.setColour (colour);
    g.setFont (plainFont (11.4f));
    g.drawText (valueText, row.withTrimmedLeft (86.0f), juce::Justification::centredLeft, true);
    g.setColour (withAlpha8 (performanceColours::text, 20));
    g.drawLine (row.getX(), row.getBottom(), row.getRight(), row.getBottom(), 0.8f);
}

void PerformancePagePanel::paintSnipeCard (juce::Graphics& g) const
{
    if (! snipeActive || ! viewReady || ! semanticSurfaceVisible || snipeTargetIndex < 0)
        return;

    const auto w = (float) getWidth(), h = (float) getHeight();
    // The panel's centre stands in when no pick frame can be read or the target is not in it.
    auto centre = juce::Point<float> (w / 2.0f, h / 2.0f);
    GenomePickFrame frame;
    if (readCurrentPickFrame (frame))
        if (const auto* ring = findPickNode (frame, snipeTargetId))
            centre = viewportToPanel (frame, { ring->screenX, ring->screenY });

    g.setColour (withAlpha8 (performanceColours::cyan, 56));
    g.drawEllipse (juce::Rectangle<float> (184.0f, 184.0f).withCentre (centre), 1.0f);
    g.setColour (withAlpha8 (performanceColours::text, 92));
    g.drawEllipse (juce::Rectangle<float> (56.0f, 56.0f).withCentre (centre), 1.0f);
    // The four arms start 38 from the centre, outside the inner ring's radius of 28, so the target
    // itself stays uncovered.
    g.drawLine (centre.x - 135.0f, centre.y, centre.x - 38.0f, centre.y, 1.0f);
    g.drawLine (centre.x + 38.0f, centre.y, centre.x + 135.0f, centre.y, 1.0f);
    g.drawLine (centre.x, centre.y - 116.0f, centre.x, centre.y - 38.0f, 1.0f);
    g.drawLine (centre.x, centre.y + 38.0f, centre.x, centre.y + 116.0f, 1.0f);

    // The reticle needs only a target index; the card also needs the texts that refreshSnipeCard
    // found.
    if (! snipeCard.shown)
        return;

    // The card sits 130 right of the target but stops 40 short of the panel's right edge (278 + 40
    // = 318). Vertically it starts 68 above the target and no higher than 132 when the target is
    // near the top: a centre at 150 would give 82, so 132 is used.
    const auto x = juce::jmin (centre.x + 130.0f, w - 318.0f);
    const auto y = centre.y - 68.0f < 132.0f ? 132.0f : juce::jmin (h - 208.0f, centre.y - 68.0f);
    const juce::Rectangle<float> card (x, y, 278.0f, 150.0f);
    paintGlassPanel (g, card, 8.0f, 0.72f, snipeCard.accent);

    // The title's 28 and three rows of 24 use 100 of the 114 available. A further row would get
    // only the remaining 14.
    auto area = juce::Rectangle<float> (x + 20.0f, y + 18.0f, 238.0f, 114.0f);
    g.setColour (withAlpha8 (performanceColours::text, 245));
    g.setFont (boldFont (18.0f));
    g.drawText (snipeCard.title, area.removeFromTop (juce::jmin (114.0f, 28.0f)), juce::Justification::centredLeft, true);

    paintCardRow (g, area, "VALUE", snipeCard.value, withAlpha8 (performanceColours::cyan, 235));
    paintCardRow (g, area, "SECTION", snipeCard.section, withAlpha8 (performanceColours::text, 214));
    // This text is fetched at paint time, unlike the value and section, which are as old as the
    // last refreshSnipeCard.
    paintCardRow (g, area, "RETURN", snipeReturnText(), withAlpha8 (performanceColours::orange, 219));

    // The dot sits on the middle of the card's left edge, 75 being half its height, and the line
    // ties it to the target.
    g.setColour (withAlpha8 (performanceColours::orange, 209));
    g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre ({ x, y + 75.0f }));
    g.drawLine (x - 1.0f, y + 75.0f, centre.x, centre.y, 1.0f);
}

} // namespace orvane::performance
