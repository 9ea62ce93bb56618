/*
 * Turns pointer input on the response graph into filter parameter changes, and places the two
 * draggable nodes. A press hit-tests the nodes and opens either a Note DNA gesture or a pair of
 * parameter change gestures; each drag step maps pixels to a frequency and a 0..1 resonance;
 * release closes whatever was opened. The drawn frequency and the cutoff knob differ while the
 * filters are linked, so writes pass through knobValueForNodeFrequency, which a Note DNA drag also
 * inverts numerically to find its starting point. The drag fields are shared by all the mouse
 * handlers and are valid only between press and release.
 */
#include "AdvancedFilterGraph.h"

#include "Parameters/ParameterValueText.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"

#include <cmath>

namespace
{
const juce::String nodeGestureName ("Note DNA Advanced Filter Node Gesture");
// The axis spans just under ten octaves, so 28 halvings leave an interval of roughly 4e-8 octave,
// finer than a float can resolve here.
constexpr int bisectionSteps = 28;
} // namespace

//==============================================================================
int AdvancedFilterGraph::filterTypeOfNode (int node) const noexcept
{
    // Choice values arrive as floats; rounding keeps a value such as 5.9999 from being truncated
    // to 5.
    return (int) std::lround (plainValue (node == nodeA ? typeA : typeB, 0.0f));
}

bool AdvancedFilterGraph::isLinkedBandNode (int node) const noexcept
{
    return node == nodeB && isLinkOn()
           && ORVANEFilters::FilterSlotPair::isLinkedBand (filterTypeOfNode (nodeA), filterTypeOfNode (nodeB));
}

const char* AdvancedFilterGraph::resonanceParameterIdOfNode (int node) const noexcept
{
    return node == nodeA || isLinkedBandNode (node) ? "FILTER1_RESONANCE" : "FILTER2_RESONANCE";
}

const char* AdvancedFilterGraph::cutoffParameterIdOfNode (int node) noexcept
{
    return node == nodeA ? "FILTER1_CUTOFF" : "FILTER2_CUTOFF";
}

// The inverse of the link rules: takes the frequency where the node is drawn and returns the value
// its own cutoff knob must hold. The result is always within 20 Hz..20 kHz, so a node dragged
// beyond the reach of its knob stops at the limit.
float AdvancedFilterGraph::knobValueForNodeFrequency (int node, float hz) const noexcept
{
    const auto f = juce::jlimit (lowestHz, highestHz, hz);

    if (! isLinkOn())
        return f;

    const auto linkedBand = ORVANEFilters::FilterSlotPair::isLinkedBand (filterTypeOfNode (nodeA), filterTypeOfNode (nodeB));

    if (node == nodeA)
    {
        if (! linkedBand)
            return f;

        // Slot A sits above the centre by the spread slot B's knob sets.
        const auto p = juce::jlimit (0.0f, 1.0f, std::log10 (juce::jlimit (lowestHz, highestHz, plainValue (cutoffB, highestHz)) / lowestHz) / 3.0f);
        // With slot B's knob at 632 Hz, p is 0.5 and the spread 30 semitones, a factor of 5.66; a
        // node A dropped at 5660 Hz therefore needs a knob value of about 1 kHz.
        return juce::jlimit (lowestHz, highestHz, f / std::max (std::exp2 (60.0f * p / 12.0f), 1.0f));
    }

    // Slot A's knob is the reference for node B, whose own knob only holds a distance from it.
    const auto centre = juce::jlimit (lowestHz, highestHz, plainValue (cutoffA, highestHz));
    const auto octaves = std::log2 (std::max (f / centre, 1.0e-6f));
    // In a linked band the knob holds 0..60 semitones downwards, otherwise an offset of -48..+48
    // semitones with zero at mid-travel. One octave below the centre gives 12/60 = 0.2 (about 80
    // Hz) in a band and (-12 + 48)/96 = 0.375 (about 267 Hz) without one. The band mapping falls
    // as the node rises, which the search in beginNoteDnaDrag has to allow for.
    const auto exponent = linkedBand ? juce::jlimit (0.0f, 60.0f, -12.0f * octaves) / 60.0f
                                     : (juce::jlimit (-48.0f, 48.0f, 12.0f * octaves) + 48.0f) / 96.0f;
    return juce::jlimit (lowestHz, highestHz, lowestHz * std::pow (1000.0f, exponent));
}

juce::Point<float> AdvancedFilterGraph::nodePosition (int node) const
{
    float hz = highestHz;

    if (noteDnaDrag && node == dragNode)
    {
        // A Note DNA drag writes to the note and not to the parameter, so the node follows the
        // dragged frequency instead of the computed marker.
        hz = dragFrequency;
    }
    else
    {
        const auto markers = ResponseWorker::computeMarkerFrequencies (buildResponseRequest());
        hz = node == nodeA ? markers.slotAHz : markers.slotBHz;
    }

    // The height comes from the eased curve once there is one, so the node stays on the drawn line
    // while that line is still moving towards its target.
    const auto& curves = baseHasShown ? baseShown : baseTarget;
    return { xForFrequency (hz), curveYAtFrequency (node == nodeA ? curves.slotACurveDb : curves.slotBCurveDb, hz) };
}

int AdvancedFilterGraph::hitTestNode (juce::Point<float> position) const
{
    if (! baseHasTarget)
        return noNode;

    for (auto node : { nodeA, nodeB })
        if (position.getDistanceFrom (nodePosition (node)) <= nodeHitRadius)
            return node;

    return noNode;
}

juce::String AdvancedFilterGraph::resonanceValueText (int node) const
{
    // A linked band's node B shows slot A's resonance, yet it is still formatted by slot B's own
    // type and character.
    const auto d = juce::jlimit (0.0f, 1.0f, plainValue (node == nodeA || isLinkedBandNode (node) ? resonanceA : resonanceB, 0.0f));
    const auto type = filterTypeOfNode (node);
    const auto character = (int) std::lround (plainValue (node == nodeA ? characterA : characterB, 0.0f));
    const auto oneDecimal = [] (float x) { return juce::String (x, 1); };
    const auto percent = [] (float x) { return juce::String (std::lround (x)) + "%"; };

    switch (type)
    {
        case 6: return "Q " + oneDecimal (20.0f * d + 5.0f);
        case 7: return percent (98.0f * d);
        case 9:
            switch (character)
            {
                case 0: return "Q " + oneDecimal (18.0f * d + 2.0f);
                case 1: return juce::String (std::lround (100.0f * d)) + "% / " + oneDecimal (18.0f * d + 2.0f);
                // At d = 0.5 this reads 7.0, followed by 4150 Hz in the formatter's notation.
                case 2: return oneDecimal (10.0f * d + 2.0f) + " / " + formatFrequencyValue (7700.0f * d + 300.0f, false);
                case 3: return formatFrequencyValue (3600.0f * d + 400.0f, false);
                default: break;
            }
            // A character without its own format falls through to the plain percentage at the end.
            break;
        case 10:
        {
            // The character scales the displayed maximum: full resonance reads 98%, 96% or 94%.
            const auto k = character <= 1 ? 0.98f : (character == 2 ? 0.96f : 0.94f);
            return percent (100.0f * d * k);
        }
        default: break;
    }

    return percent (100.0f * d);
}


void AdvancedFilterGraph::mouseMove (const juce::MouseEvent& e)
{
    const auto node = hitTestNode (e.position);

    // Mouse moves arrive in quick succession, so a repaint is requested only when the hovered node
    // changes.
    if (node != hoverNode)
    {
        hoverNode = node;
        repaint();
    }

    const auto overButton = getAnalyzerButtonArea().contains (e.position.toInt());
    setMouseCursor (node != noNode || overButton ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void AdvancedFilterGraph::mouseExit (const juce::MouseEvent&)
{
    // A drag may leave the component; the highlight and the drag cursor must last until release.
    if (dragNode != noNode)
        return;

    hoverNode = noNode;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void AdvancedFilterGraph::mouseDown (const juce::MouseEvent& e)
{
    // Tested before the nodes, so a click where the two overlap toggles the analyzer and starts no
    // drag.
    if (getAnalyzerButtonArea().contains (e.position.toInt()))
    {
        analyzerEnabled = ! analyzerEnabled;
        updateAnalyzerCapture();
        repaint();
        return;
    }

    const auto node = hitTestNode (e.position);

    if (node == noNode)
        return;

    if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
    {
        const juce::StringArray ids { cutoffParameterIdOfNode (node), resonanceParameterIdOfNode (node) };
        const auto begun = service->getGesture().begin (this, ids, nodeGestureName);

        if (begun == NoteDnaWriteGesture::Capturing)
        {
            beginNoteDnaDrag (node, e.position);
            return;
        }

        // A rejected gesture must not fall back to editing the parameters. Any other result, or no
        // service at all, continues as a plain drag.
        if (begun == NoteDnaWriteGesture::Rejected)
            return;
    }

    // A plain drag edits both parameters inside one change gesture each.
    dragStart = e.position;
    // Keeps the grab point: a node caught 6 px off centre stays 6 px from the pointer instead of
    // jumping to it.
    dragOffsetX = e.position.x - nodePosition (node).x;
    dragNode = node;
    cutoffParameter = parameters.getParameter (cutoffParameterIdOfNode (node));
    resonanceParameter = parameters.getParameter (resonanceParameterIdOfNode (node));

    if (cutoffParameter != nullptr && resonanceParameter != nullptr)
    {
        dragStartResonance = resonanceParameter->getValue();
        // Each begin needs its matching end, which cancelParameterDrag sends; the two parameter
        // pointers mark the gestures as open.
        cutoffParameter->beginChangeGesture();
        resonanceParameter->beginChangeGesture();
    }
    else
    {
        clearDrag();
    }

    hoverNode = node;
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    repaint();
}

// Expects that mouseDown has just found the service and begun the gesture, since the service is
// used here without a null check. The drag starts from the values captured for the note, not from
// the parameters' present values.
void AdvancedFilterGraph::beginNoteDnaDrag (int node, juce::Point<float> position)
{
    auto& gesture = NoteDnaInteractionService::findForProcessor (&processor)->getGesture();
    const auto* cutoffId = cutoffParameterIdOfNode (node);
    const auto* resonanceId = resonanceParameterIdOfNode (node);

    dragNode = node;
    cutoffParameter = parameters.getParameter (cutoffId);
    resonanceParameter = parameters.getParameter (resonanceId);

    if (cutoffParameter == nullptr || resonanceParameter == nullptr)
    {
        gesture.cancel();
        clearDrag();
        return;
    }

    const auto* cutoffBinding = gesture.findBinding (cutoffId);
    const auto* resonanceBinding = gesture.findBinding (resonanceId);
    // Without a binding the cutoff falls back to 0 and is clamped to 20 Hz.
    const auto capturedCutoff = juce::jlimit (lowestHz, highestHz, cutoffBinding != nullptr ? cutoffBinding->capturedValue : 0.0f);
    const auto capturedResonance = resonanceBinding != nullptr ? resonanceBinding->capturedValue : 0.0f;

    // The node frequency whose knob value is the note's cutoff: the mapping is monotonic, so
    // halve the interval (geometrically) keeping the side that holds it.
    auto low = lowestHz, high = highestHz;
    // Comparing the two ends gives the direction of the mapping, which falls for node B of a
    // linked band.
    const auto rising = knobValueForNodeFrequency (node, highestHz) >= knobValueForNodeFrequency (node, lowestHz);

    for (int step = 0; step < bisectionSteps; ++step)
    {
        const auto middle = std::sqrt (low * high);
        const auto below = knobValueForNodeFrequency (node, middle) < capturedCutoff;

        // On a rising mapping a knob value that is too low means the node lies higher; on a
        // falling one a value that is not too low means the same. Both cases raise the lower
        // bound.
        if (below == rising)
            low = middle;
        else
            high = middle;
    }

    dragFrequency = std::sqrt (low * high);
    dragStartResonance = resonanceParameter->convertTo0to1 (capturedResonance);
    dragStart = position;
    // Measured from the frequency just found, because nodePosition ignores dragFrequency until
    // noteDnaDrag is set.
    dragOffsetX = position.x - xForFrequency (dragFrequency);
    noteDnaDrag = true;
    hoverNode = node;
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    repaint();
}

void AdvancedFilterGraph::mouseDrag (const juce::MouseEvent& e)
{
    if (dragNode == noNode || cutoffParameter == nullptr || resonanceParameter == nullptr)
        return;

    // Dragging over the full plot height covers the whole resonance range: on a 300 px plot, 75 px
    // upwards adds 0.25.
    const auto resonance = juce::jlimit (0.0f, 1.0f, (dragStart.y - e.position.y) / getPlotHeight() + dragStartResonance);
    const auto share = juce::jlimit (0.0f, 1.0f, (e.position.x - dragOffsetX - plotLeft) / getPlotWidth());
    // The axis covers three decades, so the middle of the plot is 20 * 1000^0.5, about 632 Hz.
    const auto hz = lowestHz * std::pow (1000.0f, share);
    const auto cutoff = knobValueForNodeFrequency (dragNode, hz);

    if (noteDnaDrag)
    {
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
        {
            const std::vector<std::pair<juce::String, float>> written {
                { cutoffParameterIdOfNode (dragNode), cutoff },
                { resonanceParameterIdOfNode (dragNode), resonanceParameter->convertFrom0to1 (resonance) }
            };

            // The node moves only if the write was accepted, so it never shows a cutoff the note
            // did not receive. The values passed are in plain units, whereas the branch below
            // sends normalised ones.
            if (service->getGesture().writeValues (written))
                dragFrequency = hz;
        }
    }
    else
    {
        cutoffParameter->setValueNotifyingHost (cutoffParameter->convertTo0to1 (cutoff));
        resonanceParameter->setValueNotifyingHost (resonance);
        baseDirty = true;
    }

    repaint();
}

void AdvancedFilterGraph::mouseUp (const juce::MouseEvent&)
{
    if (noteDnaDrag)
    {
        // Ends the gesture only if it is still active and belongs to this graph, leaving another
        // control's gesture alone. No parameter change gestures were opened on this path, so
        // cancelParameterDrag is not used.
        if (auto* service = NoteDnaInteractionService::findForProcessor (&processor))
            if (auto& gesture = service->getGesture(); gesture.isActive() && gesture.getControl() == this)
                gesture.end();

        noteDnaDrag = false;
        clearDrag();
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        repaint();
        return;
    }

    if (dragNode == noNode)
        return;

    cancelParameterDrag();
    repaint();
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// Closes the change gestures and keeps the values already set; nothing is rolled back. With no
// drag open the pointers are null and no end is sent.
void AdvancedFilterGraph::cancelParameterDrag()
{
    if (cutoffParameter != nullptr && resonanceParameter != nullptr)
    {
        cutoffParameter->endChangeGesture();
        resonanceParameter->endChangeGesture();
    }

    clearDrag();
}

// Leaves noteDnaDrag untouched, so a caller that ends a Note DNA drag resets that flag itself.
void AdvancedFilterGraph::clearDrag()
{
    cutoffParameter = nullptr;
    resonanceParameter = nullptr;
    dragNode = noNode;
}
