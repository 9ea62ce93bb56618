#pragma once

#include "Support/TestSandbox.h"

#include <juce_data_structures/juce_data_structures.h>

namespace orvane::test
{

/** A small valid state: a "PARAMS_V2" root with PARAM children (id, value) and one Note DNA
    lock, which the validation compiles.
*/
inline juce::ValueTree makePresetState (float cutoff = 1000.0f)
{
    juce::ValueTree state ("PARAMS_V2");
    state.appendChild (juce::ValueTree ("PARAM", { { "id", "FILTER1_CUTOFF" }, { "value", cutoff } }), nullptr);
    state.appendChild (juce::ValueTree ("PARAM", { { "id", "OSC1_FINE" }, { "value", 0.0 } }), nullptr);

    juce::ValueTree note ("Note", { { "midi", 60 } });
    note.appendChild (juce::ValueTree ("Lock", { { "target", "OSC1_FINE" }, { "mode", "rel" }, { "value", 0.25 } }), nullptr);
    juce::ValueTree noteDna ("NoteDNA", { { "version", 1 } });
    noteDna.appendChild (note, nullptr);
    state.appendChild (noteDna, nullptr);
    return state;
}

/** The state's XML written the way preset files are (declaration, CR LF, wrapped attributes). */
inline bool writeStateFile (const juce::File& file, const juce::ValueTree& state)
{
    const auto xml = state.createXml();
    return xml != nullptr && file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText (xml->toString());
}

/** The stored value of a PARAM of a state file, or NaN. */
inline double storedParameter (const juce::ValueTree& state, const juce::String& id)
{
    const auto child = state.getChildWithProperty ("id", id);
    return child.isValid() ? (double) child["value"] : std::numeric_limits<double>::quiet_NaN();
}

/** A sandbox (HOME and TMPDIR) with a folder of its own to write presets into. */
struct PresetSandbox
{
    TestSandbox sandbox;
    juce::File root { juce::String (sandbox.getRoot().string()) };

    juce::File folder (const juce::String& relative) const
    {
        auto f = root.getChildFile (relative);
        f.createDirectory();
        return f;
    }

    /** Every file name inside a folder, sorted. */
    static juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());

        names.sort (false);
        return names;
    }
};

} // namespace orvane::test
