#include "ModulatableKnob.h"

#include "GrainModTargetTable.h"
#include "ModulationMaths.h"
#include "Parameters/ModulationTables.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/NoteDnaInteractionService.h"

/*  The rings of a modulatable knob: one per route, ring 0 outermost, each a faint track in the
    source's colour with the route's range, its arc and its live handle drawn on it by the
    look-and-feel's ring painter; and the Note DNA strip under the dial.
*/

namespace
{
constexpr float minimumSegment = 0.002f;
const juce::Colour negativeSegmentColour (0xFF36CEFF);
const juce::Colour noteDnaAmber (0xFFF2AC40);

juce::Colour sourceColour (int source) noexcept
{
    const auto* entry = findModSource (source);
    return juce::Colour (entry != nullptr ? entry->colour : unknownModSourceColour);
}
} // namespace

ModKnobRingLayout ModulatableKnob::computeRingLayout() const
{
    return ModKnobRingLayout::forKnob (getModKnobDialBounds (*this), (float) getWidth(), (float) getHeight());
}

float ModulatableKnob::proportionOfValue (float value)
{
    if (! std::isfinite (value))
        return 0.0f;

    const auto p = (float) valueToProportionOfLength ((double) value);
    return std::isfinite (p) ? juce::jlimit (0.0f, 1.0f, p) : 0.0f;
}

float ModulatableKnob::modulatedPosition (const ModulationRouteInfo& route, float depth)
{
    const auto base = proportionOfValue ((float) getValue());

    if (route.grainTarget == 0 && (route.oeqBand < 1 || route.oeqBand > 30)
        && getModulationTravel (route.destination, route.lane, route.parameterId).travelKind == 0)
        return base;

    return applyShapedBipolarDepth (base, depth);
}

bool ModulatableKnob::isEnabledWithParent() const
{
    return isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
}

ModRingRouteDisplay ModulatableKnob::buildRouteArc (const ModulationRouteInfo& route, int index)
{
    ModRingRouteDisplay arc;
    const auto depth = getRouteDepth (index);
    const auto source = route.source;
    const auto polarity = sources.getSourcePolarity (source);
    const auto value = (float) getValue();

    arc.sourceValue = sources.getSourceLiveValue (source);
    arc.depth = depth;
    arc.colour = sourceColour (source);
    arc.flags.hovered = index == hoveredRouteIndex;
    arc.flags.dragged = index == activeRouteIndex;
    arc.flags.active = isEnabledWithParent();
    arc.hasLive = true;
    arc.liveValue = proportionOfValue (value);
    arc.liveEnd = arc.liveValue;
    arc.liveModulated = arc.liveValue;

    const auto minimum = (float) getMinimum(), maximum = std::max ((float) getMaximum(), minimum);
    const bool isGrain = route.grainTarget >= 1;
    const bool isEqBand = route.oeqBand >= 1 && route.oeqBand <= 30;
    float zero = arc.liveValue, low = arc.liveValue, high = arc.liveValue;

    if (isGrain || isEqBand)
    {
        const auto* grain = findGrainModTarget (route.grainTarget);
        const auto span = grain != nullptr ? grain->span : 0.0f;
        // The knob's position for a source output x.
        const auto reached = [&] (float x) {
            const auto v = isGrain ? juce::jlimit (minimum, maximum, value + depth * x * span)
                                   : applyOeqBandModulation (route.oeqBand, value, depth * x);
            return proportionOfValue (v);
        };

        arc.liveEnd = modulatedPosition (route, depth);
        arc.liveModulated = reached (arc.sourceValue);
        zero = reached (0.0f);
        low = reached (polarity.minimum);
        high = reached (polarity.maximum);
    }
    else if (index < (int) routeTravels.size() && routeTravels[(size_t) index].travelKind != 0)
    {
        auto& travel = routeTravels[(size_t) index];
        const auto reached = [&] (float amount) { return proportionOfValue (applyTravel (travel, value, amount, *this)); };

        arc.liveEnd = modulatedPosition (route, depth);
        arc.liveModulated = reached (depth * arc.sourceValue);
        zero = reached (0.0f);
        low = reached (depth * polarity.minimum);
        high = reached (depth * polarity.maximum);
    }
    else
    {
        arc.flags.active = false;
    }

    arc.sweepStart = std::min (low, high);
    arc.sweepEnd = std::max (low, high);
    arc.hasSweep = arc.sweepEnd - arc.sweepStart > minimumSegment;
    arc.subdued = ! polarity.declared;

    if (polarity.isBipolar())
    {
        arc.negativeStart = std::min (zero, arc.sweepStart);
        arc.negativeEnd = std::max (zero, arc.sweepStart);
        arc.hasNegativeLobe = arc.negativeEnd - arc.negativeStart > minimumSegment;
        arc.negativeColour = negativeSegmentColour;

        arc.positiveStart = std::min (zero, arc.sweepEnd);
        arc.positiveEnd = std::max (zero, arc.sweepEnd);
        arc.hasPositiveLobe = arc.positiveEnd - arc.positiveStart > minimumSegment;
    }

    return arc;
}

//==============================================================================
void ModulatableKnob::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    auto* skin = dynamic_cast<CustomLookAndFeel*> (&getLookAndFeel());

    if (skin == nullptr)
        return;

    const auto layout = computeRingLayout();

    if (! routes.empty())
    {
        arcs.clear();

        for (int i = 0; i < (int) routes.size(); ++i)
            arcs.push_back (buildRouteArc (routes[(size_t) i], i));

        for (int i = 0; i < (int) arcs.size() && layout.ringFits (i); ++i)
        {
            g.setColour (arcs[(size_t) i].colour.withAlpha ((juce::uint8) 0x2E));
            g.drawEllipse (layout.ringBounds (i), layout.trackStroke);
        }

        skin->drawModulationRings (g, layout, *this, arcs);
    }

    if (dragHover)
        skin->drawModulationDropHalo (g, layout, isEnabledWithParent());

    paintNoteDnaStrip (g);
}

void ModulatableKnob::paintNoteDnaStrip (juce::Graphics& g)
{
    if (parameterId.isEmpty())
        return;

    auto* service = NoteDnaInteractionService::findForProcessor (&processor);

    if (service == nullptr || ! service->isArmed() || service->selectedNote < 0)
        return;

    NoteDnaTargetState target;

    if (! service->queryTarget (parameterId, target))
        return;

    const auto dial = getModKnobDialBounds (*this);
    const auto left = dial.getX() + 4.0f;
    const auto length = std::max (dial.getWidth() - 8.0f, 1.0f);
    const auto baseline = dial.getBottom() + 2.0f;

    const auto baseX = left + length * proportionOfValue (target.baseValue);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x57));
    g.drawLine (baseX, baseline - 2.0f, baseX, baseline + 2.0f);

    const auto noteValue = std::isfinite (noteDnaValueBeingWritten) ? noteDnaValueBeingWritten : target.noteValue;
    const auto noteX = left + length * proportionOfValue (noteValue);
    g.setColour (noteDnaAmber.withAlpha (target.canAuthor ? 0.88f : 0.42f));
    g.drawLine (noteX, baseline - 3.0f, noteX, baseline + 2.5f);

    if (target.lockedOnSelectedNote)
    {
        const auto cx = dial.getCentreX();
        juce::Path diamond;
        diamond.startNewSubPath (cx, baseline - 1.0f);
        diamond.lineTo (cx + 2.0f, baseline + 1.0f);
        diamond.lineTo (cx, baseline + 3.0f);
        diamond.lineTo (cx - 2.0f, baseline + 1.0f);
        diamond.closeSubPath();
        g.setColour (noteDnaAmber.withAlpha ((juce::uint8) 0xB8));
        g.fillPath (diamond);
    }
}
