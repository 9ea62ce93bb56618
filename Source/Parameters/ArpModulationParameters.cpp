/*
 * Appends the arpeggiator's settings, its step grid and the modulation slots to the caller's list,
 * in the order the calls are written. Grain destinations come from a second function that walks
 * the same slot numbers, so they form a block of their own, apart from each slot's source,
 * destination and depth. Where that block lands depends on when the caller runs the second
 * function.
 */
#include "ParameterLayout.h"

namespace orvane::params
{

namespace
{
    constexpr int numArpSteps = 16;
    constexpr int numModulationSlots = 32;

    /** The choice texts of MODn_GRAIN_DST; the index is the grain destination number. */
    juce::StringArray makeGrainDestinationChoiceNames()
    {
        // "Off" must stay first: index 0 is the default of every slot.
        juce::StringArray names { "Off" };

        // The oscillator is the outer loop, so OSC1 takes indices 1 to 9 and OSC2 takes 10 to 18;
        // "OSC2 Grain Size" is 1 + 9 + 2 = 12. A target inserted anywhere but at the end of the
        // OSC2 run would renumber the choices after it.
        for (const char* oscillator : { "OSC1", "OSC2" })
            for (const char* target : { "Position", "Scan Rate", "Size", "Density", "Spray", "Pitch Spread",
                                        "Coherence", "Stereo Field", "Anchor" })
                names.add (juce::String (oscillator) + " Grain " + target);

        return names;
    }
} // namespace

void addArpeggiatorAndModulationSlotParameters (ParameterList& list, const SharedChoiceLists& lists)
{
    addBool (list, "ARP_ON", "Arp On", false);
    addChoice (list, "ARP_MODE", "Arp Mode", lists.arpModeChoices, 0);
    addInt (list, "ARP_OCTAVES", "Arp Octaves", 1, 4, 1);
    addChoice (list, "ARP_RATE_SYNC", "Arp Rate", lists.syncChoices, 12);
    addPlainFloat (list, "ARP_GATE", "Arp Gate", 0.01f, 1.0f, 0.5f);
    addPlainFloat (list, "ARP_SWING", "Arp Swing", 0.0f, 1.0f, 0.0f);

    // The grid ids count steps from 1, the five lanes from 0; their display names all count from 1.
    const auto humanizeTimingRange = steppedRange (-0.05f, 0.05f, 0.001f);

    for (int step = 1; step <= numArpSteps; ++step)
    {
        // For step 16 the lane is 15, giving ARP_STEP_16 beside arpStepProb_15, which is displayed
        // as "Step 16 Probability".
        const int lane = step - 1;

        // All eight parameters of one step are added before the next step starts, so raising the
        // step count would push every modulation slot further down the list.
        addBool (list, numberedId ("ARP_STEP_", step), numberedId ("Arp Step ", step), true);
        addPlainFloat (list, numberedId ("ARP_VEL_", step), numberedId ("Arp Vel ", step), 0.0f, 1.0f, 0.8f);
        addPlainFloat (list, numberedId ("ARP_GATE_", step), numberedId ("Arp Gate ", step), 0.01f, 1.0f, 0.5f);
        addPlainFloat (list, numberedId ("arpStepProb_", lane), numberedId ("Step ", step, " Probability"),
                       0.0f, 1.0f, 1.0f);
        addInt (list, numberedId ("arpStepRatchet_", lane), numberedId ("Step ", step, " Ratchet"), 1, 8, 1);
        addInt (list, numberedId ("arpStepPitch_", lane), numberedId ("Step ", step, " Pitch Offset"), -24, 24, 0);
        addFloat (list, numberedId ("arpStepHTiming_", lane), numberedId ("Step ", step, " Humanize Timing"),
                  humanizeTimingRange, 0.0f);
        addPlainFloat (list, numberedId ("arpStepHVel_", lane), numberedId ("Step ", step, " Humanize Velocity"),
                       -0.2f, 0.2f, 0.0f);
    }

    // The choice index of a source or destination is its source id or destination code.
    for (int slot = 1; slot <= numModulationSlots; ++slot)
    {
        addChoice (list, numberedId ("MOD", slot, "_SRC"), numberedId ("Mod ", slot, " Source"),
                   lists.modSrcChoices, 0);
        addChoice (list, numberedId ("MOD", slot, "_DST"), numberedId ("Mod ", slot, " Dest"),
                   lists.modDstChoices, 0);
        addPlainFloat (list, numberedId ("MOD", slot, "_DEPTH"), numberedId ("Mod ", slot, " Depth"),
                       -1.0f, 1.0f, -1.0f);
    }
}

void addGrainDestinationParameters (ParameterList& list, const SharedChoiceLists&)
{
    const auto grainDestinations = makeGrainDestinationChoiceNames();

    for (int slot = 1; slot <= numModulationSlots; ++slot)
        addChoice (list, numberedId ("MOD", slot, "_GRAIN_DST"), numberedId ("Mod ", slot, " Grain Destination"),
                   grainDestinations, 0);
}

} // namespace orvane::params
