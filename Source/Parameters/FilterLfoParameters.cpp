/*
 * Registers the two filter slots, the settings both filters share, and the LFOs, in that order.
 * One helper adds a whole filter slot and another a whole LFO; each builds its ids and display
 * names from the slot or LFO number. The sequence of add calls is itself part of the contract,
 * because hosts address the parameters by position.
 */
#include "ParameterLayout.h"

namespace orvane::params
{

namespace
{
    constexpr int quarterNoteDivision = 6; // "1/4" in the sync divisions
    constexpr int lfoCount = 8;

    void addFilterSlot (ParameterList& list, const SharedChoiceLists& lists, int slot)
    {
        // For slot 2, "_CUTOFF" becomes the id FILTER2_CUTOFF, while the name lambda turns
        // "Cutoff" into "Filt2 Cutoff".
        const auto id = [slot] (const char* suffix) { return numberedId ("FILTER", slot, suffix); };
        const auto name = [slot] (const char* label) { return "Filt" + juce::String (slot) + " " + label; };

        addChoice (list, id ("_TYPE"), name ("Type"), lists.filterChoices, 0);
        // The skew below 1 gives low cutoffs more of the travel; the default is the top of the
        // range.
        addFloat (list, id ("_CUTOFF"), name ("Cutoff"), skewedRange (20.0f, 20000.0f, 0.01f, 0.45f), 20000.0f);
        addPlainFloat (list, id ("_RESONANCE"), name ("Reso"), 0.0f, 1.0f, 0.0f);
        addPlainFloat (list, id ("_ENV_AMOUNT"), name ("Env"), -10000.0f, 10000.0f, 0.0f);
        addPlainFloat (list, id ("_DRIVE"), name ("Drive"), 0.0f, 1.0f, 0.0f);
        addChoice (list, id ("_CHARACTER"), name ("Character"), lists.filterCharacterChoices, 0);
    }

    void addLfo (ParameterList& list, const SharedChoiceLists& lists, int number,
                 const juce::NormalisableRange<float>& rateRange)
    {
        const auto id = [number] (const char* suffix) { return numberedId ("LFO", number, suffix); };
        const auto name = [number] (const char* label) { return "LFO" + juce::String (number) + " " + label; };

        // These two calls are wrapped in lambdas so that the branch below can swap their order
        // without repeating their arguments. Capturing by reference is fine because neither
        // outlives this function.
        const auto addRateDivision = [&] { addChoice (list, id ("_RATE_SYNC"), name ("Rate Sync"), lists.syncChoices, quarterNoteDivision); };
        const auto addBipolar = [&] { addBool (list, id ("_BIPOLAR"), name ("Bipolar"), false); };

        addChoice (list, id ("_SHAPE"), name ("Shape"), lists.lfoShapeChoices, 0);
        addFloat (list, id ("_RATE"), name ("Rate"), rateRange, 0.5f);
        addBool (list, id ("_SYNC"), name ("Sync"), false);

        // Hosts address parameters by index, so LFO 1 keeps its own order (bipolar before the
        // rate division) while every other LFO lists the rate division first.
        if (number == 1)
        {
            addBipolar();
            addRateDivision();
        }
        else
        {
            addRateDivision();
            addBipolar();
        }

        addBool (list, id ("_ENVELOPE"), name ("Envelope"), false);
    }
} // namespace

// Each filter slot adds six parameters and the shared settings four, so LFO1_SHAPE is the 17th
// added here; each LFO then adds six more, which puts LFO2_SHAPE 23rd.
void addFilterAndLfoParameters (ParameterList& list, const SharedChoiceLists& lists)
{
    addFilterSlot (list, lists, 1);
    addFilterSlot (list, lists, 2);

    addBool (list, "FILTER_LINK", "Filter Link", false);
    addChoice (list, "FILTER_ROUTING", "Filt Routing", { "Serial", "Parallel" }, 0);
    addPlainFloat (list, "FILTER_BALANCE", "Filt Balance", 0.0f, 1.0f, 0.5f);
    addPlainFloat (list, "KEYTRACK", "Keytrack", 0.0f, 2.0f, 1.0f);

    // One range serves every LFO; with a skew of 0.3 the middle of the travel is a rate of about
    // 3.
    const auto rateRange = skewedRange (0.01f, 30.0f, 0.01f, 0.3f);

    for (int number = 1; number <= lfoCount; ++number)
        addLfo (list, lists, number, rateRange);
}

} // namespace orvane::params
