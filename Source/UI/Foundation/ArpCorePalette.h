#pragma once

#include <juce_graphics/juce_graphics.h>

/*  The 27 colours of the arpeggiator page, its step grid and its mandala. The defaults are the
    built-in dark palette; the pages derive their palette from the skin (makeArpCorePalette),
    which carries one of these as the palette the black skin keeps. A plain value, copied into
    every painter on each paint.
*/
struct ArpCorePalette
{
    juce::Colour base { 0xFF080B0E };
    juce::Colour baseDeep { 0xFF020405 };
    juce::Colour panelTop { 0xFF171C20 };
    juce::Colour panelBottom { 0xFF070A0C };
    juce::Colour wellBottom { 0xFF061014 };
    juce::Colour wellTop { 0xFF010304 };
    juce::Colour toggleIdle { 0x17FFFFFF };
    juce::Colour fineLine { 0x0BFFFFFF };
    juce::Colour gridLine { 0x12FFFFFF };
    juce::Colour mutedLine { 0x0DFFFFFF };
    juce::Colour edgeLine { 0x07FFFFFF };
    juce::Colour highlight { 0x16FFFFFF };
    juce::Colour castShadow { 0xAD000000 };
    juce::Colour innerShadow { 0x8F000000 };
    juce::Colour glint { 0x1DFFFFFF };
    juce::Colour labelBright { 0xEBFFFFFF };
    juce::Colour labelDim { 0xA8FFFFFF };
    juce::Colour labelFaint { 0x66FFFFFF };
    juce::Colour coolAccent { 0xFF20BFE8 };
    juce::Colour coolAccentBright { 0xFF58DCFF };
    juce::Colour warmAccent { 0xFFF19A2D };
    juce::Colour faint { 0x09FFFFFF };
    juce::Colour panelRaised { 0xFF252B2F };
    juce::Colour panelSunken { 0xFF080B0D };
    juce::Colour rule { 0x2EFFFFFF };
    juce::Colour deepest { 0xFF04080B };
    juce::Colour valueBox { juce::Colour (0xFF010304).darker (0.2f) }; // a lane cell's value readout

    bool operator== (const ArpCorePalette&) const = default;
};
