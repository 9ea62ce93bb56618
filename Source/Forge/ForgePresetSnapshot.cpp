#include "ForgePresetSnapshot.h"

#include "Core/JsonText.h"

#include <limits>

namespace
{
const juce::Identifier rootKey { "OrvaneForgePreset" };

juce::String finishModeText (ForgeFinishMode mode)
{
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

std::pair<float, float> orderedRange (float start, float end)
{
    start = juce::jlimit (0.0f, 1.0f, start);
    end = juce::jlimit (0.0f, 1.0f, end);
    return { juce::jmin (start, end), juce::jmax (start, end) };
}
} // namespace

juce::var ForgePresetSnapshot::toJson() const
{
    auto* body = new juce::DynamicObject();
    const auto [start, end] = orderedRange (zStart, zEnd);

    body->setProperty ("presetName", presetName);
    body->setProperty ("xyPadX", (double) xyPadX);
    body->setProperty ("xyPadY", (double) xyPadY);
    body->setProperty ("snapshotSchemaVersion", snapshotSchemaVersion);
    body->setProperty ("finishMode", finishModeText (finishMode));
    body->setProperty ("zStart", (double) start);
    body->setProperty ("zEnd", (double) end);

    juce::Array<juce::var> cornerList;

    for (const auto& corner : corners)
    {
        auto* cornerObject = new juce::DynamicObject();
        cornerObject->setProperty ("recipe", corner.recipe);

        juce::Array<juce::var> tweakList;

        for (const auto& tweak : corner.tweaks)
        {
            auto* tweakObject = new juce::DynamicObject();
            tweakObject->setProperty ("id", tweak.id);

            if (tweak.key.isNotEmpty())
                tweakObject->setProperty ("key", tweak.key);

            tweakObject->setProperty ("value", (double) tweak.value);
            tweakList.add (juce::var (tweakObject));
        }

        cornerObject->setProperty ("tweaks", tweakList);
        cornerList.add (juce::var (cornerObject));
    }

    body->setProperty ("corners", cornerList);

    auto* root = new juce::DynamicObject();
    root->setProperty (rootKey, juce::var (body));
    return juce::var (root);
}

ForgePresetSnapshot ForgePresetSnapshot::fromJson (const juce::var& json)
{
    using orvane::json::toClampedNumber;

    ForgePresetSnapshot snapshot;
    const auto body = json.getProperty (rootKey, {});

    if (! json.isObject() || ! body.isObject())
        return snapshot;

    // Every number is read within its field's range, so that a hostile or damaged text can
    // neither overflow a conversion nor carry infinities into the generator.
    const auto unit = [&body] (const char* key, double fallback)
    {
        return (float) toClampedNumber (body.getProperty (key, {}), 0.0, 1.0, fallback);
    };

    constexpr auto int32Lowest = (double) std::numeric_limits<int32_t>::min();
    constexpr auto int32Highest = (double) std::numeric_limits<int32_t>::max();
    constexpr auto floatLargest = (double) std::numeric_limits<float>::max();

    snapshot.presetName = body.getProperty ("presetName", {}).toString();
    snapshot.xyPadX = unit ("xyPadX", 0.0);
    snapshot.xyPadY = unit ("xyPadY", 0.0);
    snapshot.snapshotSchemaVersion = body.hasProperty ("snapshotSchemaVersion")
                                         ? (int32_t) toClampedNumber (body["snapshotSchemaVersion"], int32Lowest, int32Highest, 1.0)
                                         : 1;
    snapshot.finishMode = finishModeFromText (body.getProperty ("finishMode", "standard").toString());

    const auto [start, end] = orderedRange (unit ("zStart", 0.0), unit ("zEnd", 1.0));
    snapshot.zStart = start;
    snapshot.zEnd = end;

    if (const auto* cornerList = body["corners"].getArray())
    {
        for (int c = 0; c < juce::jmin (numCorners, cornerList->size()); ++c)
        {
            const auto& cornerVar = cornerList->getReference (c);
            auto& corner = snapshot.corners[(size_t) c];
            corner.recipe = cornerVar.getProperty ("recipe", {}).toString();

            if (const auto* tweakList = cornerVar["tweaks"].getArray())
            {
                const auto count = juce::jmin (maxTweaksPerCorner, tweakList->size());
                corner.tweaks.reserve ((size_t) count);

                for (int t = 0; t < count; ++t)
                {
                    const auto& tweakVar = tweakList->getReference (t);
                    corner.tweaks.push_back ({ (int32_t) toClampedNumber (tweakVar.getProperty ("id", {}), int32Lowest, int32Highest, 0.0),
                                              tweakVar.getProperty ("key", {}).toString(),
                                              (float) toClampedNumber (tweakVar.getProperty ("value", {}), -floatLargest, floatLargest, 0.0) });
                }
            }
        }
    }

    return snapshot;
}
