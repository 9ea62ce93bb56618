#pragma once

#include "Generators/IGenerator.h"

#include <vector>

/*  The texts the Forge page's DNA inspector shows for a corner's generator parameters: one
    label per knob, derived from the parameter's dotted key, and the log line that names the
    parameters hidden because their identity repeats. Pure; any thread.
*/

/** The knob label of a parameter in a recipe: the display name when the key is empty; the
    recipe's own label for the key when it has one; else a prefix from the key's leading tokens
    ("Osc A", "Osc B", "Carrier", "Modulator", "FM", or "Voice n" for a path of a/b tokens)
    and a leaf text ("Ratio", "PWM", "Index", else the display name).
*/
juce::String makeInspectorLabel (const juce::String& recipe, const ORVANE::Generators::IGenerator::ParameterInfo& parameter);

/** "ForgePanel duplicate parameter identities hidden | recipe=… | corner=… | collisions=…"
    naming each identity that occurs more than once (ascending), its count and its display
    names; empty when every identity is unique.
*/
juce::String buildDuplicateIdentityReport (const juce::String& recipe, int corner,
                                           const std::vector<ORVANE::Generators::IGenerator::ParameterInfo>& parameters);
