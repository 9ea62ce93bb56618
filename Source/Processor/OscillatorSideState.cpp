/*
 * Keeps, for two oscillators, the wavetables that can sound in place of the chosen table slot
 * (live Forge, mutated and DNA flux) and the state tree properties from which they are rendered
 * again. Forge renders and DNA flux mutations go to the exchange as jobs and a callback wakes the
 * worker; timerTick later collects the finished tables, swaps them in and publishes them. Mutating
 * a slot table skips that route and renders inside the call. Table pointers are shared under
 * tableLock, while the active flags are atomics stored outside it, so readers must cope with a
 * flag and its table briefly disagreeing.
 */
#include "OscillatorSideState.h"

#include "Core/JsonText.h"
#include "Forge/ForgeSnapshotRender.h"
#include "Parameters/FxParameterState.h"
#include "Platform/FileAccess.h"
#include "Processor/State/ParameterReaders.h"
#include "Wavetables/WavetableMutation.h"

namespace
{
// Largest difference at which two DNA flux shaping values still count as the same, so rounding
// noise does not trigger another render.
constexpr float unchangedTolerance = 1.0e-6f;

juce::String oscillatorPrefix (int oscillator)
{
    return "OSC" + juce::String (oscillator);
}

// Indexed by the Parameter enum cast to a number, so the order here must follow the enum. Swapping
// two entries still compiles and makes parameterValue read the wrong parameter.
const char* const parameterSuffixes[] { "_DNAFLUX_ENABLE", "_DNAFLUX_MODE", "_DNAFLUX_SOURCE_FORGE", "_DNAFLUX_SMF_DENSITY",
                                        "_DNAFLUX_SMF_DECAY", "_DNAFLUX_SMF_GAIN", "_WT_TABLE", "_MUTATE_MODE", "_MUTATE_AMOUNT",
                                        "_MUTATE_SMF_DENSITY", "_MUTATE_SMF_DECAY", "_MUTATE_SMF_GAIN" };

// Indexed by the Property enum in the same way. These suffixes become property names in the state
// tree, so renaming one makes values already stored under the old name unreachable.
const char* const propertySuffixes[] { "_FORGE_JSON", "_IS_MUTATED", "_MUTATE_SRC_TABLE", "_MUTATE_SEED", "_DNAFLUX_SEED",
                                       "_FORGE_MUTATE_SEED", "_AUTO_MUTATE_ENABLED" };

bool targetIncludes (int target, int oscillator) noexcept
{
    // An oscillator's number also serves as the target that means just that oscillator, which is
    // why the two can be compared as targets.
    return forgeTargetsOverlap (target, oscillator);
}
} // namespace

//==============================================================================
SpectralModalMutationSettings readSpectralModalMutationSettings (const juce::AudioProcessorValueTreeState& state, int oscillator)
{
    // Every number other than 1 reads oscillator 2, so this function has no failure result.
    const auto prefix = oscillatorPrefix (oscillator == 1 ? 1 : 2);
    const auto read = [&] (const char* suffix)
    {
        // The 1.0f fallback passes through the same mapping as a real parameter value.
        return ORVANE::Generators::mapSpectralModalSetting (readParameterValueOr (state, prefix + suffix, 1.0f));
    };

    return { read ("_MUTATE_SMF_DENSITY"), read ("_MUTATE_SMF_DECAY"), read ("_MUTATE_SMF_GAIN") };
}

//==============================================================================
OscillatorSideState::OscillatorSideState (juce::AudioProcessorValueTreeState& state, Callbacks c)
    : parameters (state), callbacks (std::move (c))
{
    // Catches an entry added to an enum but not to its table, or the reverse. Only the counts are
    // compared, not the order.
    static_assert (std::size (parameterSuffixes) == (size_t) Parameter::count);
    static_assert (std::size (propertySuffixes) == (size_t) Property::count);

    // Ids are built and looked up once here, so later reads need no string work. An id the
    // parameter tree does not know leaves a null pointer, which readers of these arrays have to
    // test.
    for (int oscillator = 1; oscillator <= numOscillators; ++oscillator)
    {
        const auto prefix = oscillatorPrefix (oscillator);

        for (size_t i = 0; i < (size_t) Parameter::count; ++i)
            rawValues[(size_t) oscillator - 1][i] = parameters.getRawParameterValue (prefix + parameterSuffixes[i]);

        for (size_t i = 0; i < (size_t) Property::count; ++i)
            propertyIds[(size_t) oscillator - 1][i] = prefix + propertySuffixes[i];

        // This id starts with a lower-case "osc", as in "osc1_forge_mode", so it cannot be built
        // from the prefix used for the suffix tables.
        forgeModeValues[(size_t) oscillator - 1] = parameters.getRawParameterValue ("osc" + juce::String (oscillator) + "_forge_mode");
        at (oscillator).liveForgeTable = makeInitialForgeTable (oscillator);
    }
}

// Empty when the parameter does not exist, which leaves the fallback to each caller. The
// oscillator number is not checked here: it must be 1 or 2, because it is used directly as an
// index after subtracting one.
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

// The member pointer picks which of the oscillator's tables is replaced; passing a null table
// clears it. After the swap the parameter holds the old table, so if this was its last owner,
// freeing its memory does not keep other threads waiting for the lock.
void OscillatorSideState::setTable (std::shared_ptr<WavetableSet> Oscillator::*member, int oscillator, std::shared_ptr<WavetableSet> table)
{
    {
        const std::lock_guard<std::mutex> sl (tableLock);
        std::swap (at (oscillator).*member, table);
    }
    // the replaced table is released here, outside the lock
}

// Copies the three table pointers under a single lock, so they belong to the same moment. A flag
// can still be true while its table is null: applyDnaFlux raises the flag before the worker has
// rendered anything. For an invalid oscillator the inputs stay as the caller filled them.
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

// The shared pointer is copied under the lock, so the caller's table stays alive even if another
// one is installed straight afterwards.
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
    // Both refusals in this method return 0 with nothing stored and nothing queued.
    if (target < forgeTargetOscillator1 || target > forgeTargetBoth)
        return 0;

    // Refused while a Forge reset runs, before anything is written.
    if (exchange.isResetInProgress())
        return 0;

    const auto json = snapshot.toText();

    for (int oscillator = 1; oscillator <= numOscillators; ++oscillator)
    {
        if (! targetIncludes (target, oscillator))
            continue;

        // The recipe is kept twice and both copies must change together: mutateForgeWavetable
        // renders from the snapshot, while syncForgeFromState reads the JSON property after the
        // state has been replaced. The null argument keeps the write out of any undo history.
        at (oscillator).forgeSnapshot = snapshot;
        parameters.state.setProperty (propertyId (oscillator, Property::forgeJson), json, nullptr);
    }

    ForgeGenerationJob job;
    job.snapshot = snapshot;
    job.target = target;
    const auto request = exchange.submitGeneration (std::move (job));

    // The wake callback may be left empty and is tested before use. The publish and change
    // callbacks are called without a test, so they must be set.
    if (callbacks.wakeForgeWorker)
        callbacks.wakeForgeWorker();

    return request;
}

void OscillatorSideState::installLiveForgeTable (const juce::AudioBuffer<float>& frames, int target)
{
    // Only the first channel is used, and it must hold at least one whole frame. Anything less is
    // ignored and the current table keeps playing.
    if (target < forgeTargetOscillator1 || target > forgeTargetBoth
        || frames.getNumChannels() < 1 || frames.getNumSamples() < WavetableSet::frameSize)
        return;

    const auto* samples = frames.getReadPointer (0);
    auto table = std::make_shared<WavetableSet>();

    // A failed load publishes nothing; the half-built table is simply dropped.
    if (table->loadFramesNamedUtf8 ({ samples, samples + frames.getNumSamples() }, getLiveForgeTableName (target)))
        publishLiveForgeWavetable (std::move (table), target);
}

// With both oscillators targeted, they end up sharing one table object, so a table must not be
// modified once it has been handed over here.
void OscillatorSideState::publishLiveForgeWavetable (std::shared_ptr<WavetableSet> table, int target)
{
    if (table == nullptr || target < forgeTargetOscillator1 || target > forgeTargetBoth)
        return;

    for (int oscillator = 1; oscillator <= numOscillators; ++oscillator)
        if (targetIncludes (target, oscillator))
            setTable (&Oscillator::liveForgeTable, oscillator, table);

    // Called once after all pointers are in place, so a table meant for both oscillators is not
    // published halfway.
    callbacks.publishOscillatorWavetables();
}

// Returns a message only when the stored JSON was refused. An empty string covers both success and
// having nothing to load, so it does not prove that a render was queued.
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

    // Text that yields no value without being refused is skipped silently, and the oscillator
    // keeps the snapshot it already had.
    if (json.isVoid())
        return {};

    // The commit also writes the property again, now in the form the snapshot itself produces, and
    // queues the render for this oscillator alone.
    commitForgeToOscillator (ForgePresetSnapshot::fromJson (json), oscillator);
    return {};
}

// A refusal on one oscillator does not stop the other from loading; the list then holds one
// message for each refused recipe.
juce::StringArray OscillatorSideState::runForgeSyncStage()
{
    juce::StringArray refusals;

    for (int oscillator = 1; oscillator <= numOscillators; ++oscillator)
        if (const auto refusal = syncForgeFromState (oscillator); refusal.isNotEmpty())
            refusals.add (refusal);

    return refusals;
}

// Stores the text only. The snapshot in memory and the sounding table follow when
// syncForgeFromState next runs.
void OscillatorSideState::setOscillatorForgeJson (int target, const juce::String& json)
{
    if (target < forgeTargetOscillator1 || target > forgeTargetBoth)
        return;

    for (int oscillator = 1; oscillator <= numOscillators; ++oscillator)
        if (targetIncludes (target, oscillator))
            parameters.state.setProperty (propertyId (oscillator, Property::forgeJson), json, nullptr);
}

// The identifiers are static so that they are built once. Every number other than 2 gives the name
// for oscillator 1.
juce::Identifier OscillatorSideState::forgeRecipeFileProperty (int oscillator)
{
    static const juce::Identifier osc1 ("lastForgePresetFile_Osc1"), osc2 ("lastForgePresetFile_Osc2");
    return oscillator == 2 ? osc2 : osc1;
}

void OscillatorSideState::forgetForgeRecipeFile (int target)
{
    if (target < forgeTargetOscillator1 || target > forgeTargetBoth)
        return;

    for (int oscillator = 1; oscillator <= numOscillators; ++oscillator)
        if (targetIncludes (target, oscillator))
            parameters.state.removeProperty (forgeRecipeFileProperty (oscillator), nullptr);
}

bool OscillatorSideState::loadForgePresetIntoOscillator (const juce::File& file, int oscillator)
{
    if (! isOscillator (oscillator))
        return false;

    // A preset file may come from anywhere: read only a regular file of bounded size.
    const auto text = orvane::platform::readRegularTextFile (file, maxForgePresetBytes);

    if (! text)
        return false;

    // Parsed completely before anything is changed, so an unusable file leaves the engine, the
    // Forge mode and the stored recipe as they were. The nesting limit is the one
    // syncForgeFromState applies when it reads the text back.
    const auto json = orvane::json::parseBounded (*text, ForgePresetSnapshot::maxJsonNesting);

    if (json.isVoid())
        return false;

    playForgeTableOn (oscillator);
    setOscillatorForgeJson (oscillator, orvane::json::toMultiLineText (json));
    // Runs for both oscillators, so the other one's stored recipe is committed and rendered again
    // as well.
    runForgeSyncStage();
    callbacks.sendChangeMessage();
    return true;
}

namespace
{
// Plain values of the engine type parameter, compared with a margin of half a step because
// parameters are stored as floats.
constexpr float wavetableEngine = 1.0f, sampleEngine = 2.0f;

/** Writes the oscillator's engine and Forge mode; true when either differed. */
bool writeEngineAndForgeMode (juce::AudioProcessorValueTreeState& parameters, int oscillator, float engine, float forge)
{
    const auto n = juce::String (oscillator);
    auto changed = false;

    for (const auto& [id, value] : { std::pair { "OSC" + n + "_ENGINE_TYPE", engine }, std::pair { "osc" + n + "_forge_mode", forge } })
    {
        const auto* raw = parameters.getRawParameterValue (id);
        // The comparison has to come before the write, which changes the value being compared.
        // Moving from engine 1 to 2 gives a difference of 1.0, above 0.5, and counts as a change;
        // a missing parameter does not.
        changed = changed || (raw != nullptr && std::abs (raw->load() - value) > 0.5f);
        orvane::params::setParameterPlainValueClamped (parameters, id, value);
    }

    return changed;
}
} // namespace

int OscillatorSideState::playForgeTableOn (int target)
{
    // Oscillator numbers 1 and 2 double as bits in the result: switching both gives 1 | 2 = 3, and
    // 0 means that nothing had to change.
    auto switched = 0;

    for (int oscillator = 1; oscillator <= numOscillators; ++oscillator)
        if (targetIncludes (target, oscillator) && writeEngineAndForgeMode (parameters, oscillator, wavetableEngine, 1.0f))
            switched |= oscillator;

    return switched;
}

bool OscillatorSideState::playsForgeTableOn (int target) const
{
    if (target < forgeTargetOscillator1 || target > forgeTargetBoth)
        return false;

    for (int oscillator = 1; oscillator <= numOscillators; ++oscillator)
    {
        if (! targetIncludes (target, oscillator))
            continue;

        const auto n = juce::String (oscillator);
        const auto* engine = parameters.getRawParameterValue ("OSC" + n + "_ENGINE_TYPE");
        const auto* forge = parameters.getRawParameterValue ("osc" + n + "_forge_mode");

        // One failing oscillator decides the answer for the whole target, and a missing parameter
        // counts as failing. With the sample engine selected the difference is |2 - 1| = 1, above
        // 0.5, so the result is false.
        if (engine == nullptr || forge == nullptr || std::abs (engine->load() - wavetableEngine) > 0.5f || forge->load() <= 0.5f
            || getLiveForgeTable (oscillator) == nullptr)
            return false;
    }

    return true;
}

// False does not have to mean failure: it is also the answer when the oscillator was already set
// to play its sample.
bool OscillatorSideState::playSampleOn (int oscillator)
{
    return isOscillator (oscillator) && writeEngineAndForgeMode (parameters, oscillator, sampleEngine, 0.0f);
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
    // Stored table numbers count from 1 and slots from 0, so a stored 1 asks for slot 0.
    const auto source = callbacks.getWavetableSetForSlot ((int) sourceIndex - 1);

    if (source == nullptr)
        return;

    // Only the source table and the seed were stored. Mode, amount and the spectral settings are
    // read from the current parameters, so these must be restored first for the same table to come
    // out.
    const auto mode = (int) parameterValue (oscillator, Parameter::mutateMode).value_or (0.0f);
    const auto amount = parameterValue (oscillator, Parameter::mutateAmount).value_or (0.0f);
    const auto settings = readSpectralModalMutationSettings (parameters, oscillator);

    auto result = ORVANE::Generators::renderMutatedWavetable (source, mode, amount, seed, settings.density, settings.decay, settings.gain);

    // The active flag is not touched on failure. runMutationSyncStage has lowered it beforehand,
    // so the oscillator then plays its unmutated slot table.
    if (result == nullptr)
        return;

    // The table goes in before the flag is raised, so a reader that sees the flag finds a table to
    // play.
    setTable (&Oscillator::mutatedTable, oscillator, std::move (result));
    at (oscillator).mutationActive.store (true);
}

// Both flags are lowered first; otherwise a new state without a mutation would go on playing the
// mutated table of the previous one. Publishing waits until both oscillators are settled.
void OscillatorSideState::runMutationSyncStage()
{
    clearMutationActive (1);
    clearMutationActive (2);
    restoreMutationState (1);
    restoreMutationState (2);
    callbacks.publishOscillatorWavetables();
}

// Lowers the flag only. The mutated table stays held until it is replaced, and the caller has to
// publish before the voices notice.
void OscillatorSideState::clearMutationActive (int oscillator) noexcept
{
    if (isOscillator (oscillator))
        at (oscillator).mutationActive.store (false);
}

bool OscillatorSideState::isMutationActive (int oscillator) const noexcept
{
    return isOscillator (oscillator) && at (oscillator).mutationActive.load();
}

int64_t OscillatorSideState::drawMutationSeed()
{
    auto seed = (int64_t) mutationRandom.nextInt64();

    // Zero is reserved for "no seed stored", the value storedSeed returns for a missing property,
    // so a drawn zero is thrown away.
    while (seed == 0)
        seed = (int64_t) mutationRandom.nextInt64();

    return seed;
}

int64_t OscillatorSideState::storedSeed (int oscillator, Property which) const
{
    return (int64_t) (juce::int64) property (oscillator, which, 0);
}

// With reapply the earlier mutation is rendered again from its stored table and seed; without it a
// fresh seed is drawn for the table now selected. Returns false when nothing was installed.
bool OscillatorSideState::mutateOscillatorWavetable (int oscillator, bool reapply)
{
    if (! isOscillator (oscillator))
        return false;

    auto table = (int) parameterValue (oscillator, Parameter::wavetable).value_or (0.0f);
    int64_t seed = 0;

    if (reapply)
    {
        const auto& root = parameters.state;
        // A stored mutation counts only when it is marked as mutated and has both a source table
        // and a nonzero seed.
        const bool storedMutation = (bool) property (oscillator, Property::isMutated, false)
                                    && root.hasProperty (propertyId (oscillator, Property::mutateSeed))
                                    && storedSeed (oscillator, Property::mutateSeed) != 0
                                    && root.hasProperty (propertyId (oscillator, Property::mutateSourceTable));

        if (storedMutation)
        {
            // The stored source wins over the table parameter, which may have moved since the
            // mutation was made.
            table = (int) property (oscillator, Property::mutateSourceTable, 0);
            seed = storedSeed (oscillator, Property::mutateSeed);
        }
        else
        {
            // Without a stored mutation the seed is computed from the oscillator and the table
            // number rather than drawn, so reapplying to table 3 hashes "table:3" each time and
            // gives a repeatable result.
            seed = ORVANE::Generators::hashMutationSeed (oscillator, false, "table:" + juce::String (table));
        }

        if (table < 1 || seed == 0)
            return false;
    }
    else
    {
        seed = drawMutationSeed();
    }

    const auto source = callbacks.getWavetableSetForSlot (table - 1);

    if (source == nullptr)
        return false;

    const auto mode = (int) parameterValue (oscillator, Parameter::mutateMode).value_or (0.0f);
    const auto amount = parameterValue (oscillator, Parameter::mutateAmount).value_or (0.0f);
    const auto settings = readSpectralModalMutationSettings (parameters, oscillator);
    auto result = ORVANE::Generators::renderMutatedWavetable (source, mode, amount, seed, settings.density, settings.decay, settings.gain);

    // Nothing has been changed up to here, so a failed render leaves the previous mutation playing
    // and its stored record intact.
    if (result == nullptr)
        return false;

    setTable (&Oscillator::mutatedTable, oscillator, std::move (result));
    at (oscillator).mutationActive.store (true);

    // Copying a ValueTree copies a reference to the same data, so these writes reach the real
    // state. They are the three properties restoreMutationState reads.
    auto root = parameters.state;
    root.setProperty (propertyId (oscillator, Property::isMutated), true, nullptr);
    root.setProperty (propertyId (oscillator, Property::mutateSourceTable), table, nullptr);
    root.setProperty (propertyId (oscillator, Property::mutateSeed), (juce::int64) seed, nullptr);

    callbacks.publishOscillatorWavetables();
    callbacks.sendChangeMessage();
    return true;
}

bool OscillatorSideState::mutate (int oscillator, bool reapply)
{
    const auto* forgeMode = juce::isPositiveAndBelow (oscillator - 1, numOscillators) ? forgeModeValues[(size_t) oscillator - 1] : nullptr;

    // Forge mode decides which table is mutated. If that parameter is missing, the wavetable path
    // is taken.
    if (forgeMode != nullptr && forgeMode->load() > 0.5f)
        return mutateForgeWavetable (oscillator, reapply);

    return mutateOscillatorWavetable (oscillator, reapply);
}

// True means that a job was submitted, not that the table has changed: timerTick installs the
// result later and stores the seed at that point, so a render that is dropped leaves the stored
// seed alone.
bool OscillatorSideState::mutateForgeWavetable (int oscillator, bool reapply)
{
    if (! isOscillator (oscillator))
        return false;

    int64_t seed = 0;

    if (reapply)
    {
        seed = storedSeed (oscillator, Property::forgeMutateSeed);

        // With no seed stored yet, one is derived from the recipe text, so the same recipe gives
        // the same mutation on each reapply.
        if (seed == 0)
        {
            const auto recipe = property (oscillator, Property::forgeJson, {}).toString();
            seed = ORVANE::Generators::hashMutationSeed (oscillator, true, "forge:" + juce::String (recipe.hashCode64()));
        }
    }
    else
    {
        seed = drawMutationSeed();
    }

    const auto settings = readSpectralModalMutationSettings (parameters, oscillator);

    ForgeGenerationJob job;
    // The render starts from the unmutated recipe and not from the table now playing, so repeated
    // mutations replace one another instead of piling up.
    job.snapshot = at (oscillator).forgeSnapshot;
    job.target = oscillator;
    job.mutation = ForgeSnapshotMutation { (int32_t) parameterValue (oscillator, Parameter::mutateMode).value_or (0.0f),
                                           parameterValue (oscillator, Parameter::mutateAmount).value_or (0.0f), seed,
                                           settings.density, settings.decay, settings.gain };
    exchange.submitGeneration (std::move (job));

    if (callbacks.wakeForgeWorker)
        callbacks.wakeForgeWorker();

    return true;
}

const juce::String& OscillatorSideState::getLastAutoMutateKey (int oscillator) const
{
    // The method returns a reference, so an invalid oscillator needs an empty string that outlives
    // the call.
    static const juce::String none;
    return isOscillator (oscillator) ? at (oscillator).lastAutoMutateKey : none;
}

void OscillatorSideState::setLastAutoMutateKey (int oscillator, const juce::String& key)
{
    if (isOscillator (oscillator))
        at (oscillator).lastAutoMutateKey = key;
}

bool OscillatorSideState::isAutoMutateEnabled (int oscillator) const
{
    return isOscillator (oscillator) && (bool) property (oscillator, Property::autoMutateEnabled, false);
}

void OscillatorSideState::setAutoMutateEnabled (int oscillator, bool enabled)
{
    if (isOscillator (oscillator))
        parameters.state.setProperty (propertyId (oscillator, Property::autoMutateEnabled), enabled, nullptr);
}

// Picks the table by priority: the live Forge table in Forge mode, then an active mutation, then
// the selected slot. The DNA flux table is not considered, and every number other than 1 means
// oscillator 2.
std::shared_ptr<WavetableSet> OscillatorSideState::getOscillatorTableIdentity (int oscillator) const
{
    oscillator = oscillator == 1 ? 1 : 2;

    if (const auto* forgeMode = forgeModeValues[(size_t) oscillator - 1]; forgeMode != nullptr && forgeMode->load() > 0.5f)
        return getLiveForgeTable (oscillator);

    // An active flag without a table falls through to the slot instead of returning null.
    if (isMutationActive (oscillator))
        if (auto mutated = getMutatedTable (oscillator))
            return mutated;

    return callbacks.getWavetableSetForSlot ((int) parameterValue (oscillator, Parameter::wavetable).value_or (0.0f) - 1);
}

//==============================================================================
void OscillatorSideState::timerTick (uint32_t nowMs)
{
    auto results = exchange.takeResults();

    // A result committed before the last restore or Forge reset belongs to a state that no
    // longer exists. The worker built the table: installing it only swaps pointers.
    if (auto& render = results.render; render && render->epoch == exchange.getEpoch() && render->table != nullptr)
    {
        // A mutated Forge table keeps its seed, so a re-apply renders it again.
        if (render->mutation.has_value())
            for (int oscillator = 1; oscillator <= numOscillators; ++oscillator)
                if (targetIncludes (render->target, oscillator))
                    parameters.state.setProperty (propertyId (oscillator, Property::forgeMutateSeed),
                                                  (juce::int64) render->mutation->seed, nullptr);

        // Only the table pointer is moved out, so the request number can still be read afterwards.
        // The mutation seed was stored above, before listeners are told of the change.
        publishLiveForgeWavetable (std::move (render->table), render->target);
        lastAppliedForgeRequest = render->requestId;
        callbacks.sendChangeMessage();
    }

    if (auto& mutation = results.mutation; mutation && mutation->result != nullptr && isOscillator (mutation->oscillator))
    {
        setTable (&Oscillator::dnaFluxTable, mutation->oscillator, std::move (mutation->result));
        at (mutation->oscillator).dnaFluxActive.store (true);
        callbacks.publishOscillatorWavetables();
    }

    // Frees what was not installed, such as the table of an outdated render, before more work is
    // queued.
    results = {};

    // Polling comes after the install so that it sees a flag raised just above. Otherwise a
    // request whose table has just arrived could be queued a second time.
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
    // The amount is the same for each flux request, which is why remember does not store it and
    // playsDnaFluxRequest does not compare it.
    request.amount = 1.0f;
    request.seed = seed;
    request.forgeSource = parameterValue (oscillator, Parameter::dnaFluxSourceForge).value_or (0.0f) > 0.5f;
    // missingShaping stands in for a shaping parameter that does not exist; a parameter that is
    // there is used as it is.
    request.smfDensity = parameterValue (oscillator, Parameter::dnaFluxDensity).value_or (missingShaping);
    request.smfDecay = parameterValue (oscillator, Parameter::dnaFluxDecay).value_or (missingShaping);
    request.smfGain = parameterValue (oscillator, Parameter::dnaFluxGain).value_or (missingShaping);
    return request;
}

// Stores the fields that playsDnaFluxRequest compares, plus the time that spaces out requests. A
// field added to the request has to be added in both places, or its changes go unnoticed.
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

bool OscillatorSideState::isDnaFluxEnabled (int oscillator) const
{
    return parameterValue (oscillator, Parameter::dnaFluxEnable).value_or (0.0f) > 0.5f;
}

int OscillatorSideState::readDnaFluxMode (int oscillator) const
{
    return effectiveMutationMode ((int) parameterValue (oscillator, Parameter::dnaFluxMode).value_or (0.0f));
}

// Matching settings are not enough: the active flag must be up too, so a stopped flux is requested
// again even with identical settings. A density of 0.5 against 0.5000005 counts as unchanged,
// while 0.50001 asks for a new render.
bool OscillatorSideState::playsDnaFluxRequest (int oscillator, const DnaFluxRequest& request) const
{
    const auto& osc = at (oscillator);
    const auto& last = osc.lastRequest;
    const auto near = [] (float a, float b) { return std::abs (a - b) <= unchangedTolerance; };

    return last.mode == request.mode && last.seed == request.seed && last.forgeSource == request.forgeSource
        && near (last.density, request.smfDensity) && near (last.decay, request.smfDecay) && near (last.gain, request.smfGain)
        && osc.dnaFluxActive.load();
}

// Answers whether pollDnaFlux still has something to do, without doing it, so the two must be kept
// in step. The minimum interval is ignored on purpose here: a change that is only waiting for its
// turn still counts as work.
bool OscillatorSideState::hasWorkInHand() const
{
    if (exchange.hasWorkInHand())
        return true;

    for (int oscillator = 1; oscillator <= numOscillators; ++oscillator)
    {
        if (! isDnaFluxEnabled (oscillator))
        {
            // Switched off but still marked as active means that the next poll has a flux to stop.
            if (at (oscillator).dnaFluxActive.load())
                return true;

            continue;
        }

        const auto seed = (int64_t) (juce::int64) property (oscillator, Property::dnaFluxSeed, 0);

        if (seed == 0 || ! playsDnaFluxRequest (oscillator, readDnaFluxRequest (oscillator, readDnaFluxMode (oscillator), seed, 0.0f)))
            return true;
    }

    return false;
}

void OscillatorSideState::pollDnaFlux (int oscillator, uint32_t nowMs)
{
    if (! isOscillator (oscillator))
        return;

    if (! isDnaFluxEnabled (oscillator))
    {
        if (at (oscillator).dnaFluxActive.load())
            stopDnaFlux (oscillator);

        return;
    }

    const auto seed = (int64_t) (juce::int64) property (oscillator, Property::dnaFluxSeed, 0);

    // Enabled without a seed, as on first use: applyDnaFlux draws and stores one and queues the
    // first request itself.
    if (seed == 0)
    {
        applyDnaFlux (oscillator, false);
        return;
    }

    const auto request = readDnaFluxRequest (oscillator, readDnaFluxMode (oscillator), seed, 0.0f);

    // A change that comes too soon is not lost, because the next tick reads the parameters again.
    // The unsigned subtraction survives the millisecond counter wrapping: submitted at 4294967196
    // and polled at 100, it gives 200 ms.
    if (playsDnaFluxRequest (oscillator, request) || nowMs - at (oscillator).lastRequest.submitTimeMs < dnaFluxIntervalMs)
        return;

    remember (oscillator, request, nowMs);
    queueDnaFluxMutation (oscillator, request);
}

// Returns the mode that was applied, or -1 when the oscillator is invalid or its flux is switched
// off. A reroll asks for a new seed even if one is stored.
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
            // Stored before the request is built, so later polls compare against the same seed and
            // a restored state can use it again.
            parameters.state.setProperty (seedProperty, (juce::int64) fresh, nullptr);
            seed = fresh;
        }
    }

    const auto request = readDnaFluxRequest (oscillator, mode, seed, 1.0f);
    // Remembering the request and raising the flag keeps the next poll from queuing it again, as
    // long as the parameters exist and have not moved. now() has to run on the same clock as the
    // time given to timerTick, since pollDnaFlux subtracts one from the other.
    remember (oscillator, request, now());
    at (oscillator).dnaFluxActive.store (true);

    queueDnaFluxMutation (oscillator, request);
    callbacks.sendChangeMessage();
    return mode;
}

void OscillatorSideState::stopDnaFlux (int oscillator)
{
    // Pending work is withdrawn before the table is cleared, so that a result still waiting in the
    // exchange does not bring the flux back on a later tick.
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

    // The Forge source setting wins over an active mutation, which wins over the selected slot.
    // For the slot, parameter value 5 gives slot 4, and both 0 and a missing parameter give slot
    // 0.
    if (request.forgeSource)
        source = getLiveForgeTable (oscillator);
    else if (isMutationActive (oscillator))
        source = getMutatedTable (oscillator);
    else
        source = callbacks.getWavetableSetForSlot (juce::jmax (0, (int) parameterValue (oscillator, Parameter::wavetable).value_or (1.0f) - 1));

    // A mutated flag without its table (or no table at all in the slot) mutates Basic Shapes.
    if (source == nullptr)
        source = callbacks.getWavetableSetForSlot (0);

    // Without even the fallback table nothing is queued.
    if (source == nullptr)
        return;

    ForgeMutationJob job;
    job.oscillator = oscillator;
    job.request = request;
    job.request.amount = 1.0f;
    // The job shares ownership of its source, so the table stays alive for the render even if the
    // oscillator is given another one meanwhile.
    job.source = std::move (source);
    exchange.replaceMutationJob (std::move (job));

    if (callbacks.wakeForgeWorker)
        callbacks.wakeForgeWorker();
}
