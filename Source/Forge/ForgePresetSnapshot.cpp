#include "ForgePresetSnapshot.h"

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
    ForgePresetSnapshot snapshot;
    const auto body = json.getProperty (rootKey, {});

    if (! json.isObject() || ! body.isObject())
        return snapshot;

    const auto number = [&body] (const char* key, double fallback)
    {
        const auto value = body.getProperty (key, {});
        return value.isDouble() || value.isInt() || value.isInt64() ? (double) value : fallback;
    };

    snapshot.presetName = body.getProperty ("presetName", {}).toString();
    snapshot.xyPadX = (float) number ("xyPadX", 0.0);
    snapshot.xyPadY = (float) number ("xyPadY", 0.0);
    snapshot.snapshotSchemaVersion = body.hasProperty ("snapshotSchemaVersion") ? (int32_t) (int) body["snapshotSchemaVersion"] : 1;
    snapshot.finishMode = finishModeFromText (body.getProperty ("finishMode", "standard").toString());

    const auto [start, end] = orderedRange ((float) number ("zStart", 0.0), (float) number ("zEnd", 1.0));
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
                for (const auto& tweakVar : *tweakList)
                    corner.tweaks.push_back ({ (int32_t) (int) tweakVar.getProperty ("id", 0),
                                              tweakVar.getProperty ("key", {}).toString(),
                                              (float) (double) tweakVar.getProperty ("value", 0.0) });
        }
    }

    return snapshot;
}
