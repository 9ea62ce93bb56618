/*
 * Turns an oscillator's sample into a generated wavetable and reports how that went. A start takes
 * the sample from its slot, builds settings from the region parameters and queues a job on the
 * manager, whose callback hands the result to handleSampleToWavetableResult. A result that is
 * still the newest for its oscillator is registered in the library, and only then are the
 * oscillator's parameters pointed at the new table. The status records live in the library, so
 * starting, cancelling and finishing all write the same record, and listeners are told after each
 * change.
 */
#include "SampleToWavetableJobs.h"

#include "Parameters/FxParameterState.h"

namespace
{
constexpr const char* cancelledText = "Conversion cancelled.";

// Oscillator 1 with "_SAMPLE_START" gives "OSC1_SAMPLE_START".
juce::String oscillatorId (int oscillator, const char* suffix)
{
    return "OSC" + juce::String (oscillator) + suffix;
}
} // namespace

SampleToWavetableJobs::SampleToWavetableJobs (juce::AudioProcessorValueTreeState& p, std::array<SampleSourceSlot, 2>& s,
                                              GeneratedWavetableLibrary& l, Callbacks c)
    : parameters (p), samples (s), library (l), callbacks (std::move (c))
{
    createManager();
}

SampleToWavetableJobs::~SampleToWavetableJobs()
{
    // The manager's callback captures this object, so the manager is destroyed while the members
    // that callback uses still exist.
    stopWorker();
}

void SampleToWavetableJobs::stopWorker()
{
    manager.reset();
}

void SampleToWavetableJobs::createManager()
{
    manager = std::make_unique<SampleToWavetableConversionManager> (library.getGeneratedRoot(),
                                                                     [this] (JobResult result) { handleSampleToWavetableResult (std::move (result)); });
}

// Keeps the status record and the sample's status text the same. Callers check the oscillator
// number first, because the pointer from statusFor is used without a null check.
void SampleToWavetableJobs::setStatusMessage (int oscillator, const juce::String& message)
{
    library.statusFor (oscillator)->message = message;

    if (callbacks.setSampleStatusText)
        callbacks.setSampleStatusText (oscillator, message);
}

ORVANE::Conversion::SampleToWavetableSettings SampleToWavetableJobs::makeSettings (int oscillator, int mode) const
{
    ORVANE::Conversion::SampleToWavetableSettings settings;
    // Any mode other than texture64 falls back to singleCycle.
    settings.mode = mode == texture64 ? texture64 : singleCycle;
    settings.channelMode = 0;
    settings.textureFlag = mode == texture64 ? 1 : 0;

    const auto* start = parameters.getRawParameterValue (oscillatorId (oscillator, "_SAMPLE_START"));
    const auto* end = parameters.getRawParameterValue (oscillatorId (oscillator, "_SAMPLE_END"));
    settings.regionStart01 = start != nullptr ? start->load() : 0.0f;
    settings.regionEnd01 = end != nullptr ? end->load() : 1.0f;

    // Written as a negated comparison so that a NaN bound is caught too. An empty or reversed
    // region, such as start 0.8 and end 0.3, becomes the whole sample, 0 to 1.
    if (! (settings.regionStart01 < settings.regionEnd01))
    {
        settings.regionStart01 = 0.0f;
        settings.regionEnd01 = 1.0f;
    }

    settings.frameSize = WavetableSet::frameSize;
    settings.textureFrameCount = 64;
    return settings;
}

juce::int64 SampleToWavetableJobs::startSampleToWavetableConversion (int oscillator, int mode)
{
    if (! isOscillator (oscillator))
        return 0;

    // Oscillators count from 1 and the slots from 0, so oscillator 2 reads samples[1].
    auto sample = samples[(size_t) (oscillator - 1)].acquire();
    auto& status = *library.statusFor (oscillator);

    if (sample == nullptr)
    {
        status.state = SampleToWavetableStatus::failed;
        status.message = "Load a sample first.";

        if (callbacks.sendChangeMessage)
            callbacks.sendChangeMessage();

        return 0;
    }

    const auto settings = makeSettings (oscillator, mode);

    // stopWorker leaves no manager, so the first start after it makes a new one.
    if (manager == nullptr)
        createManager();

    const auto number = manager->enqueueJob (oscillator, std::move (sample), settings);

    // The id and name of an earlier conversion are cleared, so the record never shows them beside
    // a running job.
    status.state = SampleToWavetableStatus::converting;
    status.progress = 0.05f;
    status.jobNumber = number;
    status.generatedId.clear();
    status.displayName.clear();
    setStatusMessage (oscillator, mode == texture64 ? "Converting sample to Texture 64..." : "Converting sample to Single Cycle...");

    if (callbacks.sendChangeMessage)
        callbacks.sendChangeMessage();

    return number;
}

void SampleToWavetableJobs::cancelSampleToWavetableConversion (int oscillator)
{
    if (! isOscillator (oscillator))
        return;

    if (manager != nullptr)
        manager->supersedePending (oscillator);

    auto& status = *library.statusFor (oscillator);
    status.state = SampleToWavetableStatus::cancelled;
    status.progress = 0.0f;
    setStatusMessage (oscillator, cancelledText);

    if (callbacks.sendChangeMessage)
        callbacks.sendChangeMessage();
}

void SampleToWavetableJobs::handleSampleToWavetableResult (JobResult result)
{
    const auto oscillator = result.oscillator;

    if (! isOscillator (oscillator))
        return;

    // If job 6 was queued while job 5 was still running, the result of job 5 ends here and the
    // status set for job 6 stays.
    if (manager != nullptr && result.jobNumber != manager->getLatestJob (oscillator))
        return;

    auto& status = *library.statusFor (oscillator);
    status.jobNumber = result.jobNumber;

    // Success needs both code 0 and a table; code 0 without a table is reported as failed.
    if (result.code != 0 || result.table == nullptr)
    {
        status.state = result.code == ORVANE::Conversion::ConversionCode::cancelled ? SampleToWavetableStatus::cancelled
                                                                                    : SampleToWavetableStatus::failed;
        status.progress = 0.0f;
        setStatusMessage (oscillator, result.message.isNotEmpty() ? result.message : juce::String ("Sample-to-wavetable conversion failed."));
    }
    else
    {
        const auto& metadata = result.metadata;
        // Looked up before registering, since afterwards the id could be found either way. It only
        // chooses the wording of the final message.
        const auto existed = library.findIndex (metadata.generatedId) > 0;
        const auto index = library.registerGeneratedWavetable (metadata, result.table);

        // Only an index above 0 counts as registered. Otherwise the oscillator's parameters and
        // assignment are left as they were.
        if (index <= 0)
        {
            status.state = SampleToWavetableStatus::failed;
            setStatusMessage (oscillator, "Could not register generated WT. Wavetable index range may be full.");
        }
        else
        {
            const auto n = juce::String (oscillator);
            orvane::params::setParameterPlainValueClamped (parameters, "osc" + n + "_forge_mode", 0.0f);

            if (callbacks.clearMutation)
                callbacks.clearMutation (oscillator);

            // The mutated flag is held both behind the callback and as a property of the state, so
            // both are cleared.
            parameters.state.setProperty (oscillatorId (oscillator, "_IS_MUTATED"), false, nullptr);
            orvane::params::setParameterPlainValueClamped (parameters, oscillatorId (oscillator, "_ENGINE_TYPE"), 1.0f);
            orvane::params::setParameterPlainValueClamped (parameters, oscillatorId (oscillator, "_WT_TABLE"), (float) index);
            orvane::params::setParameterPlainValueClamped (parameters, oscillatorId (oscillator, "_WT_POSITION"), 0.0f);

            library.setOscillatorGeneratedAssignment (oscillator, metadata.generatedId, true);
            library.writeGeneratedWavetablesState();

            status.state = SampleToWavetableStatus::done;
            status.generatedId = metadata.generatedId;
            status.displayName = metadata.displayName;
            status.progress = 1.0f;
            setStatusMessage (oscillator, (existed ? "Selected existing generated WT: " : "Created generated WT: ") + metadata.displayName);

            // Called once the parameters, assignment and status are all in place, so whatever is
            // published reflects the finished switch.
            if (callbacks.publishToVoices)
                callbacks.publishToVoices();

            if (callbacks.updateHostDisplay)
                callbacks.updateHostDisplay();
        }
    }

    if (callbacks.sendChangeMessage)
        callbacks.sendChangeMessage();
}
