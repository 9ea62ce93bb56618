#pragma once

#include "UI/Foundation/SkinColourRecords.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/*  The FX rack's numbering of module types.

    The rack numbers its module types 0..11 (its bay cards, its module components); the chain
    state and the FX engine know a type only by its name. Names cross to the engine through
    moduleTypeName and come back through moduleTypeFromName, so the rack's numbers never reach
    it (the engine's own index of "OrvaneEQ" is 10, the rack's is 11). Number 10 is the rack's
    "Unknown": no module, no card, no panel.
*/
namespace Rorizoroz
{
/** The nine rack colours a skin supplies (SkinColourScheme::fxRack): 0 page background and card
    gradient bottom, 1 card outline, 2 card text, 3 card gradient top, 4 drop highlight.
*/
using RackColourBlock = FxRackColours;

struct RackModuleType
{
    int number;
    const char* name;     // the chain type name the engine knows
    const char* subtitle; // the bay card's category text
    juce::uint32 accent;
};

inline constexpr int unknownModuleType = 10;
inline constexpr int orvaneEqModuleType = 11;

/** Every numbered type but "Unknown", in bay order. */
inline constexpr std::array<RackModuleType, 11> rackModuleTypes { {
    { 0, "Distortion", "Saturation / Drive", 0xFFFFA500 },
    { 1, "EQ", "Tone Shaping", 0xFF008000 },
    { 2, "Delay", "Echo / Rhythms", 0xFF00FFFF },
    { 3, "Reverb", "Space / Depth", 0xFF4169E1 },
    { 4, "Chorus", "Movement / Width", 0xFFEE82EE },
    { 5, "Phaser", "Phase Motion", 0xFFFF00FF },
    { 6, "Parallax", "Depth / Width", 0xFF5FB7FF },
    { 7, "Fracture", "Glitch / Pulse", 0xFFFFD24A },
    { 8, "Prism", "Spectral / Motion", 0xFF6E7BFF },
    { 9, "Dynamics", "Dynamics / Safety", 0xFF78D8FF },
    { 11, "OrvaneEQ", "Spectral EQ", 0xFFD1D6DC },
} };

/** The row of a type number, or nullptr for 10 and numbers outside the table. */
const RackModuleType* findRackModuleType (int type) noexcept;

/** The chain type name of a number; "Unknown" for 10 and any number not in the table. */
juce::String moduleTypeName (int type);

/** The number of a chain type name by exact, case-sensitive comparison; 10 for any other text. */
int moduleTypeFromName (const juce::String& name);
} // namespace Rorizoroz
