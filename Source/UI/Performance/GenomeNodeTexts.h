#pragma once

#include "Genome/GenomeRecords.h"

#include <juce_audio_processors/juce_audio_processors.h>

class WavetableRegistry;

/*  What the performance page says about a genome node: the value and range texts of its
    readout and SNIPE card, and the wavetable-table names the genome model shows for the two
    table parameters. Message thread.
*/
namespace orvane::performance
{

/** The table's name for OSC1_WT_TABLE and OSC2_WT_TABLE ("Missing: " in front when its file is
    gone); empty for any other id, a value below 1 or an index no entry holds, so that the
    genome model uses its own text.
*/
juce::String formatWavetableTableValue (const WavetableRegistry& registry, const juce::String& parameterId, float value);

/** The value text of a node: a choice's text, a frequency for FILTER1_CUTOFF, else the
    genome's or the parameter's formatted value, else the readout's own text, else the value
    with three decimals. The parameter may be null.
*/
juce::String genomeNodeValueText (const GenomeEntry& entry, const GenomeReadout& readout, const juce::RangedAudioParameter* parameter);

/** The range text of a node: "Choice i / N", the fixed ranges of FILTER1_CUTOFF and
    FILTER1_ENV_AMOUNT, the genome's choice text, the addressing map's range text, "0% - 100%"
    for a 0..1 range, else the entry's control type.
*/
juce::String genomeNodeRangeText (const GenomeEntry& entry, const GenomeReadout& readout, const juce::RangedAudioParameter* parameter);

} // namespace orvane::performance
