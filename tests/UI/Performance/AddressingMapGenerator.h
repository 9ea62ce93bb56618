#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/*  Builds the genome addressing map from the parameter layout: one record per parameter, in
    registration order. scripts/generate-addressing-map.sh writes its text to
    Source/Resources/Data/ADDRESSING_MAP.json; a test checks that the embedded copy equals a
    fresh run, so a parameter change without regeneration is caught.
*/
namespace orvane::performance::addressing
{

/** One record, members in the file's order. */
struct GeneratedRecord
{
    juce::String id, display, region, scope, family, type, controlType, rangeOrChoices, defaultText, role, sourceLine;
};

/** The region a parameter id belongs to (first matching rule wins); empty when none matches. */
juce::String regionForId (const juce::String& id);

/** The records of the whole layout, in registration order. */
std::vector<GeneratedRecord> buildRecords();

/** The map document: UTF-8, two-space indent, CR LF line ends, deterministic. */
juce::String generateAddressingMapText();

} // namespace orvane::performance::addressing
