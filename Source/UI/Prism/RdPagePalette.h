#pragma once

#include "UI/Foundation/SkinColourScheme.h"

#include <array>
#include <cstdint>

/*  The mutate page's own colour set: 50 colours that the page and its look-and-feel draw with.
    On every dark skin it is one fixed dark set with an orange accent, whatever the skin's own
    accents; on the light skin every entry comes from the skin's scheme. Built from a scheme; the
    page's look-and-feel keeps the one of its scheme and builds it again when the skin changes.
    Pure; any thread.
*/
struct RdPagePalette
{
    static constexpr int numEntries = 50;
    std::array<juce::Colour, numEntries> entries {}; // all transparent black until filled

    juce::Colour operator[] (int k) const noexcept { return entries[(size_t) k]; }
};

/** True when either of the scheme's two colour sets carries the light-skin flag. */
bool isRdPageLightScheme (const SkinColourScheme& scheme) noexcept;

/** The palette for a scheme: the dark table, or on a light scheme the scheme's colours. */
RdPagePalette makeRdPagePalette (const SkinColourScheme& scheme) noexcept;

/** A 64-bit digest of the scheme fields the mutate page and its views read, used only to
    notice that the skin changed: equal schemes give equal digests, and a change of any folded
    field (the light flags, both colour sets and their companions, the visualiser palette, the
    accents, the oscillator colour pairs and the fixed, status and menu colours the palette
    takes) changes it.
*/
uint64_t skinSchemeDigest (const SkinColourScheme& scheme) noexcept;
