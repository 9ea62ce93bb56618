/*
 * Holds the built-in help texts as constant records and offers two lookups over them: from a help
 * id to its record, and from a link kind to a web address. The records are private to this
 * translation unit and are reached through a table of pointers; they live as long as the program,
 * so a callout can hold a plain reference to one. A record stores a link kind rather than an
 * address. The address is worked out on request, which lets the global settings file replace a
 * page while the records stay constant.
 */
#include "FeatureHelpRecords.h"

#include "Presets/CatalogValidators.h"
#include "Processor/State/GlobalSettingsFile.h"

#include <utility>

namespace orvane::help
{
namespace
{
// The values go by position: id, title, subtitle, overview text, six bullet slots, the number of
// bullets used, link kind, button label, sections and the number of sections. The counts are
// written by hand and must match their lists: here four bullets are followed by two nullptr slots
// and the count 4. A count that is too high takes in nullptr slots, and one that is too low leaves
// out the last texts. The Unison section names its seven modes twice, described in the first four
// bullets and listed again in the last two, so a renamed mode needs both places changed.
const FeatureHelpRecord record1
{
    "help.synth",
    "SYNTH",
    "Build and route the playable voice",
    "SYNTH is the main voice-routing page. Each oscillator slot can run Virtual Analog, Wavetable, Forge, or Sample. The upper controls shape the selected source and its unison stack; Delta creates phase-modulation paths between Delta, OSC A and OSC B; Prism transforms each oscillator before the voice continues through filtering and modulation.",
    { "Each oscillator chooses its source engine independently.", "The upper oscillator controls shape pitch, level and the unison voice stack.", "The centre Delta section controls phase-modulation relationships between the sources.", "Prism, Filter, envelopes and LFOs each have their own deeper workflow.", nullptr, nullptr },
    4,
    "synthPanel",
    "Open Manual",
    {
        FeatureHelpSection { "engines", "Engines", "The four engine buttons above each oscillator choose the source architecture. VA uses classic algorithmic waveforms. Wavetable scans wavetable material. Forge performs material authored in ORVANE FORGE through the oscillator's wavetable path. Sample switches the slot to sample-domain playback, with GRAINFIELD available as the granular submode inside Sample.",
                             { "VA: classic oscillator waveforms.", "Wavetable: scan and perform wavetable material.", "Forge: create or mutate material on the FORGE page, then send it to a live oscillator.", "Sample: classic sample playback; switch to GRAINFIELD for granular playback.", nullptr, nullptr }, 4, nullptr, false },
        FeatureHelpSection { "unison", "Unison", "The upper voice-stack controls determine how many copies of the oscillator are played and how they are distributed. Voices sets the stack size. Detune, Spread, Blend, phase randomization and Drift shape that stack. The Unison mode changes the layout algorithm itself, so it is more than another amount control.",
                             { "Classic / Hyper: balanced linear detune versus a wider super-saw-style spread.", "Diffused / Binaural: a centre-weighted cloud versus paired wide stereo voices.", "Chaos / Shadow: randomized detune/pan versus octave-layered voices.", "Fifth: distributes voices around root, fifth and octave relationships.", "Classic (Linear), Hyper (Super-Saw), Diffused (Gaussian), Binaural (Wide).", "Chaos (Random), Shadow (Octaves), Fifth (Power)." }, 6, nullptr, false },
        FeatureHelpSection { "delta", "Delta", "Delta is ORVANE's dedicated modulation oscillator. Ratio sets its pitch relationship, Wave selects the modulator shape, Amount controls how strongly Delta is used as a modulation source, and Feedback changes Delta's own feedback character. The lower router then sends phase modulation between Delta, OSC A and OSC B.",
                             { "D-A and D-B inject the Delta modulator into OSC A or OSC B.", "A-B sends OSC A into OSC B's phase-modulation path.", "B-A feeds OSC B back into OSC A, creating the cross-source feedback path.", "These routing knobs control phase-modulation depth even where legacy UI wording still says FM.", nullptr, nullptr }, 4, nullptr, false },
    },
    3
};

// A section opens with its key, then its title, text, six bullet slots and their count. The key
// (warp, mutate, dna_flux) is the identifier a hotspot passes to open the callout on that section,
// while the title is display text: "DNA Flux" can be reworded freely, but changing dna_flux also
// means changing whoever passes it. Each section here fills three bullet slots and leaves three as
// nullptr. The two numbers at the ends of the lists are independent: 4 counts the overview
// bullets, and the closing 3 counts the sections.
const FeatureHelpRecord record2
{
    "help.prism_core",
    "PRISM CORE",
    "Transform one oscillator in three different ways",
    "Each oscillator has its own Prism Core. Prism changes the identity of the current source through three different workflows: WARP is the live, modulatable transformation path; MUTATE creates or rebakes related source material; DNA FLUX adds an alternate generated state that can participate in live performance.",
    { "WARP changes the current source continuously.", "MUTATE changes the generated source material itself.", "DNA FLUX introduces an alternate state for live evolution.", "The three modes solve different jobs; they are not interchangeable amount controls.", nullptr, nullptr },
    4,
    "prismCore",
    "Open Manual",
    {
        FeatureHelpSection { "warp", "Warp", "WARP is the performance-oriented Prism path. Choose a Warp mode, then use the Warp amount to bend the current oscillator source in real time. The amount is a live modulation target, so Warp is appropriate when the transformation should move while the sound is playing.",
                             { "Live and modulatable.", "Works on the current source rather than generating a replacement.", "Use the mode selector for the transformation family and the amount control for depth.", nullptr, nullptr, nullptr }, 3, nullptr, false },
        FeatureHelpSection { "mutate", "Mutate", "MUTATE is a generation workflow rather than a normal live modulation control. Its controls define how related source material is created or rebaked. Reforge / reroll creates another related result, and AUTO can update the generated result as mutation settings change.",
                             { "Mutation controls are generation / rebake controls, not live modulation targets.", "Reforge / reroll creates another related source result.", "AUTO is for automatic rebake behavior while editing mutation settings.", nullptr, nullptr, nullptr }, 3, nullptr, false },
        FeatureHelpSection { "dna_flux", "DNA Flux", "DNA FLUX adds an alternate generated state to the oscillator and lets that state participate in live performance. Use its mode and amount controls to move toward the alternate identity without replacing the main source workflow.",
                             { "Adds an alternate generated state.", "Designed for live evolution rather than one-shot rebaking.", "Complements WARP and MUTATE instead of replacing them.", nullptr, nullptr, nullptr }, 3, nullptr, false },
    },
    3
};

// This record has no sections: the braces stay empty, the section slots are value-initialised and
// the count is 0, so the overview is its whole content. The number of LFOs is spelled out in the
// subtitle, the overview text and the first bullet, and the text also gives four pages of two,
// matching the tabs 1-2, 3-4, 5-6 and 7-8. These are plain strings, not read from the synth, so a
// change in the number or grouping has to be made in each of them.
const FeatureHelpRecord record3
{
    "help.lfo",
    "LFO",
    "Eight repeating modulation sources",
    "ORVANE provides eight LFOs, shown as four pages of two modules on the SYNTH page. Each LFO repeats a selected shape and can run at a free rate or in host-synced musical divisions. BIP changes the polarity behavior, while ENV changes the source toward envelope-style operation.",
    { "Use the LFO 1-2 / 3-4 / 5-6 / 7-8 tabs to reach all eight LFOs.", "SYNC switches Rate from free-running speed to musical divisions.", "BIP changes the modulation between bipolar and non-bipolar behavior.", "The screen shows the current shape and motion; ENV changes how the modulation behaves over time.", nullptr, nullptr },
    4,
    "synthPanel",
    "Open Manual",
    {
    },
    0
};

// Five overview bullets are used and one slot stays nullptr. The three sections carry text only:
// their six bullet slots are nullptr and their counts are 0. To give one of them a bullet, fill
// the slots from the front and raise that section's count, since the slots before the count must
// hold text. The link kind synthPanel is shared with the SYNTH and LFO records, so a stored
// replacement for that kind moves the learn-more page of all three together.
const FeatureHelpRecord record4
{
    "help.filter_core",
    "FILTER CORE",
    "Route the voice through two filter stages",
    "Filter Core contains two independent filter stages, A and B. Choose a model for each stage, then decide whether the pair runs in series or in parallel. Link coordinates the pair, Balance changes their relationship, and the full FILTER page adds the interactive response graph and modulation Source Orbs.",
    { "Filter A and Filter B can use different models and settings.", "Serial sends one stage into the next.", "Parallel processes both stages side by side before recombination.", "Link coordinates the pair; Balance changes the combined relationship.", "The full FILTER page exposes the interactive graph and modulation context.", nullptr },
    5,
    "synthPanel",
    "Open Manual",
    {
        FeatureHelpSection { "dual_filters", "Dual Filters", "Filter A and Filter B are separate processing stages. Each has its own model, Cutoff, Resonance, Drive and supporting tone controls. Combining two different stages can create responses that one filter alone cannot.",
                             { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, 0, nullptr, false },
        FeatureHelpSection { "routing_graph", "Routing + Graph", "Serial and Parallel change the signal architecture. In Serial, one stage feeds the next. In Parallel, both stages process the source independently before recombination. The full FILTER graph shows A, B and the combined response and provides an interactive working surface rather than a passive meter.",
                             { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, 0, nullptr, false },
        FeatureHelpSection { "character_modulation", "Character + Mod", "Beyond Cutoff and Resonance, filter models expose Drive, model-dependent Character controls and voice modulation. Env and Key connect the stages to envelope and keyboard behavior, while the Source Orbs on the full FILTER page connect Filter Core to ORVANE's wider modulation system.",
                             { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, 0, nullptr, false },
    },
    3
};

// The bullet counts differ by section, 4, 4 and 5, and each belongs to the list right before it,
// so a bullet moved between sections changes two counts. The last section's text describes
// behaviour that users may rely on: edits write the Forge state into the targeted oscillators
// without rendering it, and RESET leaves that state alone. It needs rereading whenever sending,
// saving or resetting changes. The callout wraps its texts and measures their height, so a long
// paragraph like this one needs no manual line breaks.
const FeatureHelpRecord record5
{
    "help.forge",
    "ORVANE FORGE",
    "Build and blend wavetable material",
    "FORGE is ORVANE's wavetable-building workspace. Four Parent DNA slots generate source material, the Incubator blends those four corners into the current result, and the DNA Inspector edits the selected parent. The finished Forge state can be saved, exported, or sent directly to one or both live oscillators.",
    { "Choose four Parent DNA sources, then blend them in the Incubator.", "The XY puck controls the four-corner blend; the Z domain moves through each parent's internal evolution.", "The DNA Inspector edits the currently selected parent rather than the final oscillator voice.", "Send to Live Oscillator transfers the Forge result into OSC 1, OSC 2, or both.", "Save, Save to Library and Export are different workflows.", nullptr },
    5,
    "forge",
    "Open Manual",
    {
        FeatureHelpSection { "parent_dna", "Parent DNA", "The Parent DNA Bank supplies the four ingredients used by the Incubator. Each corner has its own recipe selector and visualizer. Select a parent to make it the active DNA Inspector target. Mutation creates related variations of the parent material without changing the four-corner role of that slot.",
                             { "Each of the four slots contributes one corner of the Incubator.", "Selecting a parent changes which source the DNA Inspector edits.", "Mutation Amount controls how strongly related variations are generated.", "MUTATE ALL refreshes the four parents as a set.", nullptr, nullptr }, 4, nullptr, false },
        FeatureHelpSection { "incubator", "Incubator", "The Incubator is the main Forge blend surface. Moving the puck changes the weighting of the four Parent DNA corners. The Z-domain control moves through the internal evolution of the selected recipe material, giving the blend a second dimension beyond the XY position.",
                             { "X blends left versus right parents.", "Y blends upper versus lower parents.", "The puck represents the current four-corner result.", "Use the Z domain to explore evolution inside the parent material before committing the result.", nullptr, nullptr }, 4, nullptr, false },
        FeatureHelpSection { "inspector_output", "Inspector + Output", "The DNA Inspector exposes controls for the selected Parent DNA and shows its current generated material. The output section then decides what to do with the Forge state: save the Forge recipe, store it in the internal library, export a wavetable sweep, or send the result to a live oscillator. Every edit also writes the Forge state into the targeted oscillators without rendering it, and RESET restarts the Forge worker without touching that state, so a saved preset can hold a Forge state that is heard only after the next send.",
                             { "Inspector controls change with the selected parent recipe.", "OSC 1 / OSC 2 choose the live oscillator targets.", "Finish controls the final Forge output treatment at a user level.", "Auto Send can commit recent puck or edit changes where that workflow is available.", "Send to Live Oscillator is the direct bridge from FORGE to the SYNTH oscillator.", nullptr }, 5, nullptr, false },
    },
    3
};

// The overview uses all six bullet slots, so there is no nullptr left and another bullet would
// have to replace one of these. The last bullet is wrapped in the source only for line length; it
// is a single string and the sixth entry. Two sections are given and the section count is 2: the
// remaining slot is value-initialised and must stay outside the count. The letters D and M appear
// in both the overview text and the third bullet, so relabelling those switches touches both.
const FeatureHelpRecord record6
{
    "help.envelopes",
    "ENVELOPES",
    "Shape notes with DAHDSR or MSEG",
    "ORVANE has four envelope lanes: Amp Env, Filter Env, Mod Env 1 and Mod Env 2. The compact panels keep fast shaping on the SYNTH page, while the full editor exposes the deeper MSEG workflow. D selects the classic staged DAHDSR envelope; M switches the lane to the editable multi-segment engine.",
    { "Amp Env shapes amplitude; Filter Env is the dedicated filter envelope source.", "Mod Env 1 and Mod Env 2 are general-purpose modulation sources.", "D = DAHDSR; M = MSEG.", "Double-click / full-editor navigation opens the precision editor.", "MSEG can also operate as repeating LFO-style or step-based modulation.",
      "Click a panel's title, or choose Open Envelope Page in the header's menu, to open the envelope page." },
    6,
    "envelopes",
    "Open Manual",
    {
        FeatureHelpSection { "dahdsr", "DAHDSR", "DAHDSR is the fast staged envelope mode. Delay waits before the envelope begins, Attack rises to the peak, Hold keeps the peak, Decay falls to Sustain, Sustain remains while the note is held, and Release falls after note-off. Curve changes the response shape where supported by the current envelope behavior.",
                             { "Delay adds a wait before Attack.", "Hold creates a plateau before Decay.", "Sustain is a level, not a time.", "Release begins when the note is released.", "Use DAHDSR for conventional amplitude, pluck, pad and filter-envelope shapes.", nullptr }, 5, nullptr, false },
        FeatureHelpSection { "mseg", "MSEG", "MSEG replaces the fixed staged shape with editable points and segment curves. The full editor adds timing, release, playback, loop and sync controls plus graph tools. In LFO/step workflows the MSEG can become a repeating modulation pattern rather than a one-shot envelope.",
                             { "Edit points and segment curves directly in the graph.", "Time and Release control the overall MSEG timing behavior.", "Playback, Rate and Loop determine whether the shape behaves like an envelope or repeating modulation.", "The context menu contains deeper editing operations, including step-sequencer conversion.", "Step Sequencer remains an MSEG shape; it is not a separate sequencer module.", nullptr }, 5, nullptr, false },
    },
    2
};

// Like the LFO record, this one has an overview and no sections, with the section count at 0. Its
// link kind, manualsIndex, is shared with the LIVING MATRIX, ARP CORE and GLOBAL records, so one
// stored replacement address applies to all four. The range Macro 1-8 is repeated in the LIVING
// MATRIX bullets, and the number eight also stands in the subtitle and text here, so these texts
// have to change together.
const FeatureHelpRecord record7
{
    "help.macro_bay",
    "MACRO BAY",
    "Eight performance controls and modulation nodes",
    "The Macro Bay keeps eight patch-level controls available beside ORVANE's main pages. A Macro can be played directly, assigned through MIDI Learn, used as a modulation source, and targeted by modulation. Macro names and values are part of the patch-facing performance layer; routing itself is edited in the Living Matrix.",
    { "Macro 1-8 are performance controls, not fixed DSP functions.", "Each Macro can act as a modulation source in the Living Matrix.", "Macros can also be modulation destinations.", "Rename a Macro to describe its musical role in the current patch.", "Open the Living Matrix when you need to inspect or edit the routes behind a Macro.", nullptr },
    5,
    "manualsIndex",
    "Open Manual",
    {
    },
    0
};

// The overview and each of the three sections use five bullets and leave the sixth slot nullptr,
// so all four bullet counts are 5. GRAINFIELD is described here as a submode of Sample, and the
// Engines section of the SYNTH record says the same in its text and its last bullet; keep the two
// records in agreement when that relationship or its name changes. The GRAINFIELD section's key is
// the lower-case grainfield, and keys should be passed exactly as written here.
const FeatureHelpRecord record8
{
    "help.sample",
    "SAMPLE",
    "Edit two sample lanes and their playback",
    "The Sample Editor gives OSC A and OSC B their own sample lanes while keeping them inside ORVANE's normal voice path. Focus chooses which lane the advanced controls describe. Use the waveform bays to load and trim audio, set playback and loop behavior, then use the Advanced Dock for precise marker and file-state information.",
    { "OSC A and OSC B keep separate sample states.", "Focus A / B chooses which lane the Advanced Dock follows.", "Markers define the playable and loop regions.", "Root sets the MIDI note that represents the sample's original pitch.", "The Sample engine remains part of the normal ORVANE oscillator, filter and modulation path.", nullptr },
    5,
    "sampleEngine",
    "Open Manual",
    {
        FeatureHelpSection { "playback", "Playback", "Sample playback can be configured for one-shot, gated or looping behavior. Root establishes keyboard pitch mapping, Direction selects forward or reverse playback, and the normal oscillator Semi/Fine controls can transpose the result around that mapping.",
                             { "SHOT plays the sample as a one-shot event.", "GATE follows note-gate behavior.", "LOOP repeats the selected loop region.", "Root is the sample's original MIDI pitch reference.", "Direction can run the source forward or in reverse.", nullptr }, 5, nullptr, false },
        FeatureHelpSection { "editing", "Editing", "The waveform editor is where start, end and loop markers are placed. Snap Zero helps move markers toward zero crossings, while XFade smooths the loop transition. Fit returns the waveform view to its full range, and the Advanced Dock exposes marker, navigation and file information for the focused lane.",
                             { "Move Start / End / loop markers to choose the playable region.", "Snap Zero helps reduce discontinuities at marker boundaries.", "XFade smooths the loop transition.", "Fit restores the full waveform view after zooming or navigating.", "Marker edits are most reliable when auditioned from a fresh note trigger.", nullptr }, 5, nullptr, false },
        FeatureHelpSection { "grainfield", "GRAINFIELD", "GRAINFIELD is the granular submode inside the Sample engine. It does not create a separate top-level oscillator engine: it takes the loaded Sample source and plays it as overlapping grains. Use the granular controls when you want position, scan, density and grain variation instead of conventional sample playback.",
                             { "GRAINFIELD lives inside Sample.", "The loaded sample remains the source material.", "Granular position and scan determine where grains are taken from.", "Density, size, spray and pitch variation shape the grain cloud.", "Switch back to classic Sample playback when granular processing is not needed.", nullptr }, 5, nullptr, false },
    },
    3
};

// The three sections have 0, 4 and 0 bullets, which shows that a section with bullets can stand
// between two that have text alone; each count describes just its own list. The limit of 32 routes
// is written twice, in the first overview bullet and in the last Synapses bullet. Both are fixed
// text that does not follow the matrix's real capacity, so a new limit means editing both.
const FeatureHelpRecord record9
{
    "help.living_matrix",
    "LIVING MATRIX",
    "Build and inspect modulation routes",
    "The Living Matrix is ORVANE's main modulation-routing workspace. Active routes appear as Synapse cards. Each Synapse connects one source to one destination and gives that route a bipolar Depth. The Sources strip, destination bays, Living Cables and Macro Bay are different views of the same modulation network.",
    { "ORVANE provides up to 32 modulation route slots.", "Active routes appear as Synapse cards; unused slots stay out of the way.", "Depth can move a destination positively or negatively.", "Drag & Drop can create routes directly from sources to destinations or modulatable controls.", "Macro 1-8 participate in the same routing system.", nullptr },
    5,
    "manualsIndex",
    "Open Manual",
    {
        FeatureHelpSection { "sources_destinations", "Sources + Destinations", "The Sources strip exposes modulation generators such as LFOs, envelopes, performance inputs and internal motion sources. The destination bays represent parameters that can receive modulation. Macros can also originate from the Macro Bay and join the same routing system.",
                             { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, 0, nullptr, false },
        FeatureHelpSection { "synapses", "Synapses", "A Synapse is one modulation route. It stores the source, destination and bipolar Depth. Routes can be reordered, replaced and removed without changing the underlying sound source itself.",
                             { "Depth runs from negative through zero to positive modulation.", "Dragging a new source onto a Synapse can replace that route's source.", "Route-depth modulation lets another source modulate the amount of an existing route.", "The Matrix warns when all 32 route slots are occupied.", nullptr, nullptr }, 4, nullptr, false },
        FeatureHelpSection { "cables_macros", "Cables + Macros", "Living Cables visualize the relationship between sources, Synapses and destinations. The Macro Bay sits beside the Matrix as an eight-control performance layer: a Macro can be played directly, used as a source, or receive modulation from another route.",
                             { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, 0, nullptr, false },
    },
    3
};

// The bullets belong to the overview alone, five of them; the three sections have a count of 0 and
// rely on their text. Several control names recur across the record: Rate, Gate and Mode are named
// in the overview and its bullets and again in the first two sections, so a renamed control has to
// be followed through the whole record. The id is help.arp although the title reads ARP CORE: a
// lookup uses the id, and the title plays no part in it.
const FeatureHelpRecord record10
{
    "help.arp",
    "ARP CORE",
    "Turn held notes into a timed note sequence",
    "ARP CORE takes held input notes and generates a repeating note sequence. The top deck controls the global arpeggiator behavior - power, Mode, Rate, Octaves, Gate and Swing - while the large Hero Sequencer below is the step-editing surface. The quick ARP control on the main instrument is the fast entry point; this page is the full editor.",
    { "ARP ON enables or bypasses the arpeggiator.", "Mode chooses how held notes are ordered.", "Rate sets the step timing against the host tempo.", "Octaves expands the played note set across octave ranges.", "Gate and Swing change note length and rhythmic feel.", nullptr },
    5,
    "manualsIndex",
    "Open Manual",
    {
        FeatureHelpSection { "timing_direction", "Timing + Direction", "Mode determines the order in which held notes are traversed. Rate chooses the synced step duration. Octaves extends that traversal into additional octave ranges. Gate changes how long each generated note stays active, while Swing offsets the rhythmic feel away from an even grid.",
                             { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, 0, nullptr, false },
        FeatureHelpSection { "hero_sequencer", "Hero Sequencer", "The Hero Sequencer is the detailed step surface inside ARP CORE. Step selection is shared with ORVANE's step-edit bus, allowing the page to edit selected-step behavior without replacing the global Rate, Gate or Mode controls above it.",
                             { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, 0, nullptr, false },
        FeatureHelpSection { "advanced_editing", "Advanced Editing", "Some ARP CORE edits are part of the advanced feature set. Where the UI exposes pitch, velocity, gate or related per-step functions, those edits operate on the selected steps rather than globally changing every generated note.",
                             { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, 0, nullptr, false },
    },
    3
};

// The card letters B, F and X are explained twice, together in the fourth overview bullet and one
// by one in the Module Cards section, so a changed letter must be updated in both. The section
// bullet counts are 0, 4 and 0. The statement that order matters also appears twice, in the first
// overview bullet and in the FX Chain section, and both describe a serial rack. Among these
// records rorizorozFx is used only here, so replacing that page affects this one callout.
const FeatureHelpRecord record11
{
    "help.rorizoroz",
    "RORIZOROZ FX",
    "Build and edit the ordered effects chain",
    "Rorizoroz is ORVANE's modular effects workspace. Add processors from the module bay, arrange them in the chain, and use each compact card for fast control. Focus expands one processor into the central workspace for detailed editing; return to overview before changing the chain structure.",
    { "The rack is an ordered serial effects chain.", "Add processors from the module bay.", "Drag compact cards to change processing order.", "B bypasses a module, F focuses it, and X removes it.", "The bottom Sources strip connects Rorizoroz to ORVANE's modulation workflow.", nullptr },
    5,
    "rorizorozFx",
    "Open Manual",
    {
        FeatureHelpSection { "fx_chain", "FX Chain", "The chain order matters because audio passes through the inserted processors in sequence. Compact module cards show the rack structure and give fast access to the most important controls. Reordering a card changes where that processor sits in the serial path.",
                             { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, 0, nullptr, false },
        FeatureHelpSection { "module_cards", "Module Cards", "Every Rorizoroz processor uses the same compact-card idea even though the DSP differs. The card is for fast balancing and chain management; module-specific depth belongs in the focused editor.",
                             { "B = bypass.", "F = focus / expand.", "X = remove.", "Module-specific controls and visualizers vary by processor.", nullptr, nullptr }, 4, nullptr, false },
        FeatureHelpSection { "focus_modulation", "Focus + Modulation", "Focus hides the other rack cards and gives the selected processor the central workspace. This is where deeper module-specific controls and visualizers live. Rorizoroz destinations also participate in ORVANE's modulation system, with the Living Matrix providing the clearest overview of routes.",
                             { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, 0, nullptr, false },
    },
    3
};

// Two sections are given and counted as 2, both without bullets, while the overview uses four of
// its six slots. The Quality section spells out the choices as 1x Off, 2x High and 4x Ultra; these
// labels are copied text, so they must be kept in step with the selector by hand.
const FeatureHelpRecord record12
{
    "help.global",
    "GLOBAL",
    "Set instrument-wide quality and motion",
    "GLOBAL contains controls that apply at instrument level rather than to one oscillator or one effect. The current page combines ORVANE's global quality / oversampling selector with the QuadGrid LFO view.",
    { "Quality changes the instrument-wide oversampling mode.", "Higher oversampling can reduce aliasing in nonlinear or high-frequency synthesis at additional CPU cost.", "The global LFO area gives access to the wider LFO set from one page.", "These controls are broader than a single SYNTH oscillator or FX module.", nullptr, nullptr },
    4,
    "manualsIndex",
    "Open Manual",
    {
        FeatureHelpSection { "quality", "Quality", "Quality selects the current oversampling mode: 1x Off, 2x High or 4x Ultra. Higher settings process more intermediate samples, which can reduce aliasing in demanding synthesis and nonlinear processing, but they also use more CPU. Choose the lowest mode that sounds clean enough for the current patch and system.",
                             { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, 0, nullptr, false },
        FeatureHelpSection { "global_lfos", "Global LFOs", "The QuadGrid LFO view presents the LFO system in a larger all-at-once layout. It uses the same underlying LFO architecture as the SYNTH LFO hub; changing an LFO here changes that same modulation source throughout the patch.",
                             { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, 0, nullptr, false },
    },
    2
};

} // namespace

// The one way to the records from outside this unit. The entries must be exactly as many as
// numFeatureHelpRecords: too many do not compile, but too few do, and the rest become null
// pointers that findFeatureHelpRecord would dereference. A new record therefore takes three steps:
// define it above, add its address here and raise the constant. The position in the table has no
// effect on a lookup by id.
const FeatureHelpRecord* const featureHelpRecords[numFeatureHelpRecords] {
    &record1, &record2, &record3, &record4, &record5, &record6,
    &record7, &record8, &record9, &record10, &record11, &record12
};

// Returns a pointer into the static records, so the caller neither owns nor deletes it and may
// keep it for as long as the program runs. A linear search is enough for a dozen entries that are
// looked up when a user asks for help.
const FeatureHelpRecord* findFeatureHelpRecord (const juce::String& helpId)
{
    // The comparison is exact and case-sensitive: "help.lfo" finds the third record, while
    // "help.LFO" or "lfo" finds none. The first match wins, so if two records shared an id the
    // later one could never be reached; ids have to be unique.
    for (const auto* record : featureHelpRecords)
        if (helpId == record->id)
            return record;

    // An unknown or empty id ends here, and the caller must test for null before using the result.
    return nullptr;
}

// Turns a record's link kind into a full address in two stages: the kind must first be in the
// built-in list, and only then may the global settings file supply a replacement for it. The
// settings are asked on each call, so a replacement the settings object returns is used on the
// next call without any cache to clear.
juce::String resolveFeatureHelpLink (const juce::String& kind)
{
    // Each pair holds a link kind as the records spell it and the last part of its manual page's
    // address. The two differ in style, as with sampleEngine and sample-engine, so neither can be
    // derived from the other. The list is built on the first call and then reused. A record with a
    // new kind needs a pair here, or its link resolves to an empty string.
    static const std::pair<const char*, const char*> pages[] {
        { "synthPanel", "synth" },         { "prismCore", "prism-core" },       { "forge", "forge" },
        { "envelopes", "envelopes" },      { "sampleEngine", "sample-engine" }, { "rorizorozFx", "rorizoroz-fx" },
        { "manualsIndex", "" }
    };

    for (const auto& [name, page] : pages)
    {
        // The match is exact, including case: "prismCore" is accepted and "PrismCore" is passed
        // over. Skipping first also means that the settings are read at most once per call, for
        // the single kind that matched.
        if (kind != name)
            continue;

        // The settings file may be unavailable, in which case the pointer is null and the built-in
        // address is used, so help links work without any settings.
        if (auto* settings = getGlobalSettingsFile())
        {
            // The settings key is the prefix followed by the kind, not by the page name: for the
            // sample editor it is helpLink.sampleEngine, and helpLink.sample-engine would never be
            // read. Trimming removes stray spaces or line ends from a hand-edited value, which
            // would otherwise make the prefix test below fail.
            const auto stored = settings->getValue ("helpLink." + kind).trim();

            // Only a value that begins with the https scheme, in upper or lower case, replaces the
            // page. Empty text, plain http, a local file path or a bare host name falls through to
            // the built-in address. Just the beginning is checked; the rest is returned as it was
            // stored, apart from the trimming.
            if (stored.startsWithIgnoreCase ("https://"))
                return stored;
        }

        // The built-in address is the shared site domain, the manual's folder and the page name
        // from the matching pair, so prismCore ends in prism-core. The domain comes from one
        // constant, and changing that constant moves every built-in link at once.
        return "https://" + juce::String (orvane::store::siteDomain) + "/orvane/manual/" + page;
    }

    // A kind outside the list gives an empty string even if the settings hold an entry for it,
    // because the settings are consulted only after a match. Callers can take the empty result as
    // "no link"; the callout's learn-more button does nothing in that case.
    return {};
}

} // namespace orvane::help
