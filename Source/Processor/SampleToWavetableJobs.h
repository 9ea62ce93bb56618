#pragma once

#include "GeneratedWavetableLibrary.h"
#include "Wavetables/SampleSourceSlot.h"
#include "Wavetables/SampleToWavetableConversionManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

/*  The oscillators' sample-to-wavetable conversions as the oscillator panels use them: start a
    conversion of the oscillator's sample region (Single Cycle or Texture 64), cancel it, read
    its status, and, when it succeeds, register the new table and switch the oscillator to it.

    The conversion itself runs on the SampleToWavetableConversionManager this object owns. Only
    the newest job of each oscillator counts: a result of an older or cancelled job is dropped,
    and the status keeps what the newer start or the cancel set.

    Message thread. Oscillators are 1 and 2; other numbers are ignored.
*/
class SampleToWavetableJobs
{
public:
    using JobResult = SampleToWavetableConversionManager::JobResult;

    struct Callbacks
    {
        /** The text under the oscillator's sample (its sample slot's status text). */
        std::function<void (int oscillator, const juce::String& text)> setSampleStatusText;

        /** Clears the oscillator's mutated flag (the flag the voices read). */
        std::function<void (int oscillator)> clearMutation;

        /** Republishes the samples and the tables to the voices. */
        std::function<void()> publishToVoices;

        /** Tells the host that parameters, latency or programs may have changed. */
        std::function<void()> updateHostDisplay;
        std::function<void()> sendChangeMessage;
    };

    enum Mode : int
    {
        singleCycle = 0,
        texture64 = 1
    };

    SampleToWavetableJobs (juce::AudioProcessorValueTreeState& parameters, std::array<SampleSourceSlot, 2>& samples,
                           GeneratedWavetableLibrary& library, Callbacks callbacks);
    ~SampleToWavetableJobs();

    /** Stops the worker (waiting up to its timeout); no result is handled afterwards, and the
        next start creates a new worker.
    */
    void stopWorker();

    /** Queues a conversion of the oscillator's sample region; the job number, or 0 when the
        oscillator has no sample (its status says "Load a sample first.").
    */
    juce::int64 startSampleToWavetableConversion (int oscillator, int mode);

    /** Makes the oscillator's conversion stale and reports it cancelled (also when none ran). */
    void cancelSampleToWavetableConversion (int oscillator);

    /** A copy of the oscillator's status; the empty record for another number. */
    SampleToWavetableStatus getSampleToWavetableStatus (int oscillator) const { return library.getStatus (oscillator); }

    /** The worker's results arrive here. */
    void handleSampleToWavetableResult (JobResult result);

    SampleToWavetableConversionManager* getManager() const noexcept { return manager.get(); }

    /** The conversion settings for the oscillator's current region and the mode. */
    ORVANE::Conversion::SampleToWavetableSettings makeSettings (int oscillator, int mode) const;

private:
    static bool isOscillator (int oscillator) noexcept { return oscillator == 1 || oscillator == 2; }
    void createManager();
    void setStatusMessage (int oscillator, const juce::String& message);

    juce::AudioProcessorValueTreeState& parameters;
    std::array<SampleSourceSlot, 2>& samples;
    GeneratedWavetableLibrary& library;
    Callbacks callbacks;

    std::unique_ptr<SampleToWavetableConversionManager> manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleToWavetableJobs)
};
