/*
 * Builds the Phaser and Chorus cards as two constant configurations of one shared modulation
 * panel, with five parameter rows each. Both constructors just pass their configuration to the
 * base, together with a function that turns a chain module into its telemetry.
 */
#include "RorizorozPhaserPanel.h"

#include "FX/Modules/Chorus.h"
#include "FX/Modules/Phaser.h"

namespace Rorizoroz
{
namespace
{
// Serves both configurations: a null module and one of another class each come out as nullptr,
// because the pointer cast yields null in both cases.
template <typename Module>
ModulationFxTelemetry* telemetryOf (FXModule* module)
{
    auto* typed = dynamic_cast<Module*> (module);
    return typed != nullptr ? &typed->getTelemetry() : nullptr;
}

// Rows run rate, depth, feedback, centre, mix, as in the Chorus table. In the suffixes the space
// after \xb7 also ends the hex escape; without it the D of "Depth" would be read as another hex
// digit.
const RorizorozModulationFxPanel::Config phaserConfig {
    "Phaser",
    { {
        { "PHASER_RATE", 150, "RATE", " \xc2\xb7 Rate" },
        { "PHASER_DEPTH", 151, "DEPTH", " \xc2\xb7 Depth" },
        { "PHASER_FEEDBACK", 237, "FEEDBACK", " \xc2\xb7 Feedback" },
        { "PHASER_CENTRE_FREQ", 238, "CENTRE", " \xc2\xb7 Centre" },
        { "PHASER_MIX", 152, "MIX", " \xc2\xb7 Mix" },
    } },
    0xFFD05C00,
    0xFF20A0E0,
    1,
    &telemetryOf<Phaser>,
};

const RorizorozModulationFxPanel::Config chorusConfig {
    "Chorus",
    { {
        { "CHORUS_RATE", 147, "RATE", " \xc2\xb7 Rate" },
        { "CHORUS_DEPTH", 148, "DEPTH", " \xc2\xb7 Depth" },
        { "CHORUS_FEEDBACK", 235, "FEEDBACK", " \xc2\xb7 Feedback" },
        { "CHORUS_CENTRE_DELAY", 236, "DELAY", " \xc2\xb7 Delay" },
        { "CHORUS_MIX", 149, "MIX", " \xc2\xb7 Mix" },
    } },
    0xFF40E0D0,
    0xFF9370DB,
    2,
    &telemetryOf<Chorus>,
};
} // namespace

RorizorozPhaserPanel::RorizorozPhaserPanel (CopperWrenAudioProcessorEditor& e, CopperWrenAudioProcessor* p,
                                            juce::AudioProcessorValueTreeState& state, int slot)
    : RorizorozModulationFxPanel (e, p, state, slot, phaserConfig)
{
}

RorizorozChorusPanel::RorizorozChorusPanel (CopperWrenAudioProcessorEditor& e, CopperWrenAudioProcessor* p,
                                            juce::AudioProcessorValueTreeState& state, int slot)
    : RorizorozModulationFxPanel (e, p, state, slot, chorusConfig)
{
}
} // namespace Rorizoroz
