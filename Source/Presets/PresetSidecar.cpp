/*
 * Turns preset records into one-line JSON text and back. Reading starts from a record derived from
 * the state file's path and write time, overlays the JSON members whose type fits, and normalises
 * the tags last, so a failed read simply leaves the derived values. Writing runs the other way:
 * the record becomes a tree of vars, then text, and the text replaces the sidecar. The writing and
 * reading helpers are tied together by their key strings, so a key renamed on one side has to be
 * renamed on the other.
 */
#include "PresetSidecar.h"

#include "Core/JsonText.h"
#include "Core/Utf8Text.h"
#include "Platform/FileAccess.h"

#include <cmath>
#include <limits>

namespace orvane
{

namespace
{
    // Stored in each sidecar that is written. The readers here do not look at it: they go by
    // member name and JSON type, whatever version a file states.
    constexpr int schemaVersion = 3;

    // The text carries milliseconds and the UTC offset, so readTime gets the same instant back
    // even in another time zone.
    juce::String toTimeText (int64_t millisecondsSinceEpoch)
    {
        return juce::Time (millisecondsSinceEpoch).toISO8601 (true);
    }

    int64_t lastWriteTimeOf (const juce::File& file)
    {
        return file.getLastModificationTime().toMilliseconds();
    }

    //==============================================================================
    juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> members)
    {
        // A new DynamicObject has no reference yet. The var built on return takes the first one
        // and owns the object from then on.
        auto* object = new juce::DynamicObject();

        // Properties keep the order in which they are added, so the order of the list is the order
        // in the text.
        for (const auto& [key, value] : members)
            object->setProperty (key, value);

        return juce::var (object);
    }

    juce::var toArray (const juce::StringArray& texts)
    {
        juce::Array<juce::var> array;

        for (const auto& text : texts)
            array.add (text);

        return array;
    }

    juce::var tagsToVar (const TagSet& tags)
    {
        return makeObject ({ { "type", toArray (tags.type) },
                             { "genre", toArray (tags.genre) },
                             { "character", toArray (tags.character) },
                             { "engine", toArray (tags.engine) },
                             { "freeform", toArray (tags.freeform) } });
    }

    // Widening the floats to double is exact: 0.1f goes out as about 0.100000001, which toFloat
    // turns back into 0.1f.
    juce::var analysisToVar (const PresetAnalysis& analysis)
    {
        juce::Array<juce::var> macros;

        for (const auto macro : analysis.macroUsed)
            macros.add (macro);

        return makeObject ({ { "brightness", (double) analysis.brightness },
                             { "movement", (double) analysis.movement },
                             { "noisiness", (double) analysis.noisiness },
                             { "bassEnergy", (double) analysis.bassEnergy },
                             { "polyphony", (double) analysis.polyphony },
                             { "lfoCount", analysis.lfoCount },
                             { "msegCount", analysis.msegCount },
                             { "forgeUsed", analysis.forgeUsed },
                             { "macroUsed", macros },
                             { "wtSets", toArray (analysis.wtSets) } });
    }

    // Order and repeated names survive, because an entry becomes its own object in an array and
    // not a key.
    juce::var macroSnapshotToVar (const std::vector<MacroSnapshotEntry>& entries)
    {
        juce::Array<juce::var> array;

        for (const auto& entry : entries)
            array.add (makeObject ({ { "name", entry.name }, { "value", (double) entry.value } }));

        return array;
    }

    juce::var generatedToVar (const PresetGenerationInfo& info)
    {
        return makeObject ({ { "system", info.system },
                             { "generatorVersion", info.generatorVersion },
                             { "intentSchemaVersion", info.intentSchemaVersion },
                             { "recipeSchemaVersion", info.recipeSchemaVersion },
                             { "compilerVersion", info.compilerVersion },
                             { "sourcePromptHash", info.sourcePromptHash },
                             { "sourcePromptRedacted", info.sourcePromptRedacted },
                             { "sourcePresetIds", toArray (info.sourcePresetIds) },
                             { "candidateReportJson", info.candidateReportJson },
                             { "createdUtc", info.createdUtc } });
    }

    //==============================================================================
    // Readers of one member: each leaves the field alone when the member is absent or of
    // another JSON type.

    bool isNumber (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble(); }

    /** A JSON number as a 32-bit integer, fractions cut toward zero and saturating at the
        type's limits.
    */
    int32_t toInt32 (const juce::var& v)
    {
        // Both limits are exact as doubles, so a number clamped to them fits the cast, which would
        // be undefined outside the range of int32_t.
        constexpr auto lowest = (double) std::numeric_limits<int32_t>::min();
        constexpr auto highest = (double) std::numeric_limits<int32_t>::max();
        // A 64-bit integer beyond 2 to the power of 53 may be rounded here, which does not matter
        // because it is clamped anyway. For example, 2.9 gives 2, -2.9 gives -2 and 3000000000
        // gives 2147483647.
        const auto d = v.isDouble() ? std::trunc ((double) v) : (double) (juce::int64) v;
        return (int32_t) juce::jlimit (lowest, highest, d);
    }

    /** A JSON number as a 32-bit float; magnitudes beyond float's range become infinities. */
    float toFloat (const juce::var& v)
    {
        const auto d = (double) v;
        constexpr auto largest = (double) std::numeric_limits<float>::max();

        // Casting a double that is outside float's range is undefined in C++, so the test comes
        // before the cast: 1e39 is above the largest float, about 3.4e38, and becomes infinity.
        if (std::abs (d) > largest)
            return d > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();

        return (float) d;
    }

    void readString (const juce::var& object, const char* key, juce::String& field)
    {
        // A missing key yields a void var, which is not a string, so one test covers both absence
        // and a wrong type. An empty string is still a string and replaces the field.
        if (const auto& v = object[key]; v.isString())
            field = v.toString();
    }

    // Unlike the other readers, this one empties the field first, so a value that is no array
    // leaves an empty list. Elements that are not strings are skipped: "a", 3, "b" gives "a", "b".
    void readStrings (const juce::var& array, juce::StringArray& field)
    {
        field.clearQuick();

        if (const auto* elements = array.getArray())
            for (const auto& element : *elements)
                if (element.isString())
                    field.add (element.toString());
    }

    // The offset in the text is applied while parsing, so the field holds milliseconds since the
    // epoch whichever zone wrote it. A JSON number is not accepted as a time.
    void readTime (const juce::var& object, const char* key, int64_t& field)
    {
        if (const auto& v = object[key]; v.isString())
            field = juce::Time::fromISO8601 (v.toString()).toMilliseconds();
    }

    void readTags (const juce::var& tags, TagSet& field)
    {
        if (json::isObject (tags))
        {
            readStrings (tags["type"], field.type);
            readStrings (tags["genre"], field.genre);
            readStrings (tags["character"], field.character);
            readStrings (tags["engine"], field.engine);
            readStrings (tags["freeform"], field.freeform);
        }
    }

    void readAnalysis (const juce::var& analysis, PresetAnalysis& field)
    {
        if (! json::isObject (analysis))
            return;

        // Pairing each key with a pointer to its field sends all five floats through the same type
        // check and the same toFloat conversion.
        const std::pair<const char*, float*> measures[] = {
            { "brightness", &field.brightness }, { "movement", &field.movement }, { "noisiness", &field.noisiness },
            { "bassEnergy", &field.bassEnergy }, { "polyphony", &field.polyphony },
        };

        for (const auto& [key, target] : measures)
            if (const auto& v = analysis[key]; isNumber (v))
                *target = toFloat (v);

        if (const auto& v = analysis["lfoCount"]; isNumber (v))
            field.lfoCount = toInt32 (v);

        if (const auto& v = analysis["msegCount"]; isNumber (v))
            field.msegCount = toInt32 (v);

        if (const auto& v = analysis["forgeUsed"]; v.isBool())
            field.forgeUsed = (bool) v;

        // The old list is dropped only once an array has been found, so an absent member keeps it.
        // Elements that are not numbers are left out, and the later ones move up.
        if (const auto* macros = analysis["macroUsed"].getArray())
        {
            field.macroUsed.clear();

            for (const auto& macro : *macros)
                if (isNumber (macro))
                    field.macroUsed.push_back (toInt32 (macro));
        }

        // Tested here because readStrings would empty the list for a value that is no array.
        if (analysis["wtSets"].isArray())
            readStrings (analysis["wtSets"], field.wtSets);
    }

    void readMacroSnapshot (const juce::var& snapshot, std::vector<MacroSnapshotEntry>& field)
    {
        const auto* entries = snapshot.getArray();

        if (entries == nullptr)
            return;

        // The snapshot is replaced as a whole, not merged by name; an empty array therefore
        // empties it.
        field.clear();

        for (const auto& entry : *entries)
        {
            if (! json::isObject (entry))
                continue;

            // Starts from the type's defaults, so an object with no usable name or value still
            // adds an entry. Elements that are not objects add none.
            MacroSnapshotEntry macro;
            readString (entry, "name", macro.name);

            if (const auto& value = entry["value"]; isNumber (value))
                macro.value = toFloat (value);

            field.push_back (std::move (macro));
        }
    }

    void readGenerated (const juce::var& generated, std::optional<PresetGenerationInfo>& field)
    {
        if (! json::isObject (generated))
            return;

        // Any object makes the optional engaged, even one without members. A previous value is
        // discarded first, so nothing of it mixes with what is read.
        auto& info = field.emplace();
        readString (generated, "system", info.system);
        readString (generated, "generatorVersion", info.generatorVersion);
        readString (generated, "intentSchemaVersion", info.intentSchemaVersion);
        readString (generated, "recipeSchemaVersion", info.recipeSchemaVersion);
        readString (generated, "compilerVersion", info.compilerVersion);
        readString (generated, "sourcePromptHash", info.sourcePromptHash);
        readString (generated, "sourcePromptRedacted", info.sourcePromptRedacted);
        readStrings (generated["sourcePresetIds"], info.sourcePresetIds);
        readString (generated, "candidateReportJson", info.candidateReportJson);
        readString (generated, "createdUtc", info.createdUtc);
    }

    void readMembers (const juce::var& root, PresetInfo& record)
    {
        readString (root, "name", record.name);
        readString (root, "author", record.author);
        readString (root, "description", record.description);

        if (const auto& v = root["source"]; v.isString())
            record.source = presetSourceFromString (v.toString());

        readString (root, "packId", record.packId);

        // Only a JSON boolean counts; the number 1 is not taken for true.
        if (const auto& v = root["favorite"]; v.isBool())
            record.favorite = (bool) v;

        if (const auto& v = root["rating"]; isNumber (v))
            record.rating = (double) v;

        if (const auto& v = root["usageCount"]; isNumber (v))
            record.usageCount = toInt32 (v);

        readTime (root, "createdUtc", record.createdUtc);
        readTime (root, "modifiedUtc", record.modifiedUtc);
        readTags (root["tags"], record.tags);

        // The product id sits one level down, in the object presetSidecarToVar adds only when
        // there is an id.
        if (const auto& store = root["store"]; json::isObject (store))
            readString (store, "productId", record.productId);

        readAnalysis (root["analysis"], record.analysis);
        readMacroSnapshot (root["macroSnapshot"], record.macroSnapshot);
        readGenerated (root["generated"], record.generated);
    }

    void normaliseTags (TagSet& tags)
    {
        // The list holds pointers so that the record's own lists are changed and not copies of
        // them.
        for (auto* list : { &tags.type, &tags.genre, &tags.character, &tags.engine, &tags.freeform })
            normaliseTagList (*list);
    }

} // namespace

//==============================================================================
juce::var readJsonObjectFile (const juce::File& file)
{
    const auto content = platform::readRegularFile (file, maxSidecarBytes);
    return content.has_value() ? parseJsonObjectContent (*content) : juce::var();
}

juce::var parseJsonObjectContent (const juce::MemoryBlock& content)
{
    // The size is checked again although readJsonObjectFile already passes the limit to the file
    // read, because callers may also hand in content they read themselves.
    if (content.isEmpty() || (int64_t) content.getSize() > maxSidecarBytes)
        return {};

    const auto text = text::readUtf8 (content);
    // Content that does not decode as UTF-8 never reaches the parser. A root of another kind, such
    // as a bare number, also comes back as a void var.
    auto root = text.has_value() ? json::parseBounded (*text, maxSidecarNesting) : juce::var();
    return json::isObject (root) ? root : juce::var();
}

//==============================================================================
juce::File getSidecarFileFor (const juce::File& stateFile)
{
    // Only the part after the last dot is replaced: Bass.v2.orvpreset becomes
    // Bass.v2.orvpreset.meta.json.
    return stateFile.withFileExtension (".orvpreset.meta.json");
}

PresetInfo derivePresetInfoFromFile (const juce::File& stateFile)
{
    return derivePresetInfo (stateFile, lastWriteTimeOf (stateFile));
}

// Works from the path and the given time without asking the disk, so a caller that already knows
// the write time saves a file query.
PresetInfo derivePresetInfo (const juce::File& stateFile, int64_t lastWriteMs)
{
    PresetInfo record;
    record.file = stateFile;
    record.sidecarFile = getSidecarFileFor (stateFile);
    record.name = stateFile.getFileNameWithoutExtension();
    record.author = "Unknown";
    record.createdUtc = record.modifiedUtc = lastWriteMs;
    return record;
}

void readPresetSidecarMembers (const juce::var& sidecar, PresetInfo& record)
{
    if (json::isObject (sidecar))
    {
        readMembers (sidecar, record);
        // Runs after the members are in place, because it works on the lists they left in the
        // record.
        normaliseTags (record.tags);
    }
}

PresetInfo readPresetSidecar (const juce::File& stateFile)
{
    // Without a state file, a sidecar left on disk is not read either, and the author and times
    // keep the defaults of PresetInfo.
    if (stateFile == juce::File() || ! stateFile.existsAsFile())
    {
        PresetInfo record;
        record.file = stateFile;
        record.sidecarFile = getSidecarFileFor (stateFile);
        record.name = stateFile.getFileNameWithoutExtension();
        return record;
    }

    // The derived values have to come first, since the members are laid over them. A void var from
    // an unreadable sidecar changes nothing.
    auto record = derivePresetInfoFromFile (stateFile);
    readPresetSidecarMembers (readJsonObjectFile (record.sidecarFile), record);
    return record;
}

juce::String presetSidecarToText (const PresetInfo& record)
{
    return json::toSingleLineText (presetSidecarToVar (record));
}

juce::var presetSidecarToVar (const PresetInfo& record)
{
    // The var takes its reference at once and keeps the object alive, so the raw pointer stays
    // usable until the function returns.
    auto* object = new juce::DynamicObject();
    juce::var root (object);

    object->setProperty ("schemaVersion", schemaVersion);
    object->setProperty ("name", record.name);
    object->setProperty ("author", record.author);
    object->setProperty ("description", record.description);
    object->setProperty ("source", presetSourceToString (record.source));
    object->setProperty ("packId", record.packId);
    object->setProperty ("favorite", record.favorite);
    object->setProperty ("rating", record.rating);
    object->setProperty ("usageCount", record.usageCount);
    object->setProperty ("createdUtc", toTimeText (record.createdUtc));
    object->setProperty ("modifiedUtc", toTimeText (record.modifiedUtc));
    object->setProperty ("tags", tagsToVar (record.tags));

    // With no product id the member is left out altogether, and a later read leaves the id as it
    // was.
    if (record.productId.isNotEmpty())
        object->setProperty ("store", makeObject ({ { "productId", record.productId } }));

    object->setProperty ("analysis", analysisToVar (record.analysis));
    object->setProperty ("macroSnapshot", macroSnapshotToVar (record.macroSnapshot));
    // Each sidecar gets these same three values; the record has no part in them, and readMembers
    // does not read them.
    object->setProperty ("preview", makeObject ({ { "audioPath", juce::String() }, { "lengthMs", 0 }, { "lufs", 0.0 } }));

    // Leaving the member out keeps an empty optional empty after a round trip, since readGenerated
    // engages it for any object.
    if (record.generated.has_value())
        object->setProperty ("generated", generatedToVar (*record.generated));

    return root;
}

bool writePresetSidecar (const PresetInfo& record)
{
    // A sidecar is not written for a state file that is gone, so no metadata is left behind on its
    // own.
    if (record.file == juce::File() || ! record.file.existsAsFile())
        return false;

    // A sidecar that is already there is updated under its own path, even if that differs from the
    // derived name.
    const auto target = record.sidecarFile != juce::File() && record.sidecarFile.existsAsFile() ? record.sidecarFile
                                                                                                 : getSidecarFileFor (record.file);
    const auto text = presetSidecarToText (record);

    // The text is built and checked before the disk is touched, so a failed conversion leaves the
    // old sidecar as it was.
    if (text.isEmpty())
        return false;

    // A first save creates an empty file before the text goes in. A reader that opens it in
    // between gets a void var from parseJsonObjectContent and keeps the derived values.
    if (! target.exists() && target.create().failed())
        return false;

    return platform::replaceFileWithText (target, text);
}

} // namespace orvane
