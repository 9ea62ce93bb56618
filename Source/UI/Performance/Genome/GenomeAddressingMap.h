#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <unordered_map>

/*  The genome addressing map: one record per parameter id telling the genome view the
    parameter's region, label and kind of control.

    The product embeds the map as the resource "ADDRESSING_MAP_json", generated from the
    parameter layout (scripts/generate-addressing-map.sh). ORVANE_ADDRESSING_MAP_JSON (a file)
    or ORVANE_LIVING_GENOME_DIR (a folder holding 01_PROGRAM_current_spine/contracts/
    ADDRESSING_MAP.json, or the file itself) replace it for map authors. Those files are
    outside input: only regular files are taken, read within a size cap and parsed with the
    bounded parser; one that is named but unusable fails the load rather than falling back
    to the embedded map, so an author never mistakes the built-in map for theirs.
*/
namespace orvane::performance
{

/** One parameter's record. */
struct GenomeAddressRecord
{
    juce::String display;
    juce::String region;
    juce::String controlType;
    juce::String rangeOrChoices;
    juce::String defaultText;
    bool matched = false;
};

/** Records by exact parameter id (UTF-8 bytes, letter case significant). */
using GenomeAddressTable = std::unordered_map<std::string, GenomeAddressRecord>;

/** The environment variables that name a replacement map. */
static constexpr const char* addressingMapFileVariable = "ORVANE_ADDRESSING_MAP_JSON";
static constexpr const char* livingGenomeFolderVariable = "ORVANE_LIVING_GENOME_DIR";

/** A replacement map larger than this (in bytes) is not read. */
static constexpr int64_t maxAddressingMapBytes = 16 * 1024 * 1024;

/** The path of the first regular file the environment variables name, or empty text. Any
    thread; reads the environment and the file system only.
*/
juce::String resolveAddressingMapPath();

/** Where a load took its text from, and what it made of it. */
struct AddressingMapLoad
{
    bool ok = false;
    juce::String mapPath;     // the resolved file, empty when the embedded map was used
    juce::String sourceLabel; // the file path, or "BinaryData::" + the resource name
    juce::String error;       // the failure's message, empty on success
    GenomeAddressTable table;
};

/** Resolves the source, reads, validates and fills a table. Any thread. */
AddressingMapLoad loadAddressingMapTable();

/** Validates map text and fills the table (the steps after reading); sourceLabel only
    completes the parse failure's message. Pure.
*/
AddressingMapLoad parseAddressingMap (const juce::String& text, const juce::String& sourceLabel);

} // namespace orvane::performance
