#pragma once

#include "Genesis/Transactions/TransactionTestSupport.h"
#include "Processor/State/GlobalSettingsFile.h"
#include "Support/MessagePump.h"
#include "Support/TestSandbox.h"
#include "UI/Genesis/OrvaneDevIntentPanel.h"

#include <gtest/gtest.h>

namespace orvane::test
{

/** A prepared, rendering processor and a full Genesis panel 700 x 292 in a sandbox of its own
    (the session datalog lands in it), ready unless a test says otherwise: participation on and
    the welcome seen.
*/
struct GenesisPanelFixture : TransactionFixture
{
    TestSandbox sandbox;
    std::unique_ptr<orvane::intent::OrvaneDevIntentPanel> panel;

    orvane::intent::OrvaneDevIntentPanel& open (bool participation = true, bool welcomeSeen = true)
    {
        processor.getGenesis().setEnabled (participation);
        getGlobalSettingsFile()->setValue ("genesisWelcomeSeen", welcomeSeen);
        panel = std::make_unique<orvane::intent::OrvaneDevIntentPanel> (processor);
        panel->setBounds (100, 50, 700, 292);
        return *panel;
    }

    void TearDown() override
    {
        panel.reset();
        processor.getGenesis().setEnabled (true);
    }

    /** Opens a real preview on the processor of a candidate whose values differ from the
        live sound, and marks it as the panel's preview of the slot.
    */
    void previewOnProcessor (const juce::String& candidateId, int slot, float cutoff = 900.0f)
    {
        juce::String message;
        ASSERT_TRUE (processor.applyIntentCandidatePreview (candidateWith ({ { "FILTER1_CUTOFF", cutoff } }), &message))
            << message;
        panel->activePreviewCandidateId = candidateId;
        panel->activePreviewCandidateIndex = slot;
    }

    /** The events of the panel's session datalog, parsed, oldest first. */
    juce::Array<juce::var> datalogEvents() const
    {
        juce::Array<juce::var> events;

        for (const auto& file : orvane::intent::getIntentDatasetsFolder().findChildFiles (juce::File::findFiles, false,
                                                                                         "intent_session_*.jsonl"))
        {
            juce::StringArray lines;
            lines.addLines (file.loadFileAsString());
            lines.removeEmptyStrings();

            for (const auto& line : lines)
                events.add (juce::JSON::parse (line));
        }

        return events;
    }

    /** The newest event of that name (void when there is none). */
    juce::var lastEvent (const char* name) const
    {
        const auto events = datalogEvents();

        for (int i = events.size(); --i >= 0;)
            if (events[i]["event"] == juce::var (name))
                return events[i];

        return {};
    }

    juce::StringArray datalogEventNames() const
    {
        juce::StringArray names;

        for (const auto& event : datalogEvents())
            names.add (event["event"].toString());

        return names;
    }
};

} // namespace orvane::test
