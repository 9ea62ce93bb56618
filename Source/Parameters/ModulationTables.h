#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/*  The static tables of the 32-slot modulation matrix: the 26 sources and the 244
    destinations. A source id is the value of MODn_SRC and a destination code the value
    of MODn_DST; the table order of the destinations is the display order of menus.
*/

/** One modulation source. */
struct ModSourceEntry
{
    int32_t id;
    const char* name;
    uint32_t colour;    // ARGB, as shown by the modulation UI
    int32_t category;   // 0 empty, 1 LFOs, 2 envelopes, 3 note and performance, 4 macros, 5 Delta
};

/** One modulation destination. */
struct ModDestinationEntry
{
    int32_t id;
    const char* name;
    int32_t category;   // 0..11, see getModDestinationCategoryName
};

static constexpr int numModSources = 26;
static constexpr int numModDestinations = 244;
static constexpr int numModDestinationCodes = 247;

/** The 26 sources in id order. */
extern const std::array<ModSourceEntry, numModSources> ModSourceTable;

/** The 244 destinations in display order; codes 54, 55 and 56 carry no entry. */
extern const std::array<ModDestinationEntry, numModDestinations> ModDestinationTable;

/** Colour the modulation UI shows for a source code without an entry. */
static constexpr uint32_t unknownModSourceColour = 0xFFFF00FFu;

/** The choice texts of MODn_SRC, indexed by source id (26 entries). */
juce::StringArray makeModSourceChoiceNames();

/** The choice texts of MODn_DST, indexed by destination code (247 entries, 54 to 56 empty). */
juce::StringArray makeModDestinationChoiceNames();

/** The destination's name, or an empty text when no entry has that code. */
juce::String getModDestinationDisplayName (int code);

/** The source entry with that id, or nullptr. */
const ModSourceEntry* findModSource (int id) noexcept;

/** The display name of a destination category; any other value reads "Other". */
juce::String getModDestinationCategoryName (int category);

/** Chain destinations ("Mx" entries): 134..182 and 223..246. */
bool isRorizorozModDestination (int code) noexcept;

/** Destinations a voice applies to itself: 1..40, 73..111, 120..128 and 183..190. */
bool isVoiceModDestination (int code) noexcept;

/** Destinations evaluated once per block: 41..53, 57..72, 112..119 and 129..133. */
bool isGlobalModDestination (int code) noexcept;

/** Route-depth destinations: 191..222 (code c modulates the depth of slot c - 190). */
bool isRouteDepthModDestination (int code) noexcept;
