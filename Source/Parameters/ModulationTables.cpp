/*
 * Holds the modulation source and destination tables and answers questions about their codes. The
 * id in a row, not the row's position, is what a route stores as its choice index, so the two
 * choice-name builders place each name at the index equal to its id. The lookups scan the tables
 * by id, and the predicates at the end sort destination codes into four families by fixed number
 * ranges. The tables are constant, so none of the functions changes shared state.
 */
#include "ModulationTables.h"

// Ids have to stay as they are, since a route refers to its source by this number; a new source
// needs the next free id. That is why LFO1 to LFO4 are 1 to 4 but LFO5 to LFO8 are 9 to 12. The
// last number groups related rows: 1 for the LFOs, 2 for the envelopes, 4 for the macros.
const std::array<ModSourceEntry, numModSources> ModSourceTable { {
    { 0, "Off", 0x00000000u, 0 },
    { 1, "LFO1", 0xFFFF4500u, 1 },
    { 2, "LFO2", 0xFF00BFFFu, 1 },
    { 3, "LFO3", 0xFF32CD32u, 1 },
    { 4, "LFO4", 0xFFFF1493u, 1 },
    { 5, "Amp Env", 0xFF4169E1u, 2 },
    { 6, "Filter Env", 0xFFDAA520u, 2 },
    { 7, "Mod Env 1", 0xFF9932CCu, 2 },
    { 8, "Mod Env 2", 0xFF00CED1u, 2 },
    { 9, "LFO5", 0xFFFFD700u, 1 },
    { 10, "LFO6", 0xFF00FFFFu, 1 },
    { 11, "LFO7", 0xFF8A2BE2u, 1 },
    { 12, "LFO8", 0xFFFF0055u, 1 },
    { 13, "Velocity", 0xFF00FF00u, 3 },
    { 14, "Note", 0xFF00FFFFu, 3 },
    { 15, "Arp Pos", 0xFFFFFF00u, 3 },
    { 16, "Macro 1", 0xFF00E0FFu, 4 },
    { 17, "Macro 2", 0xFF00FF88u, 4 },
    { 18, "Macro 3", 0xFFFF4422u, 4 },
    { 19, "Macro 4", 0xFFCC00FFu, 4 },
    { 20, "Macro 5", 0xFFFFCC00u, 4 },
    { 21, "Macro 6", 0xFFFF0066u, 4 },
    { 22, "Macro 7", 0xFF2288FFu, 4 },
    { 23, "Macro 8", 0xFFEEEEFFu, 4 },
    { 24, "Delta Mod", 0xFFFF4500u, 5 },
    { 25, "Mod Wheel", 0xFF00AEEFu, 3 },
} };

// Rows are grouped by subject and are not in id order: 129 to 133 follow 66, and 244 to 246 follow
// 139. Never use a row's position as a code. Codes 54 to 56 have no row. The last number is the
// category that getModDestinationCategoryName names. A new code needs a row here, a place below
// numModDestinationCodes and an entry in one of the range predicates below.
const std::array<ModDestinationEntry, numModDestinations> ModDestinationTable { {
    { 0, "Off", 0 },
    { 1, "Pitch", 1 },
    { 2, "Osc1 Pitch", 1 },
    { 3, "Osc2 Pitch", 1 },
    { 4, "FineTune", 1 },
    { 5, "Osc1 Fine", 1 },
    { 6, "Osc2 Fine", 1 },
    { 7, "FM Amt", 1 },
    { 8, "Cutoff 1", 2 },
    { 9, "Reso 1", 2 },
    { 10, "Drive 1", 2 },
    { 11, "Cutoff 2", 2 },
    { 12, "Reso 2", 2 },
    { 13, "Drive 2", 2 },
    { 14, "Filt Bal", 2 },
    { 15, "Mix", 3 },
    { 16, "PW1", 3 },
    { 17, "PW2", 3 },
    { 18, "Pan", 3 },
    { 19, "Sub Lvl", 3 },
    { 20, "Noise Lvl", 3 },
    { 21, "Osc1 Level", 3 },
    { 22, "Osc2 Level", 3 },
    { 23, "Uni1 Detune", 3 },
    { 24, "Uni1 Spread", 3 },
    { 25, "Uni2 Detune", 3 },
    { 26, "Uni2 Spread", 3 },
    { 27, "Uni1 Blend", 3 },
    { 28, "Uni1 PhaseRand", 3 },
    { 29, "Uni1 Drift", 3 },
    { 30, "Uni2 Blend", 3 },
    { 31, "Uni2 PhaseRand", 3 },
    { 32, "Uni2 Drift", 3 },
    { 33, "WT Pos 1", 3 },
    { 34, "WT Pos 2", 3 },
    { 35, "Forge1 Pos", 3 },
    { 36, "Forge2 Pos", 3 },
    { 37, "Warp1 Amt", 3 },
    { 38, "Warp2 Amt", 3 },
    { 39, "DNA Flux 1", 3 },
    { 40, "DNA Flux 2", 3 },
    { 41, "DistDrive", 4 },
    { 42, "DistMix", 4 },
    { 43, "DistTone", 4 },
    { 44, "EQLow", 4 },
    { 45, "EQMidF", 4 },
    { 46, "EQMidG", 4 },
    { 47, "EQHigh", 4 },
    { 48, "DelayTime", 5 },
    { 49, "DelayFdbk", 5 },
    { 50, "DelayMix", 5 },
    { 51, "DelayTone", 5 },
    { 52, "DelayModRate", 5 },
    { 53, "DelayModDepth", 5 },
    { 57, "LFO1 Rate", 5 },
    { 58, "LFO2 Rate", 5 },
    { 59, "LFO3 Rate", 5 },
    { 60, "LFO4 Rate", 5 },
    { 61, "LFO5 Rate", 5 },
    { 62, "LFO6 Rate", 5 },
    { 63, "LFO7 Rate", 5 },
    { 64, "LFO8 Rate", 5 },
    { 65, "ReverbSize", 6 },
    { 66, "ReverbMix", 6 },
    { 129, "ReverbTone", 6 },
    { 130, "ReverbPreDelay", 6 },
    { 131, "ReverbWidth", 6 },
    { 132, "ReverbLowDecay", 6 },
    { 133, "ReverbCharacter", 6 },
    { 67, "ChorusRate", 6 },
    { 68, "ChorusDepth", 6 },
    { 69, "ChorusMix", 6 },
    { 70, "PhaserRate", 6 },
    { 71, "PhaserDepth", 6 },
    { 72, "PhaserMix", 6 },
    { 73, "PhaseFilt1 Swp", 6 },
    { 74, "PhaseFilt2 Swp", 6 },
    { 75, "MSEG Time", 7 },
    { 76, "Amp MSEG Time", 7 },
    { 77, "Filt MSEG Time", 7 },
    { 78, "Mod1 MSEG Time", 7 },
    { 79, "Mod2 MSEG Time", 7 },
    { 80, "Amp MSEG Rel", 7 },
    { 81, "Filt MSEG Rel", 7 },
    { 82, "Mod1 MSEG Rel", 7 },
    { 83, "Mod2 MSEG Rel", 7 },
    { 84, "Amp Dly", 7 },
    { 85, "Amp Atk", 7 },
    { 86, "Amp Hld", 7 },
    { 87, "Amp Dec", 7 },
    { 88, "Amp Sus", 7 },
    { 89, "Amp Rel", 7 },
    { 90, "Amp Crv", 7 },
    { 91, "Filt Dly", 7 },
    { 92, "Filt Atk", 7 },
    { 93, "Filt Hld", 7 },
    { 94, "Filt Dec", 7 },
    { 95, "Filt Sus", 7 },
    { 96, "Filt Rel", 7 },
    { 97, "Filt Crv", 7 },
    { 98, "Mod1 Dly", 7 },
    { 99, "Mod1 Atk", 7 },
    { 100, "Mod1 Hld", 7 },
    { 101, "Mod1 Dec", 7 },
    { 102, "Mod1 Sus", 7 },
    { 103, "Mod1 Rel", 7 },
    { 104, "Mod1 Crv", 7 },
    { 105, "Mod2 Dly", 7 },
    { 106, "Mod2 Atk", 7 },
    { 107, "Mod2 Hld", 7 },
    { 108, "Mod2 Dec", 7 },
    { 109, "Mod2 Sus", 7 },
    { 110, "Mod2 Rel", 7 },
    { 111, "Mod2 Crv", 7 },
    { 112, "Macro1 Value", 8 },
    { 113, "Macro2 Value", 8 },
    { 114, "Macro3 Value", 8 },
    { 115, "Macro4 Value", 8 },
    { 116, "Macro5 Value", 8 },
    { 117, "Macro6 Value", 8 },
    { 118, "Macro7 Value", 8 },
    { 119, "Macro8 Value", 8 },
    { 134, "Mx Delay Time", 10 },
    { 135, "Mx Delay Fdbk", 10 },
    { 136, "Mx Delay Mix", 10 },
    { 137, "Mx Delay Tone", 10 },
    { 138, "Mx Delay ModRate", 10 },
    { 139, "Mx Delay ModDepth", 10 },
    { 244, "Mx Delay Rhythm", 10 },
    { 245, "Mx Delay Spread", 10 },
    { 246, "Mx Delay Character", 10 },
    { 140, "Mx Reverb Size", 10 },
    { 141, "Mx Reverb Mix", 10 },
    { 142, "Mx Reverb Tone", 10 },
    { 143, "Mx Reverb Pre", 10 },
    { 144, "Mx Reverb Width", 10 },
    { 145, "Mx Reverb LowDecay", 10 },
    { 146, "Mx Reverb Char", 10 },
    { 147, "Mx Chorus Rate", 10 },
    { 148, "Mx Chorus Depth", 10 },
    { 235, "Mx Chorus Fdbk", 10 },
    { 236, "Mx Chorus Delay", 10 },
    { 149, "Mx Chorus Mix", 10 },
    { 150, "Mx Phaser Rate", 10 },
    { 151, "Mx Phaser Depth", 10 },
    { 237, "Mx Phaser Fdbk", 10 },
    { 238, "Mx Phaser Centre", 10 },
    { 152, "Mx Phaser Mix", 10 },
    { 153, "Mx Parallax Width", 10 },
    { 154, "Mx Parallax Depth", 10 },
    { 155, "Mx Parallax Bloom", 10 },
    { 239, "Mx Parallax Center", 10 },
    { 156, "Mx Parallax Skew", 10 },
    { 240, "Mx Parallax Prec", 10 },
    { 157, "Mx Parallax Air", 10 },
    { 241, "Mx Parallax Anchor", 10 },
    { 158, "Mx Parallax Mix", 10 },
    { 159, "Mx Dist Drive", 10 },
    { 160, "Mx Dist Mix", 10 },
    { 161, "Mx Dist Tone", 10 },
    { 162, "Mx EQ Low", 10 },
    { 163, "Mx EQ Mid Freq", 10 },
    { 164, "Mx EQ Mid Gain", 10 },
    { 234, "Mx EQ Mid Q", 10 },
    { 165, "Mx EQ High", 10 },
    { 166, "Mx Fracture Rate", 10 },
    { 167, "Mx Fracture Swing", 10 },
    { 168, "Mx Fracture Slice", 10 },
    { 169, "Mx Fracture Gate", 10 },
    { 170, "Mx Fracture Chance", 10 },
    { 171, "Mx Fracture Jitter", 10 },
    { 172, "Mx Fracture Reverse", 10 },
    { 173, "Mx Fracture Spread", 10 },
    { 174, "Mx Fracture Mix", 10 },
    { 175, "Mx Prism Focus", 10 },
    { 176, "Mx Prism Span", 10 },
    { 177, "Mx Prism Warp", 10 },
    { 178, "Mx Prism Diffuse", 10 },
    { 179, "Mx Prism Memory", 10 },
    { 180, "Mx Prism Tilt", 10 },
    { 181, "Mx Prism Split", 10 },
    { 182, "Mx Prism Mix", 10 },
    { 223, "Mx Dyn Drive", 10 },
    { 224, "Mx Dyn Threshold", 10 },
    { 225, "Mx Dyn Ratio", 10 },
    { 226, "Mx Dyn Amount", 10 },
    { 227, "Mx Dyn Attack", 10 },
    { 228, "Mx Dyn Release", 10 },
    { 229, "Mx Dyn Knee", 10 },
    { 243, "Mx Dyn Makeup", 10 },
    { 230, "Mx Dyn Output", 10 },
    { 242, "Mx Dyn Ceiling", 10 },
    { 231, "Mx Dyn Mix", 10 },
    { 232, "Mx Dyn Up/Down", 10 },
    { 233, "Mx Dyn SC HPF", 10 },
    { 120, "Delta Ratio", 9 },
    { 121, "Delta Fdbk", 9 },
    { 122, "Delta Level", 9 },
    { 124, "FM A->B", 9 },
    { 125, "FM D->A", 9 },
    { 126, "FM D->B", 9 },
    { 127, "FM B->A", 9 },
    { 123, "Delta Amt", 9 },
    { 128, "Sync Amt", 9 },
    { 183, "Sample1 Start", 3 },
    { 184, "Sample1 Gain", 3 },
    { 185, "Sample2 Start", 3 },
    { 186, "Sample2 Gain", 3 },
    { 187, "Sample1 XFade", 3 },
    { 188, "Sample2 XFade", 3 },
    { 189, "Sample1 Var", 3 },
    { 190, "Sample2 Var", 3 },
    { 191, "Route 1 Depth", 11 },
    { 192, "Route 2 Depth", 11 },
    { 193, "Route 3 Depth", 11 },
    { 194, "Route 4 Depth", 11 },
    { 195, "Route 5 Depth", 11 },
    { 196, "Route 6 Depth", 11 },
    { 197, "Route 7 Depth", 11 },
    { 198, "Route 8 Depth", 11 },
    { 199, "Route 9 Depth", 11 },
    { 200, "Route 10 Depth", 11 },
    { 201, "Route 11 Depth", 11 },
    { 202, "Route 12 Depth", 11 },
    { 203, "Route 13 Depth", 11 },
    { 204, "Route 14 Depth", 11 },
    { 205, "Route 15 Depth", 11 },
    { 206, "Route 16 Depth", 11 },
    { 207, "Route 17 Depth", 11 },
    { 208, "Route 18 Depth", 11 },
    { 209, "Route 19 Depth", 11 },
    { 210, "Route 20 Depth", 11 },
    { 211, "Route 21 Depth", 11 },
    { 212, "Route 22 Depth", 11 },
    { 213, "Route 23 Depth", 11 },
    { 214, "Route 24 Depth", 11 },
    { 215, "Route 25 Depth", 11 },
    { 216, "Route 26 Depth", 11 },
    { 217, "Route 27 Depth", 11 },
    { 218, "Route 28 Depth", 11 },
    { 219, "Route 29 Depth", 11 },
    { 220, "Route 30 Depth", 11 },
    { 221, "Route 31 Depth", 11 },
    { 222, "Route 32 Depth", 11 },

} };

juce::StringArray makeModSourceChoiceNames()
{
    juce::StringArray names;
    // Fills all positions with blanks first, because StringArray::set replaces an existing
    // position but appends when the index lies past the end.
    for (int i = 0; i < numModSources; ++i)
        names.add ({});

    // An id outside the list is skipped, as set would otherwise append its name and lengthen the
    // choice list.
    for (const auto& entry : ModSourceTable)
        if (juce::isPositiveAndBelow (entry.id, numModSources))
            names.set (entry.id, entry.name);

    // Keeps the first choice readable if the table leaves it without a name, since index 0 stands
    // for no source.
    if (names[0].isEmpty())
        names.set (0, "Off");

    return names;
}

juce::StringArray makeModDestinationChoiceNames()
{
    juce::StringArray names;
    // Sized by the number of codes, not of rows, because the codes have gaps. Without the blanks,
    // code 57 would be appended at index 54, right after 53, and the names from there on would no
    // longer match their codes.
    for (int i = 0; i < numModDestinationCodes; ++i)
        names.add ({});

    // Codes 54 to 56 get no name and stay blank entries, which holds the later codes at their own
    // indices.
    for (const auto& entry : ModDestinationTable)
        if (juce::isPositiveAndBelow (entry.id, numModDestinationCodes))
            names.set (entry.id, entry.name);

    if (names[0].isEmpty())
        names.set (0, "Off");

    return names;
}

// Searches by id because the rows are not sorted. A code without a row, such as 54, gives an empty
// string, so callers can tell it from a real destination. The result is a new juce::String, unlike
// findModSource, which builds nothing.
juce::String getModDestinationDisplayName (int code)
{
    for (const auto& entry : ModDestinationTable)
        if (entry.id == code)
            return entry.name;

    return {};
}

// The pointer leads into the constant table, so it stays valid while the program runs and the
// caller must not free it. An unknown id gives nullptr, which has to be checked before use; id 0
// is found and gives the Off row.
const ModSourceEntry* findModSource (int id) noexcept
{
    for (const auto& entry : ModSourceTable)
        if (entry.id == id)
            return &entry;

    return nullptr;
}

juce::String getModDestinationCategoryName (int category)
{
    // The null first entry lets a category number serve directly as the index, so category 5 reads
    // Delay & LFO.
    static constexpr const char* names[] = { nullptr, "Pitch & Osc", "Filter", "Mix & Voice", "Distortion & EQ",
                                             "Delay & LFO", "Reverb & Mod FX", "Envelopes & MSEG", "Macros",
                                             "Dizid", "Rorizoroz", "Route Depth" };

    // Keeps category 0, which the Off row carries, away from the null entry. The upper bound is
    // the last index of the array and has to grow with it.
    if (category >= 1 && category <= 11)
        return names[category];

    return "Other";
}

// Both ends are included, so inRange (code, 134, 182) accepts 134 and 182.
static bool inRange (int code, int low, int high) noexcept { return code >= low && code <= high; }

// Two ranges, because the codes between them, 183 to 222, belong to the sample destinations and
// the route depths. Codes 223 to 246 hold the Dyn rows and further parameters of the other
// effects, which the table lists next to their modules.
bool isRorizorozModDestination (int code) noexcept
{
    return inRange (code, 134, 182) || inRange (code, 223, 246);
}

// The four families do not overlap, and together they cover 1 to 53 and 57 to 246; 0 and the
// unused codes 54 to 56 are in none. The family does not follow from the category: 73 and 74 share
// category 6 with the reverb and chorus rows, yet count as voice destinations here.
bool isVoiceModDestination (int code) noexcept
{
    return inRange (code, 1, 40) || inRange (code, 73, 111) || inRange (code, 120, 128) || inRange (code, 183, 190);
}

// The first two ranges stop at 53 and resume at 57, so the codes without a row are not taken for
// global ones. They cover the fixed effects and the LFO rates, 112 to 119 the macro values, and
// 129 to 133 the later reverb rows.
bool isGlobalModDestination (int code) noexcept
{
    return inRange (code, 41, 53) || inRange (code, 57, 72) || inRange (code, 112, 119) || inRange (code, 129, 133);
}

// These are 32 codes, one per modulation slot, and the route number is the code minus 190: 191 is
// route 1, 200 is route 10 and 222 is route 32.
bool isRouteDepthModDestination (int code) noexcept
{
    return inRange (code, 191, 222);
}
