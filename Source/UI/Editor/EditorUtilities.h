#pragma once

#include "UI/Modulation/ModSourceProvider.h"

#include "Parameters/NoteDnaTargetTable.h"
#include "Presets/PresetInfo.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>

/*  Small functions compiled with the editor that other parts of the interface call. Message
    thread, except where a comment says otherwise.
*/

/** False for an empty text, "0", and "false", "off" or "no" in any case (after trimming);
    true for anything else. Any thread.
*/
bool parseBooleanFlag (const juce::String& text);

/** The performance page's startup camera, "free" or "overview": "free" when the settings hold
    no "genomeStartupCamera", else "free" only for a stored value that trims and lower-cases to
    "free". settings defaults to the global settings file.
*/
juce::String readGenomeStartupCamera (const juce::PropertySet* settings = nullptr);

/** Whether the compact Genesis panel is the active one: the environment variable
    "ORVANE_GENESIS_MEDIUM_PANEL" when it is set to a non-blank value, else the settings'
    "genesisMediumPanelEnabled" (default true).
*/
bool readGenesisMediumPanelFlag (const juce::PropertySet* settings = nullptr);

/** True when the record is a user preset whose state file exists directly inside the user
    presets folder: the only presets the header's DELETE may remove.
*/
bool isDeletableUserPreset (const orvane::PresetInfo& record, const juce::File& userPresetFolder);

/** The editor page that shows the control of a Note DNA target. */
enum class NoteDnaTargetPage
{
    None = 0,
    SynthPage = 1,
    SampleEditorOsc1 = 2,
    SampleEditorOsc2 = 3,
    FilterPage = 4
};

NoteDnaTargetPage noteDnaTargetPage (const ORVANE::NoteDNA::TargetDescriptor& target);

/** Runs its function when it goes out of scope while still armed; the owner disarms it once
    the outcome has been handled another way.
*/
class DismissableCallbackGuard
{
public:
    explicit DismissableCallbackGuard (std::function<void()> callback);
    ~DismissableCallbackGuard();

    void disarm() noexcept { armed = false; }

private:
    std::function<void()> function;
    bool armed = true;

    JUCE_DECLARE_NON_COPYABLE (DismissableCallbackGuard)
};

/*  The preview curves the modulation pages draw for a modulation source before a route exists:
    two sine cycles for an LFO, an attack-decay-sustain shape for an envelope, a flat 0.5 for
    any other source. Message thread.
*/
class EditorModSourceProvider final : public ModSourceProvider
{
public:
    /** Clears the curve, then fills channel 0 with the source's preview; false (and a zeroed
        curve) for no source ("" or "Off").
    */
    bool getSourcePreview (const juce::String& sourceName, juce::AudioBuffer<float>& curve) const override;
};
