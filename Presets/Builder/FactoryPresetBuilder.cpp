/*  Writes the factory library from its text sources.

    Every source file in the sources folder holds a list of presets, each a short description
    of what it changes from INIT: parameters by id in their own units (choices by their texts,
    wavetables by their names), envelope shapes, the FX chain, modulation routes, named macros,
    Note DNA locks, a Forge recipe and a sample the builder synthesises. A preset may start
    from another one ("from") and change a few things. The builder plays each description into
    a real processor, starting from the init preset, and writes the state file and its sidecar
    through the library's own staged save and sidecar writer, so every factory file is one the
    product itself writes and validates.

        orvane_factory_presets --sources <folder> --out <folder>

    writes <out>/FactoryPresets (replaced whole) and <out>/Samples (the sample cache entries of
    the synthesised samples, laid out as below the product's content folder). Any unknown id,
    value out of range, unknown choice, table, source or destination, duplicate name or failed
    save stops the build with the preset's name and the reason.
*/

#include "FactorySamples.h"

#include "Core/JsonText.h"
#include "FX/RorizorozEngine.h"
#include "Forge/ForgePresetSnapshot.h"
#include "Parameters/FxModuleTypes.h"
#include "Parameters/FxParameterIds.h"
#include "Parameters/ModulationTables.h"
#include "Parameters/NoteDnaTargetTable.h"
#include "Presets/PresetManager.h"
#include "Presets/PresetSidecar.h"
#include "Presets/StagedPresetSave.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/OscillatorSampleSlots.h"
#include "Processor/OscillatorSideState.h"
#include "Processor/Modulation/MsegShapeJson.h"
#include "Processor/NoteDna/NoteDnaAuthoringController.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>

namespace juce
{
// Declared by hand so that the builder can run the message queue itself. Called with true, it
// returns false when nothing is waiting instead of blocking, and both pump functions depend on
// that.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
using Failure = std::runtime_error;

/** The date every factory record carries (1 December 2026, 12:00 UTC), so that every rebuild
    writes the same sidecars. */
const juce::Time releaseDate (2026, 11, 1, 12, 0, 0, 0, false);

// The position in this list is also the envelope number that applyMseg hands to the state property
// and to the processor, so a new order would store shapes under other envelopes. The texts are the
// prefixes of the _MODE_SWITCH parameter ids too.
const char* const envelopeNames[] { "AMP", "FILTER", "MOD1", "MOD2" };

// Ends the current step by throwing. build() catches the failure to put the preset's name in
// front, and main() turns it into exit code 1. Because it does not return, findTable can end with
// it and needs no return value there.
[[noreturn]] void fail (const juce::String& text)
{
    throw Failure (text.toStdString());
}

/** Runs the message loop until the condition holds; fails after limitMs. */
void pumpUntil (const std::function<bool()>& condition, const juce::String& what, int limitMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;

    // The condition is tested before a message is dispatched, so a wait that is already satisfied
    // returns at once, even with messages still queued.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            fail ("timed out waiting for " + what);

        // Waiting messages are handled back to back; the thread sleeps for 2 ms only when the
        // queue is empty, which leaves time to the worker threads being waited for.
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
    }
}

// Handles what is queued at the moment without waiting for anything in particular. It stops at the
// first empty queue or after 64 messages, so handlers that keep posting new messages cannot hold
// it for ever.
void pumpPending()
{
    for (int i = 0; i < 64 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** Keeps everything the processor writes (user folders, caches, settings) in the work folder. */
void confineTo (const juce::File& work)
{
    for (const auto* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR" })
    {
        // XDG_CONFIG_HOME becomes the subfolder xdg_config_home, and main() later reads the sample
        // cache from exactly that path, so the lower-case naming must stay in step with it.
        const auto folder = work.getChildFile (juce::String (name).toLowerCase());
        folder.createDirectory();
        // The last argument replaces a value the user's environment already has; with 0 an
        // existing HOME would stay in force and the processor would write there.
        setenv (name, folder.getFullPathName().toRawUTF8(), 1);
    }
}

//==============================================================================
struct Source
{
    // Kept for the messages build() gives before a preset's name is known to be usable.
    juce::String fileName;
    juce::var preset;
};

// A missing name, or a list entry that is no JSON object, gives an empty text, which build()
// refuses.
juce::String nameOf (const juce::var& preset)
{
    return preset.getProperty ("name", {}).toString();
}

// Plays presets one after another into a single processor. build() first registers the names, then
// writePreset resets the processor, applies the layers from the base upwards, waits for background
// work and saves. As the processor and the counters below are reused, whatever a preset leaves
// behind must be reset at the start of writePreset.
class Builder
{
public:
    Builder (const juce::File& outFolder, const juce::File& samplesFolder)
        : out (outFolder), samples (samplesFolder)
    {
        processor.prepareToPlay (48000.0, 256);
        // The preset index scans on its own thread; the first preset is not started until that
        // thread is gone.
        pumpUntil ([this] { return ! processor.getPresetManager().getIndex().hasScanThread(); }, "the preset scan");
    }

    ~Builder() { processor.releaseResources(); }

    // Works in two passes, so that "from" may name a preset that stands later in the sources or in
    // another file.
    void build (const std::vector<Source>& sources)
    {
        for (const auto& source : sources)
        {
            const auto name = nameOf (source.preset);

            if (name.isEmpty())
                fail (source.fileName + ": a preset without a name");

            // emplace keeps the first entry and reports a second one with the same name. Names
            // must be unique across the files, since they are both the targets of "from" and the
            // file names of the library.
            if (! byName.emplace (name, source.preset).second)
                fail (source.fileName + ": the name \"" + name + "\" is used twice");

            // The map sorts by name, so the order of the sources is kept separately.
            order.push_back (name);
        }

        // INIT is the bottom layer of the presets that do not reach it through "from", so nothing
        // can be built without it.
        if (byName.count ("INIT") == 0)
            fail ("no preset is named INIT");

        for (const auto& name : order)
        {
            try
            {
                writePreset (name, byName.at (name));
            }
            catch (const Failure& failure)
            {
                // Thrown again with the preset in front: a bad id in a preset called Bass reads:
                // Bass: no parameter "X".
                fail (name + ": " + failure.what());
            }
        }
    }

private:
    CopperWrenAudioProcessor processor;
    juce::File out, samples;
    // The descriptions by preset name, filled completely before the first preset is written;
    // writePreset looks up the "from" chain here.
    std::map<juce::String, juce::var> byName;
    std::vector<juce::String> order;
    // The number of the next free modulation slot, counted from 1. applyRoutes advances it and
    // writePreset sets it back.
    int nextModSlot = 1;
    // Facts for the sidecar, gathered while the layers are applied: the Forge flag, LFO and macro
    // use, and the wavetables in play.
    orvane::PresetAnalysis analysis;

    //==============================================================================
    void writePreset (const juce::String& name, const juce::var& preset)
    {
        // Clears what the previous preset left in the processor. The pump after it lets messages
        // still queued be handled before new values are set, so that they cannot arrive on top of
        // them.
        processor.getPresetManager().initialisePreset();
        pumpPending();
        nextModSlot = 1;
        analysis = {};

        // Every preset describes what it changes from INIT; INIT itself changes the defaults.
        std::vector<juce::var> chain;
        // The names followed so far, which end a circular chain. If A starts from B and B from A,
        // the walk adds B, then A, and is refused when it meets B again.
        std::set<juce::String> seen;

        for (auto current = preset;;)
        {
            // Inserting at the front puts the base first: when C is from B and B is from A, the
            // chain becomes A, B, C. Later layers are applied on top and win.
            chain.insert (chain.begin(), current);
            const auto from = current.getProperty ("from", {}).toString();

            if (from.isEmpty())
                break;

            if (! seen.insert (from).second || byName.count (from) == 0)
                fail ("\"from\" names no other preset: " + from);

            current = byName.at (from);
        }

        // INIT goes underneath unless the chain already begins with it, which is so for INIT
        // itself and for a chain that names it in "from". Its layer is therefore not applied
        // twice.
        if (nameOf (chain.front()) != "INIT")
            chain.insert (chain.begin(), byName.at ("INIT"));

        // A layer's FX chain and routes replace those of the layers below it; parameters,
        // shapes and macro names add to them.
        const auto lastWith = [&chain] (const char* key) {
            // Searches from the top layer down. The test reads the index before lowering it, so
            // the unsigned counter ends the loop at zero instead of wrapping around.
            for (auto i = chain.size(); i-- > 0;)
                if (chain[i].hasProperty (key))
                    return i;

            // No layer has the key. The size is no valid index, so the comparison in the loop
            // below matches no layer.
            return chain.size();
        };
        // With the layers INIT, A and B, where INIT and A have "fx", the result is 1 and only A's
        // chain is built. An empty list counts as having the key, so a preset can drop the
        // inherited modules or routes by giving one.
        const auto fxLayer = lastWith ("fx"), routeLayer = lastWith ("mod");

        for (size_t i = 0; i < chain.size(); ++i)
            apply (chain[i], i == fxLayer, i == routeLayer);

        // The Forge table and the samples arrive from background work, so the state may be copied
        // only after this wait.
        settle();

        auto state = processor.copyStateForSave();
        state.setProperty ("uiPresetName", name, nullptr);

        // The saved state carries the preset's name but none of these location entries, which
        // would describe the processor during the build.
        for (const auto* location : { "uiPresetFile", "uiPresetSource", "uiPresetPack" })
            state.removeProperty (location, nullptr);

        forgetBuildPaths (state);

        // The folder is the staged one main() passes in, so a failure in a later check leaves the
        // library already in place as it was.
        const auto file = out.getChildFile (name + ".orvpreset");
        juce::String error;

        if (! orvane::writePresetStateAtomically (file, state, &error))
            fail (error);

        // The sidecar record. Description and tags are read from the preset itself and not from
        // the presets it starts from, so a derived preset has to bring its own.
        orvane::PresetInfo record;
        record.file = file;
        record.sidecarFile = orvane::getSidecarFileFor (file);
        record.source = orvane::PresetSourceType::Factory;
        record.packId = "FactoryCore";
        record.name = name;
        record.author = "ORVANE";
        record.description = preset.getProperty ("description", {}).toString();
        record.tags = readTags (preset);
        // Both times take the fixed date; the clock of the building machine does not enter the
        // record.
        record.createdUtc = record.modifiedUtc = releaseDate.toMilliseconds();
        record.analysis = analysis;
        // Counted from the finished parameters rather than while applying shapes, since a later
        // layer may have switched an envelope back.
        record.analysis.msegCount = countMsegEnvelopes();

        for (int macro = 1; macro <= 8; ++macro)
        {
            const auto label = state.getProperty ("MACRO" + juce::String (macro) + "_LABEL").toString();

            // Macros with no label, or with one that begins "MACRO ", are left out of the
            // snapshot. A macro 1 labelled Brightness is stored with the current value of MACRO1;
            // one labelled "MACRO 3" is skipped.
            if (label.isNotEmpty() && ! label.startsWith ("MACRO "))
                record.macroSnapshot.push_back ({ label, plain ("MACRO" + juce::String (macro)) });
        }

        if (record.description.isEmpty())
            fail ("no description");

        // The limit applies to the five lists together: one type, one genre and two characters
        // make 4 and pass, while a single type alone is refused.
        const auto tagCount = record.tags.allTags().size();

        if (tagCount < 2 || tagCount > 5)
            fail ("has " + juce::String (tagCount) + " tags; a preset carries 2 to 5");

        if (! orvane::writePresetSidecar (record))
            fail ("the sidecar could not be written");
    }

    static orvane::TagSet readTags (const juce::var& preset)
    {
        orvane::TagSet tags;
        const auto json = preset.getProperty ("tags", {});

        // Pairs the JSON keys with the lists they fill. The loop that reads tags and the check for
        // unknown keys both use this table, so a new list needs one new row.
        const std::pair<const char*, juce::StringArray*> lists[] {
            { "type", &tags.type }, { "genre", &tags.genre }, { "character", &tags.character }, { "engine", &tags.engine }, { "freeform", &tags.freeform }
        };

        // A list that is absent, or is not an array, simply stays empty.
        for (const auto& [key, list] : lists)
            if (const auto* array = json.getProperty (key, {}).getArray())
                for (const auto& tag : *array)
                    list->add (tag.toString());

        // A misspelt list name would otherwise lose its tags silently. When "tags" is missing or
        // no object, an empty set is walked and nothing is refused here; the tag count in
        // writePreset then stops the preset.
        for (const auto& key : json.getDynamicObject() != nullptr ? json.getDynamicObject()->getProperties()
                                                                  : juce::NamedValueSet())
            if (std::none_of (std::begin (lists), std::end (lists),
                              [&key] (const auto& entry) { return key.name.toString() == entry.first; }))
                fail ("unknown tag list \"" + key.name.toString() + "\"");

        return tags;
    }

    int countMsegEnvelopes()
    {
        int count = 0;

        // A switch that reads above 0.5 counts as MSEG. An id the processor does not have reads as
        // 0 through plain() and is not counted.
        for (const auto* envelope : envelopeNames)
            count += plain (juce::String (envelope) + "_MODE_SWITCH") > 0.5f ? 1 : 0;

        return count;
    }

    /** The synthesised samples are found again through the sample cache, wherever the library
        is installed; the path they were made at means nothing on another machine.
    */
    static void forgetBuildPaths (juce::ValueTree& state)
    {
        // If the state has no such child, an invalid tree comes back and the loop does nothing. A
        // ValueTree is a handle to shared data, so setting a property on the loop's copy changes
        // the state itself.
        auto assets = state.getChildWithName ("SampleAssets");

        for (auto child : assets)
            child.setProperty ("originalPath", juce::String(), nullptr);
    }

    /** Lets the Forge worker and the sample loader finish what the preset asked of them. */
    void settle()
    {
        // Pumped before the waits, so that work which is still waiting as a message gets the
        // chance to start and be seen as loading.
        pumpPending();

        // Waits for the end of loading and not for success; applySample is the place that checks
        // whether its sample really loaded.
        for (int oscillator = 1; oscillator <= 2; ++oscillator)
            pumpUntil ([this, oscillator] { return processor.getSampleSlots().getOscillatorSampleState (oscillator).state
                                                   != (int) OscillatorSampleSlotState::loading; },
                       "a sample load");

        // Compared with "at least", so a later request being applied ends the wait too. Zero means
        // that this preset asked for no table.
        if (pendingForge != 0)
            pumpUntil ([this] { return processor.getForgeLastAppliedRequestId() >= pendingForge; }, "the Forge table");

        // Cleared so that the next preset does not wait on this request.
        pendingForge = 0;
        pumpPending();
    }

    // The request number of the last Forge recipe committed. When two layers bring a recipe, the
    // later number replaces the earlier one, and settle() waits for the later one.
    int pendingForge = 0;

    //==============================================================================
    void apply (const juce::var& layer, bool withFx, bool withRoutes)
    {
        static const std::set<juce::String> known { "name", "from", "description", "tags", "params", "mseg", "fx",
                                                    "mod", "macros", "noteDna", "forge", "sample" };

        // Refuses a key that no step below would read, so a typing error such as "param" stops the
        // build instead of being ignored.
        if (auto* object = layer.getDynamicObject())
            for (const auto& property : object->getProperties())
                if (known.count (property.name.toString()) == 0)
                    fail ("unknown key \"" + property.name.toString() + "\"");

        // The sample first: loading one sets the oscillator's root note from the file.
        applySample (layer.getProperty ("sample", {}));
        // Comes before the shapes and the Forge: those set an envelope's mode or an oscillator's
        // engine themselves, and within one layer their setting wins over the one in "params".
        applyParameters (layer.getProperty ("params", {}));
        applyMseg (layer.getProperty ("mseg", {}));
        applyForge (layer.getProperty ("forge", {}));
        if (withFx)
            applyFx (layer.getProperty ("fx", {}));

        if (withRoutes)
            applyRoutes (layer.getProperty ("mod", {}));
        applyMacros (layer.getProperty ("macros", {}));
        applyNoteDna (layer.getProperty ("noteDna", {}));
        // Last, because it reads the engine, level and table values that the steps above have set.
        noteTables();
    }

    // Reads a parameter in its own units: a choice gives its index, a switch 0 or 1. Unlike
    // setParameter it does not fail on an unknown id but returns 0, so a misspelt id here goes
    // unnoticed.
    float plain (const juce::String& id)
    {
        auto* value = processor.getValueTreeState().getRawParameterValue (id);
        return value != nullptr ? value->load() : 0.0f;
    }

    // The one way values reach the parameters. A choice text, a table name or a number is turned
    // into the 0..1 value that the host interface takes, and whatever fits none of these stops the
    // build.
    void setParameter (const juce::String& id, const juce::var& value)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getValueTreeState().getParameter (id));

        if (parameter == nullptr)
            fail ("no parameter \"" + id + "\"");

        float normalised = 0.0f;

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter); choice != nullptr && value.isString())
        {
            // The text must match exactly, upper and lower case included. With five choices, index
            // 1 becomes 0.25. A choice given as a number goes through the range check further down
            // and is taken as the index.
            const auto index = choice->choices.indexOf (value.toString());

            if (index < 0)
                fail (id + " has no choice \"" + value.toString() + "\" (" + choice->choices.joinIntoString (", ") + ")");

            normalised = choice->convertTo0to1 ((float) index);
        }
        else if (id.endsWith ("_WT_TABLE") && value.isString())
        {
            // Tables are named in the sources, so a description does not depend on slot numbers;
            // the slot found becomes the parameter's value.
            const auto index = findTable (value.toString());
            normalised = parameter->convertTo0to1 ((float) index);
        }
        else if (value.isBool() || value.isDouble() || value.isInt() || value.isInt64())
        {
            const auto number = value.isBool() ? ((bool) value ? 1.0f : 0.0f) : (float) (double) value;
            const auto& range = parameter->getNormalisableRange();

            // The margin lets decimal fractions through that land just beside a limit as floats.
            // For a range of 0..1, 1.00005 passes and 1.1 is refused; the conversion below then
            // snaps the number to a legal value.
            if (number < range.start - 1.0e-4f || number > range.end + 1.0e-4f)
                fail (id + " = " + juce::String (number) + " lies outside " + juce::String (range.start) + ".."
                      + juce::String (range.end));

            normalised = parameter->convertTo0to1 (number);
        }
        else
        {
            // Reached by a text for a parameter that is neither a choice nor a table: "0.5" in
            // quotes is refused, 0.5 without them is taken.
            fail (id + " takes a number, true/false or a choice text");
        }

        // Goes through the notifying call, so the listeners learn of the change, among them the
        // value tree that plain() reads.
        parameter->setValueNotifyingHost (normalised);
    }

    // Searches slots 1 to 34 for an exact name and returns the first match. Slots that give no
    // table are passed over.
    int findTable (const juce::String& tableName)
    {
        for (int index = 1; index <= 34; ++index)
            if (auto table = processor.getWavetableSetForSlot (index); table != nullptr && juce::String (table->name) == tableName)
                return index;

        fail ("no factory wavetable \"" + tableName + "\"");
    }

    void applyParameters (const juce::var& params)
    {
        // Follows the order in which the ids stand in the source. A layer without "params" has no
        // object here and changes nothing.
        if (auto* object = params.getDynamicObject())
            for (const auto& property : object->getProperties())
                setParameter (property.name.toString(), property.value);
    }

    void noteTables()
    {
        // Runs after each layer and starts again from an empty list, so the record keeps the
        // tables of the finished preset and not those a lower layer had chosen.
        analysis.wtSets.clear();

        for (int oscillator = 1; oscillator <= 2; ++oscillator)
        {
            const auto prefix = "OSC" + juce::String (oscillator);

            // An oscillator counts when its engine type is 1 and its level is above zero. A table
            // chosen on a silent oscillator does not appear in the record.
            if (juce::roundToInt (plain (prefix + "_ENGINE_TYPE")) != 1 || plain (prefix + "_LEVEL") <= 0.0f)
                continue;

            if (auto table = processor.getWavetableSetForSlot (juce::roundToInt (plain (prefix + "_WT_TABLE"))))
                analysis.wtSets.addIfNotAlreadyThere (juce::String (table->name));
        }
    }

    //==============================================================================
    /** {"AMP": {"points": [[t, level, curve], ..], "segments": ["ExpDown", ..]}, ..}; the
        envelope switches to MSEG. Times and levels run 0..1; the segment names are the shapes'.
    */
    void applyMseg (const juce::var& mseg)
    {
        // The position in this list is the number stored for a segment, so the order must not
        // change: Linear is stored as 1 and ExpDown as 8.
        static const juce::StringArray shapeNames { "Custom", "Linear", "Sine", "Triangle", "Square", "RampUp",
                                                    "RampDown", "ExpUp", "ExpDown", "LogUp", "LogDown", "Bounce",
                                                    "Stair", "SampleAndHold", "SampleAndGlide", "Chaos", "Step" };
        auto* object = mseg.getDynamicObject();

        if (object == nullptr)
            return;

        for (const auto& property : object->getProperties())
        {
            const auto envelope = juce::StringArray (envelopeNames, 4).indexOf (property.name.toString());

            if (envelope < 0)
                fail ("no envelope \"" + property.name.toString() + "\" (AMP, FILTER, MOD1, MOD2)");

            const auto* points = property.value.getProperty ("points", {}).getArray();

            // A segment joins two neighbouring points, so fewer than two leave no segment to
            // store.
            if (points == nullptr || points->size() < 2)
                fail (property.name.toString() + ": an MSEG shape needs at least two points");

            juce::Array<juce::var> pointList, segmentList;

            for (const auto& point : *points)
            {
                // Something that is not a list has size 0 and is refused here as well.
                if (point.size() != 3)
                    fail (property.name.toString() + ": a point is [time, level, curve]");

                // The var made from the pointer below holds a reference to the object and frees
                // it; nothing has to delete it by hand.
                auto* p = new juce::DynamicObject();
                p->setProperty ("t", point[0]);
                p->setProperty ("l", point[1]);
                p->setProperty ("c", point[2]);
                pointList.add (juce::var (p));
            }

            const auto* segments = property.value.getProperty ("segments", {}).getArray();

            // There is one segment fewer than there are points. Missing names become Linear and
            // surplus ones are not read: four points with only "ExpDown" give 8, 1, 1.
            for (int i = 0; i + 1 < points->size(); ++i)
            {
                const auto shape = segments != nullptr && i < segments->size() ? (*segments)[i].toString() : "Linear";
                const auto id = shapeNames.indexOf (shape);

                if (id < 0)
                    fail (property.name.toString() + ": no segment shape \"" + shape + "\"");

                segmentList.add (id);
            }

            auto* document = new juce::DynamicObject();
            document->setProperty ("points", pointList);
            document->setProperty ("segments", segmentList);
            const auto text = orvane::json::toSingleLineText (juce::var (document));

            setParameter (juce::String (envelopeNames[envelope]) + "_MODE_SWITCH", "MSEG");
            // The same text goes into the state, from which it is saved, and to the processor, so
            // the stored shape and the one in use agree.
            processor.getValueTreeState().state.setProperty (ORVANE::Envelopes::getMsegJsonProperty (envelope), text,
                                                             nullptr);
            processor.publishMsegShape (envelope, text);
        }
    }

    /** {"osc": 1 | 2 | 3, "corners": [4 recipe names], "x": .., "y": .., "finish": "gentle"}. */
    void applyForge (const juce::var& forge)
    {
        // A layer without a recipe leaves the one of a lower layer in place.
        if (! forge.isObject())
            return;

        ForgePresetSnapshot snapshot;
        snapshot.presetName = forge.getProperty ("name", "Factory Forge").toString();
        const auto* corners = forge.getProperty ("corners", {}).getArray();

        if (corners == nullptr || corners->size() != ForgePresetSnapshot::numCorners)
            fail ("a Forge recipe names four corners");

        for (int i = 0; i < ForgePresetSnapshot::numCorners; ++i)
            snapshot.corners[(size_t) i].recipe = (*corners)[i].toString();

        // Both pad positions default to 0.5, halfway along their axis, when the source leaves them
        // out.
        snapshot.xyPadX = (float) (double) forge.getProperty ("x", 0.5);
        snapshot.xyPadY = (float) (double) forge.getProperty ("y", 0.5);
        const auto finish = forge.getProperty ("finish", "standard").toString();
        snapshot.finishMode = finish == "raw"      ? ForgeFinishMode::raw
                              : finish == "gentle" ? ForgeFinishMode::gentle
                                                   : ForgeFinishMode::standard;

        // Read as bits: 1 is oscillator 1, 2 is oscillator 2 and 3 is both.
        const auto target = (int) forge.getProperty ("osc", 1);
        const auto request = processor.commitForgeToOscillator (snapshot, target);

        // Zero is the sign of a refused recipe, which is why pendingForge can use 0 for no
        // request.
        if (request == 0)
            fail ("the Forge refused the recipe");

        // The commit returns before the table is in place; settle() waits for this number ahead of
        // the save.
        pendingForge = request;
        analysis.forgeUsed = true;

        // With target 3 both tests are non-zero and both oscillators are switched; with 2 only the
        // second is.
        for (int oscillator = 1; oscillator <= 2; ++oscillator)
            if ((target & oscillator) != 0)
            {
                setParameter ("OSC" + juce::String (oscillator) + "_ENGINE_TYPE", "Wavetable");
                // This id begins with a lower-case "osc", unlike the engine type id above. Ids
                // must match exactly, so the two spellings cannot be unified here.
                setParameter ("osc" + juce::String (oscillator) + "_forge_mode", true);
            }
    }

    /** [{"type": "Reverb", "params": {"REVERB_MIX": 0.2}, "bypass": false}, ..] in chain order. */
    void applyFx (const juce::var& fx)
    {
        const auto* modules = fx.getArray();

        if (modules == nullptr)
            return;

        for (const auto& module : *modules)
        {
            const auto type = module.getProperty ("type", {}).toString();
            auto& engine = processor.getFxChain().getEngine();
            // The number of modules is the position after the last one, so the modules are
            // appended and the source order becomes the chain order.
            const auto id = processor.addModule (engine.getNumModules(), type);

            if (id.isEmpty())
                fail ("the chain refused a module \"" + type + "\"");

            // The lane is known once the module is in the chain. Parameters belong to lanes, so it
            // is needed to turn the id in the source into the id of the parameter to set.
            const auto lane = engine.getEntry (engine.findEntryIndexById (id)).lane;

            if (auto* params = module.getProperty ("params", {}).getDynamicObject())
                for (const auto& property : params->getProperties())
                {
                    // An empty result means that this module type has no such parameter; the check
                    // keeps the message about the module instead of about an empty parameter id.
                    const auto laneId = mapLegacyFxParamIdToSlotParamId (lane, type, property.name.toString());

                    if (laneId.isEmpty())
                        fail (type + " has no parameter \"" + property.name.toString() + "\"");

                    setParameter (laneId, property.value);
                }

            if ((bool) module.getProperty ("bypass", false))
                processor.setModuleBypassed (id, true);
        }

        // Done once, after the modules, their parameters and bypass states are set, so the chain
        // written is the complete one.
        processor.writeRorizorozChainFromEngine();
    }

    /** [{"source": "LFO 1", "destination": "Filter 1 Cutoff", "depth": 0.3}, ..]. */
    void applyRoutes (const juce::var& routes)
    {
        const auto* list = routes.getArray();

        if (list == nullptr)
            return;

        // Built once and shared by the later calls. These are the same texts that setParameter
        // looks up again when it sets the slot.
        static const auto sources = makeModSourceChoiceNames();
        static const auto destinations = makeModDestinationChoiceNames();

        for (const auto& route : *list)
        {
            const auto source = route.getProperty ("source", {}).toString();
            const auto destination = route.getProperty ("destination", {}).toString();
            const auto sourceIndex = sources.indexOf (source);
            const auto destinationIndex = destinations.indexOf (destination);

            // Refuses a name that is not found (-1) and also the first entry of the list (0),
            // which cannot be used as a source. The destination is treated the same way.
            if (sourceIndex <= 0)
                fail ("no modulation source \"" + source + "\"");

            if (destinationIndex <= 0)
                fail ("no modulation destination \"" + destination + "\"");

            // After 32 routes the counter stands at 33, so the 33rd route is refused before an id
            // such as MOD33_SRC is formed.
            if (nextModSlot > 32)
                fail ("more than 32 modulation routes");

            // The first route fills MOD1_SRC, MOD1_DST and MOD1_DEPTH, the next one MOD2 and so
            // on. The depth is range-checked by setParameter like other numbers.
            const auto slot = "MOD" + juce::String (nextModSlot++);
            setParameter (slot + "_SRC", source);
            setParameter (slot + "_DST", destination);
            setParameter (slot + "_DEPTH", route.getProperty ("depth", 0.0));

            // Keeps the highest LFO number used, not the number of routes: a single route from
            // "LFO 3" gives 3.
            if (source.startsWith ("LFO"))
                analysis.lfoCount = juce::jmax (analysis.lfoCount, source.getTrailingIntValue());

            if (source.startsWith ("Macro"))
                analysis.macroUsed.push_back (source.getTrailingIntValue());
        }
    }

    /** {"1": "Brightness", ..}: each macro's label; its position is a parameter (MACRO1). */
    void applyMacros (const juce::var& macros)
    {
        if (auto* object = macros.getDynamicObject())
            for (const auto& property : object->getProperties())
            {
                // A key that does not start with a number reads as 0 and is refused by the range
                // check.
                const auto number = property.name.toString().getIntValue();

                if (number < 1 || number > 8)
                    fail ("no macro " + property.name.toString());

                // Stored under the key that writePreset reads back for the macro snapshot. A
                // higher layer replaces the label of the same macro and leaves the others.
                processor.setUiStateProperty ("MACRO" + juce::String (number) + "_LABEL", property.value.toString());
            }
    }

    /** [{"note": 36, "target": "FILTER1_CUTOFF", "mode": "abs" | "rel", "value": ..}, ..]. */
    void applyNoteDna (const juce::var& locks)
    {
        const auto* list = locks.getArray();

        if (list == nullptr)
            return;

        for (const auto& lock : *list)
        {
            const auto target = lock.getProperty ("target", {}).toString();
            // Targets are given by parameter id, and only parameters in the Note DNA target table
            // can be locked.
            const auto targetId = ORVANE::NoteDNA::findTargetByParameterId (target);

            if (! targetId.has_value())
                fail ("no Note DNA target \"" + target + "\"");

            const auto mode = lock.getProperty ("mode", "rel").toString() == "abs" ? ORVANE::NoteDNA::LockMode::Absolute
                                                                                   : ORVANE::NoteDNA::LockMode::Relative;
            juce::String error;

            // Without its own entries a lock means note 60 and value 0. When the lock is refused,
            // the reason comes back in error and ends up in the build's message.
            if (! processor.getNoteDnaAuthoring().setLock ((int) lock.getProperty ("note", 60), *targetId, mode,
                                                           (float) (double) lock.getProperty ("value", 0.0), &error))
                fail ("Note DNA: " + error);
        }
    }

    /** {"osc": 1, "kind": "tine", ...}: synthesises the sample, loads it into the oscillator. */
    void applySample (const juce::var& sample)
    {
        if (! sample.isObject())
            return;

        const auto kind = sample.getProperty ("kind", {}).toString();
        const auto oscillator = (int) sample.getProperty ("osc", 1);
        // Named after the kind alone, so the presets of one run share the file: the first to ask
        // has it synthesised, later ones load it as it is.
        const auto file = samples.getChildFile (kind + ".wav");

        if (! file.existsAsFile() && ! orvane::factory::writeSynthesisedSample (kind, file))
            fail ("no sample kind \"" + kind + "\" (" + orvane::factory::sampleKinds().joinIntoString (", ") + ")");

        processor.getSampleSlots().loadOscillatorSample (oscillator, file);
        // Waits here instead of leaving it to settle(), because the load sets the root note and
        // "params", applied next, must be able to override it.
        pumpUntil ([this, oscillator] { return processor.getSampleSlots().getOscillatorSampleState (oscillator).state
                                               != (int) OscillatorSampleSlotState::loading; },
                   "the sample " + kind);

        const auto state = processor.getSampleSlots().getOscillatorSampleState (oscillator);

        // The wait also ends when a load fails, so the outcome is checked separately and the
        // loader's own status text is passed on.
        if (state.state != (int) OscillatorSampleSlotState::loaded)
            fail ("the sample " + kind + " did not load: " + state.statusText);

        // Set after the load has succeeded. "params" of the same layer come later and may still
        // choose another engine.
        setParameter ("OSC" + juce::String (oscillator) + "_ENGINE_TYPE", "Sample");
    }
};

std::vector<Source> readSources (const juce::File& folder)
{
    std::vector<Source> sources;
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.json");
    // The order in which a folder is listed depends on the file system; sorting makes the build
    // order the same on each machine.
    files.sort();

    // INIT's own file comes first, whatever the sort says.
    std::stable_partition (files.begin(), files.end(), [] (const juce::File& f) { return f.getFileName() == "Init.json"; });

    for (const auto& file : files)
    {
        orvane::json::Refusal refusal {};
        // A refused text gives a value that is no list, and the refusal then supplies the reason
        // for the message below.
        const auto json = orvane::json::parseBounded (file.loadFileAsString(), 16, &refusal);
        const auto* presets = json.getArray();

        if (presets == nullptr)
            fail (file.getFileName() + " is not a JSON list of presets (" + orvane::json::describe (refusal) + ")");

        for (const auto& preset : *presets)
            sources.push_back ({ file.getFileName(), preset });
    }

    return sources;
}

/** For the people writing sources: every parameter with its range and choices, every table,
    modulation source and destination, FX parameter and Note DNA target.
*/
void listNames()
{
    // Uses a processor of its own, so main() must have initialised JUCE before this is called.
    CopperWrenAudioProcessor processor;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto& range = ranged->getNormalisableRange();
            // The default is held as 0..1 and is converted, so that the printed number is in the
            // units the sources use.
            std::cout << ranged->getParameterID() << "  " << range.start << ".." << range.end << "  default "
                      << range.convertFrom0to1 (ranged->getDefaultValue());

            // Lists of 40 choices or more are not printed beside the parameter.
            if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged); choice != nullptr && choice->choices.size() < 40)
                std::cout << "  [" << choice->choices.joinIntoString (" | ") << "]";

            std::cout << "\n";
        }

    // The same 34 slots that findTable searches, so a name printed here is one that a source may
    // use.
    for (int index = 1; index <= 34; ++index)
        if (auto table = processor.getWavetableSetForSlot (index))
            std::cout << "table " << index << ": " << table->name << "\n";

    for (const auto& type : fxModuleTypes)
        for (const auto& row : getRorizorozModuleParamMap (type.name))
            std::cout << "fx " << type.name << ": " << row.fixedChainId << "\n";

    for (const auto& name : makeModSourceChoiceNames())
        std::cout << "source: " << name << "\n";

    for (const auto& name : makeModDestinationChoiceNames())
        std::cout << "destination: " << name << "\n";
}

} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    // Returns the path that follows the option. A relative path counts from the current folder and
    // an absolute one is kept; a missing option, or one with nothing after it, gives an empty
    // File.
    const auto option = [&args] (const char* name) {
        const auto at = args.indexOf (name);
        return at >= 0 && at + 1 < args.size() ? juce::File (juce::File::getCurrentWorkingDirectory().getChildFile (args[at + 1]))
                                               : juce::File();
    };

    const auto sourcesFolder = option ("--sources");
    const auto outFolder = option ("--out");

    // --out is required for --list too, because the work folder lies inside it. Wrong usage
    // returns 2, a failed build 1.
    if (outFolder == juce::File() || (sourcesFolder == juce::File() && ! args.contains ("--list")))
    {
        std::cerr << "usage: orvane_factory_presets --sources <folder> --out <folder> | --out <work> --list\n";
        return 2;
    }

    const auto work = outFolder.getChildFile (".work");
    work.deleteRecursively();
    // Must come before JUCE starts and the first processor is made, so that folders looked up from
    // then on are found through the changed variables.
    confineTo (work);

    // Provides the message manager that the pump functions need, and has to outlive the processors
    // made below.
    juce::ScopedJuceInitialiser_GUI juce;
    int result = 0;

    try
    {
        if (args.contains ("--list"))
        {
            listNames();
        }
        else
        {
            const auto presets = outFolder.getChildFile ("FactoryPresets");
            // The new library is built beside the old one, which stays in place until the new one
            // is complete. A folder left by a failed run is removed first.
            const auto staged = outFolder.getChildFile ("FactoryPresets.new");
            const auto samples = work.getChildFile ("synthesised");
            staged.deleteRecursively();

            if (! staged.createDirectory() || ! samples.createDirectory())
                fail ("cannot create " + staged.getFullPathName());

            // The sources are read in full before a processor exists, so a malformed file stops
            // the run early.
            const auto sources = readSources (sourcesFolder);

            {
                // The inner scope destroys the builder and its processor before the cache they
                // wrote is copied.
                Builder builder (staged, samples);
                builder.build (sources);
            }

            // The sample cache entries the loads made, for the product's content folder.
            const auto cache = work.getChildFile ("xdg_config_home/ORVANE/ORVANE/Samples");
            const auto samplesOut = outFolder.getChildFile ("Samples");
            samplesOut.deleteRecursively();

            // Without a cache folder, as when no preset uses a sample, there is nothing to copy
            // and no Samples folder is made.
            if (cache.isDirectory() && ! cache.copyDirectoryTo (samplesOut))
                fail ("cannot copy the sample cache");

            // The library is replaced whole, so a preset taken out of the sources goes too.
            presets.deleteRecursively();

            // Both folders lie in the same parent, so the finished library takes its final name in
            // one move.
            if (! staged.moveFileTo (presets))
                fail ("cannot move the library into " + presets.getFullPathName());

            std::cout << "factory presets: " << sources.size() << " written to " << presets.getFullPathName() << "\n";
        }
    }
    catch (const std::exception& failure)
    {
        std::cerr << "factory presets: " << failure.what() << "\n";
        result = 1;
    }

    // Reached after success and after a caught failure alike, so the work folder does not stay
    // behind in the output.
    work.deleteRecursively();
    return result;
}
