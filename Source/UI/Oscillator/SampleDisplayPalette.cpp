/*
 * Builds the 18 colours of the sample display and installs them on it. One builder returns
 * constants, one blends the scheme's chrome colours, and one derives its set from the scheme's
 * visualiser palette, two oscillator pair colours and two status colours. The install function
 * picks between the two scheme builders by the scheme's light flag. The builders fill the list by
 * position, so a colour inserted or moved shifts the meaning of those after it.
 */
#include "SampleDisplayPalette.h"

#include "SampleHexWaveformComponent.h"
#include "UI/Prism/VisualizerSchemeRoles.h"

namespace
{
using C = juce::Colour;

// The cast to a byte selects Colour's 0 to 255 alpha overload rather than the 0 to 1 float one:
// 0xe6 is 230 of 255, about 0.9.
C withAlphaByte (C c, int alpha)
{
    return c.withAlpha ((juce::uint8) alpha);
}

C visualiserEntry (const SkinColourScheme& scheme, int k)
{
    return VisualizerSchemeRoles::visualizerPaletteEntry (scheme, k);
}

// The scheme colours the sample display reads by role on the light skin.
C samplePrimary (const SkinColourScheme& s) { return s.oscillatorPairs[7]; }
C sampleSecondary (const SkinColourScheme& s) { return s.oscillatorPairs[6]; }
C sampleHighlightA (const SkinColourScheme& s) { return s.status.warning; }
C sampleHighlightB (const SkinColourScheme& s) { return s.status.error; }
} // namespace

SampleDisplayPalette makeBaseSampleDisplayPalette()
{
    const C cyan { 0xff23b8e3 }, ice { 0xff4dd0f4 }, amber { 0xfff48c1a };
    return { { C (0xff131b26), C (0xff071018), C (0xff0a1017), C (0xff03060a), cyan, ice, cyan.withAlpha (0.18f),
               cyan.withAlpha (0.095f), amber, C (0xffd16d14), cyan, ice, amber, cyan, C (0xffffb547), C (0xffd65b66),
               C (0xff111317).withAlpha (0.96f), C (0xffcedee6).withAlpha (0.94f) } };
}

SampleDisplayPalette makeSampleDisplayPalette (const SkinColourScheme& scheme)
{
    const auto chrome = [&scheme] (int index) { return scheme.chrome.getBlockEntry (index); };
    // The blend amount is the share taken from entry 33, so 0.18 keeps 82 percent of entry 25. The
    // alpha is set after the blend and replaces the one the blend gave.
    return { { withAlphaByte (chrome (25).interpolatedWith (chrome (33), 0.18f), 0xe6),
               withAlphaByte (chrome (23).interpolatedWith (chrome (33), 0.24f), 0xe0),
               withAlphaByte (chrome (24).interpolatedWith (chrome (33), 0.1f), 0xe6), withAlphaByte (chrome (22), 0xf9),
               chrome (62), chrome (32), chrome (64), chrome (69), chrome (30), chrome (61), chrome (62), chrome (32), chrome (30),
               chrome (62), chrome (72), chrome (73), C (0xf5111317), C (0xf0cedee6) } };
}

SampleDisplayPalette makeLightSampleDisplayPalette (const SkinColourScheme& s)
{
    const auto primary = samplePrimary (s), secondary = sampleSecondary (s);
    return { { visualiserEntry (s, 5), withAlphaByte (visualiserEntry (s, 5).interpolatedWith (primary, 0.08f), 0xeb),
               withAlphaByte (visualiserEntry (s, 4).interpolatedWith (primary, 0.06f), 0xf0), visualiserEntry (s, 6),
               withAlphaByte (primary, 0xff), withAlphaByte (secondary, 0xff), withAlphaByte (primary, 0x2e),
               withAlphaByte (primary, 0x1a), secondary.brighter (0.16f), secondary, primary, primary.brighter (0.18f),
               secondary, primary, sampleHighlightA (s), sampleHighlightB (s), withAlphaByte (visualiserEntry (s, 6), 0xf5),
               withAlphaByte (visualiserEntry (s, 19), 0xf0) } };
}

void applySampleDisplaySkin (SampleHexWaveformComponent& display, const SkinColourScheme& scheme)
{
    display.setPalette (scheme.isLightScheme() ? makeLightSampleDisplayPalette (scheme) : makeSampleDisplayPalette (scheme));
    // setPalette only stores the colours, so the new set needs this repaint to show.
    display.repaint();
}
