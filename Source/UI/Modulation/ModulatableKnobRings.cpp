#include "ModulatableKnob.h"

#include "GrainModTargetTable.h"
#include "ModulationMaths.h"
#include "ScaledSprite.h"
#include "Parameters/ModulationTables.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/NoteDnaInteractionService.h"

#include <typeinfo>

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
/*  A knob with routes repaints about 30 times a second, and between two frames usually only
    its live dots move. So the picture is kept as layers at the context's pixel scale: layer 0
    holds the dial, the faint tracks, the glows and ring 0's body; layer k the handle of ring
    k - 1 and the body of ring k; the last layer the last handle. Each frame copies the layers
    with the live dots painted between them, the order the ring painter paints in. The layers
    are redrawn only when what they show changes (size, scale, skin, the dial's state, the
    routes' colours, ranges, depths and states).
*/
ModulatableKnob::DialKey ModulatableKnob::makeDialKey()
{
    DialKey key;
    const auto rotary = getRotaryParameters();
    const auto minimum = getMinimum(), maximum = getMaximum();
    const auto& knobProperties = getProperties();

    key.dial = getModKnobDialBounds (*this);
    key.position = (float) valueToProportionOfLength (getValue());
    key.startAngle = rotary.startAngleRadians;
    key.endAngle = rotary.endAngleRadians;
    key.minimum = minimum;
    key.maximum = maximum;
    key.origin = minimum < 0.0 && maximum > 0.0 ? (float) valueToProportionOfLength (0.0) : 0.0f;
    key.enabled = isEnabled();
    key.active = isMouseOverOrDragging() || hasKeyboardFocus (false);
    key.pressed = isMouseButtonDown();
    key.fill = findColour (juce::Slider::rotarySliderFillColourId);
    key.thumb = findColour (juce::Slider::thumbColourId);
    key.steps = (int) knobProperties.getWithDefault ("orvaneDiscreteSteps", 0);
    key.crown = (bool) knobProperties.getWithDefault ("orvaneQuietDetentCrown", false);
    key.bipolar = (bool) knobProperties.getWithDefault ("drawBipolar", false);
    return key;
}

void ModulatableKnob::paintRingLayers (juce::Graphics& g, CustomLookAndFeel& skin, const ModKnobRingLayout& layout)
{
    const auto shown = CustomLookAndFeel::countModulationRings (layout, arcs.size());

    // Only the editor's own dial is known well enough to be kept: a look-and-feel that draws
    // its knobs otherwise paints the dial on every frame.
    const bool dialInLayer = typeid (skin) == typeid (CustomLookAndFeel) && isRotary();

    auto& key = nextRingLayerKey; // a member, so that its route list keeps its storage
    key.width = getWidth();
    key.height = getHeight();
    key.scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    key.skin = &skin;
    key.background = skin.getSkinPalette().background;
    key.dialInLayer = dialInLayer;

    key.dial = dialInLayer ? makeDialKey() : DialKey {};

    key.routes.assign (arcs.begin(), arcs.begin() + shown);

    for (auto& route : key.routes)
        route.sourceValue = route.liveModulated = 0.0f; // only the live dots follow them

    if (! dialInLayer)
        juce::Slider::paint (g);

    if (! (key == ringLayerKey) || ringLayers.size() != (size_t) shown + 1)
    {
        ringLayerKey = key;
        ringLayers.resize ((size_t) shown + 1);

        for (int k = 0; k <= shown; ++k)
            renderScaledSprite (ringLayers[(size_t) k], key.width, key.height, key.scale, juce::Image::ARGB,
                                [&] (juce::Graphics& lg) {
                                    if (k == 0)
                                    {
                                        if (dialInLayer)
                                            juce::Slider::paint (lg);

                                        for (int i = 0; i < shown; ++i)
                                        {
                                            lg.setColour (arcs[(size_t) i].colour.withAlpha ((juce::uint8) 0x2E));
                                            lg.drawEllipse (layout.ringBounds (i), layout.trackStroke);
                                        }

                                        skin.drawModulationRingGlows (lg, layout, std::span (arcs).first ((size_t) shown));
                                    }
                                    else
                                    {
                                        skin.drawModulationRingHandle (lg, layout, *this, arcs[(size_t) k - 1], k - 1);
                                    }

                                    if (k < shown)
                                        skin.drawModulationRingBody (lg, layout, *this, arcs[(size_t) k], k);
                                });
    }

    for (int k = 0; k <= shown; ++k)
    {
        drawScaledSprite (g, ringLayers[(size_t) k], key.scale);

        if (k < shown)
            skin.drawModulationRingLiveDot (g, layout, *this, arcs[(size_t) k], k);
    }
}

void ModulatableKnob::paint (juce::Graphics& g)
{
    auto* skin = dynamic_cast<CustomLookAndFeel*> (&getLookAndFeel());

    if (skin == nullptr || routes.empty())
    {
        ringLayers.clear();
        ringLayerKey = {};
        paintPlainDial (g, skin);
    }
    else
    {
        arcs.clear();

        for (int i = 0; i < (int) routes.size(); ++i)
            arcs.push_back (buildRouteArc (routes[(size_t) i], i));

        paintRingLayers (g, *skin, computeRingLayout());
    }

    if (skin == nullptr)
        return;

    if (dragHover)
        skin->drawModulationDropHalo (g, computeRingLayout(), isEnabledWithParent());

    paintNoteDnaStrip (g);
}

void ModulatableKnob::paintPlainDial (juce::Graphics& g, CustomLookAndFeel* skin)
{
    // Only the editor's own dial is known well enough to be kept (as with the ring layers). The
    // knob repaints itself only when it changes, but its page repaints over it more often.
    if (skin == nullptr || typeid (*skin) != typeid (CustomLookAndFeel) || ! isRotary())
    {
        plainDial = {};
        juce::Slider::paint (g);
        return;
    }

    RingLayerKey key;
    key.width = getWidth();
    key.height = getHeight();
    key.scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    key.skin = skin;
    key.background = skin->getSkinPalette().background;
    key.dialInLayer = true;
    key.dial = makeDialKey();

    if (! plainDial.isValid() || ! (key == plainDialKey))
    {
        plainDialKey = key;
        renderScaledSprite (plainDial, key.width, key.height, key.scale, juce::Image::ARGB,
                            [this] (juce::Graphics& lg) { juce::Slider::paint (lg); });
    }

    drawScaledSprite (g, plainDial, key.scale);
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
