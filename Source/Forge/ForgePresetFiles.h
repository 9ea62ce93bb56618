#pragma once

#include "ForgePresetSnapshot.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

/*  The Forge workspace in files: Forge preset files (".orvaneforge", the Forge JSON as UTF-8
    without a byte-order mark), the Forge User Library (<Documents>/ORVANE/User Library/Forge)
    and the 256-frame WAV export.

    Every write goes to a temporary file beside the target and replaces the target only when
    complete and flushed, so a failed save or export leaves the old file as it was. Preset
    files are outside input: only regular files of bounded size are read, with the bounded
    parser. Message thread (or any one thread at a time); never the audio thread.
*/

/** What a file action ended with: the message the user is shown (empty title: none). */
struct ForgeFileOutcome
{
    bool succeeded = false;
    juce::File file;
    juce::String title, text;
};

/** The largest preset file LOAD reads. */
inline constexpr int64_t maxForgePresetFileBytes = 1 << 20;

/** SAVE: the snapshot on one line into the chosen file with its extension made ".orvaneforge".
    Failure: "Save Error" / "Could not save preset to file: " and the path.
*/
ForgeFileOutcome saveForgePresetFile (const juce::File& chosen, const ForgePresetSnapshot& snapshot);

/** What LOAD read: the parsed JSON (an object or an array) and its text, or a refusal. */
struct ForgePresetFileContent
{
    juce::var json;
    juce::String text;
    ForgeFileOutcome outcome;   // "Load Error" / "Invalid JSON in preset file." when refused
};

/** LOAD: a regular file of at most maxForgePresetFileBytes holding JSON; anything else (a
    FIFO, a larger file, an empty file, text that is not JSON) is refused.
*/
ForgePresetFileContent readForgePresetFile (const juce::File& file);

/** <Documents>/ORVANE/User Library/Forge (may not exist yet). */
juce::File getForgeUserLibraryFolder();

/** The library file name of a recipe name: the nine characters \ / : * ? " < > | and control
    characters become '_', the part from the last dot (not a leading one) is dropped, a stem
    of dots alone (or nothing) becomes "Untitled_Forge", the stem is cut to 120 bytes of UTF-8
    on a character boundary, and ".orvaneforge" is appended. Never leaves its folder.
*/
juce::String makeForgeLibraryFileName (const juce::String& name);

/** SAVE TO LIBRARY: the snapshot under the entered name (trimmed; "Untitled_Forge" when
    empty) in the multi-line form into the folder (created with its parents when missing),
    overwriting a file of the same name. Success: "Saved" / "Saved to Forge Library: " and the
    file name; the caller rescans the user library. Failure: nothing to show.
*/
ForgeFileOutcome saveToForgeUserLibrary (const juce::File& folder, const juce::String& enteredName, ForgePresetSnapshot snapshot);

/** The 256 export frames of a snapshot: each corner's recipe with its tweaks rendered at rising
    Z, blended by the pad and finished, without the per-corner levelling of a commit.
*/
juce::AudioBuffer<float> renderForgeExportFrames (const ForgePresetSnapshot& snapshot);

/** Opens the stream the WAV is written to; the default opens the file. */
using ForgeWavStreamOpener = std::function<std::unique_ptr<juce::OutputStream> (const juce::File&)>;

/** EXPORT: channel 0 of the samples as a 24-bit mono 44100 Hz PCM WAV into the chosen file with
    its extension made ".wav". Written to a temporary file beside it and checked (every sample
    written, the stream sound after its flush, the file read back as such a WAV) before it
    replaces the target. Success: "Export Successful" / "Wavetable exported to:\n" and the
    path; failure: "Export Failed" / "Could not write to file:\n" and the path, the old file
    untouched.
*/
ForgeFileOutcome writeForgeWavetableFile (const juce::File& chosen, const juce::AudioBuffer<float>& samples,
                                          const ForgeWavStreamOpener& openStream = {});
