/*
 * Converts Forge snapshots, their corners and their tweaks to JSON and back. Writing goes from the
 * snapshot down through its corners to tweakToVar; reading takes the same path and replaces
 * missing or unusable fields with fixed values instead of failing. Numbers are read through
 * finiteNumber, which makes the later casts to float and int32 well defined. The schema version is
 * read once from the snapshot and handed down to each tweak, so it has to be known before the
 * corners are read.
 */
#include "ForgePresetSnapshot.h"

#include "Core/JsonText.h"

#include <cmath>
#include <limits>

namespace
{
const juce::Identifier rootKey { "OrvaneForgePreset" };

juce::String finishModeText (ForgeFinishMode mode)
{
    // A value outside the enum is written as standard, which is also what the reader makes of
    // unknown text.
    switch (mode)
    {
        case ForgeFinishMode::raw:    return "raw";
        case ForgeFinishMode::gentle: return "gentle";
        case ForgeFinishMode::standard:
        default:                      return "standard";
    }
}

ForgeFinishMode finishModeFromText (const juce::String& text)
{
    const auto mode = text.trim().toLowerCase();

    if (mode == "raw")
        return ForgeFinishMode::raw;

    return mode == "gentle" ? ForgeFinishMode::gentle : ForgeFinishMode::standard;
}

// Clamps first and then sorts, so 0.8 and -0.5 become 0 and 0.8. Writer and reader both use it, so
// a reversed range is stored and loaded in the same form.
std::pair<float, float> orderedRange (float start, float end)
{
    start = juce::jlimit (0.0f, 1.0f, start);
    end = juce::jlimit (0.0f, 1.0f, end);
    return { juce::jmin (start, end), juce::jmax (start, end) };
}

/** A number of the parsed text, or none when the property is missing, not a number or not
    finite as a 32-bit float (a text may say 1e999, or 1e300).
*/
std::optional<double> finiteNumber (const juce::var& object, const juce::Identifier& key)
{
    const auto* dynamic = object.getDynamicObject();

    if (dynamic == nullptr || ! dynamic->hasProperty (key))
        return std::nullopt;

    const auto& value = dynamic->getProperty (key);

    // Booleans count as numbers, true being 1, but text does not: a quoted "0.5" is treated as
    // missing.
    if (! (value.isInt() || value.isInt64() || value.isDouble() || value.isBool()))
        return std::nullopt;

    const auto number = (double) value;

    // The limit is that of a float because callers narrow the result, and converting a double
    // beyond that range is undefined. 1e300 is finite as a double and is still refused here.
    if (! std::isfinite (number) || std::abs (number) > (double) std::numeric_limits<float>::max())
        return std::nullopt;

    return number;
}

// Clamps before the cast, since converting an out-of-range double to an integer is undefined: 3e9
// becomes 2147483647. Fractions are cut towards zero.
int32_t toInt32 (double number) noexcept
{
    return (int32_t) juce::jlimit ((double) std::numeric_limits<int32_t>::min(), (double) std::numeric_limits<int32_t>::max(), number);
}
} // namespace

//==============================================================================
juce::var tweakToVar (const ParameterSnapshotEntry& tweak)
{
    // The raw pointer is owned once it is wrapped in the returned var, which counts references to
    // the object.
    auto* object = new juce::DynamicObject();
    object->setProperty ("id", tweak.id);

    if (tweak.key.isNotEmpty())
        object->setProperty ("key", tweak.key);

    object->setProperty ("value", (double) tweak.value);
    return juce::var (object);
}

std::optional<ParameterSnapshotEntry> tweakFromVar (const juce::var& json, int32_t schemaVersion)
{
    ParameterSnapshotEntry tweak;
    tweak.schemaVersion = schemaVersion;

    if (! orvane::json::isObject (json))
        return tweak;

    // A missing value and a bad one differ: without "value" the tweak reads as 0, but with a null,
    // text or overflowing value the whole tweak is dropped, so it cannot force the parameter to 0.
    if (json.hasProperty ("value") && ! finiteNumber (json, "value").has_value())
        return std::nullopt;

    tweak.id = toInt32 (finiteNumber (json, "id").value_or (-1.0));
    tweak.key = json.getProperty ("key", {}).toString();
    tweak.value = (float) finiteNumber (json, "value").value_or (0.0);
    return tweak;
}

//==============================================================================
juce::var ForgeCorner::toJson() const
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("recipe", recipe);

    juce::Array<juce::var> list;

    // The list keeps its order because tweaks are applied in sequence.
    for (const auto& tweak : tweaks)
        list.add (tweakToVar (tweak));

    object->setProperty ("tweaks", list);
    return juce::var (object);
}

ForgeCorner ForgeCorner::fromJson (const juce::var& json, int32_t schemaVersion)
{
    ForgeCorner corner;

    if (! orvane::json::isObject (json))
        return corner;

    corner.recipe = json.getProperty ("recipe", {}).toString();

    if (const auto* list = json["tweaks"].getArray())
    {
        for (const auto& element : *list)
        {
            // Counts the tweaks kept, not the elements read. If 10 of 300 elements are dropped as
            // unusable, the first 256 of the other 290 are kept.
            if ((int) corner.tweaks.size() >= maxTweaksPerCorner)
                break;

            if (auto tweak = tweakFromVar (element, schemaVersion))
                corner.tweaks.push_back (std::move (*tweak));
        }
    }

    return corner;
}

//==============================================================================
juce::var ForgePresetSnapshot::toJson() const
{
    auto* body = new juce::DynamicObject();
    // Orders a local copy of the range; the snapshot itself is not changed.
    const auto [start, end] = orderedRange (zStart, zEnd);

    // JUCE objects keep properties in the order they are set, so moving these calls can change the
    // text that callers of toText compare.
    body->setProperty ("presetName", presetName);
    body->setProperty ("xyPadX", (double) xyPadX);
    body->setProperty ("xyPadY", (double) xyPadY);
    // Writes the version the snapshot carries, not the current one, so a version 1 preset that is
    // loaded and saved stays version 1.
    body->setProperty ("snapshotSchemaVersion", snapshotSchemaVersion);
    body->setProperty ("finishMode", finishModeText (finishMode));
    body->setProperty ("zStart", (double) start);
    body->setProperty ("zEnd", (double) end);

    juce::Array<juce::var> cornerList;

    for (const auto& corner : corners)
        cornerList.add (corner.toJson());

    body->setProperty ("corners", cornerList);

    auto* root = new juce::DynamicObject();
    root->setProperty (rootKey, juce::var (body));
    return juce::var (root);
}

juce::String ForgePresetSnapshot::toText() const
{
    return orvane::json::toMultiLineText (toJson());
}

juce::String ForgePresetSnapshot::toSingleLineText() const
{
    return orvane::json::toSingleLineText (toJson());
}

ForgePresetSnapshot ForgePresetSnapshot::fromJson (const juce::var& json)
{
    ForgePresetSnapshot snapshot;
    const auto body = orvane::json::isObject (json) ? json.getProperty (rootKey, {}) : juce::var();

    // The member defaults survive only on this early return. An empty body object goes on and gets
    // an empty name, pad position (0, 0) and version 1.
    if (! orvane::json::isObject (body))
        return snapshot;

    snapshot.presetName = body.getProperty ("presetName", {}).toString();
    snapshot.xyPadX = (float) finiteNumber (body, "xyPadX").value_or (0.0);
    snapshot.xyPadY = (float) finiteNumber (body, "xyPadY").value_or (0.0);
    snapshot.snapshotSchemaVersion = toInt32 (finiteNumber (body, "snapshotSchemaVersion").value_or (1.0));
    snapshot.finishMode = finishModeFromText (body.getProperty ("finishMode", "standard").toString());

    const auto [start, end] = orderedRange ((float) finiteNumber (body, "zStart").value_or (0.0),
                                            (float) finiteNumber (body, "zEnd").value_or (1.0));
    snapshot.zStart = start;
    snapshot.zEnd = end;

    // Surplus corners are ignored and absent ones stay empty: with two in the list, corners 2 and
    // 3 have no recipe and no tweaks.
    if (const auto* cornerList = body["corners"].getArray())
        for (int c = 0; c < juce::jmin (numCorners, cornerList->size()); ++c)
            snapshot.corners[(size_t) c] = ForgeCorner::fromJson (cornerList->getReference (c), snapshot.snapshotSchemaVersion);

    return snapshot;
}
