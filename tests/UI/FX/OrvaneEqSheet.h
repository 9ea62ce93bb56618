#pragma once

#include "UI/FX/RorizorozOrvaneEQPanel.h"
#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{
/** The ORVANE EQ's drawing kit in a skin, at scale 1: wordmark and emblem at two sizes,
    chevrons, the seven band-type icons on and off, legend dots, wells, a raised box, the range
    strip, fitted text and the knob at 0, 0.5 and 1 (hovered, disabled).
*/
juce::Image paintOrvaneEqVisualsSheet (const SkinDescriptor& skin);

/** The ORVANE EQ graph in a skin at a scale: full with live and target curves and spectra, a
    handle being dragged, compact, bypassed, and MID with the analyzer idle.
*/
juce::Image paintOrvaneEqGraphSheet (const SkinDescriptor& skin, float scale);

/** The EQ look-and-feel's roles in a skin at a scale: each button role off, hovered, on and
    disabled (compact and full), the type box and a plain box, and a rotary knob.
*/
juce::Image paintOrvaneEqRoleSheet (const SkinDescriptor& skin, float scale);
/** ORVANE EQ cards on a processor of their own in a skin at a scale: compact with the band tabs
    and the analyzer off, with spectra, bypassed and in MID; focused at 1000 wide with the
    dynamics at work, and at 839 wide in SIDE with a notch selected.
*/
juce::Image paintOrvaneEqCardSheet (const SkinDescriptor& skin, float scale);

/** The sheets' six bands on an ORVANE EQ lane's parameters (band 3 raised, its dynamics cutting)
    in the stereo mode with the output gain.
*/
void setSheetEqParameters (juce::AudioProcessorValueTreeState& state, int lane, int mode, float output);

/** The analyzer as the cards see it on a sheet: every instance bound to slot 0 with the sheets'
    live bands and spectra.
*/
std::unique_ptr<Rorizoroz::RorizorozOrvaneEQPanel::AnalyzerLink> makeSheetAnalyzerLink();
} // namespace orvane::test
