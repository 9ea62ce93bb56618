#pragma once

#include "Parameters/ModulationDepth.h"
#include "Parameters/ModulationMapping.h"
#include "UI/Foundation/ModKnobRingStyle.h"

/*  The modulation UI's own maths beside the shared depth laws (ModulationDepth,
    ModulationMapping): going back from a target cutoff to the depth that reaches it, the
    bipolar rule on a shaped depth, and the clamp of readout values. The rings of a knob are
    laid out by ModKnobRingLayout (ModKnobRingGeometry).

    Pure functions of floats: any thread; nothing is allocated, and non-finite inputs never give
    a non-finite result.
*/

/** The depth that moves baseHz to targetHz along the cutoff law (the inverse of
    applyCutoffModulation): -1..1, 0 where the base leaves no room towards the target.
*/
float depthFromCutoffs (float baseHz, float targetHz) noexcept;

/** The bipolar rule with the depth shaped first (shapeModulationDepth); value and result 0..1. */
float applyShapedBipolarDepth (float value, float depth) noexcept;

/** The value inside lo..hi (lo wins below it, hi above it); 0 for a non-finite value, and
    magnitudes below 0.0005 read as 0.
*/
float clampReadoutValue (float value, float lo, float hi) noexcept;
