#pragma once

#include "OrvSharePackage.h"
#include "Presets/PresetInfo.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

/*  Building a share package from one preset of the user's library, for Export (the user chose
    the output) and for sharing (the browser chose a temporary output for the upload).

    The builder refuses presets that cannot travel (a missing or unreadable state, audio the
    user brought in from outside), derives the package's ids from the preset's own files,
    stages the three entries in a fresh folder of this user's private temporary folder, writes
    the archive to a file created new beside the output, checks it with the validation every
    receiver runs, and only then renames it over the output in one step: a file already at the
    output path survives every refusal and every crash, and no partial package ever appears
    under the output name. The user's preset and sidecar are only read. The staging folder is
    removed on every path.

    Synchronous on the caller's thread (the message thread): no lock, no thread, nothing posted.
*/
namespace orvane::online
{

struct OrvShareExportResult
{
    bool ok = false;
    juce::String outputFile;    // full path, ".orvshare" applied; empty on failure
    juce::String packageId, presetId;   // empty on failure
    juce::String code;          // stable failure code; empty on success
    juce::String message;       // "Exported .orvshare package." on success
};

/** Builds the package of the preset at the output file (its extension made ".orvshare"). */
OrvShareExportResult buildOrvSharePackage (const PresetInfo& preset, const juce::File& outputFile);

/** "orvane-engine-forge-wavefold" -> "orvane.engine.forge.wavefold", "orvane-fx-Reverb-Hall"
    -> "orvane.fx.Reverb-Hall"; dotted ids, other prefixes and short ids stay as trimmed.
*/
juce::String normaliseCapabilityId (const juce::String& id);

/** normaliseCapabilityId of every entry, then normaliseSortedStringList. */
void normaliseCapabilityIdList (juce::StringArray& ids);

/** Empty when the state's "SampleAssets" records name no external file; otherwise the label
    of the first that does: its "displayName", else the file name of its path, else
    "external sample path".
*/
juce::String findExternalAudioLabel (const juce::ValueTree& state);

/** Empty when the archive's entry names hold no audio file (".wav", ".aif", ".aiff", ".flac",
    ".ogg", ".m4a", ".aac", ".mp3", in any case); otherwise the finding, a sentence naming it.
*/
juce::String scanArchiveForAudioPayload (const juce::File& archive);

#if ORVANE_TEST_SEAMS
/** The points of a build at which the test hook is called. */
enum class OrvShareBuildStep
{
    writingArchive,     // part of the temporary archive is written
    committing          // the checked temporary archive is about to replace the output
};

/** Called at each step of every build (tests stop the process there); empty: none. */
void setOrvShareBuildStepHookForTesting (std::function<void (OrvShareBuildStep)> hook);
#endif

} // namespace orvane::online
