/*
 * Hosts the envelope page and, when some envelope parameters have no control on it, a strip along
 * the bottom that lists them. The constructor works out the leftover ids once and creates the
 * strip just for a non-empty list, so the other methods test it for null. The leftovers are the
 * Envelopes part of the page map minus the ids the envelope editors bind.
 */
#include "EnvelopePageSlot.h"

#include "EditorPageMap.h"
#include "Processor/CopperWrenAudioProcessor.h"

EnvelopePageSlot::EnvelopePageSlot (CopperWrenAudioProcessor& processor, ModulatableKnobContext& editor,
                                    PanelBase::SliderAttachments& sliders, PanelBase::ComboBoxAttachments& comboBoxes,
                                    PanelBase::ButtonAttachments& buttons)
    : page (processor, editor, processor.getValueTreeState(), sliders, comboBoxes, buttons)
{
    addAndMakeVisible (page);
    const auto leftOver = unboundParameterIds (processor.getValueTreeState());

    if (! leftOver.isEmpty())
    {
        strip = std::make_unique<StandInPage> (processor.getValueTreeState(), "ENVELOPES", leftOver, juce::String(), &processor);
        addAndMakeVisible (*strip);
    }
}

juce::StringArray EnvelopePageSlot::unboundParameterIds (const juce::AudioProcessorValueTreeState& state)
{
    juce::StringArray bound;

    for (int envelope = 0; envelope < 4; ++envelope)
    {
        const auto ids = EnvelopeParameterIds::forEnvelope (envelope);
        bound.addArray (ids.dahdsrIds);
        bound.addArray ({ ids.modeSwitchId, ids.playModeId, ids.loopEnableId, ids.rateSyncId, ids.releaseTimeId });
    }

    // These four are counted as bound by name, because they are added apart from the ids that
    // EnvelopeParameterIds supplies.
    for (const auto* time : { "AMP_MSEG_TIME", "FILTER_MSEG_TIME", "MOD1_MSEG_TIME", "MOD2_MSEG_TIME" })
        bound.add (time);

    juce::StringArray rest;

    for (const auto& id : parameterIdsOf (EditorPart::Envelopes, state))
        if (! bound.contains (id))
            rest.add (id);

    return rest;
}

void EnvelopePageSlot::setHelpHotspot (const juce::String& helpId)
{
    if (strip != nullptr)
        strip->setHelpHotspot (helpId);
}

void EnvelopePageSlot::setFeatureHelpVisible (bool visible)
{
    if (strip != nullptr)
        strip->setFeatureHelpVisible (visible);
}

void EnvelopePageSlot::resized()
{
    auto area = getLocalBounds();

    // The strip gets two rectangles: 80 pixels at the bottom when folded, the whole slot when
    // open. removeFromBottom also shrinks area, so in a slot 600 high the page is left with 520; a
    // slot under 80 high goes to the strip entirely.
    if (strip != nullptr)
        strip->setFoldedAndOpenBounds (area.removeFromBottom (std::min (stripHeight, area.getHeight())), getLocalBounds());

    page.setBounds (area);
}
