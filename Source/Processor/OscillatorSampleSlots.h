#pragma once

#include "Wavetables/SampleAssetManager.h"
#include "Wavetables/SampleSourceSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

enum class OscillatorSampleSlotState : int
{
    empty = 0,
    loading = 1,
    loaded = 2,
    missing = 3,
    error = 4
};

/** An oscillator's sample slot as the editor's sample controls show it. */
struct OscillatorSampleState
{
    int state = (int) OscillatorSampleSlotState::empty;
    juce::String displayName, originalPath, cachedRelativePath, contentHash, statusText;
    bool present = false, missing = false, rootDetected = false;
    int rootNote = 60;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 lengthSamples = 0;
    juce::int64 statusRevision = 0;
};

/*  The processor's two oscillator sample slots: what each oscillator's sample is (its stored
    identity), the state and status text the editor shows, and the hand-off of decoded samples
    to the voices through the two SampleSourceSlots.

    Loading runs on the SampleAssetManager this object owns; its results come back here on the
    message thread, where a result that is no longer its oscillator's newest request is dropped.
    The identities live in the state tree's "SampleAssets" child, rewritten on every change,
    and are loaded again (from the cached copy, else the original file) after a state restore.

    Every member runs on the message thread (or the thread running a state restore).
    Oscillators are numbered 1 and 2; any other number is ignored.
*/
class OscillatorSampleSlots final
{
public:
    struct Callbacks
    {
        std::function<void()> publishToVoices;     // lets the slots reclaim and points the voices at them
        std::function<void()> sendChangeMessage;
    };

    static constexpr const char* saturatedText = "Sample source retirement capacity is temporarily saturated.";

    OscillatorSampleSlots (juce::AudioProcessorValueTreeState& parameters, std::array<SampleSourceSlot, 2>& sources,
                           const juce::File& contentRoot, Callbacks callbacks);
    ~OscillatorSampleSlots();

    /** Stops the loader (waiting for it); later requests do nothing. */
    void stopLoader();

    //==============================================================================
    /** Loads the file on the loader thread. loadedText, when given, replaces "Sample loaded."
        as the status once this load is installed.
    */
    void loadOscillatorSample (int oscillator, const juce::File& file, const juce::String& loadedText = {});
    void locateMissingOscillatorSample (int oscillator, const juce::File& file);
    void setOscillatorSampleError (int oscillator, const juce::String& message);

    /** Shows a text under the oscillator's sample (a conversion's progress or outcome); the
        slot's state stays. Sends no change message.
    */
    void setOscillatorSampleStatusText (int oscillator, const juce::String& text);
    void clearOscillatorSample (int oscillator);
    void installOscillatorSampleAsset (int oscillator, std::shared_ptr<ORVANE::Sampling::SampleAsset> asset,
                                       const ORVANE::Sampling::SampleAssetIdentity* identity);
    void handleSampleLoadResult (const ORVANE::Sampling::SampleAssetManager::LoadResult& result);
    OscillatorSampleState getOscillatorSampleState (int oscillator) const;

    /** Rewrites the state tree's "SampleAssets" child from the identities (no undo). */
    void writeSampleAssetsState();

    /** The restore's first sample step: withdraws both published samples. When either slot
        cannot let go (every retirement place pinned), both samples are published again and
        false is returned, so a refused restore leaves playback as it was.
    */
    bool clearSamplePublicationForRestore();

    /** The restore's sample step: reads "SampleAssets" from the new state and reloads. */
    void restoreOscillatorSamples();

    /** The file a stored identity is reloaded from: its cached copy (checked to lie inside the
        cache under the identity's own hash), else its original path when that is absolute here;
        both must be regular files. An empty File with newFile when neither is usable.
    */
    std::pair<juce::File, ORVANE::Sampling::SampleLoadSource> resolveStoredSampleFile (
        const ORVANE::Sampling::SampleAssetIdentity& identity) const;

    ORVANE::Sampling::SampleAssetManager* getLoader() const noexcept { return loader.get(); }
    juce::int64 getStatusRevision() const noexcept { return statusRevision.load(); }

private:
    struct Slot
    {
        ORVANE::Sampling::SampleAssetIdentity identity;
        bool present = false;
        OscillatorSampleSlotState state = OscillatorSampleSlotState::empty;
        juce::String statusText;
        juce::String loadedText;   // the status the pending load shows when it is installed
    };

    static bool isOscillator (int oscillator) noexcept { return oscillator == 1 || oscillator == 2; }
    Slot& slotFor (int oscillator) noexcept { return slots[(size_t) (oscillator - 1)]; }
    SampleSourceSlot& sourceFor (int oscillator) noexcept { return sources[(size_t) (oscillator - 1)]; }
    juce::int64 raiseRevision() noexcept { return ++statusRevision; }
    void setSaturated (int oscillator);
    void startRequest (int oscillator, const juce::String& statusText);
    void changed() const;

    juce::AudioProcessorValueTreeState& parameters;
    std::array<SampleSourceSlot, 2>& sources;
    const juce::File contentRoot;
    Callbacks callbacks;

    std::array<Slot, 2> slots;
    std::atomic<juce::int64> statusRevision { 0 };

    // Last, so it stops (and drops its undelivered results) before anything it reports to goes.
    std::unique_ptr<ORVANE::Sampling::SampleAssetManager> loader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscillatorSampleSlots)
};
