/*
 * Keeps a record of the sample each of the two oscillators holds, and carries it between the
 * loader, the source slots, the saved state and the voices. A request marks the slot as loading
 * and goes to the loader; its result returns through handleSampleLoadResult, which drops outdated
 * ones and installs the asset. An install publishes to the source slot first, since that can be
 * refused, then updates the record, rewrites "SampleAssets" from the records, and tells the voices
 * and listeners. For a restore, clearSamplePublicationForRestore empties the slots but leaves the
 * tree alone, and restoreOscillatorSamples then fills them from it.
 */
#include "OscillatorSampleSlots.h"

#include "Platform/FileAccess.h"
#include "Wavetables/SampleCache.h"

using ORVANE::Sampling::SampleAsset;
using ORVANE::Sampling::SampleAssetIdentity;
using ORVANE::Sampling::SampleAssetManager;
using ORVANE::Sampling::SampleLoadSource;
using ORVANE::Sampling::SampleLoadStatus;

namespace
{
// These names are the saved format. Renaming one makes identityFromTree fall back to its default
// for states saved under the old name.
const juce::Identifier sampleAssetsType { "SampleAssets" };
const juce::Identifier oscSampleType { "OscSample" };
const juce::Identifier schemaVersionProperty { "schemaVersion" };
const juce::Identifier oscProperty { "osc" };
const juce::Identifier assetIdProperty { "assetId" };
const juce::Identifier displayNameProperty { "displayName" };
const juce::Identifier cachedRelativePathProperty { "cachedRelativePath" };
const juce::Identifier originalPathProperty { "originalPath" };
const juce::Identifier contentHashProperty { "contentHash" };
const juce::Identifier detectedRootNoteProperty { "detectedRootNote" };
const juce::Identifier rootDetectedProperty { "rootDetected" };
const juce::Identifier sourceSampleRateProperty { "sourceSampleRate" };
const juce::Identifier numChannelsProperty { "numChannels" };
const juce::Identifier lengthSamplesProperty { "lengthSamples" };
const juce::Identifier missingProperty { "missing" };

constexpr int schemaVersion = 1;

// The oscillator number comes from the argument and not from the identity. The null undo manager
// keeps these writes out of the undo history.
juce::ValueTree identityToTree (int oscillator, const SampleAssetIdentity& identity)
{
    juce::ValueTree child (oscSampleType);
    child.setProperty (oscProperty, oscillator, nullptr);
    child.setProperty (assetIdProperty, identity.assetId, nullptr);
    child.setProperty (displayNameProperty, identity.displayName, nullptr);
    child.setProperty (cachedRelativePathProperty, identity.cachedRelativePath, nullptr);
    child.setProperty (originalPathProperty, identity.originalPath, nullptr);
    child.setProperty (contentHashProperty, identity.contentHash, nullptr);
    child.setProperty (detectedRootNoteProperty, identity.detectedRootNote, nullptr);
    child.setProperty (rootDetectedProperty, identity.rootDetected, nullptr);
    child.setProperty (sourceSampleRateProperty, identity.sourceSampleRate, nullptr);
    child.setProperty (numChannelsProperty, identity.numChannels, nullptr);
    child.setProperty (lengthSamplesProperty, identity.lengthSamples, nullptr);
    child.setProperty (missingProperty, identity.missing, nullptr);
    return child;
}

/** Saved states come back as text; every property is read through var with its default. */
SampleAssetIdentity identityFromTree (const juce::ValueTree& child)
{
    // The "osc" property is not read here: restoreOscillatorSamples reads it to pick the slot, and
    // an install sets identity.oscillator again.
    SampleAssetIdentity identity;
    identity.assetId = child.getProperty (assetIdProperty, juce::String()).toString();
    identity.displayName = child.getProperty (displayNameProperty, juce::String()).toString();
    identity.cachedRelativePath = child.getProperty (cachedRelativePathProperty, juce::String()).toString();
    identity.originalPath = child.getProperty (originalPathProperty, juce::String()).toString();
    identity.contentHash = child.getProperty (contentHashProperty, juce::String()).toString();
    identity.detectedRootNote = (int) child.getProperty (detectedRootNoteProperty, 60);
    identity.rootDetected = (bool) child.getProperty (rootDetectedProperty, false);
    identity.sourceSampleRate = (double) child.getProperty (sourceSampleRateProperty, 44100.0);
    identity.numChannels = (int) child.getProperty (numChannelsProperty, 0);
    identity.lengthSamples = (juce::int64) child.getProperty (lengthSamplesProperty, (juce::int64) 0);
    identity.missing = (bool) child.getProperty (missingProperty, false);
    return identity;
}
} // namespace

//==============================================================================
OscillatorSampleSlots::OscillatorSampleSlots (juce::AudioProcessorValueTreeState& p, std::array<SampleSourceSlot, 2>& s,
                                              const juce::File& root, Callbacks c)
    : parameters (p), sources (s), contentRoot (root), callbacks (std::move (c))
{
    // The callback holds a bare this, so the loader has to be gone before the members it reaches;
    // the destructor sees to that through stopLoader.
    loader = std::make_unique<SampleAssetManager> (contentRoot, [this] (SampleAssetManager::LoadResult result)
                                                   { handleSampleLoadResult (result); });
}

OscillatorSampleSlots::~OscillatorSampleSlots()
{
    stopLoader();
}

// Afterwards the null loader turns load, locate and restore requests into no-ops and makes
// handleSampleLoadResult drop what still arrives. Calling it twice does no harm.
void OscillatorSampleSlots::stopLoader()
{
    loader.reset();
}

void OscillatorSampleSlots::changed() const
{
    if (callbacks.sendChangeMessage != nullptr)
        callbacks.sendChangeMessage();
}

//==============================================================================
void OscillatorSampleSlots::startRequest (int oscillator, const juce::String& statusText)
{
    // The identity, the present flag and the published sample stay as they are, so the earlier
    // sample remains in place until a result replaces it.
    auto& slot = slotFor (oscillator);
    // Drops the text of an earlier load that never finished; a locate sets none of its own and
    // would otherwise end with that text.
    slot.loadedText = {};
    slot.state = OscillatorSampleSlotState::loading;
    slot.statusText = statusText;
    raiseRevision();
}

void OscillatorSampleSlots::loadOscillatorSample (int oscillator, const juce::File& file, const juce::String& loadedText)
{
    if (! isOscillator (oscillator) || loader == nullptr)
        return;

    startRequest (oscillator, "Loading " + file.getFileName());
    // Has to follow startRequest, which clears this text. installOscillatorSampleAsset shows it
    // once the load succeeds.
    slotFor (oscillator).loadedText = loadedText;
    loader->requestLoad (oscillator, file, statusRevision.load());
    changed();
}

void OscillatorSampleSlots::locateMissingOscillatorSample (int oscillator, const juce::File& file)
{
    if (! isOscillator (oscillator) || loader == nullptr)
        return;

    startRequest (oscillator, "Locating " + file.getFileName());
    // startRequest left the identity alone, so the hash of the sample being looked for is still
    // there to send along.
    loader->requestLocate (oscillator, file, statusRevision.load(), slotFor (oscillator).identity.contentHash);
    changed();
}

void OscillatorSampleSlots::setOscillatorSampleError (int oscillator, const juce::String& message)
{
    if (! isOscillator (oscillator))
        return;

    // Only the status changes: the identity and the published sample stay. A pending load is not
    // superseded, so its result can still replace this error.
    auto& slot = slotFor (oscillator);
    slot.state = OscillatorSampleSlotState::error;
    slot.statusText = message.isNotEmpty() ? message : juce::String ("Unsupported sample file.");
    raiseRevision();
    changed();
}

void OscillatorSampleSlots::setOscillatorSampleStatusText (int oscillator, const juce::String& text)
{
    if (! isOscillator (oscillator))
        return;

    // Neither the state nor the sample changes and no change message goes out; the raised revision
    // is the only sign of the new text.
    slotFor (oscillator).statusText = text;
    raiseRevision();
}

void OscillatorSampleSlots::setSaturated (int oscillator)
{
    auto& slot = slotFor (oscillator);
    slot.state = OscillatorSampleSlotState::error;
    slot.statusText = saturatedText;
}

void OscillatorSampleSlots::clearOscillatorSample (int oscillator)
{
    if (! isOscillator (oscillator))
        return;

    // Comes first, so that a load still under way cannot finish later and fill the slot that is
    // being cleared.
    if (loader != nullptr)
        loader->supersedePending (oscillator);

    // When the source refuses, the method returns before the record, the saved state or the voices
    // are touched, so they still agree on the earlier sample.
    if (! sourceFor (oscillator).publish (nullptr))
    {
        setSaturated (oscillator);
        changed();
        return;
    }

    // A fresh Slot has present false, which makes writeSampleAssetsState leave this oscillator
    // out; the reset therefore has to come before the write.
    slotFor (oscillator) = Slot();
    raiseRevision();
    writeSampleAssetsState();

    if (callbacks.publishToVoices != nullptr)
        callbacks.publishToVoices();

    changed();
}

// Publishes the asset and rebuilds the slot's record around it. A null asset empties the slot as
// clearOscillatorSample does, but without superseding pending loads.
void OscillatorSampleSlots::installOscillatorSampleAsset (int oscillator, std::shared_ptr<SampleAsset> asset,
                                                          const SampleAssetIdentity* identity)
{
    if (! isOscillator (oscillator))
        return;

    // A second pointer to move from, because asset is still read below.
    auto published = asset;

    if (! sourceFor (oscillator).publish (std::move (published)))
    {
        setSaturated (oscillator);
        changed();
        return;
    }

    auto& slot = slotFor (oscillator);

    if (asset != nullptr)
    {
        SampleAssetIdentity next;

        // An identity with neither hash nor id identifies nothing and is ignored. Otherwise it is
        // the starting point and only its empty fields are filled from the asset: one with a hash
        // but no display name keeps its hash and takes the asset's name.
        if (identity != nullptr && (identity->contentHash.isNotEmpty() || identity->assetId.isNotEmpty()))
            next = *identity;

        next.oscillator = oscillator;

        if (next.assetId.isEmpty())
            next.assetId = asset->assetId;

        if (next.displayName.isEmpty())
            next.displayName = asset->displayName;

        if (next.originalPath.isEmpty())
            next.originalPath = asset->originalPath;

        if (next.contentHash.isEmpty())
            next.contentHash = asset->contentHash;

        // Rebuilt from the hash and the cached file's name, so that the saved path is relative to
        // the content root and not absolute.
        if (next.cachedRelativePath.isEmpty())
            next.cachedRelativePath = ORVANE::Sampling::makeSampleCacheRelativePath (
                asset->contentHash, juce::File (asset->cachedFilePath).getFileName());

        // Taken from the asset even when the identity carries values, so the record describes the
        // audio that was really published. Saved values, such as a missing flag from an earlier
        // session, do not survive a successful load.
        next.detectedRootNote = asset->rootNote;
        next.rootDetected = asset->rootDetected;
        next.sourceSampleRate = asset->sampleRate;
        next.numChannels = asset->numChannels;
        next.lengthSamples = asset->lengthSamples;
        next.missing = false;

        slot.identity = next;
        slot.present = true;
        slot.state = OscillatorSampleSlotState::loaded;
        slot.statusText = slot.loadedText.isNotEmpty() ? slot.loadedText : juce::String ("Sample loaded.");
        // Used once. Without this, a later install that brings no text would repeat it in place of
        // "Sample loaded."
        slot.loadedText = {};
    }
    else
    {
        slot = Slot();
    }

    raiseRevision();
    // Written from the slot records, so it has to come after the slot is updated.
    writeSampleAssetsState();

    if (callbacks.publishToVoices != nullptr)
        callbacks.publishToVoices();

    changed();
}

void OscillatorSampleSlots::handleSampleLoadResult (const SampleAssetManager::LoadResult& result)
{
    const auto oscillator = result.oscillator;

    // Only the newest request of an oscillator may change its slot. If request 7 is followed by
    // request 8, the result of 7 is dropped even when it arrives last.
    if (! isOscillator (oscillator) || loader == nullptr || result.requestNumber != loader->getLatestRequest (oscillator))
        return;

    auto& slot = slotFor (oscillator);

    switch (result.status)
    {
        case SampleLoadStatus::loaded:
            if (result.asset != nullptr)
                installOscillatorSampleAsset (oscillator, result.asset, &result.identity);
            break;

        case SampleLoadStatus::missing:
        {
            auto identity = result.identity;
            // The sample stays present though its file is gone, so its identity is still saved and
            // its hash is there for locateMissingOscillatorSample.
            identity.missing = true;
            slot.identity = identity;
            slot.present = true;
            raiseRevision();
            slot.state = OscillatorSampleSlotState::missing;
            slot.statusText = result.message.isNotEmpty() ? result.message : juce::String ("Sample file is missing.");

            // Comes after the missing state is set, so that a refusal here replaces it with the
            // saturated error.
            if (! sourceFor (oscillator).publish (nullptr))
                setSaturated (oscillator);

            writeSampleAssetsState();

            if (callbacks.publishToVoices != nullptr)
                callbacks.publishToVoices();

            changed();
            break;
        }

        case SampleLoadStatus::rejected:
        case SampleLoadStatus::failed:
            // The earlier identity and published sample stay, so neither the saved state nor the
            // voices need an update.
            slot.state = OscillatorSampleSlotState::error;
            slot.statusText = result.message.isNotEmpty() ? result.message : juce::String ("Sample load failed.");
            raiseRevision();
            changed();
            break;

        case SampleLoadStatus::cancelled:
        case SampleLoadStatus::superseded:
            break;
    }
}

// Combines the slot's record with what the source really publishes, which decides between loaded,
// empty and missing.
OscillatorSampleState OscillatorSampleSlots::getOscillatorSampleState (int oscillator) const
{
    OscillatorSampleState out;

    if (! isOscillator (oscillator))
        return out;

    const auto& slot = slots[(size_t) (oscillator - 1)];
    out.state = (int) slot.state;
    out.statusText = slot.statusText;
    out.statusRevision = statusRevision.load();

    if (slot.present)
    {
        const auto& identity = slot.identity;
        out.present = true;
        out.displayName = identity.displayName;
        out.originalPath = identity.originalPath;
        out.cachedRelativePath = identity.cachedRelativePath;
        out.contentHash = identity.contentHash;
        out.missing = identity.missing;
        out.rootDetected = identity.rootDetected;
        out.rootNote = identity.detectedRootNote;
        out.sampleRate = identity.sourceSampleRate;
        out.numChannels = identity.numChannels;
        out.lengthSamples = identity.lengthSamples;
    }

    const auto published = sources[(size_t) (oscillator - 1)].acquire();
    // Loading and error describe a request and not the published sample, so a published sample
    // does not hide them: loading a second sample over a first reports loading until the result is
    // in.
    const auto busy = out.state == (int) OscillatorSampleSlotState::loading || out.state == (int) OscillatorSampleSlotState::error;

    if (published != nullptr)
    {
        // Covers a sample that is published while the slot has no record of it.
        if (out.displayName.isEmpty())
            out.displayName = published->displayName;

        if (! busy)
            out.state = (int) OscillatorSampleSlotState::loaded;
    }
    else if (! out.present)
    {
        if (! busy)
            out.state = (int) OscillatorSampleSlotState::empty;
    }
    else if (out.missing)
    {
        // Does not ask busy: while a missing sample is being located the state still reads
        // missing, and the status text carries the "Locating" message.
        out.state = (int) OscillatorSampleSlotState::missing;
    }

    return out;
}

//==============================================================================
void OscillatorSampleSlots::writeSampleAssetsState()
{
    // A ValueTree is a handle to shared data, so edits to this copy reach parameters.state itself.
    auto state = parameters.state;

    // The old node goes first; otherwise two would pile up, and getChildWithName finds the first,
    // which is the outdated one.
    if (const auto existing = state.getChildWithName (sampleAssetsType); existing.isValid())
        state.removeChild (existing, nullptr);

    juce::ValueTree assets (sampleAssetsType);
    assets.setProperty (schemaVersionProperty, schemaVersion, nullptr);

    for (int oscillator = 1; oscillator <= 2; ++oscillator)
        if (const auto& slot = slots[(size_t) (oscillator - 1)]; slot.present)
            assets.appendChild (identityToTree (oscillator, slot.identity), nullptr);

    // Appended even when no slot is present, and then holds nothing but its schema version.
    state.appendChild (assets, nullptr);
}

// Empties both sources and slots ahead of a restore, or changes neither: false means that one
// source refused and both were asked to take their samples back.
bool OscillatorSampleSlots::clearSamplePublicationForRestore()
{
    // Both are asked even when the first refuses.
    std::array<std::shared_ptr<SampleAsset>, 2> playing { sources[0].acquire(), sources[1].acquire() };
    const auto first = sources[0].withdraw();
    const auto second = sources[1].withdraw();

    if (! first || ! second)
    {
        // The pointers in playing were taken before the withdrawals and keep the assets alive, so
        // a source that cannot republish by itself is handed its sample again.
        for (size_t i = 0; i < sources.size(); ++i)
            if (! sources[i].republishCurrent() && playing[i] != nullptr)
                sources[i].publish (playing[i]);

        return false;
    }

    // Superseded only once both sources have let go, so a refused restore leaves pending loads
    // running, while an accepted one keeps their results out of the restored slots.
    if (loader != nullptr)
    {
        loader->supersedePending (1);
        loader->supersedePending (2);
    }

    // parameters.state is not rewritten here: writing empty slots would erase the entries that
    // restoreOscillatorSamples reads.
    slots = {};
    raiseRevision();

    if (callbacks.publishToVoices != nullptr)
        callbacks.publishToVoices();

    return true;
}

void OscillatorSampleSlots::restoreOscillatorSamples()
{
    const auto assets = parameters.state.getChildWithName (sampleAssetsType);

    if (loader == nullptr || ! assets.isValid())
        return;

    for (const auto& child : assets)
    {
        if (! child.hasType (oscSampleType))
            continue;

        // An entry without the property reads 0, which is no oscillator, and is skipped.
        const auto oscillator = (int) child.getProperty (oscProperty, 0);

        if (! isOscillator (oscillator))
            continue;

        auto& slot = slotFor (oscillator);
        slot.identity = identityFromTree (child);
        // Set before the file is looked for, so a sample that cannot be found is still kept in the
        // state written below.
        slot.present = true;
        raiseRevision();

        const auto [file, source] = resolveStoredSampleFile (slot.identity);

        // An empty File is how resolveStoredSampleFile says that nothing was found. Only this
        // entry ends here; the other oscillator is still restored.
        if (file == juce::File())
        {
            slot.identity.missing = true;
            raiseRevision();
            slot.state = OscillatorSampleSlotState::missing;
            slot.statusText = "Sample file is missing.";
            continue;
        }

        slot.state = OscillatorSampleSlotState::loading;
        slot.statusText = "Restoring " + slot.identity.displayName;
        // Asked for last, when the slot already reads loading; the outcome comes back through
        // handleSampleLoadResult.
        loader->requestRestore (oscillator, file, statusRevision.load(), slot.identity, source);
    }

    // Waits until the loop has filled both slots: written after oscillator 1 alone, it would leave
    // out the entry of oscillator 2. It also records which samples were found missing.
    writeSampleAssetsState();
    changed();
}

// Prefers the cached copy over the original file, and returns the source with the file so the
// loader knows which one it was given.
std::pair<juce::File, SampleLoadSource> OscillatorSampleSlots::resolveStoredSampleFile (const SampleAssetIdentity& identity) const
{
    // An identity saved without a content hash is looked up in the cache by its asset id instead.
    const auto hash = identity.contentHash.isNotEmpty() ? identity.contentHash : identity.assetId;

    if (identity.cachedRelativePath.isNotEmpty())
        if (const auto cached = ORVANE::Sampling::resolveSampleCacheFile (contentRoot, identity.cachedRelativePath, hash);
            cached != juce::File())
            return { cached, SampleLoadSource::cachedCopy };

    // A path saved on another system (a Windows drive path here) names nothing.
    if (juce::File::isAbsolutePath (identity.originalPath))
        if (const juce::File original (identity.originalPath); orvane::platform::isRegularFile (original))
            return { original, SampleLoadSource::originalFile };

    // The source means nothing beside an empty file; callers test the file first.
    return { juce::File(), SampleLoadSource::newFile };
}
