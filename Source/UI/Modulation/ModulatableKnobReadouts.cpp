#include "ModulatableKnob.h"

#include "GrainModTargetTable.h"
#include "ModulationDestinationNames.h"
#include "ModulationMaths.h"
#include "Parameters/ModulationTables.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/OrvaneNativeReadoutOverlay.h"
#include "UI/Foundation/ParameterValueFormatting.h"
#include "UI/Foundation/ReadoutMode.h"

/*  The knob's readouts: which one shows for what the knob is doing, their texts, the cache that
    rebuilds texts at most 12 times a second, the one-readout rule between knobs, the MIDI learn
    status its timer follows and the knob's value texts.
*/

namespace
{
const juce::Colour baseColour (0xFFFF9A2E);
const juce::Colour noteDnaColour (0xFFF2AC40);
const juce::String arrow (" -> ");
const juce::String middleDot (juce::CharPointer_UTF8 ("\xc2\xb7"));
const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));

juce::Component::SafePointer<ModulatableKnob>& activeReadoutKnob()
{
    static juce::Component::SafePointer<ModulatableKnob> knob;
    return knob;
}

juce::Colour colourOfSource (int source) noexcept
{
    const auto* entry = findModSource (source);
    return juce::Colour (entry != nullptr ? entry->colour : unknownModSourceColour);
}

bool isGrainRoute (const ModulationRouteInfo& route) noexcept
{
    return route.grainTarget >= 1;
}

bool isEqBandRoute (const ModulationRouteInfo& route) noexcept
{
    return route.oeqBand >= 1 && route.oeqBand <= 30;
}

/** Kinds whose texts are written as steps (semitones, cents, decibels). */
bool isSteppedKind (int kind) noexcept
{
    return kind == 4 || kind == 6 || kind == 13;
}

/** The readout tone of a state: gestures own the readout, hovers are passive. */
int toneOf (int state) noexcept
{
    switch (state)
    {
        case ModulatableKnob::readoutBase:
        case ModulatableKnob::readoutRoute: return ReadoutPhase::drag;
        case ModulatableKnob::readoutDrop: return ReadoutPhase::alternate;
        case ModulatableKnob::readoutMidiLearn: return ReadoutPhase::begin;
        default: return ReadoutPhase::hover;
    }
}

/** The label unless it is generic, else empty. */
juce::String unlessGeneric (const juce::String& label)
{
    return isGenericTargetLabel (label) ? juce::String() : label;
}
} // namespace

ModulatableKnob* ModulatableKnob::getActiveReadoutKnob() noexcept
{
    return activeReadoutKnob().getComponent();
}

//==============================================================================
juce::RangedAudioParameter* ModulatableKnob::getKnobParameter() const
{
    if (knobParameter != nullptr)
        return knobParameter;

    return parameterId.isEmpty() && isCutoffKnob() ? getCutoffParameter() : nullptr;
}

juce::NormalisableRange<float> ModulatableKnob::knobRange() const
{
    if (const auto* parameter = getKnobParameter())
        return parameter->getNormalisableRange();

    const auto minimum = (float) getMinimum();
    return { minimum, std::max ((float) getMaximum(), minimum + 1.0e-6f) };
}

juce::String ModulatableKnob::labelOfParameterId (const juce::String& id) const
{
    const auto label = unlessGeneric (makeParameterDisplayName (id));
    return label.isNotEmpty() ? label : id;
}

juce::String ModulatableKnob::getKnobLabel() const
{
    if (auto label = unlessGeneric (displayName); label.isNotEmpty())
        return label;

    if (parameterId.isNotEmpty())
        return labelOfParameterId (parameterId);

    if (auto label = unlessGeneric (getName()); label.isNotEmpty())
        return label;

    if (auto label = unlessGeneric (getModDestinationDisplayName (destinationIndex)); label.isNotEmpty())
        return label;

    return "Mod Target";
}

juce::String ModulatableKnob::getRouteTargetLabel (const ModulationRouteInfo& route) const
{
    for (const auto* candidate : { &route.displayName, &displayName })
        if (auto label = unlessGeneric (*candidate); label.isNotEmpty())
            return label;

    if (const auto& id = route.parameterId.isNotEmpty() ? route.parameterId : parameterId; id.isNotEmpty())
        return labelOfParameterId (id);

    if (auto label = unlessGeneric (getName()); label.isNotEmpty())
        return label;

    if (auto label = unlessGeneric (getModDestinationDisplayName (route.destination)); label.isNotEmpty())
        return label;

    return "Mod Target";
}

juce::String ModulatableKnob::getSourceName (int sourceIndex) const
{
    if (sourceChoices != nullptr && sourceIndex >= 0 && sourceIndex < sourceChoices->choices.size())
        return sourceChoices->choices[sourceIndex];

    return sourceIndex <= 0 ? juce::String ("Source") : "Source " + juce::String (sourceIndex);
}

juce::String ModulatableKnob::formatKnobValue (float value)
{
    if (valueFormatter)
        if (auto text = valueFormatter (value); text.isNotEmpty())
            return text;

    auto* parameter = getKnobParameter();

    if (parameterId.isNotEmpty())
        if (auto formatted = formatParameterValue (parameterId, value, parameter, this); formatted.formatted && formatted.text.isNotEmpty())
            return formatted.text;

    if (const auto kind = getModulationTravel (destinationIndex, fxLane, parameterId).travelKind; kind != 0)
        return formatTravelValue (kind, value, knobRange(), kind == 13);

    if (parameter != nullptr)
        return parameter->getText (juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (value)), 64);

    const auto minimum = getMinimum(), maximum = getMaximum();

    if (minimum <= -48.0 && maximum >= 48.0)
        return formatSemitonesText (value, true);

    if (minimum >= 0.0 && maximum <= 1.0)
        return formatPercent (value);

    const auto whole = std::abs (value - std::round (value)) <= 0.005f;
    return juce::String (value, whole ? 0 : 2);
}

juce::String ModulatableKnob::getTextFromValue (double value)
{
    return formatKnobValue ((float) value);
}

juce::String ModulatableKnob::routeValueText (const ModulationRouteInfo& route, float value)
{
    if (valueFormatter)
        if (auto text = valueFormatter (value); text.isNotEmpty())
            return text;

    const auto& id = route.parameterId.isNotEmpty() ? route.parameterId : parameterId;

    if (id.isNotEmpty())
    {
        auto* parameter = id == parameterId ? getKnobParameter() : processor.getValueTreeState().getParameter (id);

        if (auto formatted = formatParameterValue (id, value, parameter, this); formatted.formatted && formatted.text.isNotEmpty())
            return formatted.text;
    }

    if (isGrainRoute (route) || isEqBandRoute (route))
        return formatKnobValue (value);

    const auto kind = getModulationTravel (route.destination, route.lane, route.parameterId).travelKind;
    return formatTravelValue (kind, value, knobRange(), isSteppedKind (kind));
}

float ModulatableKnob::routeDestinationValue (const ModulationRouteInfo& route, const ModulationTravel& travel, float amount)
{
    const auto value = (float) getValue();
    const auto minimum = (float) getMinimum(), maximum = std::max ((float) getMaximum(), minimum);

    if (isGrainRoute (route))
    {
        const auto* grain = findGrainModTarget (route.grainTarget);
        return juce::jlimit (minimum, maximum, value + amount * (grain != nullptr ? grain->span : 0.0f));
    }

    if (isEqBandRoute (route))
        return applyOeqBandModulation (route.oeqBand, value, amount);

    return juce::jlimit (minimum, maximum, applyTravel (travel, value, amount, *this));
}

juce::String ModulatableKnob::formatRouteAmount (const ModulationRouteInfo& route, float depth)
{
    const auto d = juce::jlimit (-1.0f, 1.0f, std::isfinite (depth) ? depth : 0.0f);
    const auto prefix = formatSignedPercent (d) + " / ";
    const auto value = (float) getValue();

    if (isGrainRoute (route) || isEqBandRoute (route))
        return prefix + formatKnobValue (routeDestinationValue (route, {}, d));

    const auto travel = getModulationTravel (route.destination, route.lane, route.parameterId);
    const auto kind = travel.travelKind;
    const auto& id = route.parameterId.isNotEmpty() ? route.parameterId : parameterId;
    auto* parameter = id.isEmpty() ? nullptr : (id == parameterId ? getKnobParameter() : processor.getValueTreeState().getParameter (id));
    const auto range = parameter != nullptr ? parameter->getNormalisableRange() : knobRange();

    const auto text = [&] (float v) {
        if (id.isNotEmpty())
            if (auto formatted = formatParameterValue (id, v, parameter, this); formatted.formatted && formatted.text.isNotEmpty())
                return formatted.text;

        return formatTravelValue (kind, v, range, isSteppedKind (kind));
    };

    switch (kind)
    {
        case 0: return "No route";
        case 1: return describeRoute (travel, d, value, range);
        case 5:
        case 7:
        case 8:
        case 15: return prefix + text (applyTravel (travel, value, d, *this));
        default:
        {
            const auto lo = std::min (range.start, range.end), hi = std::max (range.start, range.end);
            return prefix + text (juce::jlimit (lo, hi, juce::jlimit (lo, hi, value) + d * travel.scale));
        }
    }
}

//==============================================================================
ModulatableKnob::NativeReadoutPayload ModulatableKnob::makeBasePayload()
{
    NativeReadoutPayload payload;
    payload.title = getKnobLabel();
    payload.value = formatKnobValue ((float) getValue());
    payload.tag = "BASE";
    payload.colour = baseColour;
    return payload;
}

ModulatableKnob::NativeReadoutPayload ModulatableKnob::makeRoutePayload (const ModulationRouteInfo& route, float depth)
{
    const auto d = juce::jlimit (-1.0f, 1.0f, std::isfinite (depth) ? depth : 0.0f);
    NativeReadoutPayload payload;
    payload.title = getSourceName (route.source) + arrow + getRouteTargetLabel (route);
    payload.value = formatRouteAmount (route, d);
    payload.tag = formatSignedPercent (d);
    payload.colour = colourOfSource (route.source);

    if (const auto polarity = sources.getSourcePolarity (route.source); ! polarity.declared)
    {
        payload.detail = "PREVIEW RANGE";
        payload.preview = true;
    }
    else if (const auto live = sources.getSourceLiveValue (route.source); std::abs (live) > 0.005f)
    {
        payload.detail = "SOURCE " + formatSignedPercent (live);
    }

    return payload;
}

ModulatableKnob::NativeReadoutPayload ModulatableKnob::makeDropPayload (int sourceId)
{
    NativeReadoutPayload payload;

    if (sourceId <= 0)
        return payload;

    payload.title = getSourceName (sourceId) + arrow + getKnobLabel();
    payload.colour = colourOfSource (sourceId);
    payload.tag = "DROP";
    payload.preview = true;

    const bool plain = grainTarget == 0 && (oeqBand < 1 || oeqBand > 30);

    if (plain && getModulationTravel (destinationIndex, fxLane, parameterId).travelKind == 0)
    {
        payload.value = "No modulation target";
        payload.detail = "Choose another destination";
    }
    else
    {
        payload.value = "Assign modulation";
        payload.detail = "+0% initial amount";
    }

    return payload;
}

ModulatableKnob::NativeReadoutPayload ModulatableKnob::makeLiveRoutesPayload()
{
    NativeReadoutPayload payload;

    if (routes.empty())
        return payload;

    const auto& route = routes.front();
    payload.title = getRouteTargetLabel (route);
    payload.colour = colourOfSource (route.source);
    payload.tag = routes.size() == 1 ? getSourceName (route.source) : juce::String ((int) routes.size()) + " ROUTES";

    const auto depth = getRouteDepth (0);
    const auto polarity = sources.getSourcePolarity (route.source);
    const auto travel = routeTravels.empty() ? getModulationTravel (route.destination, route.lane, route.parameterId) : routeTravels.front();
    const auto base = formatKnobValue ((float) getValue());

    if (! isGrainRoute (route) && ! isEqBandRoute (route) && travel.travelKind == 0)
    {
        payload.value = base;
        payload.detail = "No mapped route";
        payload.preview = true;
        return payload;
    }

    const auto at = [&] (float x) { return routeDestinationValue (route, travel, depth * x); };
    payload.value = base + arrow + routeValueText (route, at (sources.getSourceLiveValue (route.source)));

    const auto low = at (polarity.minimum), high = at (polarity.maximum);
    payload.detail = "RANGE " + routeValueText (route, std::min (low, high)) + arrow + routeValueText (route, std::max (low, high));

    if (! polarity.declared)
    {
        payload.detail << " PREVIEW";
        payload.preview = true;
    }

    return payload;
}

ModulatableKnob::NativeReadoutPayload ModulatableKnob::makeMidiLearnPayload()
{
    NativeReadoutPayload payload;
    payload.colour = findColour (juce::Slider::thumbColourId);

    if (midiLearnWaiting)
    {
        payload.title = "MIDI LEARN";
        payload.value = getKnobLabel().toUpperCase();
        payload.detail = "MOVE A MIDI CONTROL" + ellipsis;
        payload.tag = "WAITING";
    }
    else if (learnedCc >= 0 && learnedChannel >= 1)
    {
        payload.title = "MIDI ASSIGNED";
        payload.value = "CC " + juce::String (learnedCc) + " " + middleDot + " CH " + juce::String (learnedChannel);
        payload.detail = getKnobLabel().toUpperCase();
        payload.tag = "MIDI";
    }

    return payload;
}

ModulatableKnob::NativeReadoutPayload ModulatableKnob::getCachedPayload (int state, const std::function<NativeReadoutPayload()>& builder,
                                                                         bool force)
{
    const auto now = OrvaneNativeReadoutOverlay::now();

    if (force || ! cachedPayloadValid || state != cachedPayloadState || now - cachedPayloadTimeMs >= payloadIntervalMs)
    {
        cachedPayload = builder();
        cachedPayloadState = state;
        cachedPayloadTimeMs = now;
        cachedPayloadValid = true;
    }

    return cachedPayload;
}

//==============================================================================
void ModulatableKnob::resetReadout()
{
    auto& active = activeReadoutKnob();

    if (active == this || OrvaneNativeReadoutOverlay::getReadoutOwner() == this)
        context.getKnobReadoutOverlay().hideNow();

    if (active == this)
        active = nullptr;

    readoutState = readoutNone;
    cachedPayloadValid = false;
}

void ModulatableKnob::fadeReadout()
{
    context.getKnobReadoutOverlay().beginFadeOut (this);

    if (activeReadoutKnob() == this)
        activeReadoutKnob() = nullptr;

    readoutState = readoutNone;
}

void ModulatableKnob::showReadoutPayload (int state, const NativeReadoutPayload& payload, juce::Point<float> anchor,
                                          juce::Rectangle<float> bounds, bool force)
{
    if (getReadoutMode() != ReadoutMode::Native || payload.isEmpty())
    {
        resetReadout();
        return;
    }

    if (auto* owner = OrvaneNativeReadoutOverlay::getReadoutOwner(); owner != nullptr && owner != this)
        return;

    if (auto* other = getActiveReadoutKnob(); other != nullptr && other != this)
        other->resetReadout();

    activeReadoutKnob() = this;
    readoutState = state;

    NativeReadoutContent content;
    content.title = payload.title;
    content.value = payload.value;
    content.detail = payload.detail;
    content.badge = payload.tag;
    content.accent = payload.colour;
    content.muted = payload.preview;
    context.getKnobReadoutOverlay().showReadout (this, &context.getPopupParent(), anchor, bounds, content, toneOf (state), force);
}

void ModulatableKnob::updateReadout (bool force)
{
    if (! isOnScreen() || ! isVisible())
    {
        resetReadout();
        return;
    }

    const auto layout = computeRingLayout();
    auto anchor = layout.isUsable() ? layout.centre : getLocalBounds().toFloat().getCentre();
    const auto bounds = getLocalBounds().toFloat();

    if (readoutState == readoutMidiLearn && (midiLearnWaiting || OrvaneNativeReadoutOverlay::now() < midiAssignedUntilMs))
    {
        showReadoutPayload (readoutMidiLearn, makeMidiLearnPayload(), anchor, bounds, true);
        return;
    }

    const auto show = [&] (int state, const std::function<NativeReadoutPayload()>& build) {
        showReadoutPayload (state, getCachedPayload (state, build, force), anchor, bounds, force);
    };

    if (dragHover)
    {
        if (dragPosition.x != 0.0f || dragPosition.y != 0.0f)
            anchor = dragPosition;

        show (readoutDrop, [this, source = dragSourceId] { return makeDropPayload (source); });
        return;
    }

    if (depthDragParameter != nullptr)
    {
        const auto depth = juce::jlimit (-1.0f, 1.0f, depthDragParameter->convertFrom0to1 (depthDragParameter->getValue()));

        if (layout.isUsable() && activeRouteIndex >= 0)
            anchor = handlePosition (layout, activeRouteIndex, modulatedPosition (depthDragRoute, depth));

        show (readoutRoute, [this, depth] { return makeRoutePayload (depthDragRoute, depth); });
        return;
    }

    if (cutoffDragActive || readoutState == readoutBase)
    {
        show (readoutBase, [this] { return makeBasePayload(); });
        return;
    }

    if (! routes.empty() && pointerOver && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
    {
        show (readoutLiveRoutes, [this] { return makeLiveRoutesPayload(); });
        return;
    }

    if (getActiveReadoutKnob() == this)
        resetReadout();
}

//==============================================================================
void ModulatableKnob::showNoteDnaReadout()
{
    auto* service = NoteDnaInteractionService::findForProcessor (&processor);
    NoteDnaTargetState target;

    if (service == nullptr || service->selectedNote < 0 || ! service->queryTarget (parameterId, target))
        return;

    NativeReadoutContent content;
    content.title = (displayName.isNotEmpty() ? displayName : getKnobLabel()).toUpperCase();
    const auto formatted = formatParameterValue (parameterId, target.noteValue, knobParameter, this);
    content.value = formatted.formatted && formatted.text.isNotEmpty() ? formatted.text : juce::String (target.noteValue, 3);
    content.detail = ! target.canAuthor ? "Target dormant in current context"
                                        : (target.lockedOnSelectedNote ? "NOTE DNA LOCK" : "Ready for local Write");
    content.badge = juce::MidiMessage::getMidiNoteName (service->selectedNote, true, true, 3) + " " + middleDot
                    + (target.lockedOnSelectedNote ? " LOCK" : " READY");
    content.accent = noteDnaColour;

    const auto layout = computeRingLayout();
    const auto anchor = layout.isUsable() ? layout.centre : getLocalBounds().toFloat().getCentre();
    service->showStatusReadout (this, anchor, getLocalBounds().toFloat(), content, ReadoutPhase::hover, false);
    readoutState = readoutNoteDna;
}

//==============================================================================
void ModulatableKnob::clearMidiLearn()
{
    midiLearnWaiting = false;
    midiLearnPending = false;
    learnedChannel = 0;
    learnedCc = -1;
    learnSerial = 0;
    midiAssignedUntilMs = 0.0;
}

void ModulatableKnob::readoutMidiLearnStarted()
{
    midiLearnWaiting = true;
    midiLearnPending = true;
    learnedChannel = 0;
    learnedCc = -1;
    learnSerial = processor.getMidiLearnBinding (parameterId).generation;
    midiAssignedUntilMs = 0.0;
    readoutState = readoutMidiLearn;

    if (isOnScreen() && ! isTimerRunning())
        startTimer (timerIntervalMs);

    updateReadout (true);
    repaint();
}

void ModulatableKnob::stepMidiLearn()
{
    if (midiLearnWaiting && parameterId.isNotEmpty())
    {
        const auto binding = processor.getMidiLearnBinding (parameterId);

        if (binding.learning)
        {
            midiLearnPending = true;
            readoutState = readoutMidiLearn;
        }
        else if (midiLearnPending && binding.bound && binding.generation != learnSerial)
        {
            learnedChannel = binding.channel;
            learnedCc = binding.cc;
            midiLearnWaiting = false;
            midiAssignedUntilMs = OrvaneNativeReadoutOverlay::now() + midiAssignedHoldMs;
            readoutState = readoutMidiLearn;
        }
        else
        {
            midiLearnWaiting = false;
            midiLearnPending = false;

            if (readoutState == readoutMidiLearn)
                resetReadout();
        }
    }

    if (readoutState == readoutMidiLearn && ! midiLearnWaiting && midiAssignedUntilMs > 0.0
        && OrvaneNativeReadoutOverlay::now() >= midiAssignedUntilMs)
    {
        midiAssignedUntilMs = 0.0;
        midiLearnPending = false;
        resetReadout();
    }
}
