#include "OscillatorSideState.h"

#include "Core/JsonText.h"

#include "Wavetables/WavetableMutation.h"

namespace
{
constexpr float unchangedTolerance = 1.0e-6f;

juce::String oscillatorPrefix (int oscillator)
{
    return "OSC" + juce::String (oscillator);
}

const char* const parameterSuffixes[] { "_DNAFLUX_ENABLE", "_DNAFLUX_MODE", "_DNAFLUX_SOURCE_FORGE", "_DNAFLUX_SMF_DENSITY",
                                        "_DNAFLUX_SMF_DECAY", "_DNAFLUX_SMF_GAIN", "_WT_TABLE", "_MUTATE_MODE", "_MUTATE_AMOUNT",
                                        "_MUTATE_SMF_DENSITY", "_MUTATE_SMF_DECAY", "_MUTATE_SMF_GAIN" };

const char* const propertySuffixes[] { "_FORGE_JSON", "_IS_MUTATED", "_MUTATE_SRC_TABLE", "_MUTATE_SEED", "_DNAFLUX_SEED" };

const char* liveForgeName (int target)
{
    switch (target)
    {
        case forgeTargetOscillator1: return "Live Forge 1";
        case forgeTargetOscillator2: return "Live Forge 2";
        default:                     return "Live Forge Both";
    }
}

bool targetIncludes (int target, int oscillator) noexcept
{
    return forgeTargetsOverlap (target, oscillator);
}
} // namespace

//==============================================================================
SpectralModalMutationSettings readSpectralModalMutationSettings (const juce::AudioProcessorValueTreeState& state, int oscillator)
{
    const auto prefix = oscillatorPrefix (oscillator == 1 ? 1 : 2);
    const auto read = [&] (const char* suffix)
    {
        const auto* value = state.getRawParameterValue (prefix + suffix);
        return ORVANE::Generators::mapSpectralModalSetting (value != nullptr ? value->load() : 1.0f);
    };

    return { read ("_MUTATE_SMF_DENSITY"), read ("_MUTATE_SMF_DECAY"), read ("_MUTATE_SMF_GAIN") };
}

//==============================================================================
OscillatorSideState::OscillatorSideState (juce::AudioProcessorValueTreeState& state, Callbacks c)
    : parameters (state), callbacks (std::move (c))
{
    static_assert (std::size (parameterSuffixes) == (size_t) Parameter::count);
    static_assert (std::size (propertySuffixes) == (size_t) Property::count);

    for (int oscillator = 1; oscillator <= numOscillators; ++oscillator)
    {
        const auto prefix = oscillatorPrefix (oscillator);

        for (size_t i = 0; i < (size_t) Parameter::count; ++i)
            rawValues[(size_t) oscillator - 1][i] = parameters.getRawParameterValue (prefix + parameterSuffixes[i]);

        for (size_t i = 0; i < (size_t) Property::count; ++i)
            propertyIds[(size_t) oscillator - 1][i] = prefix + propertySuffixes[i];
    }
}

std::optional<float> OscillatorSideState::parameterValue (int oscillator, Parameter parameter) const
{
    if (const auto* value = rawValues[(size_t) oscillator - 1][(size_t) parameter])
        return value->load();

    return std::nullopt;
}

juce::var OscillatorSideState::property (int oscillator, Property which, const juce::var& fallback) const
{
    return parameters.state.getProperty (propertyId (oscillator, which), fallback);
}

void OscillatorSideState::setTable (std::shared_ptr<WavetableSet> Oscillator::*member, int oscillator, std::shared_ptr<WavetableSet> table)
{
    {
        const std::lock_guard<std::mutex> sl (tableLock);
        std::swap (at (oscillator).*member, table);
    }
    // the replaced table is released here, outside the lock
}

void OscillatorSideState::addTableInputs (int oscillator, OscillatorTableInputs& inputs) const
{
    if (! isOscillator (oscillator))
        return;

    const auto& osc = at (oscillator);
    const std::lock_guard<std::mutex> sl (tableLock);
    inputs.liveForgeTable = osc.liveForgeTable;
    inputs.mutated = osc.mutationActive.load();
    inputs.mutatedTable = osc.mutatedTable;
    inputs.dnaFluxActive = osc.dnaFluxActive.load();
    inputs.dnaFluxTable = osc.dnaFluxTable;
}

std::shared_ptr<WavetableSet> OscillatorSideState::getLiveForgeTable (int oscillator) const
{
    const std::lock_guard<std::mutex> sl (tableLock);
    return isOscillator (oscillator) ? at (oscillator).liveForgeTable : nullptr;
}

std::shared_ptr<WavetableSet> OscillatorSideState::getMutatedTable (int oscillator) const
{
    const std::lock_guard<std::mutex> sl (tableLock);
    return isOscillator (oscillator) ? at (oscillator).mutatedTable : nullptr;
}

std::shared_ptr<WavetableSet> OscillatorSideState::getDnaFluxTable (int oscillator) const
{
    const std::lock_guard<std::mutex> sl (tableLock);
    return isOscillator (oscillator) ? at (oscillator).dnaFluxTable : nullptr;
}

//==============================================================================
int OscillatorSideState::commitForgeToOscillator (const ForgePresetSnapshot& snapshot, int target)
{
    if (target < forgeTargetOscillator1 || target > forgeTargetBoth)
        return 0;

    const auto json = juce::JSON::toString (snapshot.toJson());

    for (int oscillator = 1; oscillator <= numOscillators; ++oscillator)
    {
        if (! targetIncludes (target, oscillator))
            continue;

        at (oscillator).forgeSnapshot = snapshot;
        parameters.state.setProperty (propertyId (oscillator, Property::forgeJson), json, nullptr);
    }

    ForgeGenerationJob job;
    job.snapshot = snapshot;
    job.target = target;
    const auto request = exchange.submitGeneration (std::move (job));

    if (callbacks.wakeForgeWorker)
        callbacks.wakeForgeWorker();

    return request;
}

void OscillatorSideState::installLiveForgeTable (const juce::AudioBuffer<float>& frames, int target)
{
    if (target < forgeTargetOscillator1 || target > forgeTargetBoth
        || frames.getNumChannels() < 1 || frames.getNumSamples() < WavetableSet::frameSize)
        return;

    const auto* samples = frames.getReadPointer (0);
    auto table = std::make_shared<WavetableSet>();

    if (table->loadFramesNamedUtf8 ({ samples, samples + frames.getNumSamples() }, liveForgeName (target)))
        publishLiveForgeWavetable (std::move (table), target);
}

void OscillatorSideState::publishLiveForgeWavetable (std::shared_ptr<WavetableSet> table, int target)
{
    if (table == nullptr || target < forgeTargetOscillator1 || target > forgeTargetBoth)
        return;

    for (int oscillator = 1; oscillator <= numOscillators; ++oscillator)
        if (targetIncludes (target, oscillator))
            setTable (&Oscillator::liveForgeTable, oscillator, table);

    callbacks.publishOscillatorWavetables();
}

juce::String OscillatorSideState::syncForgeFromState (int oscillator)
{
    if (! isOscillator (oscillator))
        return {};

    const auto text = property (oscillator, Property::forgeJson, {}).toString();

    if (text.isEmpty())
        return {};

    auto refusal = orvane::json::Refusal::none;
    const auto json = orvane::json::parseBounded (text, ForgePresetSnapshot::maxJsonNesting, &refusal);

    if (refusal != orvane::json::Refusal::none)
        return "The Forge settings of oscillator " + juce::String (oscillator) + " were not loaded: "
             + orvane::json::describe (refusal) + ".";

    if (json.isVoid())
        return {};

    commitForgeToOscillator (ForgePresetSnapshot::fromJson (json), oscillator);
    return {};
}

juce::StringArray OscillatorSideState::runForgeSyncStage()
{
    juce::StringArray refusals;

    for (int oscillator = 1; oscillator <= numOscillators; ++oscillator)
        if (const auto refusal = syncForgeFromState (oscillator); refusal.isNotEmpty())
            refusals.add (refusal);

    return refusals;
}

ForgePresetSnapshot OscillatorSideState::getForgeSnapshot (int oscillator) const
{
    return isOscillator (oscillator) ? at (oscillator).forgeSnapshot : ForgePresetSnapshot {};
}

//==============================================================================
void OscillatorSideState::restoreMutationState (int oscillator)
{
    if (! isOscillator (oscillator) || ! (bool) property (oscillator, Property::isMutated, false))
        return;

    const auto sourceIndex = property (oscillator, Property::mutateSourceTable, 1);
    const auto seed = (int64_t) (juce::int64) property (oscillator, Property::mutateSeed, 0);
    const auto source = callbacks.getWavetableSetForSlot ((int) sourceIndex - 1);

    if (source == nullptr)
        return;

    const auto mode = (int) parameterValue (oscillator, Parameter::mutateMode).value_or (0.0f);
    const auto amount = parameterValue (oscillator, Parameter::mutateAmount).value_or (0.0f);
    const auto settings = readSpectralModalMutationSettings (parameters, oscillator);

    auto result = ORVANE::Generators::renderMutatedWavetable (source, mode, amount, seed, settings.density, settings.decay, settings.gain);

    if (result == nullptr)
        return;

    setTable (&Oscillator::mutatedTable, oscillator, std::move (result));
    at (oscillator).mutationActive.store (true);
}

void OscillatorSideState::runMutationSyncStage()
{
    clearMutationActive (1);
    clearMutationActive (2);
    restoreMutationState (1);
    restoreMutationState (2);
    callbacks.publishOscillatorWavetables();
}

void OscillatorSideState::clearMutationActive (int oscillator) noexcept
{
    if (isOscillator (oscillator))
        at (oscillator).mutationActive.store (false);
}

bool OscillatorSideState::isMutationActive (int oscillator) const noexcept
{
    return isOscillator (oscillator) && at (oscillator).mutationActive.load();
}

//==============================================================================
void OscillatorSideState::timerTick (uint32_t nowMs)
{
    auto results = exchange.takeResults();

    if (auto& generation = results.generation)
    {
        // A result committed before the last restore or Forge reset belongs to a state that
        // no longer exists.
        if (generation->generation == exchange.getGeneration())
        {
            if (generation->table != nullptr)
                publishLiveForgeWavetable (std::move (generation->table), generation->target);
            else
                installLiveForgeTable (generation->frames, generation->target);

            lastAppliedForgeRequest = generation->request;
            callbacks.sendChangeMessage();
        }
    }

    if (auto& mutation = results.mutation; mutation && mutation->result != nullptr && isOscillator (mutation->oscillator))
    {
        setTable (&Oscillator::dnaFluxTable, mutation->oscillator, std::move (mutation->result));
        at (mutation->oscillator).dnaFluxActive.store (true);
        callbacks.publishOscillatorWavetables();
    }

    results = {};

    pollDnaFlux (1, nowMs);
    pollDnaFlux (2, nowMs);
}

int OscillatorSideState::effectiveMutationMode (int requested) noexcept
{
    return ORVANE::Generators::sanitiseMutationMode (requested);
}

bool OscillatorSideState::isDnaFluxActive (int oscillator) const noexcept
{
    return isOscillator (oscillator) && at (oscillator).dnaFluxActive.load();
}

DnaFluxRequest OscillatorSideState::readDnaFluxRequest (int oscillator, int mode, int64_t seed, float missingShaping) const
{
    DnaFluxRequest request;
    request.mode = ORVANE::Generators::sanitiseMutationMode (mode);
    request.amount = 1.0f;
    request.seed = seed;
    request.forgeSource = parameterValue (oscillator, Parameter::dnaFluxSourceForge).value_or (0.0f) > 0.5f;
    request.smfDensity = parameterValue (oscillator, Parameter::dnaFluxDensity).value_or (missingShaping);
    request.smfDecay = parameterValue (oscillator, Parameter::dnaFluxDecay).value_or (missingShaping);
    request.smfGain = parameterValue (oscillator, Parameter::dnaFluxGain).value_or (missingShaping);
    return request;
}

void OscillatorSideState::remember (int oscillator, const DnaFluxRequest& request, uint32_t nowMs)
{
    auto& last = at (oscillator).lastRequest;
    last.submitTimeMs = nowMs;
    last.mode = request.mode;
    last.seed = request.seed;
    last.forgeSource = request.forgeSource;
    last.density = request.smfDensity;
    last.decay = request.smfDecay;
    last.gain = request.smfGain;
}

void OscillatorSideState::pollDnaFlux (int oscillator, uint32_t nowMs)
{
    if (! isOscillator (oscillator))
        return;

    auto& osc = at (oscillator);

    if (parameterValue (oscillator, Parameter::dnaFluxEnable).value_or (0.0f) <= 0.5f)
    {
        if (osc.dnaFluxActive.load())
            stopDnaFlux (oscillator);

        return;
    }

    const auto mode = effectiveMutationMode ((int) parameterValue (oscillator, Parameter::dnaFluxMode).value_or (0.0f));
    const auto seed = (int64_t) (juce::int64) property (oscillator, Property::dnaFluxSeed, 0);

    if (seed == 0)
    {
        applyDnaFlux (oscillator, false);
        return;
    }

    const auto request = readDnaFluxRequest (oscillator, mode, seed, 0.0f);
    const auto& last = osc.lastRequest;
    const auto near = [] (float a, float b) { return std::abs (a - b) <= unchangedTolerance; };

    if (last.mode == request.mode && last.seed == request.seed && last.forgeSource == request.forgeSource
        && near (last.density, request.smfDensity) && near (last.decay, request.smfDecay) && near (last.gain, request.smfGain)
        && osc.dnaFluxActive.load())
        return;

    if (nowMs - last.submitTimeMs < dnaFluxIntervalMs)
        return;

    remember (oscillator, request, nowMs);
    queueDnaFluxMutation (oscillator, request);
}

int OscillatorSideState::applyDnaFlux (int oscillator, bool reroll)
{
    if (! isOscillator (oscillator))
        return -1;

    if (parameterValue (oscillator, Parameter::dnaFluxEnable).value_or (0.0f) <= 0.5f)
        return -1;

    const auto mode = effectiveMutationMode ((int) parameterValue (oscillator, Parameter::dnaFluxMode).value_or (2.0f));
    const auto& seedProperty = propertyId (oscillator, Property::dnaFluxSeed);
    auto seed = (int64_t) (juce::int64) parameters.state.getProperty (seedProperty, 0);

    if (reroll || seed == 0)
    {
        const auto fresh = ORVANE::Generators::makeFreshSeed (seed);

        if (fresh != seed)
        {
            parameters.state.setProperty (seedProperty, (juce::int64) fresh, nullptr);
            seed = fresh;
        }
    }

    const auto request = readDnaFluxRequest (oscillator, mode, seed, 1.0f);
    remember (oscillator, request, now());
    at (oscillator).dnaFluxActive.store (true);

    queueDnaFluxMutation (oscillator, request);
    callbacks.sendChangeMessage();
    return mode;
}

void OscillatorSideState::stopDnaFlux (int oscillator)
{
    exchange.eraseMutationWorkOf (oscillator);

    if (isOscillator (oscillator))
    {
        setTable (&Oscillator::dnaFluxTable, oscillator, nullptr);
        at (oscillator).dnaFluxActive.store (false);
    }

    callbacks.publishOscillatorWavetables();
}

void OscillatorSideState::queueDnaFluxMutation (int oscillator, const DnaFluxRequest& request)
{
    if (! isOscillator (oscillator))
        return;

    std::shared_ptr<WavetableSet> source;

    if (request.forgeSource)
        source = getLiveForgeTable (oscillator);
    else if (isMutationActive (oscillator))
        source = getMutatedTable (oscillator);
    else
        source = callbacks.getWavetableSetForSlot (juce::jmax (0, (int) parameterValue (oscillator, Parameter::wavetable).value_or (1.0f) - 1));

    if (source == nullptr)
        return;

    ForgeMutationJob job;
    job.oscillator = oscillator;
    job.request = request;
    job.request.amount = 1.0f;
    job.source = std::move (source);
    exchange.replaceMutationJob (std::move (job));

    if (callbacks.wakeForgeWorker)
        callbacks.wakeForgeWorker();
}
