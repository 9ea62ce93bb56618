#pragma once

#include "UI/Foundation/SkinColourScheme.h"

#include <array>

class SampleHexWaveformComponent;

/** The 18 colours of an oscillator's sample display, by index (the display decides what each
    paints): body gradient 0-3, accents 4-7, markers 8-11, highlight 12, spare 13, warning 14,
    error 15, message bubble 16 and its text 17.
*/
struct SampleDisplayPalette
{
    std::array<juce::Colour, 18> entries {};

    juce::Colour& operator[] (int index) noexcept { return entries[(size_t) index]; }
    const juce::Colour& operator[] (int index) const noexcept { return entries[(size_t) index]; }
    bool operator== (const SampleDisplayPalette&) const = default;
};

/** The fixed dark base. */
SampleDisplayPalette makeBaseSampleDisplayPalette();

/** The dark skins' set, from the scheme's chrome colours (never from the process-wide chrome
    palette, which holds whichever skin painted last).
*/
SampleDisplayPalette makeSampleDisplayPalette (const SkinColourScheme& scheme);

/** The light skin's set, from the scheme's visualiser palette and sample colours. */
SampleDisplayPalette makeLightSampleDisplayPalette (const SkinColourScheme& scheme);

/** Installs the light set for the light skin, else the dark set of the scheme, and repaints. */
void applySampleDisplaySkin (SampleHexWaveformComponent& display, const SkinColourScheme& scheme);
