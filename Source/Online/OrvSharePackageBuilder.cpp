/*
 * Builds a ".orvshare" package from one preset file and checks capability ids and audio references
 * along the way. buildOrvSharePackage drives it: it tests the preset's state, merges the selected
 * record with the preset's sidecar, stages three files in a private temporary folder, zips them
 * into a temporary archive beside the output, reads that archive back as a receiver would and only
 * then renames it over the output. The order matters, because the sidecar must be staged before
 * the manifest that embeds it, and the capability lists must be normalised before either is
 * written. A failing step returns a code and a message, and scope guards remove the scratch files.
 * The only state shared between calls is the test hook, which exists in test builds alone.
 */
#include "OrvSharePackageBuilder.h"

#include "Core/JsonText.h"
#include "Platform/FileAccess.h"
#include "Platform/Folders.h"
#include "Presets/PresetSidecar.h"
#include "Presets/PresetStateFile.h"
#include "Updater/ProductVersion.h"

#include <cerrno>
#include <cstring>
#include <mutex>

namespace orvane::online
{

#if ORVANE_TEST_SEAMS
namespace
{
    // Held for each read and write of stepHook, so a test can set the hook while another thread is
    // building.
    std::mutex seamLock;
    std::function<void (OrvShareBuildStep)> stepHook;

    // Copies the hook under the lock and calls the copy after letting go. The mutex is not
    // recursive, so a hook that sets or clears the hook from inside its own call would otherwise
    // deadlock.
    void reachStep (OrvShareBuildStep step)
    {
        std::function<void (OrvShareBuildStep)> hook;
        {
            const std::lock_guard<std::mutex> guard (seamLock);
            hook = stepHook;
        }

        if (hook)
            hook (step);
    }
} // namespace

// An empty function removes the hook, since reachStep tests it before the call.
void setOrvShareBuildStepHookForTesting (std::function<void (OrvShareBuildStep)> hook)
{
    const std::lock_guard<std::mutex> guard (seamLock);
    stepHook = std::move (hook);
}

 // Takes the bare enumerator, so call sites write "committing" without naming the enum.
 #define ORVANE_SHARE_BUILD_STEP(step) reachStep (OrvShareBuildStep::step)
#else
 // Expands to nothing, so a call site is left with an empty statement and the step name is not
 // even looked up.
 #define ORVANE_SHARE_BUILD_STEP(step)
#endif

namespace
{
    // These serve both as the staged file names and, through getFileName() in
    // buildOrvSharePackage, as the names stored in the ZIP. The validation accepts exactly these
    // three, so a change here changes the package format.
    const char* const manifestName = "manifest.json";
    const char* const presetName = "preset.orvpreset";
    const char* const metaName = "preset.orvpreset.meta.json";

    /** The preset record with what the builder reads beside it: the requirement lists, the
        compatibility flags and the policy version, which live in the preset's sidecar.
    */
    struct ExportRecord
    {
        PresetInfo info;
        // As read from the sidecar these are raw spellings; buildOrvSharePackage normalises all
        // five before anything is written from them.
        juce::StringArray requiredProducts, requiredCapabilities, requiredRuntime, requiredAuthoring, requiredPresentation;
        bool strictLock = false, autoTagged = false, legacyPreset = false;
        juce::String policyVersion;
    };

    /** Writes a staging file as a whole, replacing one there; staging files are scratch, so
        they are not flushed to disk (only the archive built from them is).
    */
    bool writeStagedFile (const juce::File& file, const void* data, size_t size)
    {
        // Replacing does happen: stageExportSidecar may first generate a sidecar and then write
        // the normalised text over it. An old file that cannot be removed counts as a failed
        // write.
        if (file.exists() && ! file.deleteFile())
            return false;

        platform::NewFile staged (file, 0600);
        return staged.write (data, size) && staged.finish (false);
    }

    // The byte count leaves out the terminating null, so the file ends with the last character of
    // the text.
    bool writeStagedText (const juce::File& file, const juce::String& text)
    {
        return writeStagedFile (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    // Lenient on purpose of shape: a missing member or one that is not an array gives an empty
    // list, and elements that are not strings are skipped, so ["a", 3, "b"] gives "a" and "b".
    juce::StringArray readTextList (const juce::var& object, const juce::Identifier& name)
    {
        juce::StringArray list;

        if (const auto* array = object[name].getArray())
            for (const auto& element : *array)
                if (element.isString())
                    list.add (element.toString());

        return list;
    }

    /** The sidecar's own source: the record's sidecar file when it is a file, else the name
        derived from its preset file.
    */
    juce::File getSourceSidecar (const PresetInfo& selected)
    {
        return platform::isRegularFile (selected.sidecarFile) ? selected.sidecarFile : getSidecarFileFor (selected.file);
    }

    // Merges in three layers. The sidecar on disk is the base when it is loadable, else the
    // selected record; what the selected record has filled in then wins; last come fallbacks for
    // what is still empty. With "Ann" as the sidecar's author and none selected, "Ann" stays; with
    // neither, the author becomes "Unknown".
    ExportRecord makeExportRecord (const PresetInfo& selected)
    {
        const auto read = readPresetSidecar (selected.file);
        ExportRecord record;
        auto& e = record.info;
        e = read.isLoadable() ? read : selected;

        // The base may have come from the sidecar, so both paths are set again from the selection.
        // The stable id is later computed from these two files.
        e.file = selected.file;
        e.sidecarFile = getSourceSidecar (selected);

        // An empty selected text means "not given" and so does not erase what the sidecar said.
        const auto takeText = [] (juce::String& into, const juce::String& from)
        {
            if (from.isNotEmpty())
                into = from;
        };

        takeText (e.name, selected.name);
        takeText (e.author, selected.author);
        takeText (e.description, selected.description);
        takeText (e.packId, selected.packId);
        takeText (e.productId, selected.productId);

        const auto& tags = selected.tags;

        // Tags are taken as one set, not group by group: a selection with only a genre replaces
        // all five groups, and the sidecar's type tags are dropped with the rest.
        if (! (tags.type.isEmpty() && tags.genre.isEmpty() && tags.character.isEmpty() && tags.engine.isEmpty() && tags.freeform.isEmpty()))
            e.tags = tags;

        if (! selected.analysis.isEmpty())
            e.analysis = selected.analysis;

        if (! selected.macroSnapshot.empty())
            e.macroSnapshot = selected.macroSnapshot;

        // These are copied without a test, since zero and false are real values here: a rating of
        // 0 in the selection overrides a 4 in the sidecar.
        e.source = selected.source;
        e.favorite = selected.favorite;
        e.rating = selected.rating;
        e.usageCount = selected.usageCount;

        // The fallbacks must follow the merge, or they would hide a value the sidecar supplies. A
        // preset "Warm Pad.orvpreset" without a name gets "Warm Pad".
        if (e.name.isEmpty())
            e.name = selected.file.getFileNameWithoutExtension();

        if (e.author.isEmpty())
            e.author = "Unknown";

        if (e.packId.isEmpty())
            e.packId = "User";

        // Zero means no time is recorded; the preset file's own modification time then stands in
        // for either one.
        const auto modified = selected.file.getLastModificationTime().toMilliseconds();

        if (e.createdUtc == 0)
            e.createdUtc = modified;

        if (e.modifiedUtc == 0)
            e.modifiedUtc = modified;

        // The requirement lists and flags of the sidecar, as the exported sidecar writes them.
        const auto sidecar = readJsonObjectFile (e.sidecarFile);
        // Without a usable sidecar, or without this member, the value is void; the reads below
        // then give empty lists, false flags and an empty policy version.
        const auto compatibility = sidecar["compatibility"];
        record.requiredCapabilities = readTextList (compatibility, "requiredCapabilities");
        record.requiredRuntime = readTextList (compatibility, "requiredRuntimeCapabilities");
        record.requiredAuthoring = readTextList (compatibility, "requiredAuthoringCapabilities");
        record.requiredPresentation = readTextList (compatibility, "requiredPresentationCapabilities");
        // The products sit under "store", apart from the capability lists. normaliseExportSidecar
        // writes them back there as well as at the top level.
        record.requiredProducts = readTextList (sidecar["store"], "requiredProducts");
        record.strictLock = (bool) compatibility.getProperty ("strictLock", false);
        record.autoTagged = (bool) compatibility.getProperty ("autoTagged", false);
        record.legacyPreset = (bool) compatibility.getProperty ("legacyPreset", false);
        record.policyVersion = compatibility.getProperty ("policyVersion", {}).toString();
        return record;
    }

    // Blank entries are dropped and duplicates are kept. An empty list gives an empty array, so a
    // member set from it is present in the JSON rather than left out.
    juce::var toTrimmedVarArray (const juce::StringArray& list)
    {
        juce::Array<juce::var> array;

        for (const auto& entry : list)
            if (const auto trimmed = entry.trim(); trimmed.isNotEmpty())
                array.add (trimmed);

        return array;
    }

    /** The member when it is an object; otherwise a new empty object set under the name. */
    juce::DynamicObject& getOrCreateChildObject (juce::DynamicObject& parent, const juce::Identifier& name)
    {
        if (json::isObject (parent.getProperty (name)))
            return *parent.getProperty (name).getDynamicObject();

        // The var made on the next line takes ownership by reference count, so the returned
        // reference is good only while the parent keeps this property.
        auto* child = new juce::DynamicObject();
        parent.setProperty (name, juce::var (child));
        return *child;
    }

    // Overwrites the requirement lists, flags and product fields with the record's values and
    // leaves other members of the user's sidecar as they were. The lists in the record must
    // already be normalised, because here they are only trimmed.
    void normaliseExportSidecar (juce::DynamicObject& sidecar, const ExportRecord& e)
    {
        using Lists = std::initializer_list<std::pair<const char*, const juce::StringArray*>>;
        const auto setLists = [] (juce::DynamicObject& object, Lists lists)
        {
            for (const auto& [name, list] : lists)
                object.setProperty (name, toTrimmedVarArray (*list));
        };

        auto& compatibility = getOrCreateChildObject (sidecar, "compatibility");
        setLists (compatibility, { { "requiredCapabilities", &e.requiredCapabilities }, { "requiredRuntimeCapabilities", &e.requiredRuntime },
                                   { "requiredAuthoringCapabilities", &e.requiredAuthoring },
                                   { "requiredPresentationCapabilities", &e.requiredPresentation } });

        // The same five lists are repeated at the top level in two naming styles: requiredRuntime,
        // for one, goes out as "required_runtime" and as "requiredRuntimeCapabilities". A change
        // to one spelling's content has to reach the others, or the copies disagree.
        setLists (sidecar, { { "required_runtime", &e.requiredRuntime }, { "required_authoring", &e.requiredAuthoring },
                             { "required_presentation", &e.requiredPresentation }, { "required_product_ids", &e.requiredProducts },
                             { "requiredCapabilities", &e.requiredCapabilities }, { "requiredRuntimeCapabilities", &e.requiredRuntime },
                             { "requiredAuthoringCapabilities", &e.requiredAuthoring },
                             { "requiredPresentationCapabilities", &e.requiredPresentation }, { "requiredProductIds", &e.requiredProducts } });

        compatibility.setProperty ("strictLock", e.strictLock);
        compatibility.setProperty ("autoTagged", e.autoTagged);
        compatibility.setProperty ("legacyPreset", e.legacyPreset);
        compatibility.setProperty ("policyVersion", e.policyVersion);

        auto& store = getOrCreateChildObject (sidecar, "store");

        // An empty product id leaves any "productId" already in the sidecar's store object alone.
        if (e.info.productId.isNotEmpty())
            store.setProperty ("productId", e.info.productId);

        store.setProperty ("requiredProducts", toTrimmedVarArray (e.requiredProducts));
    }

    /** Writes the exported sidecar into staging; its object in exported, or the failure text. */
    juce::String stageExportSidecar (const PresetInfo& selected, const ExportRecord& e, const juce::File& stagedPreset,
                                     const juce::File& stagedSidecar, juce::var& exported)
    {
        // The user's sidecar is outside input: bounded, and anything but an object is replaced.
        auto sidecar = readJsonObjectFile (getSourceSidecar (selected));

        if (! json::isObject (sidecar))
        {
            auto generated = e.info;
            // Both paths are pointed into staging, so the generated sidecar lands there, where it
            // is read back just below, and not beside the user's preset.
            generated.file = stagedPreset;
            generated.sidecarFile = stagedSidecar;

            if (! writePresetSidecar (generated))
                return "Could not generate preset.orvpreset.meta.json for export.";

            sidecar = readJsonObjectFile (stagedSidecar);

            if (! json::isObject (sidecar))
                return "Generated preset metadata JSON is invalid.";
        }

        // Edits the object that the sidecar var holds, in place, so the text made next already has
        // the normalised fields.
        normaliseExportSidecar (*sidecar.getDynamicObject(), e);
        const auto text = json::toSingleLineText (sidecar);

        if (text.isEmpty())
            return "Export metadata JSON could not be serialized.";

        if (! writeStagedText (stagedSidecar, text))
            return "Could not write preset.orvpreset.meta.json into export staging folder.";

        // The var shares the object that was just written, so the manifest's "meta" member and the
        // sidecar file carry the same content.
        exported = sidecar;
        return {};
    }

    juce::var buildManifest (const ExportRecord& e, const juce::var& sidecar, const juce::String& packageId, const juce::String& presetId)
    {
        const auto& info = e.info;
        juce::StringArray tags;

        // Flattens the five groups in this order and keeps the first spelling of each tag,
        // ignoring case: "Pad" followed by " pad " gives just "Pad".
        for (const auto* list : { &info.tags.type, &info.tags.genre, &info.tags.character, &info.tags.engine, &info.tags.freeform })
            for (const auto& tag : *list)
                if (const auto trimmed = tag.trim(); trimmed.isNotEmpty() && ! tags.contains (trimmed, true))
                    tags.add (trimmed);

        auto* manifest = new juce::DynamicObject();
        // The var owns the object from here on, so the raw pointer above needs no delete.
        const juce::var result (manifest);
        // The schema version and the asset class must stay equal to what rescanBuiltPackage
        // expects, or each build fails its own check.
        manifest->setProperty ("package_schema_version", 2);
        manifest->setProperty ("format", "orvane.orvshare");
        manifest->setProperty ("asset_class", "pure_synth");
        manifest->setProperty ("package_id", packageId);
        manifest->setProperty ("preset_id", presetId);
        // Title and name carry the same text, as do creator and author below, so a reader can look
        // up either member.
        manifest->setProperty ("title", info.name);
        manifest->setProperty ("name", info.name);
        manifest->setProperty ("creator", info.author);
        manifest->setProperty ("author", info.author);
        manifest->setProperty ("description", info.description);
        manifest->setProperty ("source", "community");
        manifest->setProperty ("required_product_ids", toTrimmedVarArray (e.requiredProducts));
        manifest->setProperty ("required_capabilities", toTrimmedVarArray (e.requiredCapabilities));
        manifest->setProperty ("required_runtime_capabilities", toTrimmedVarArray (e.requiredRuntime));
        manifest->setProperty ("required_authoring_capabilities", toTrimmedVarArray (e.requiredAuthoring));
        manifest->setProperty ("required_presentation_capabilities", toTrimmedVarArray (e.requiredPresentation));
        manifest->setProperty ("genres", toTrimmedVarArray (info.tags.genre));
        manifest->setProperty ("tags", toTrimmedVarArray (tags));
        manifest->setProperty ("preset_meta_schema_version", 3);
        manifest->setProperty ("orvane_version_min", fernquartz::updater::getProductVersionString());
        manifest->setProperty ("exported_by", "ORVANE C2 client");
        // The clock goes into the manifest, so two exports of an unchanged preset differ in their
        // bytes although their ids are the same.
        manifest->setProperty ("exported_utc", juce::Time::getCurrentTime().toISO8601 (true));
        manifest->setProperty ("original_source", presetSourceToString (info.source));
        manifest->setProperty ("original_pack_id", info.packId);
        manifest->setProperty ("meta", sidecar);
        return result;
    }

    /** Checks the built archive as a receiver would; empty when it passes, else the reason. */
    juce::String rescanBuiltPackage (const juce::File& archive, const juce::String& packageId, const juce::String& presetId)
    {
        if (! platform::isRegularFile (archive))
            return "Built package file is missing.";

        DetailResponse expected;
        // The expected identity is the one the builder has just put into the manifest, so an
        // archive that does not carry it back is refused here, before it replaces the user's
        // output.
        expected.delivery.packageId = expected.packageId = packageId;
        expected.delivery.presetId = presetId;
        expected.assetClass = "pure_synth";
        expected.packageSchemaVersion = 2;

        const auto check = validateOrvSharePackage (archive, expected, {}, false);

        if (! check.ok)
            return check.message.isNotEmpty() ? check.message : check.code;

        // Tests the id as read from the archive, not the one passed in. The package id is
        // required, while an empty preset id is let through by the test below.
        if (! isServerSafeId (check.packageId))
            return "Built package manifest contains an invalid package_id.";

        if (check.presetId.isNotEmpty() && ! isServerSafeId (check.presetId))
            return "Built package manifest contains an invalid preset_id.";

        return {};
    }

    /** The output stream of the temporary archive that reports the test step once written to. */
    class ArchiveStream final : public juce::OutputStream
    {
    public:
        explicit ArchiveStream (platform::NewFile& file) : out (file) {}

        // Does nothing, because the archive reaches the disk when buildOrvSharePackage calls
        // finish() on the file.
        void flush() override {}
        // The archive is written front to back, so seeking is refused.
        bool setPosition (juce::int64) override { return false; }
        // The ZIP builder works out entry and directory offsets from this position, so it has to
        // count the bytes really written.
        juce::int64 getPosition() override { return out.getPosition(); }

        bool write (const void* data, size_t size) override
        {
            const auto written = out.write (data, size);
            // Reached after each block the ZIP builder writes, so a hook may run many times in one
            // build.
            ORVANE_SHARE_BUILD_STEP (writingArchive);
            return written;
        }

    private:
        // Built on the NewFile passed in, which must outlive this stream.
        platform::NewFileOutputStream out;
    };

    // Sets only the code and the message; the other members keep their defaults, so a refused
    // build reports no output file and no ids.
    OrvShareExportResult refuse (const juce::String& code, const juce::String& message)
    {
        OrvShareExportResult result;
        result.code = code;
        result.message = message;
        return result;
    }
} // namespace

//==============================================================================
juce::String normaliseCapabilityId (const juce::String& id)
{
    // Turns the dashed form of an id into the dotted one and returns anything else trimmed but
    // otherwise unchanged. "orvane-fx-tape-echo" becomes "orvane.fx.tape-echo": only the leading
    // parts are split off, and later dashes stay.
    const auto trimmed = id.trim();

    // An id with a dot counts as already converted, so running this twice gives the same result as
    // once.
    if (trimmed.isEmpty() || trimmed.containsChar ('.') || ! trimmed.toLowerCase().startsWith ("orvane-"))
        return trimmed;

    juce::StringArray pieces;
    pieces.addTokens (trimmed, "-", {});
    // Doubled dashes leave no empty part: "orvane--fx-tape" gives the same three pieces as
    // "orvane-fx-tape".
    pieces.removeEmptyStrings (false);

    // At least three pieces are needed to have something after the family, so "orvane-fx" comes
    // back as it is.
    if (pieces.size() <= 2 || ! pieces[0].equalsIgnoreCase ("orvane"))
        return trimmed;

    const auto family = pieces[1].toLowerCase();
    // Puts the pieces from an index on back together with dashes, in their original case.
    const auto join = [&pieces] (int from)
    {
        juce::StringArray rest;

        for (int i = from; i < pieces.size(); ++i)
            rest.add (pieces[i]);

        return rest.joinIntoString ("-");
    };

    // These two families can have a further dotted level, but only with a fourth piece to follow
    // it. "Orvane-Engine-Forge-Sub-Bass" gives "orvane.engine.forge.Sub-Bass", while
    // "orvane-env-mseg" has three pieces and falls through to the plain form, "orvane.env.mseg".
    if ((family == "engine" || family == "env") && pieces.size() > 3
        && (pieces[2].equalsIgnoreCase ("forge") || pieces[2].equalsIgnoreCase ("mseg")))
    {
        const auto rest = join (3);
        return rest.isEmpty() ? trimmed : "orvane." + family + "." + pieces[2].toLowerCase() + "." + rest;
    }

    const auto rest = join (2);
    return rest.isEmpty() ? trimmed : "orvane." + family + "." + rest;
}

void normaliseCapabilityIdList (juce::StringArray& ids)
{
    // Converted before the list is handed on, so that "orvane-fx-echo" and "orvane.fx.echo" are
    // the same string by the time normaliseSortedStringList sees them.
    for (auto& id : ids)
        id = normaliseCapabilityId (id);

    normaliseSortedStringList (ids);
}

juce::String scanArchiveForAudioPayload (const juce::File& archive)
{
    // A file that cannot be opened or is not a ZIP lists no entries, so the count below covers
    // that case as well as an empty archive.
    juce::ZipFile zip (archive);

    if (zip.getNumEntries() == 0)
        return "Built .orvshare ZIP could not be scanned.";

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);

        if (entry == nullptr)
            return "Built .orvshare ZIP contains an unreadable entry.";

        const auto name = normaliseZipEntryName (entry->filename);
        // Lower-cased for the comparison alone, so "Kick.WAV" matches ".wav" while the message
        // shows the name as stored.
        const auto lower = name.toLowerCase();

        for (const auto* extension : { ".wav", ".aif", ".aiff", ".flac", ".ogg", ".m4a", ".aac", ".mp3" })
            if (lower.endsWith (extension))
                return "Built .orvshare ZIP contains a disallowed audio payload: " + name;
    }

    return {};
}

juce::String findExternalAudioLabel (const juce::ValueTree& state)
{
    // A state without this child gives an invalid tree with nothing to loop over, and the result
    // is then empty, meaning no external audio.
    const auto assets = state.getChildWithName ("SampleAssets");

    for (const auto& asset : assets)
    {
        // The first asset with any of these three filled in decides the result; a path of spaces
        // alone counts as none.
        for (const auto* property : { "originalPath", "sourcePath", "originalSourcePath" })
        {
            const auto path = asset.getProperty (property).toString().trim();

            if (path.isEmpty())
                continue;

            if (const auto displayName = asset.getProperty ("displayName").toString().trim(); displayName.isNotEmpty())
                return displayName;

            // The stored path need not be a valid absolute path on this machine, which the plain
            // File constructor would object to. "/samples/kick.wav" gives "kick.wav".
            if (const auto fileName = juce::File::createFileWithoutCheckingPath (path).getFileName(); fileName.isNotEmpty())
                return fileName;

            // The caller takes an empty label to mean "no dependency", so a path that yields no
            // name at all must still return some text.
            return "external sample path";
        }
    }

    return {};
}

OrvShareExportResult buildOrvSharePackage (const PresetInfo& preset, const juce::File& chosenOutput)
{
    if (preset.file == juce::File() || ! platform::isRegularFile (preset.file))
        return refuse ("missing_preset", "Selected preset file is missing.");

    const auto state = readPresetStateFile (preset.file);

    if (! state.isValid())
        return refuse ("invalid_preset_state", "Selected preset state could not be read.");

    // Tested on the loaded state before anything is written, so a preset that relies on the user's
    // own audio files leaves no trace on disk.
    if (const auto label = findExternalAudioLabel (state); label.isNotEmpty())
        return refuse ("external_audio_dependency", "External user audio is not exportable in C2 V1: " + label);

    if (chosenOutput == juce::File())
        return refuse ("missing_output", "No output file was selected.");

    // Another extension is replaced, so "Pad.zip" becomes "Pad.orvshare", while "PAD.ORVSHARE" is
    // kept as chosen.
    const auto output = chosenOutput.getFileName().endsWithIgnoreCase (".orvshare") ? chosenOutput : chosenOutput.withFileExtension (".orvshare");

    auto record = makeExportRecord (preset);
    const auto& e = record.info;
    // Computed from the source files, before staging, because the staged sidecar is rewritten and
    // would give a different id.
    const auto stableId = computeOrvShareStableId (e.file, e.sidecarFile, e.name, e.author, e.packId, presetSourceToString (e.source));
    const auto packageId = makeOrvSharePackageId (stableId, e.author, e.name);
    const auto presetId = makeBoundedSlug ("preset-" + stableId, 64);

    // Done once, here, so that the sidecar and the manifest are written from identical lists.
    for (auto* list : { &record.requiredCapabilities, &record.requiredRuntime, &record.requiredAuthoring, &record.requiredPresentation,
                        &record.requiredProducts })
        normaliseCapabilityIdList (*list);

    // The package id goes on to be part of a folder name and of the wildcard pattern below.
    // Passing this test means it holds only letters, digits, "_" and "-", so it can add no path
    // separator or wildcard of its own.
    if (! isServerSafeId (packageId))
        return refuse ("invalid_package_id", "Generated package_id is not server-safe.");

    if (! isServerSafeId (presetId))
        return refuse ("invalid_preset_id", "Generated preset_id is not server-safe.");

    // A fresh folder of this user's own, never a predictable path in the shared temporary folder.
    const auto exportRoot = platform::getPrivateTempFolder().getChildFile ("OrvaneC2Export");
    // The parent is tested first, so that no export folder is made when there is no private
    // temporary folder to hold it.
    const auto privateRoot = platform::getPrivateTempFolder() != juce::File() && platform::makePrivateFolder (exportRoot);

    // What a build of this package stopped dead left in staging goes first.
    if (privateRoot)
        for (const auto& entry : juce::RangedDirectoryIterator (exportRoot, false, packageId + "_*", juce::File::findDirectories))
            entry.getFile().deleteRecursively (false);

    // The prefix has to match the pattern used for the clean-up above, or leftovers of a stopped
    // build would stay behind.
    const auto staging = privateRoot ? platform::createUniqueFolder (exportRoot, packageId + "_") : juce::File();

    if (staging == juce::File())
        return refuse ("temp_create_failed", "Could not create temporary export folder: " + juce::String (std::strerror (errno)));

    // Set up only after the empty path has been ruled out, and it holds its own copy of the path.
    // Each later return, success included, removes the folder with the staged files.
    const juce::ScopeGuard removeStaging { [staging] { staging.deleteRecursively (false); } };
    const auto stagedPreset = staging.getChildFile (presetName);
    const auto stagedSidecar = staging.getChildFile (metaName);
    const auto stagedManifest = staging.getChildFile (manifestName);

    // Reads the preset with an upper limit on its size and stages the bytes unchanged.
    if (const auto bytes = platform::readRegularFile (preset.file, maxStateFileBytes);
        ! bytes.has_value() || ! writeStagedFile (stagedPreset, bytes->getData(), bytes->getSize()))
        return refuse ("preset_copy_failed", "Could not stage preset.orvpreset for export.");

    juce::var sidecar;

    // Fills in the sidecar object that the manifest embeds, so it has to come before
    // buildManifest.
    if (const auto failure = stageExportSidecar (preset, record, stagedPreset, stagedSidecar, sidecar); failure.isNotEmpty())
        return refuse ("meta_stage_failed", failure);

    const auto manifestText = json::toSingleLineText (buildManifest (record, sidecar, packageId, presetId));

    if (manifestText.isEmpty())
        return refuse ("manifest_failed", "Could not build .orvshare manifest.");

    if (! writeStagedText (stagedManifest, manifestText))
        return refuse ("manifest_write_failed", "Could not write manifest.json into export staging folder.");

    // The temporary archive is made in this same folder, which keeps the final rename from having
    // to cross volumes. createDirectory also succeeds when the folder is already there.
    const auto outputFolder = output.getParentDirectory();

    if (const auto created = outputFolder.createDirectory(); created.failed())
        return refuse ("output_dir_failed", "Could not create export folder: " + created.getErrorMessage());

    // The temporary archive is created new beside the output; it is removed unless committed.
    const auto archive = platform::NewFile::createWithFreeName (
        outputFolder, output.getFileNameWithoutExtension() + ".tmp-" + juce::String (juce::Time::getMillisecondCounter()), ".orvshare", 0644);

    if (! archive->isOpen())
        return refuse ("zip_open_failed", "Could not open .orvshare output stream.");

    {
        juce::ZipFile::Builder builder;

        // Each file is stored under its bare name at the highest compression level, so no part of
        // the staging path ends up in the archive.
        for (const auto& staged : { stagedManifest, stagedPreset, stagedSidecar })
            builder.addFile (staged, 9, staged.getFileName());

        // Lives only inside this block, so the stream is gone before the file is finished below.
        ArchiveStream stream (*archive);

        if (! builder.writeToStream (stream, nullptr) || ! archive->isOpen())
            return refuse ("zip_write_failed", "Could not write .orvshare ZIP archive.");
    }

    const auto archiveFile = archive->getFile();

    // Called without the false that staged files pass, so the archive is flushed to disk before it
    // can take the place of an older package.
    if (! archive->finish())
        return refuse ("zip_write_failed", "Could not write .orvshare ZIP archive.");

    // After a successful rename nothing is left at this path and the delete has no effect; on any
    // return before that it removes the rejected archive.
    const juce::ScopeGuard removeArchive { [archiveFile] { archiveFile.deleteFile(); } };

    // Works on the finished file and not on the staged ones, so a fault in the zipping is caught
    // too.
    if (const auto reason = rescanBuiltPackage (archiveFile, packageId, presetId); reason.isNotEmpty())
        return refuse ("local_validation_failed", reason);

    if (const auto finding = scanArchiveForAudioPayload (archiveFile); finding.isNotEmpty())
        return refuse ("disallowed_audio_payload", finding);

    // At this step the archive has passed its checks and the output has not been touched yet.
    ORVANE_SHARE_BUILD_STEP (committing);

    // One rename over the output: the old package or the new one, never a part of either.
    if (! archiveFile.replaceFileIn (output))
        return refuse ("output_commit_failed", "Could not commit final .orvshare file.");

    // Reached only once the rename has succeeded. The path reported is the one with the extension
    // settled, which can differ from the one the user chose.
    OrvShareExportResult result;
    result.ok = true;
    result.outputFile = output.getFullPathName();
    result.packageId = packageId;
    result.presetId = presetId;
    result.message = "Exported .orvshare package.";
    return result;
}

} // namespace orvane::online
