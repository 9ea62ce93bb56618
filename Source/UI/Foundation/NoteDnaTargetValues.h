#pragma once

#include "Parameters/NoteDnaTargetTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

/*  Value helpers over one Note DNA target: clamping, normalising, the number a lock stores,
    and the names of discrete values. Shared by the write gesture and the Note DNA page.

    Pure functions of their arguments (formatDiscreteTargetValue also asks the parameter for its
    text); message thread in practice, safe on any thread that may read the parameter.
*/

/** The target of a parameter id (exact, case-sensitive, first match), or null. */
const ORVANE::NoteDNA::TargetDescriptor* findNoteDnaTarget (const juce::String& parameterId) noexcept;

/** True when the id is a target whose values are discrete indices. */
bool isDiscreteNoteDnaTarget (const juce::String& parameterId) noexcept;

/** True for a target whose lock takes effect at the next note trigger rather than at once. */
bool appliesOnNextNote (const ORVANE::NoteDNA::TargetDescriptor& target) noexcept;

/** x within the range's start and end; whole-number targets (kind 6) are also snapped to the
    range's interval (halves away from zero). A non-finite x gives the range start.
*/
float clampToTargetRange (const ORVANE::NoteDNA::TargetDescriptor& target, float x) noexcept;

/** Discrete targets: x rounded to the nearest index (ties to even) within the index bounds,
    or the minimum when the bounds are inverted. Other targets: clampToTargetRange.
*/
float clampTargetNativeValue (const ORVANE::NoteDNA::TargetDescriptor& target, float x) noexcept;

/** x as a 0..1 position: an index's place in the index bounds, or the range's own
    normalisation of the clamped value.
*/
float normaliseTargetValue (const ORVANE::NoteDNA::TargetDescriptor& target, float x) noexcept;

/** The number a lock stores for a value written against a parent (the parameter's current
    plain value). Discrete: the index's 0..1 place. Absolute: the value's 0..1 position.
    Relative: how far the value moves from the parent toward the top (0..1 of the distance
    left above it) or the bottom (-1..0 of the distance below), measured on the cutoff law for
    cutoffs and on the range's normalisation otherwise.
*/
float toNormalisedLockValue (const ORVANE::NoteDNA::TargetDescriptor& target, float parent,
                             ORVANE::NoteDNA::LockMode mode, float value) noexcept;

/** The user-facing name of a discrete value: unison modes and, for a known filter type 0..12,
    the filter character names; otherwise the parameter's own text for the index, or the index
    as a number. filterType is -1 when unknown.
*/
juce::String formatDiscreteTargetValue (const ORVANE::NoteDNA::TargetDescriptor& target, int index,
                                        const juce::AudioProcessorParameter* parameter, int filterType);
