// Paints the editor into PNG files without a display: one image per page and view and per skin
// of the theme menus, at scale 1 (the living matrix views at scales 1 and 2 too), into the folder
// given as the only argument. Run it through
// scripts/screenshots.sh, which points HOME at a temporary folder so that no settings of the
// user are read or written. ORVANE_SHOT_SKINS (skin ids, comma-separated) keeps to those skins;
// ORVANE_SHOT_SCALE paints only the page and view list, with the editor at that scale, into
// <skin>-<nn>-<view>-x<scale>.png. In the default skin every view of the list also goes through
// the light skin and back, and the program ends with status 1 when one does not paint as before.

#include "EditorShotViews.h"

#include "Presets/PresetSidecar.h"
#include "Presets/StagedPresetSave.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/GlobalSettingsFile.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Editor/ControlContextMenu.h"
#include "UI/Editor/FeatureHelpHotspot.h"
#include "UI/Editor/GlobalPanel.h"
#include "UI/Editor/MasterMacroOverlay.h"
#include "UI/Editor/SkinRoundTrip.h"
#include "UI/Editor/StandInPage.h"
#include "UI/Envelopes/AdvancedEnvelopePanel.h"
#include "UI/Arp/ArpControlsSheet.h"
#include "UI/Foundation/MouseEvents.h"
#include "Presets/FactoryLibraryTestSupport.h"
#include "Support/MessagePump.h"
#include "Support/PngFile.h"
#include "UI/Envelopes/EnvelopeDisplaySheet.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "Processor/NoteDna/NoteDnaCompiler.h"
#include "UI/NoteDna/NoteDnaPanel.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/FX/FxSheet.h"
#include "UI/FX/OrvaneEqSheet.h"
#include "UI/FX/ParallaxSheet.h"
#include "UI/Forge/ForgeWidgetSheet.h"
#include "UI/Filter/FilterPanelSheet.h"
#include "UI/Oscillator/AtlasSheet.h"
#include "UI/Oscillator/OscillatorPanelSheet.h"
#include "UI/Oscillator/OscillatorSheet.h"
#include "UI/Oscillator/SynthPanel.h"
#include "UI/Prism/MutateControlsSheet.h"
#include "UI/Prism/PrismCoreSheet.h"
#include "UI/Prism/OrreryViewsSheet.h"
#include "UI/Prism/PrismViewsSheet.h"
#include "UI/Sample/SampleEditorSheet.h"
#include "Wavetables/SampleAsset.h"
#include "UI/Browser/BrowserSheet.h"
#include "UI/Foundation/OrvaneDialog.h"
#include "UI/Updater/UpdaterPresenter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sodium.h>

#include <cmath>
#include <iostream>
#include <map>

namespace
{
using orvane::test::FirstRunCard;
using orvane::test::setPlainValue;
using orvane::test::showEnvelopes;
using orvane::test::showOnboardingCard;
using orvane::test::showPresetBrowser;
using orvane::test::writePng;

/** The synth page's two compact dual envelope panels: DAHDSR with captions, and MSEG. */
juce::Image paintCompactEnvelopePanels (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor& processor)
{
    setPlainValue (processor, "AMP_MODE_SWITCH", 0.0f);
    setPlainValue (processor, "FILTER_MODE_SWITCH", 1.0f);
    setPlainValue (processor, "FILTER_MSEG_PLAY_MODE", 0.0f);
    PanelBase::SliderAttachments sliders;
    PanelBase::ComboBoxAttachments comboBoxes;
    PanelBase::ButtonAttachments buttons;
    auto& state = processor.getValueTreeState();
    juce::Component sheet;
    sheet.setLookAndFeel (&editor.getLookAndFeel());
    sheet.setSize (830, 180);
    AdvancedEnvelopePanel amp (editor, state, sliders, comboBoxes, buttons, "Amp Env", "Mod Env 1", 0, 2, 1, EnvelopeParameterIds::forEnvelope (0),
                               EnvelopeParameterIds::forEnvelope (2));
    AdvancedEnvelopePanel filter (editor, state, sliders, comboBoxes, buttons, "Filter Env", "Mod Env 2", 1, 3, 1,
                                  EnvelopeParameterIds::forEnvelope (1), EnvelopeParameterIds::forEnvelope (3));
    amp.setBounds (10, 10, 400, 160);
    filter.setBounds (420, 10, 400, 160);
    sheet.addAndMakeVisible (amp);
    sheet.addAndMakeVisible (filter);
    amp.labelsToggle.setToggleState (true, juce::dontSendNotification);
    amp.labelsToggle.onClick();
    filter.tick();
    filter.tick();
    juce::Image image (juce::Image::ARGB, sheet.getWidth(), sheet.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (resolveSkinColourScheme (*editor.getActiveSkin()).panel.background);
        sheet.paintEntireComponent (g, false);
    }
    sheet.removeAllChildren();
    sheet.setLookAndFeel (nullptr);
    sliders.clear();
    comboBoxes.clear();
    buttons.clear();
    return image;
}

/** The matrix with that many routes (sources and destinations that have orbs, assorted depths). */
void setMatrixRoutes (CopperWrenAudioProcessor& processor, int routes)
{
    static constexpr int sources[] { 1, 2, 13, 18, 5, 3, 25, 16 };
    static constexpr int destinations[] { 8, 48, 65, 113, 2, 9, 33, 21 };
    auto& state = processor.getValueTreeState();
    const auto write = [&] (int slot, const char* suffix, float plain) {
        auto* parameter = state.getParameter ("MOD" + juce::String (slot + 1) + suffix);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };

    for (int slot = 0; slot < 32; ++slot)
        processor.clearModulationSlot (slot);

    for (int slot = 0; slot < routes; ++slot)
    {
        write (slot, "_SRC", (float) sources[slot % 8]);
        write (slot, "_DST", (float) destinations[(slot + slot / 8) % 8]);
        write (slot, "_DEPTH", 0.9f - 0.23f * (float) (slot % 8));
    }
}

/** The arpeggiator playing a held chord through a pattern with some steps off, long and
    short gates and pitch and timing lanes set, so that the grid shows a running pattern.
*/
void playArpPattern (CopperWrenAudioProcessor& processor)
{
    auto& state = processor.getValueTreeState();
    const auto set = [&state] (const juce::String& id, float plainValue) {
        if (auto* p = state.getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    };

    processor.prepareToPlay (48000.0, 512);
    set ("ARP_ON", 1.0f);
    set ("ARP_RATE_SYNC", 15.0f);

    for (int i = 0; i < 16; ++i)
    {
        set ("ARP_STEP_" + juce::String (i + 1), (i % 5) == 3 ? 0.0f : 1.0f);
        set ("ARP_VEL_" + juce::String (i + 1), 0.35f + 0.04f * (float) i);
        set ("ARP_GATE_" + juce::String (i + 1), (i % 3) == 0 ? 0.9f : 0.35f);
        set ("arpStepPitch_" + juce::String (i), (float) ((i * 5) % 13 - 6));
        set ("arpStepHTiming_" + juce::String (i), 0.006f * (float) ((i % 7) - 3));
    }

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer chord;
    for (auto note : { 48, 55, 60, 64 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    buffer.clear();
    processor.processBlock (buffer, chord);

    for (int block = 0; block < 40; ++block)
    {
        juce::MidiBuffer none;
        buffer.clear();
        processor.processBlock (buffer, none);
    }
}

/** The whole editor at scale 1 as <base>.png and the page alone at scale 2 as <base>-x2.png;
    false, with a message, when a file cannot be written.
*/
bool writePageShots (juce::Component& editor, juce::Component& page, const juce::File& base, int& written)
{
    const std::pair<const char*, juce::Image> shots[] = {
        { ".png", editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f) },
        { "-x2.png", page.createComponentSnapshot (page.getLocalBounds(), true, 2.0f) },
    };

    for (const auto& [suffix, image] : shots)
    {
        const auto file = base.getSiblingFile (base.getFileName() + suffix);

        if (! writePng (image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }

        ++written;
    }

    return true;
}

/** The Note DNA page on note D4 with seven locks (relative and absolute, a discrete one and a
    legacy one), scrolled to its end with the sixth selected, and locks on a few other notes of the map.
*/
void showNoteDnaLocks (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor& processor)
{
    using namespace ORVANE::NoteDNA;
    auto& model = processor.getNoteDnaAuthoring();
    const auto target = [] (const char* id) { return *findTargetByParameterId (id); };
    model.setLock (62, target ("FILTER1_CUTOFF"), LockMode::Absolute, 0.62f);
    model.setLock (62, target ("FILTER1_RESONANCE"), LockMode::Relative, 0.25f);
    model.setLock (62, target ("ATTACK"), LockMode::Absolute, 0.3f);
    model.setDiscreteLock (62, target ("OSC1_WAVE"), 2);
    model.setLock (62, target ("OSC1_FINE"), LockMode::Relative, -0.4f);
    model.setLock (62, target ("OSC1_LEVEL"), LockMode::Absolute, 0.8f);
    model.performAction ("Import", [] (juce::ValueTree& tree, juce::String&) {
        auto note = findNoteNode (getOrCreateNoteDnaTree (tree), 62);
        note.appendChild (juce::ValueTree ("Lock", { { "target", "RETIRED_PARAM" }, { "mode", "abs" }, { "value", 0.5 } }), nullptr);
        return true;
    });

    for (const auto note : { 36, 48, 55, 72, 84 })
        model.setLock (note, target ("FILTER1_CUTOFF"), LockMode::Relative, 0.1f);

    editor.showPage (CopperWrenAudioProcessorEditor::noteDnaPage);
    auto& page = *editor.getNoteDnaPanel();
    page.clock = [] { return 800.0; };
    page.selectNote (62);
    editor.getNoteDnaService().rebuildLockedNoteBits (true);
    page.refreshLockList (true);
    // Scrolled to the end, where the legacy lock is; the sixth lock selected.
    for (int notch = 0; notch < 2; ++notch)
    {
        const auto list = page.computeLayout().lockListCard.getCentre();
        page.mouseWheelMove (orvane::test::mouseEvent (page, list, {}, list), orvane::test::wheelNotch (-1.0f));
    }

    const auto row = page.lockRowBounds (3).getCentre();
    page.mouseDown (orvane::test::mouseEvent (page, row, orvane::test::leftButton, row));
    page.mouseUp (orvane::test::mouseEvent (page, row, orvane::test::leftButton, row));
}

/** The sample editor page in one of its views: 0 both slots empty with the dock collapsed, 1 a
    stereo sample on oscillator 1 with the dock open, 2 oscillator 2 in the granular engine with
    a sample, 3 help mode. One tick of the page once the peaks are in.
*/
void showSampleEditorView (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor& processor, int view)
{
    auto& slots = processor.getSampleSlots();
    auto& state = processor.getValueTreeState();
    const auto set = [&state] (const char* id, float plain) {
        auto* p = state.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };

    slots.clearOscillatorSample (1);
    slots.clearOscillatorSample (2);
    set ("OSC2_ENGINE_TYPE", 0.0f);
    set ("OSC2_GRAINFIELD_ENABLE", 0.0f);

    if (view == 1 || view == 2)
    {
        auto sample = std::make_shared<ORVANE::Sampling::SampleAsset>();
        constexpr int length = 2 * 44100;
        sample->buffer.setSize (2, length);
        sample->numChannels = 2;
        sample->lengthSamples = length;
        sample->sampleRate = 44100.0;
        sample->displayName = view == 1 ? "Glass Pad.wav" : "Vox Chop.wav";
        sample->peak = 0.72f;
        sample->rms = 0.31f;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                sample->buffer.setSample (c, i, 0.7f * std::sin ((float) i * (c == 0 ? 0.011f : 0.017f))
                                                    * (0.3f + 0.7f * std::abs (std::sin ((float) i * 0.00007f))));

        slots.installOscillatorSampleAsset (view == 1 ? 1 : 2, sample, nullptr);
    }

    if (view == 2)
    {
        set ("OSC2_ENGINE_TYPE", 2.0f);
        set ("OSC2_GRAINFIELD_ENABLE", 1.0f);
    }

    editor.setFeatureHelpVisible (view == 3);
    editor.showSampleEditor (view == 2 ? 2 : 1);
    auto& page = *editor.getSampleEditor();

    if (view == 1)
    {
        page.getDock().setCollapsed (false);
        set ("OSC1_SAMPLE_LOOP_START", 0.3f);
        set ("OSC1_SAMPLE_LOOP_END", 0.7f);
    }

    for (int n : { 1, 2 })
        for (int wait = 0; wait < 400 && page.getBay (n).getSampleAsset() != nullptr && ! page.getBay (n).getPeakCache().hasPeaks(); ++wait)
        {
            juce::Thread::sleep (5);
            page.timerCallback();
        }

    page.timerCallback();
}

/** The filter page live: a note rendered through LFO-modulated filters, the analyzer on with
    its history, the modulated curves drawn and node A dragged with its tooltip.
*/
void showLiveFilterPage (CopperWrenAudioProcessorEditor& editor, CopperWrenAudioProcessor& processor)
{
    auto& parameters = processor.getValueTreeState();
    const auto set = [&parameters] (const char* id, float plain) {
        auto* p = parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };

    processor.prepareToPlay (48000.0, 512);
    set ("FILTER1_CUTOFF", 900.0f);
    set ("FILTER1_RESONANCE", 0.55f);
    set ("FILTER2_TYPE", 2.0f); // HP12
    set ("FILTER2_CUTOFF", 160.0f);
    set ("FILTER2_RESONANCE", 0.3f);
    set ("LFO1_RATE", 0.6f);
    set ("MOD1_SRC", 1.0f);
    set ("MOD1_DST", 8.0f);
    set ("MOD1_DEPTH", 0.3f);

    editor.showFilterPage();
    auto& graph = editor.getFilterPage()->graph;
    const auto button = graph.getAnalyzerButtonArea().getCentre().toFloat();
    graph.mouseDown (orvane::test::mouseEvent (graph, button, orvane::test::leftButton, button));

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 45, 0.9f), 0);

    for (int block = 0; block < 160; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();

        if (block % 2 == 1)
        {
            graph.timerCallback();
            juce::Thread::sleep (4);
        }
    }

    const auto node = graph.nodePosition (AdvancedFilterGraph::nodeA);
    graph.mouseDown (orvane::test::mouseEvent (graph, node, orvane::test::leftButton, node));
    graph.mouseDrag (orvane::test::mouseEvent (graph, node.translated (-30.0f, -20.0f), orvane::test::leftButton, node));

    for (int tick = 0; tick < 12; ++tick)
    {
        graph.timerCallback();
        juce::Thread::sleep (4);
    }
}

/** The release service of the updater's views: a channel that offers 2.4.0 for this platform,
    signed with a key made for the run, and an installer that arrives half way and then waits
    until its transfer is cancelled.
*/
class ShotReleaseService final : public fernquartz::updater::IUpdaterTransport
{
public:
    ShotReleaseService()
    {
        if (sodium_init() >= 0)
            crypto_sign_keypair (publicKey, secretKey);
    }

    ~ShotReleaseService() override { sodium_memzero (secretKey, sizeof (secretKey)); }

    std::string getPublicKeyHex() const { return juce::String::toHexString (publicKey, (int) sizeof (publicKey), 0).toStdString(); }

    fernquartz::updater::TransportResponse request (const fernquartz::updater::TransportRequest& r) override
    {
        fernquartz::updater::TransportResponse response;
        response.status = 200;

        if (r.bodyWriter == nullptr && juce::String (r.url).endsWith (".sig"))
        {
            const auto document = channelText();
            std::string message = fernquartz::updater::releaseChannelSignatureTag;
            message.append (document.toRawUTF8(), document.getNumBytesAsUTF8());
            unsigned char signature[crypto_sign_BYTES];
            crypto_sign_detached (signature, nullptr, reinterpret_cast<const unsigned char*> (message.data()), message.size(), secretKey);
            const auto text = juce::String::toHexString (signature, (int) sizeof (signature), 0);
            response.outcome = orvane::platform::HttpsOutcome::complete;
            response.body.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
            return response;
        }

        if (r.bodyWriter == nullptr)
        {
            const auto text = channelText();
            response.outcome = orvane::platform::HttpsOutcome::complete;
            response.body.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
            return response;
        }

        const std::string half (500, 'x');
        r.bodyWriter->begin (200, {}, 1000);
        r.bodyWriter->write (half.data(), (int) half.size());

        while (r.cancellation != nullptr && ! r.cancellation->isCancelled())
            juce::Thread::sleep (5);

        response.outcome = orvane::platform::HttpsOutcome::cancelled;
        return response;
    }

private:
    static juce::String channelText()
    {
        const juce::String base ("https://fernquartz.com/releases/v1/products/orvane/2.4.0/");
        const auto artifact = "{\"schemaVersion\":1,\"productId\":\"orvane\",\"channel\":\"orvane_stable\",\"semver\":\"2.4.0\","
                              "\"clientBuild\":\"2400\",\"platform\":\"linux\",\"arch\":\"x64\",\"installerFilename\":\"ORVANE-2.4.0-linux-x64.tar.gz\","
                              "\"url\":\"" + base + "ORVANE-2.4.0-linux-x64.tar.gz\",\"sha256\":\"" + juce::String::repeatedString ("ab", 32) + "\","
                              "\"minOs\":\"1.0.0\",\"releasedAt\":\"2026-12-01T12:00:00Z\",\"notesUrl\":\"https://fernquartz.com/orvane/releases/2.4.0\","
                              "\"signed\":true,\"notarized\":false,\"withdrawn\":false,\"sizeBytes\":1000}";
        return "{\"schemaVersion\":1,\"productId\":\"orvane\",\"channel\":\"orvane_stable\",\"artifacts\":[" + artifact
             + "],\"selections\":[{\"platform\":\"linux\",\"arch\":\"x64\",\"current\":" + artifact + ",\"previous\":null}]}";
    }

    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES] {};
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES] {};
};

struct View
{
    const char* name;
    std::function<void (CopperWrenAudioProcessorEditor&)> show;
    bool macroPanelOpen = true;
};
} // namespace

namespace
{
/** Four candidates of a pad run on the panel: the first previewed, the second Current, the
    third's preview failed, and a word of the prompt left out (the states are painted, not played).
*/
void showGenesisCandidates (orvane::intent::OrvaneDevIntentPanel& panel)
{
    using namespace orvane::intent;
    GenesisRunResult run;
    run.passed = run.resolved = true;
    run.analysis.soundType = rolePad;
    run.analysis.descriptors = { "warm", "lofi", "wide" };
    run.termsLeftOut = { "lofi" };
    const char* lanes[] { "Safe Core / glass pad", "Richer Body / warm pad", "Living Motion / drifting pad",
                          "Polished Space / wide pad" };

    for (int i = 0; i < 4; ++i)
    {
        IntentCandidate candidate;
        candidate.candidateId = "candidate-" + juce::String (i + 1);
        candidate.presetInfo.name = juce::String ("Genesis Pad ") + juce::String (i + 1);
        CandidatePlan plan;
        plan.variationName = lanes[i];
        plan.variationAxis = i;
        run.candidates.add (candidate);
        run.plans.add (plan);
    }

    panel.lastRunResult = std::move (run);
    panel.activePreviewCandidateId = "candidate-1";
    panel.activePreviewCandidateIndex = 0;
    panel.currentCandidateIndex = 1;
    panel.candidatePreviewFailed[2] = true;
    panel.rebuildHeardChips();
    panel.setStatus ("Preview 1: Safe Core - not Current. " + describeTermsLeftOut (panel.lastRunResult.termsLeftOut), false, false);
    panel.repaint();
}

/** Delivers every message posted before the call (the queue is first in, first out). */
void settleMessages()
{
    bool delivered = false;
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });
    orvane::test::pumpMessagesUntil ([&delivered] { return delivered; });
}

/** The Forge tour's pictures, in the default skin, at the tour's sizes: the page as a whole
    (718 x 656), the parent corners (417 x 849), the X/Y pad with the Z rail (734 x 842) and the
    controls with the DNA inspector (384 x 937). The corners hold four different recipes so that
    the bank shows four parents, the first one selected.
    - The whole page is taken as the editor lays it out and fitted, unstretched, into the part of
      the picture that the tour's first step crops, on the page's background: laid out at the
      picture's proportions its corner cells would leave the recipe choosers no width.
    - Each part is taken from the page laid out at the editor's width and at the height that
      gives that part, with the page's margin around it, the picture's proportions.
    Source/Resources/Images keeps copies for the tour; copy them there when the page changes.
*/
bool writeForgeTourPictures (const juce::File& folder, int& written)
{
    CopperWrenAudioProcessor forgeProcessor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (forgeProcessor.createEditor());
    auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
    shell.applyTheme (getSkinCatalogue().front().id, 1, false);
    shell.setUiScale (1.0f);
    shell.showPage (5);
    auto& page = dynamic_cast<ForgePanel&> (*shell.getPage (5));

    // Choosing a corner's recipe selects that corner, so the first comes last: Fractal
    // FM (a full inspector), Metallic Bell, Glassy Pad and FM Growl, light recipes of four
    // characters.
    const int recipes[ForgePanel::numCorners] { 15, 5, 10, 6 };

    for (int corner = ForgePanel::numCorners; --corner >= 0;)
    {
        page.cornerRecipeChoosers[(size_t) corner]->setSelectedId (recipes[corner], juce::sendNotificationSync);
        settleMessages();
    }

    // The mandalas draw the corners' frames on their own timers: a few of their frames pass.
    orvane::test::pumpMessagesUntil ([] { return false; }, 400);

    const auto write = [&folder, &written] (const juce::Image& image, const char* name) {
        const auto file = folder.getChildFile (name);

        if (! writePng (image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }

        ++written;
        return true;
    };

    // The whole page, in the first step's crop (0.06, 0.02, 0.88, 0.92 of the picture).
    {
        constexpr int width = 718, height = 656;
        const juce::Rectangle<float> crop (0.06f * width, 0.02f * height, 0.88f * width, 0.92f * height);
        const auto scale = juce::jmin (crop.getWidth() / (float) page.getWidth(), crop.getHeight() / (float) page.getHeight());
        const auto shown = page.createComponentSnapshot (page.getLocalBounds(), true, scale * 2.0f);
        const auto place = crop.withSizeKeepingCentre ((float) page.getWidth() * scale, (float) page.getHeight() * scale);

        juce::Image picture (juce::Image::ARGB, width, height, true);
        juce::Graphics g (picture);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.fillAll (shown.getPixelAt (1, 1)); // the page's margin, painted in its background colour
        g.drawImage (shown, place);

        if (! write (picture, "forge_hero_mandala_overview.png"))
            return false;
    }

    const auto editorBounds = page.getBounds();

    // The page's margin around its three columns, kept in every picture of a part.
    constexpr int margin = 10;
    const struct
    {
        const char* name;
        juce::Component& part;
        int width, height;
    } parts[] = {
        { "forge_parent_dna_bank.png", page.parentDnaBankGroup, 417, 849 },
        { "forge_incubator_workspace.png", page.incubatorGroup, 734, 842 },
        { "forge_controls_dna_inspector.png", page.dnaInspectorGroup, 384, 937 },
    };

    for (const auto& part : parts)
    {
        // The column keeps the width it has in the editor; only the page's height changes.
        const auto partWidth = part.part.getWidth() + 2 * margin;
        page.setSize (editorBounds.getWidth(), juce::roundToInt ((float) partWidth * (float) part.height / (float) part.width));
        settleMessages();

        const auto area = part.part.getBounds().expanded (margin).getIntersection (page.getLocalBounds());
        const auto image = page.createComponentSnapshot (area, true, (float) part.width / (float) juce::jmax (1, area.getWidth()))
                               .rescaled (part.width, part.height, juce::Graphics::highResamplingQuality);

        if (! write (image, part.name))
            return false;
    }

    page.setBounds (editorBounds);
    return true;
}
/** The sheet's figures of one view's texts in a skin: how many were measured, the lowest ratio
    with its text, how many read below their ratio and how many are not held to one, by kind;
    every text goes to the details, with its verdict.
*/
juce::String describeViewTexts (const orvane::test::ShotView& view, const std::vector<orvane::test::PaintedText>& texts,
                                juce::String& details)
{
    using orvane::test::TextVerdict;
    int measured = 0, failing = 0;
    const orvane::test::PaintedText* lowest = nullptr;
    std::map<TextVerdict, int> apart;

    for (const auto& text : texts)
    {
        const auto verdict = orvane::test::judgeText (view, text);
        details << "  " << view.name << " [" << orvane::test::describeVerdict (verdict) << "] " << orvane::test::describeText (text)
                << "\n";

        if (verdict != TextVerdict::reads && verdict != TextVerdict::fails)
        {
            ++apart[verdict];
            continue;
        }

        ++measured;
        failing += verdict == TextVerdict::fails ? 1 : 0;

        if (lowest == nullptr || text.ratio / text.requiredRatio() < lowest->ratio / lowest->requiredRatio())
            lowest = &text;
    }

    juce::String line;
    line << "  " << juce::String (view.name).paddedRight (' ', 32) << juce::String (measured).paddedLeft (' ', 4) << " texts";

    if (lowest != nullptr)
        line << ", lowest " << juce::String (lowest->ratio, 2) << ":1 (needs " << juce::String (lowest->requiredRatio(), 1) << ") \""
             << lowest->text << "\" (" << lowest->painter.fromLastOccurrenceOf (" > ", false, false) << ")";

    if (failing > 0)
        line << ", " << failing << " below";

    for (const auto& [verdict, count] : apart)
        line << "; " << count << " " << orvane::test::describeVerdict (verdict);

    return line + "\n";
}
} // namespace


int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // The factory library the build wrote, installed into the temporary home as scripts/run.sh does.
    if (const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        ! orvane::test::installFactoryLibrary (home))
        std::cerr << "the factory library could not be installed in " << home.getFullPathName() << "\n";

    CopperWrenAudioProcessor processor, arpProcessor;
    processor.setRateAndBufferSizeDetails (48000.0, 512); // the rate a host gives: the filter displays draw for it
    orvane::test::addBrowserLibrary (processor);
    const auto views = orvane::test::makeShotViews (processor);

    const auto onlySkins = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("ORVANE_SHOT_SKINS", {}), ",", {});
    const auto viewScaleText = juce::SystemStats::getEnvironmentVariable ("ORVANE_SHOT_SCALE", "1").trim();
    const auto viewScale = juce::jlimit (0.5f, 2.0f, viewScaleText.getFloatValue());
    const auto viewsOnly = viewScale != 1.0f;
    const auto viewSuffix = viewsOnly ? "-x" + viewScaleText : juce::String();

    int written = 0;
    juce::String textFigures, textDetails;

    // The default skin's views are taken through the light skin and back on their own editors and
    // painted again: the pictures must equal the default's.
    const auto defaultSkinId = [&processor] {
        std::unique_ptr<juce::AudioProcessorEditor> fresh (processor.createEditor());
        return dynamic_cast<CopperWrenAudioProcessorEditor&> (*fresh).getActiveThemeKey();
    }();
    juce::String lightSkinId;

    for (const auto& skin : getThemeMenuSkins())
        if (lightSkinId.isEmpty() && resolveSkinColourScheme (skin).isLightScheme())
            lightSkinId = skin.id;

    // The views compared after their round trip, the parts of them left out as they move at rest,
    // and the views that did not paint as before, with the parts that did not.
    juce::StringArray roundTripViews, roundTripDiffers;
    std::map<juce::String, int> roundTripMoving;
    const auto checkRoundTrip = [&] (CopperWrenAudioProcessorEditor& shell, const juce::Image& before, const juce::File& file,
                                     const juce::String& view)
    {
        const auto trip = orvane::test::takeSkinRoundTrip (shell, before, defaultSkinId, lightSkinId);
        roundTripViews.add (view);

        for (const auto& part : trip.moving)
            ++roundTripMoving[part.upToFirstOccurrenceOf (" \"", false, false)];

        if (trip.differing.isEmpty())
            return true;

        // A differing picture is kept beside the default's, for comparison.
        roundTripDiffers.add (view + " (" + trip.differing.joinIntoString (", ") + ")");
        const auto roundTripFile = file.getSiblingFile (file.getFileNameWithoutExtension() + "-round-trip.png");

        if (! writePng (trip.after, roundTripFile))
        {
            std::cerr << "cannot write " << roundTripFile.getFullPathName() << "\n";
            return false;
        }

        ++written;
        return true;
    };
    const auto shotDownloads = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvane-updater-shots").getChildFile ("Downloads");
    shotDownloads.createDirectory();

    // The Dynamics card's segmented control in both its looks, the same in every skin.
    if (const auto zedazFile = folder.getChildFile ("fx-zedaz-control-x2.png"); ! writePng (renderZedazControlSheet(), zedazFile))
    {
        std::cerr << "cannot write " << zedazFile.getFullPathName() << "\n";
        return 1;
    }
    else
    {
        ++written;
    }

    for (const auto& skin : getThemeMenuSkins())
    {
        if (! onlySkins.isEmpty() && ! onlySkins.contains (skin.id))
            continue;

        if (! viewsOnly)
        {
            textFigures << skin.displayName << " (" << skin.id << ")\n";
            textDetails << skin.displayName << " (" << skin.id << ")\n";
        }

        for (size_t i = 0; i < views.size(); ++i)
        {
            // The view's texts, measured on the pixels as the painted-text test measures them,
            // in the state its picture shows.
            if (! viewsOnly)
                textFigures << describeViewTexts (views[i], orvane::test::measureShotViewTexts (processor, views[i], skin.id), textDetails);

            const auto editor = orvane::test::openShotView (processor, views[i], skin.id, viewScale);
            auto& shell = *editor;

            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            const auto name = skin.id.replaceCharacter ('.', '-') + juce::String::formatted ("-%02d-", (int) i) + views[i].name
                              + viewSuffix + ".png";
            const auto file = folder.getChildFile (name);

            if (! writePng (image, file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }

            ++written;

            if (skin.id == defaultSkinId && lightSkinId.isNotEmpty() && ! checkRoundTrip (shell, image, file, views[i].name))
                return 1;
        }

        if (skin.id == defaultSkinId && lightSkinId.isNotEmpty())
        {
            // The synth page with both oscillators in the Sample engine, where their sample views
            // stand in the visualisers' place.
            auto& state = processor.getValueTreeState();
            std::vector<std::pair<juce::RangedAudioParameter*, float>> engines;

            for (const auto* id : { "OSC1_ENGINE_TYPE", "OSC2_ENGINE_TYPE" })
                if (auto* parameter = state.getParameter (id))
                {
                    engines.emplace_back (parameter, parameter->getValue());
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 (2.0f));
                }

            state.state.setProperty ("uiMacroOpen", true, nullptr);
            state.state.setProperty ("uiHeaderPage", 0, nullptr);
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
            auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
            shell.applyTheme (skin.id, 1, false);
            shell.setUiScale (viewScale);
            shell.showPage (0);

            for (auto* oscillator : { dynamic_cast<SynthPanel&> (*shell.getPage (0)).oscillator1.get(),
                                      dynamic_cast<SynthPanel&> (*shell.getPage (0)).oscillator2.get() })
            {
                oscillator->isOnScreen = [] { return true; };
                oscillator->timerCallback();
            }

            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            const auto file = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-synth-sample-engines" + viewSuffix + ".png");

            if (! writePng (image, file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }

            ++written;

            if (! checkRoundTrip (shell, image, file, "synth-sample-engines"))
                return 1;

            editor.reset();

            for (const auto& [parameter, value] : engines)
                parameter->setValueNotifyingHost (value);

            std::cout << "Round trip " << skin.id << " > " << lightSkinId << " > " << skin.id << ": " << roundTripViews.size()
                      << " views compared, " << roundTripDiffers.size() << " differ\n";

            if (! roundTripMoving.empty())
            {
                std::cout << "Round trip: left out, as they paint otherwise at rest:";

                for (const auto& [part, count] : roundTripMoving)
                    std::cout << " " << part << (count > 1 ? " x" + juce::String (count) : juce::String());

                std::cout << "\n";
            }

            if (! roundTripDiffers.isEmpty())
                std::cerr << "Round trip: these views keep colours of the light skin (see their -round-trip.png): "
                          << roundTripDiffers.joinIntoString ("; ") << "\n";
        }

        if (viewsOnly)
            continue;

        // The full Genesis panel docked, alone at scales 1 and 2: ready (after a generate), with the
        // welcome pending, with participation off, and with the feedback popover open over the
        // previewed candidate, before and after a sentiment is chosen, and with the Transform
        // interlock holding a Transform asked for over that preview; four candidates of which
        // one is previewed, one Current and one failed; and a run's technical details shown.
        {
            auto& settings = *getGlobalSettingsFile();
            settings.setValue ("genesisMediumPanelEnabled", false);
            const char* states[] = { "ready", "welcome", "learning-off", "feedback", "feedback-tags", "interlock",
                                     "candidates", "details" };

            for (int state = 0; state < (int) std::size (states); ++state)
            {
                processor.getGenesis().setEnabled (state != 2);
                settings.setValue ("genesisWelcomeSeen", state != 1);
                // Each run starts from the same sound, so the candidates are the same in every skin.
                processor.restoreIntentPreview();
                settings.setValue ("genesisStarterPromptCursor", 14);
                processor.getValueTreeState().state.setProperty ("uiHeaderPage", 0, nullptr);
                std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
                auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
                shell.applyTheme (skin.id, 1, false);
                shell.setUiScale (1.0f);
                shell.getGenesisDock().show();
                auto& panel = *shell.getGenesisPanel();

                if (state == 0 || state >= 3)
                    panel.generateButton.onClick();

                if (state == 5)
                {
                    panel.modeButtons[1].onClick();
                    panel.generateButton.onClick();
                }
                else if (state == 6)
                {
                    showGenesisCandidates (panel);
                }
                else if (state == 7)
                {
                    // The technical details of a real run, in the height the dock gives them.
                    panel.setTechnicalDetailsVisible (true);
                    shell.getGenesisDock().place (false);
                }
                else if (state >= 3 && state <= 4)
                {
                    // The run previews its first candidate; where no preview could be applied
                    // the sheet still rates that candidate.
                    if (panel.activePreviewCandidateId.isEmpty() && ! panel.lastRunResult.candidates.isEmpty())
                    {
                        panel.activePreviewCandidateId = panel.lastRunResult.candidates.getFirst().candidateId;
                        panel.activePreviewCandidateIndex = 0;
                        panel.refreshActionButtons();
                    }

                    panel.setFeedbackPopoverOpen (true);

                    if (state == 4)
                    {
                        panel.feedbackPopover.sentimentButtons[1].onClick();
                        panel.feedbackPopover.tagChips[1].setToggleState (true, juce::dontSendNotification);
                        panel.feedbackPopover.noteEditor.setText ("A little more drift", false);
                    }
                }

                for (const float scale : { 1.0f, 2.0f })
                {
                    const auto file = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-genesis-full-" + states[state]
                                                           + "-x" + juce::String ((int) scale) + ".png");

                    if (! writePng (editor->createComponentSnapshot (editor->getLocalArea (&panel, panel.getLocalBounds()), true, scale), file))
                    {
                        std::cerr << "cannot write " << file.getFullPathName() << "\n";
                        return 1;
                    }

                    ++written;
                }
            }

            processor.restoreIntentPreview();
            processor.getGenesis().setEnabled (true);
            settings.setValue ("genesisWelcomeSeen", true);
            settings.removeValue ("genesisMediumPanelEnabled");
        }

        // The compact Genesis panel docked, alone at scales 1 and 2: ready (after a refused
        // generate), with four candidates in every row status, with the welcome pending and with
        // participation off.
        {
            auto& settings = *getGlobalSettingsFile();
            settings.setValue ("genesisMediumPanelEnabled", true);
            const char* states[] = { "ready", "candidates", "welcome", "learning-off" };

            for (int state = 0; state < (int) std::size (states); ++state)
            {
                processor.getGenesis().setEnabled (state != 3);
                settings.setValue ("genesisWelcomeSeen", state != 2);
                settings.setValue ("genesisStarterPromptCursor", 14);
                processor.getValueTreeState().state.setProperty ("uiHeaderPage", 0, nullptr);
                std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
                auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
                shell.applyTheme (skin.id, 1, false);
                shell.setUiScale (1.0f);
                shell.getGenesisDock().show();
                auto& full = *shell.getGenesisPanel();
                auto& panel = *shell.getGenesisMediumPanel();

                if (state == 0)
                    full.generateButton.onClick();

                if (state == 1)
                {
                    // A run's candidates, published as the full panel would once it has them
                    // (after its own pending publish, which would otherwise replace them).
                    orvane::test::pumpPendingMessages();
                    auto shown = full.viewModel.state;
                    shown.heardChips = { "Bass", "Lofi: left out", "Vinyl: left out", "Dark", "Reese" };
                    shown.baseLabel = "Base: Candidate 1 is Current";
                    shown.statusLine = orvane::intent::makeStatusLine (
                        "Preview 2: Richer Body - not Current. Left out: Lofi, Vinyl, Cassette, Dusty, Degraded - Genesis can't "
                        "make that yet.");
                    shown.restoreEnabled = shown.acceptEnabled = shown.saveEnabled = true;
                    const struct { const char* name; const char* lane; juce::uint32 colour; int glyph; orvane::intent::CandidateRowStatus status; } rows[] {
                        { "Safe Core", "Core", 0xff14c7e6, 5, orvane::intent::CandidateRowStatus::Current },
                        { "Richer Body", "Body", 0xffffb34a, 8, orvane::intent::CandidateRowStatus::Previewing },
                        { "Living Motion", "Motion", 0xff3ba7ff, 0, orvane::intent::CandidateRowStatus::Idle },
                        { "Character Edge", "Edge", 0xffff6a3d, 11, orvane::intent::CandidateRowStatus::Failed },
                    };

                    for (size_t i = 0; i < 4; ++i)
                        shown.candidates[i] = { true, rows[i].status, rows[i].lane, rows[i].name, {}, juce::Colour (rows[i].colour), rows[i].glyph };

                    full.viewModel.setState (std::move (shown));
                }

                // The editor fits the panel to what it shows (a wrapped status makes it taller).
                orvane::test::pumpPendingMessages();
                panel.refreshFromViewModel();

                for (const float scale : { 1.0f, 2.0f })
                {
                    const auto file = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-genesis-compact-" + states[state]
                                                           + "-x" + juce::String ((int) scale) + ".png");

                    if (! writePng (editor->createComponentSnapshot (editor->getLocalArea (&panel, panel.getLocalBounds()), true, scale), file))
                    {
                        std::cerr << "cannot write " << file.getFullPathName() << "\n";
                        return 1;
                    }

                    ++written;
                }
            }

            processor.getGenesis().setEnabled (true);
            settings.setValue ("genesisWelcomeSeen", true);
            settings.removeValue ("genesisMediumPanelEnabled");
        }

        // The synth page in each visualisation mode, both oscillators in the Wavetable engine and
        // fed once: the editor at scale 1 and the page alone at scale 2.
        {
            const char* modes[] = { "classic", "advanced", "clockwork", "orrery", "alien-compass", "hyper-core" };
            auto& state = processor.getValueTreeState();

            for (int mode = 0; mode < (int) std::size (modes); ++mode)
            {
                for (auto [id, value] : { std::pair { "VISUALIZATION_MODE", (float) mode }, { "OSC1_ENGINE_TYPE", 1.0f }, { "OSC2_ENGINE_TYPE", 1.0f },
                                          { "osc1_forge_mode", 0.0f }, { "osc2_forge_mode", 0.0f } })
                    if (auto* parameter = state.getParameter (id))
                        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

                state.state.setProperty ("uiMacroOpen", false, nullptr);
                state.state.setProperty ("uiHeaderPage", 0, nullptr);
                std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
                auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
                shell.applyTheme (skin.id, 1, false);
                shell.setUiScale (1.0f);
                shell.showPage (0);
                auto& synth = dynamic_cast<SynthPanel&> (*shell.getPage (0));

                for (auto* oscillator : { synth.oscillator1.get(), synth.oscillator2.get() })
                {
                    oscillator->isOnScreen = [] { return true; };
                    oscillator->timerCallback();
                }

                // The page at scale 2 is taken from the editor, which paints the page's background.
                const auto name = skin.id.replaceCharacter ('.', '-') + "-synth-mode-" + modes[mode];
                const std::pair<juce::String, juce::Image> shots[] = {
                    { name + ".png", editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f) },
                    { name + "-x2.png", editor->createComponentSnapshot (editor->getLocalArea (&synth, synth.getLocalBounds()), true, 2.0f) },
                };

                for (const auto& [file, image] : shots)
                {
                    if (! writePng (image, folder.getChildFile (file)))
                    {
                        std::cerr << "cannot write " << folder.getChildFile (file).getFullPathName() << "\n";
                        return 1;
                    }

                    ++written;
                }
            }

            if (auto* parameter = state.getParameter ("VISUALIZATION_MODE"))
                parameter->setValueNotifyingHost (parameter->getDefaultValue());
        }

        // The arpeggiator page over a running pattern, lane focus PITCH and H-T: the editor at
        // scale 1 and the page alone at scale 2.
        for (const int lane : { 0, 3 })
        {
            arpProcessor.getValueTreeState().state.setProperty ("uiMacroOpen", true, nullptr);
            std::unique_ptr<juce::AudioProcessorEditor> editor (arpProcessor.createEditor());
            auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
            shell.applyTheme (skin.id, 1, false);
            shell.setUiScale (1.0f);
            shell.showPage (CopperWrenAudioProcessorEditor::arpeggiatorPage);
            auto& page = dynamic_cast<ArpPanel&> (*shell.getPage (CopperWrenAudioProcessorEditor::arpeggiatorPage));
            auto& grid = page.getStepGrid();
            grid.showingTest = [] { return true; };
            const auto press = [&grid] (juce::Point<float> at, juce::ModifierKeys mods) {
                grid.mouseDown (orvane::test::mouseEvent (grid, at, mods, at));
                grid.mouseUp (orvane::test::mouseEvent (grid, at, mods, at));
            };
            press (grid.getLaneTab (lane).getCentre(), orvane::test::leftButton);
            press (grid.computeStepCellLayout (grid.getStepArea(), 6, 16).header.getCentre(), orvane::test::leftButton);
            press (grid.computeStepCellLayout (grid.getStepArea(), 7, 16).header.getCentre(), orvane::test::leftButtonWithShift);
            playArpPattern (arpProcessor);
            grid.tick();

            const auto base = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-arp-page-" + (lane == 0 ? "pitch" : "h-t"));

            if (! writePageShots (*editor, page, base, written))
                return 1;
        }

        // The living matrix page with 0, 8 and 32 routes, cables off and on, at scales 1 and 2:
        // the page and the macro bay beside it, which the cables reach.
        for (const int routes : { 0, 8, 32 })
        {
            setMatrixRoutes (processor, routes);

            for (const bool cables : { false, true })
                for (const float scale : { 1.0f, 2.0f })
                {
                    processor.getValueTreeState().state.setProperty ("uiMacroOpen", true, nullptr);
                    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
                    auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
                    shell.applyTheme (skin.id, 1, false);
                    shell.setUiScale (scale);
                    shell.showPage (CopperWrenAudioProcessorEditor::livingMatrixPage);
                    auto& page = shell.getLivingMatrixPanel();
                    page.showLivingCables = cables;

                    // One tick of the page and its nodes, as on screen: previews and tracers.
                    page.isOnScreen = [] { return true; };
                    page.timerCallback();
                    for (auto* node : page.getSynapses())
                        node->timerCallback();

                    const auto logical = page.getBounds().getUnion (shell.getMacroOverlay()->getBounds()).toFloat();
                    const auto area = (logical * scale).toNearestInt();
                    const auto image = editor->createComponentSnapshot (area, true, 1.0f);
                    const auto name = skin.id.replaceCharacter ('.', '-') + "-matrix-" + juce::String (routes) + "-routes"
                                      + (cables ? "-cables" : "") + "-x" + juce::String ((int) scale) + ".png";
                    const auto file = folder.getChildFile (name);

                    if (! writePng (image, file))
                    {
                        std::cerr << "cannot write " << file.getFullPathName() << "\n";
                        return 1;
                    }

                    ++written;
                }
        }

        setMatrixRoutes (processor, 0);

        // The FX rack's cards and module cards on their own.
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
            auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
            shell.applyTheme (skin.id, 1, false);
            const auto file = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-fx-parts.png");

            if (! writePng (renderFxPartsSheet (shell), file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }

            ++written;

            const auto delayFile = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-fx-delay-cards.png");

            if (! writePng (renderDelayCardSheet (shell), delayFile))
            {
                std::cerr << "cannot write " << delayFile.getFullPathName() << "\n";
                return 1;
            }

            ++written;

            for (const auto& [moduleType, name] : { std::pair { 5, "phaser" }, std::pair { 4, "chorus" } })
            {
                const auto cardsFile = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-fx-" + name + "-cards.png");

                if (! writePng (renderModulationFxCardSheet (shell, moduleType), cardsFile))
                {
                    std::cerr << "cannot write " << cardsFile.getFullPathName() << "\n";
                    return 1;
                }

                ++written;
            }

            const auto reverbFile = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-fx-reverb-cards.png");

            if (! writePng (renderReverbCardSheet (shell), reverbFile))
            {
                std::cerr << "cannot write " << reverbFile.getFullPathName() << "\n";
                return 1;
            }

            ++written;

            for (const float scale : { 1.0f, 2.0f })
            {
                const auto fractureFile = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-fx-fracture-cards-x"
                                                               + juce::String ((int) scale) + ".png");

                if (! writePng (renderFractureCardSheet (shell, scale), fractureFile))
                {
                    std::cerr << "cannot write " << fractureFile.getFullPathName() << "\n";
                    return 1;
                }

                ++written;
            }

            const auto prismFile = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-fx-prism-cards.png");

            if (! writePng (renderPrismCardSheet (shell), prismFile))
            {
                std::cerr << "cannot write " << prismFile.getFullPathName() << "\n";
                return 1;
            }

            ++written;

            for (const float scale : { 1.0f, 2.0f })
            {
                const auto dynamicsFile = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-fx-dynamics-cards-x"
                                                               + juce::String ((int) scale) + ".png");

                if (! writePng (renderDynamicsCardSheet (shell, scale), dynamicsFile))
                {
                    std::cerr << "cannot write " << dynamicsFile.getFullPathName() << "\n";
                    return 1;
                }

                ++written;

                const auto statusFile = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-fx-dynamics-states-x"
                                                             + juce::String ((int) scale) + ".png");

                if (! writePng (renderDynamicsStatusSheet (shell, scale), statusFile))
                {
                    std::cerr << "cannot write " << statusFile.getFullPathName() << "\n";
                    return 1;
                }

                ++written;
            }

            const auto hitZonesFile = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-fx-dynamics-hit-zones.png");

            if (! writePng (renderDynamicsCardSheet (shell, 1.0f, true), hitZonesFile))
            {
                std::cerr << "cannot write " << hitZonesFile.getFullPathName() << "\n";
                return 1;
            }

            ++written;

            const auto eqDistortionFile = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-fx-eq-distortion-cards.png");

            if (! writePng (renderEqDistortionCardSheet (shell), eqDistortionFile))
            {
                std::cerr << "cannot write " << eqDistortionFile.getFullPathName() << "\n";
                return 1;
            }

            ++written;
        }

        // The FX rack page empty, with eight modules scrolled, under a card's drag, and in focus
        // (the ORVANE EQ, a Delay, the EQ's zoom halfway, the EQ scrolled down to its legend), at
        // scale 1 and 2.
        const char* rackViews[] { "empty", "eight-modules", "card-drag", "focus-eq", "focus-delay", "focus-transition", "focus-eq-lower" };

        for (int rackView = 0; rackView < (int) std::size (rackViews); ++rackView)
            for (const float scale : { 1.0f, 2.0f })
            {
                CopperWrenAudioProcessor rackProcessor;
                std::unique_ptr<juce::AudioProcessorEditor> editor (rackProcessor.createEditor());
                auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
                shell.applyTheme (skin.id, 1, false);
                shell.setUiScale (scale);
                showFxRackView (shell, rackView);
                const auto file = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-fx-rack-" + rackViews[rackView] + "-x"
                                                       + juce::String ((int) scale) + ".png");

                if (! writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), file))
                {
                    std::cerr << "cannot write " << file.getFullPathName() << "\n";
                    return 1;
                }

                ++written;
            }

        // The sample editor page: both slots empty with the dock collapsed, a stereo sample with
        // the dock open, the granular engine and help mode, at scale 1 and 2.
        {
            const char* sampleViews[] { "empty", "stereo-dock-open", "granular", "help" };

            for (int view = 0; view < 4; ++view)
            {
                CopperWrenAudioProcessor sampleProcessor;
                std::unique_ptr<juce::AudioProcessorEditor> editor (sampleProcessor.createEditor());
                auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
                shell.applyTheme (skin.id, 1, false);
                shell.setUiScale (1.0f);
                showSampleEditorView (shell, sampleProcessor, view);
                const auto base = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-sample-editor-" + sampleViews[view]);

                if (! writePageShots (*editor, *shell.getSampleEditor(), base, written))
                    return 1;
            }
        }

        // The filter page live at scale 1 and 2, and with its labels hidden.
        {
            CopperWrenAudioProcessor filterProcessor;
            std::unique_ptr<juce::AudioProcessorEditor> editor (filterProcessor.createEditor());
            auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
            shell.applyTheme (skin.id, 1, false);
            shell.setUiScale (1.0f);
            showLiveFilterPage (shell, filterProcessor);
            auto& page = *shell.getFilterPage();
            const auto stem = skin.id.replaceCharacter ('.', '-');
            if (! writePageShots (*editor, page, folder.getChildFile (stem + "-filter-live"), written))
                return 1;

            page.setLabelsVisible (false);

            if (! writePng (page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f), folder.getChildFile (stem + "-filter-labels-hidden.png")))
            {
                std::cerr << "cannot write " << stem << "-filter-labels-hidden.png\n";
                return 1;
            }

            ++written;
        }

        // The mutate page in its atlas and orrery views, at scale 1 and 2.
        for (const bool orrery : { false, true })
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
            auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
            shell.applyTheme (skin.id, 1, false);
            shell.setUiScale (1.0f);
            shell.showPageByName ("RD");
            auto& page = dynamic_cast<RD_Panel&> (*shell.getPage (shell.getCurrentPageIndex()));

            if (orrery)
                for (int n : { 1, 2 })
                    page.onOrreryClicked (n);

            page.isPageShowing = [] { return true; };

            for (int tick = 0; tick < 10; ++tick)
                page.timerCallback();

            const auto stem = skin.id.replaceCharacter ('.', '-') + (orrery ? "-mutate-orrery" : "-mutate-atlas");

            if (! writePageShots (*editor, page, folder.getChildFile (stem), written))
                return 1;
        }

        // The Forge page at scale 1 and 2, fresh and with the puck dragged towards a corner.
        {
            CopperWrenAudioProcessor forgeProcessor;
            std::unique_ptr<juce::AudioProcessorEditor> editor (forgeProcessor.createEditor());
            auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
            shell.applyTheme (skin.id, 1, false);
            shell.setUiScale (1.0f);
            shell.showPage (5);
            auto& page = dynamic_cast<ForgePanel&> (*shell.getPage (5));
            settleMessages();
            const auto stem = skin.id.replaceCharacter ('.', '-');

            if (! writePageShots (*editor, page, folder.getChildFile (stem + "-forge-page"), written))
                return 1;

            const auto pad = page.xyPad->getLocalBounds();
            page.xyPad->setPositionFromMouse ({ pad.getWidth() * 4 / 5, pad.getHeight() / 4 });
            settleMessages();

            if (! writePageShots (*editor, page, folder.getChildFile (stem + "-forge-puck-dragged"), written))
                return 1;

            // The DNA inspector of a heavy recipe and the send area in each status, side by side,
            // then sending and applied after a send that switched both oscillators to Forge mode.
            page.cornerRecipeChoosers[0]->setSelectedId (20, juce::sendNotificationSync);
            settleMessages();
            settleMessages();
            const auto area = page.dnaInspectorGroup.getBounds();
            const std::pair<ForgeSendStatus, int> states[] { { ForgeSendStatus::idle, 0 },    { ForgeSendStatus::sending, 0 },
                                                             { ForgeSendStatus::applied, 0 }, { ForgeSendStatus::sendFailed, 0 },
                                                             { ForgeSendStatus::resetting, 0 }, { ForgeSendStatus::sending, 3 },
                                                             { ForgeSendStatus::applied, 3 } };
            const auto numStates = (int) std::size (states);

            for (const auto scale : { 1, 2 })
            {
                juce::Image sheet (juce::Image::ARGB, area.getWidth() * numStates * scale, area.getHeight() * scale, true);
                juce::Graphics g (sheet);

                for (int k = 0; k < numStates; ++k)
                {
                    page.showSendStatus (states[k].first, states[k].second);
                    g.drawImageAt (page.createComponentSnapshot (area, true, (float) scale), k * area.getWidth() * scale, 0);
                }

                const auto file = folder.getChildFile (stem + (scale == 1 ? "-forge-send-states.png" : "-forge-send-states-x2.png"));

                if (! writePng (sheet, file))
                {
                    std::cerr << "cannot write " << file.getFullPathName() << "\n";
                    return 1;
                }

                ++written;
            }

            page.showSendStatus (ForgeSendStatus::idle);
        }

        // The Note DNA page with seven locks on a note, at scale 1 and 2.
        {
            CopperWrenAudioProcessor dnaProcessor;
            std::unique_ptr<juce::AudioProcessorEditor> editor (dnaProcessor.createEditor());
            auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
            shell.applyTheme (skin.id, 1, false);
            shell.setUiScale (1.0f);
            showNoteDnaLocks (shell, dnaProcessor);
            auto& page = *shell.getNoteDnaPanel();
            const auto stem = skin.id.replaceCharacter ('.', '-');

            if (! writePageShots (*editor, page, folder.getChildFile (stem + "-note-dna-locks"), written))
                return 1;

            // The inspector on a relative, an absolute, a discrete and a legacy lock, and the
            // typed value field open.
            const std::pair<const char*, const char*> inspected[] { { "FILTER1_RESONANCE", "relative" }, { "FILTER1_CUTOFF", "absolute" }, { "OSC1_WAVE", "discrete" }, { "RETIRED_PARAM", "legacy" }, { "ATTACK", "typed" } };

            for (const auto& [targetText, view] : inspected)
            {
                for (int i = 0; i < (int) page.getLocks().size(); ++i)
                    if (page.getLocks()[(size_t) i].targetText == targetText)
                        page.selectLock (i);

                if (juce::String (view) == "typed")
                {
                    page.openValueEditor();
                    page.getValueEditor().setText ("250 ms", juce::dontSendNotification);
                }

                if (! writePageShots (*editor, page, folder.getChildFile (stem + "-note-dna-inspector-" + view), written))
                    return 1;
            }
        }

        // The updater's strip and its update alert over the synth page, at scale 1 and 2: the
        // alert of a check that found 2.4.0, then the strip of its download half way.
        for (const auto scale : { 1, 2 })
        {
            const auto service = std::make_shared<ShotReleaseService>();
            auto services = fernquartz::updater::makeDefaultServices();
            services.transport = service;
            services.downloadsFolder = [shotDownloads] { return shotDownloads; };
            services.appDataFolder = [shotDownloads] { return shotDownloads.getSiblingFile ("updater-data"); };
            const auto configuration = fernquartz::updater::makeUpdaterConfiguration ({ "fernquartz.com", service->getPublicKeyHex() });
            const auto coordinator = std::make_shared<fernquartz::updater::ProductUpdaterCoordinator> (configuration, services);
            const fernquartz::updater::ProductUpdaterLease lease (coordinator);
            const auto statusIs = [&coordinator] (fernquartz::updater::UpdaterStatus status)
            {
                return coordinator->getStatusSnapshot().status == (int) status;
            };

            coordinator->requestManualCheck();
            orvane::test::pumpMessagesUntil ([&] { return statusIs (fernquartz::updater::UpdaterStatus::UpdateAvailable); });

            for (const auto* shot : { "alert", "downloading" })
            {
                const bool downloading = juce::String (shot) == "downloading";

                if (downloading)
                {
                    coordinator->startDownload();
                    orvane::test::pumpMessagesUntil ([&] { return coordinator->getStatusSnapshot().progress >= 0.5; });
                }

                processor.getValueTreeState().state.setProperty ("uiMacroOpen", true, nullptr);
                processor.getValueTreeState().state.setProperty ("uiHeaderPage", 0, nullptr);
                std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
                auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
                shell.applyTheme (skin.id, 1, false);
                shell.setUiScale ((float) scale);

                fernquartz::updater::UpdaterPresenter presenter (coordinator);
                shell.getTopLayer().addChildComponent (presenter);
                presenter.setBounds (8, 44, 360, 36);

                const auto shown = orvane::test::pumpMessagesUntil ([&]
                {
                    if (downloading)
                        return presenter.getLabel().getText().endsWith ("50%");

                    for (auto* child : shell.getTopLayer().getChildren())
                        if (dynamic_cast<OrvaneDialog*> (child) != nullptr)
                            return true;

                    return false;
                });

                // The bar follows its value on a timer of its own: a few of its ticks.
                orvane::test::pumpMessagesUntil ([] { return false; }, 200);

                const auto file = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-updater-" + shot + "-x" + juce::String (scale) + ".png");

                if (! shown || ! writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), file))
                {
                    std::cerr << "cannot show or write " << file.getFullPathName() << "\n";
                    return 1;
                }

                ++written;
            }
        }

        // The header at three times its size: the lit tab, then every badge lit.
        processor.getValueTreeState().state.setProperty ("uiMacroOpen", true, nullptr);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
        shell.applyTheme (skin.id, 1, false);
        shell.setUiScale (1.0f);
        auto& header = *shell.getHeader();
        // Each state in two rows: the tabs, then the buttons and the preset strip.
        const auto split = header.openGenomeButton.getX() - 8;
        const auto tabs = header.getLocalBounds().withWidth (split);
        const auto strip = header.getLocalBounds().withTrimmedLeft (split);
        std::vector<juce::Image> rows;
        rows.push_back (header.createComponentSnapshot (tabs, true, 3.0f));
        rows.push_back (header.createComponentSnapshot (strip, true, 3.0f));
        header.setHelpModeActive (true);
        header.setGenomeGenesisActive (true, true);
        header.setNoteDnaWriteState (true, true, false);
        header.undoButton.setEnabled (false);
        header.setActivePage (5);
        rows.push_back (header.createComponentSnapshot (tabs, true, 3.0f));
        rows.push_back (header.createComponentSnapshot (strip, true, 3.0f));

        juce::Image sheet (juce::Image::ARGB, juce::jmax (rows[0].getWidth(), rows[1].getWidth()), rows[0].getHeight() * 4, true);
        {
            juce::Graphics g (sheet);

            for (size_t r = 0; r < rows.size(); ++r)
                g.drawImageAt (rows[r], 0, (int) r * rows[0].getHeight());
        }

        const auto headerStatesFile = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-header-states-x3.png");

        if (! writePng (sheet, headerStatesFile))
        {
            std::cerr << "cannot write " << headerStatesFile.getFullPathName() << "\n";
            return 1;
        }

        ++written;

        // The synth page's compact dual envelope panels.
        {
            std::unique_ptr<juce::AudioProcessorEditor> panelsEditor (processor.createEditor());
            auto& panelsShell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*panelsEditor);
            panelsShell.applyTheme (skin.id, 1, false);
            const auto file = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-envelope-panels-compact.png");

            if (! writePng (paintCompactEnvelopePanels (panelsShell, processor), file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }

            ++written;
            showEnvelopes (panelsShell, processor, 0);

            // Oscillator 1's Prism core on both pages, with and without Audition.
            const auto prismCore = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-prism-core.png");

            if (! writePng (orvane::test::paintPrismCoreSheet (panelsShell, processor, skin), prismCore))
            {
                std::cerr << "cannot write " << prismCore.getFullPathName() << "\n";
                return 1;
            }

            ++written;
        }

        // The envelope display in its kinds, large and compact.
        const auto envelopes = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-envelope-display.png");

        if (! writePng (orvane::test::paintEnvelopeDisplaySheet (skin), envelopes))
        {
            std::cerr << "cannot write " << envelopes.getFullPathName() << "\n";
            return 1;
        }

        ++written;

        // The ORVANE EQ's drawing kit.
        const auto eqVisuals = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-fx-eq-visuals.png");

        if (! writePng (orvane::test::paintOrvaneEqVisualsSheet (skin), eqVisuals))
        {
            std::cerr << "cannot write " << eqVisuals.getFullPathName() << "\n";
            return 1;
        }

        ++written;

        // The ORVANE EQ graph, its controls' roles and its cards, at scales 1 and 2.
        for (const float scale : { 1.0f, 2.0f })
        {
            const auto suffix = "-x" + juce::String ((int) scale) + ".png";
            const auto stem = skin.id.replaceCharacter ('.', '-');
            const auto graphFile = folder.getChildFile (stem + "-fx-eq-graph" + suffix);
            const auto rolesFile = folder.getChildFile (stem + "-fx-eq-roles" + suffix);
            const auto cardsFile = folder.getChildFile (stem + "-fx-eq-cards" + suffix);

            if (! writePng (orvane::test::paintOrvaneEqGraphSheet (skin, scale), graphFile)
                || ! writePng (orvane::test::paintOrvaneEqRoleSheet (skin, scale), rolesFile)
                || ! writePng (orvane::test::paintOrvaneEqCardSheet (skin, scale), cardsFile))
            {
                std::cerr << "cannot write " << graphFile.getFullPathName() << "\n";
                return 1;
            }

            written += 3;
        }

        // The Parallax field display in each of its states and the Parallax cards, at scales 1 and 2.
        for (const float scale : { 1.0f, 2.0f })
        {
            const auto suffix = "-x" + juce::String ((int) scale) + ".png";
            const auto fieldFile = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-fx-parallax-field" + suffix);
            const auto cardsFile = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-fx-parallax-cards" + suffix);

            if (! writePng (orvane::test::paintParallaxFieldSheet (skin, scale), fieldFile)
                || ! writePng (orvane::test::paintParallaxCardSheet (skin, scale), cardsFile))
            {
                std::cerr << "cannot write " << fieldFile.getFullPathName() << "\n";
                return 1;
            }

            written += 2;
        }

        // The oscillator's animated views fed a recorded note.
        const auto prismViews = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-prism-views.png");

        if (! writePng (orvane::test::paintPrismViewsSheet (skin), prismViews))
        {
            std::cerr << "cannot write " << prismViews.getFullPathName() << "\n";
            return 1;
        }

        ++written;

        // The orrery view in its modes, the alien compass and the advanced overlay.
        const auto orreryViews = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-orrery-views.png");

        if (! writePng (orvane::test::paintOrreryViewsSheet (skin), orreryViews))
        {
            std::cerr << "cannot write " << orreryViews.getFullPathName() << "\n";
            return 1;
        }

        ++written;

        // The arpeggiator page's controls, cards, lane cells, mandala and compact strip.
        const auto arpControls = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-arp-controls.png");

        if (! writePng (orvane::test::paintArpControlsSheet (skin), arpControls))
        {
            std::cerr << "cannot write " << arpControls.getFullPathName() << "\n";
            return 1;
        }

        ++written;

        // The mutate page's controls in its own look-and-feel.
        const auto mutateControls = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-mutate-controls.png");

        if (! writePng (orvane::test::paintMutateControlsSheet (skin), mutateControls))
        {
            std::cerr << "cannot write " << mutateControls.getFullPathName() << "\n";
            return 1;
        }

        ++written;

        // The wavetable atlas without data, with a real table and with an estimate, at scale 1 and 2.
        for (const float scale : { 1.0f, 2.0f })
        {
            const auto atlasViews = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + (scale == 1.0f ? "-atlas.png" : "-atlas-x2.png"));

            if (! writePng (orvane::test::paintAtlasSheet (skin, scale), atlasViews))
            {
                std::cerr << "cannot write " << atlasViews.getFullPathName() << "\n";
                return 1;
            }

            ++written;
        }

        // The Forge page's widgets: the Z rail, the RESET plate and the visualiser slot.
        for (const float scale : { 1.0f, 2.0f })
        {
            const auto forgeWidgets = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-forge-widgets-x"
                                                           + juce::String ((int) scale) + ".png");

            if (! writePng (orvane::test::paintForgeWidgetSheet (skin, scale), forgeWidgets))
            {
                std::cerr << "cannot write " << forgeWidgets.getFullPathName() << "\n";
                return 1;
            }

            ++written;
        }

        // The oscillator panels' components: mandala, unison mode strip and XY pad.
        const auto oscillators = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-oscillator-panels.png");

        if (! writePng (orvane::test::paintOscillatorPanelsSheet (skin), oscillators))
        {
            std::cerr << "cannot write " << oscillators.getFullPathName() << "\n";
            return 1;
        }

        ++written;

        const auto sampleDisplays = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-sample-displays.png");

        if (! writePng (orvane::test::paintSampleDisplaySheet (skin), sampleDisplays))
        {
            std::cerr << "cannot write " << sampleDisplays.getFullPathName() << "\n";
            return 1;
        }

        ++written;

        // The sample editor's chrome (its buttons in every state, wells and pills) and its
        // waveform views, at scales 1 and 2.
        std::unique_ptr<juce::AudioProcessorEditor> sampleEditor (processor.createEditor());
        auto& sampleShell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*sampleEditor);
        sampleShell.applyTheme (skin.id, 1, false);

        const auto dockSheet = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-sample-advanced-dock.png");

        if (! writePng (orvane::test::paintAdvancedDockSheet (processor, skin), dockSheet))
        {
            std::cerr << "cannot write " << dockSheet.getFullPathName() << "\n";
            return 1;
        }

        ++written;

        const auto baySheet = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-sample-bay.png");

        if (! writePng (orvane::test::paintSampleBaySheet (sampleShell, skin), baySheet))
        {
            std::cerr << "cannot write " << baySheet.getFullPathName() << "\n";
            return 1;
        }

        ++written;

        for (const float scale : { 1.0f, 2.0f })
        {
            const auto suffix = "-x" + juce::String ((int) scale) + ".png";
            const std::pair<juce::String, juce::Image> sheets[] {
                { "-sample-chrome", orvane::test::paintSampleChromeSheet (skin, scale) },
                { "-sample-waveform-editor", orvane::test::paintWaveformEditorSheet (processor, skin, scale) },
                { "-sample-grain-field", orvane::test::paintGrainFieldSheet (skin, scale) },
                { "-sample-grain-deck", orvane::test::paintGrainControlDeckSheet (sampleShell, skin, scale) },
                { "-browser-style", orvane::test::paintBrowserStyleSheet (skin, scale) },
                { "-browser-top-bar", orvane::test::paintBrowserTopBarSheet (skin, scale) },
                { "-browser-source-rail", orvane::test::paintSourceRailSheet (skin, scale) },
                { "-browser-preset-list", orvane::test::paintPresetListSheet (skin, scale) },
                { "-browser-preset-details", orvane::test::paintPresetDetailsSheet (skin, scale) },
                { "-browser-share-dialog", orvane::test::paintShareDialogSheet (skin, scale) },
                { "-browser-details-media", orvane::test::paintPresetDetailsMediaSheet (skin, scale) },
                { "-browser-store-shelf", orvane::test::paintStoreShelfSheet (skin, scale) },
                { "-browser-community-list", orvane::test::paintOnlineCatalogListSheet (skin, scale) },
                { "-browser-community-details", orvane::test::paintOnlineCatalogDetailsSheet (skin, scale) },
                { "-browser-online-community", orvane::test::paintBrowserCommunitySheet (processor.getPresetManager(), skin, scale) },
                { "-browser-online-views", orvane::test::paintBrowserOnlineViewsSheet (processor.getPresetManager(), skin, scale) },
                { "-browser-community-install", orvane::test::paintOnlineInstallSheet (skin, scale) },
            };

            for (const auto& [name, image] : sheets)
            {
                const auto sheetFile = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + name + suffix);

                if (! writePng (image, sheetFile))
                {
                    std::cerr << "cannot write " << sheetFile.getFullPathName() << "\n";
                    return 1;
                }

                ++written;
            }
        }

        // Both oscillator panels in four engines and visualisation modes, and the Delta core
        // and FM routing strips, at scale 2.
        {
            std::unique_ptr<juce::AudioProcessorEditor> panelsEditor (processor.createEditor());
            auto& panelsShell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*panelsEditor);
            panelsShell.applyTheme (skin.id, 1, false);
            const std::pair<juce::String, juce::Image> sheets[] {
                { "-oscillator-panel-pair.png", orvane::test::paintOscillatorPanelPairSheet (panelsShell, skin) },
                { "-delta-strips.png", orvane::test::paintDeltaStripSheet (panelsShell, skin) },
                { "-synth-filter-panels.png", orvane::test::paintFilterPanelSheet (panelsShell, skin) },
            };

            for (const auto& [name, image] : sheets)
            {
                const auto file = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + name);

                if (! writePng (image, file))
                {
                    std::cerr << "cannot write " << file.getFullPathName() << "\n";
                    return 1;
                }

                ++written;
            }
        }
    }

    // The first-run Synth tour's pictures, in the default skin, at the tour's sizes: the whole
    // synth page (2005 x 1251), the oscillators with the Delta column (967 x 608), the page from
    // its filters down (1280 x 720), the two Prism cores (539 x 396) and the preset browser
    // over the editor (1280 x 720). Source/Resources/Images
    // keeps copies for the tour; copy them there when the page changes.
    if (onlySkins.isEmpty() && ! viewsOnly)
    {
        // Both oscillators in the Wavetable engine, in the Classic view, as a new sound starts.
        for (auto [id, value] : { std::pair { "OSC1_ENGINE_TYPE", 1.0f }, { "OSC2_ENGINE_TYPE", 1.0f }, { "osc1_forge_mode", 0.0f },
                                  { "osc2_forge_mode", 0.0f }, { "VISUALIZATION_MODE", 0.0f } })
            if (auto* parameter = processor.getValueTreeState().getParameter (id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

        processor.getValueTreeState().state.setProperty ("uiHeaderPage", 0, nullptr);
        std::unique_ptr<juce::AudioProcessorEditor> tourEditor (processor.createEditor());
        auto& tourShell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*tourEditor);
        tourShell.applyTheme (getSkinCatalogue().front().id, 1, false);
        tourShell.setUiScale (1.0f);
        tourShell.showPage (0);

        auto& page = *tourShell.getPage (0);
        auto& synth = dynamic_cast<SynthPanel&> (page);

        for (auto* oscillator : { synth.oscillator1.get(), synth.oscillator2.get() })
        {
            oscillator->isOnScreen = [] { return true; };
            oscillator->timerCallback();
        }
        const auto lowerHeight = juce::jmin (page.getHeight(), juce::roundToInt ((float) page.getWidth() * 720.0f / 1280.0f));
        const struct
        {
            const char* name;
            juce::Rectangle<int> area; // in the page
            int width, height;
        } pictures[] = {
            { "synth_overview.png", page.getLocalBounds(), 2005, 1251 },
            { "synth_oscillators_delta.png", synth.oscillatorsFrame.getBounds(), 967, 608 },
            { "synth_shape_motion_composite.png", { 0, page.getHeight() - lowerHeight, page.getWidth(), lowerHeight }, 1280, 720 },
            { "synth_prism_warp_mutate.png", synth.prismFrame.getBounds(), 539, 396 },
        };

        for (const auto& picture : pictures)
        {
            // Taken from the editor, which paints the page's background.
            const auto image = tourShell
                                   .createComponentSnapshot (tourShell.getLocalArea (&page, picture.area), true,
                                                             (float) picture.width / (float) juce::jmax (1, picture.area.getWidth()))
                                   .rescaled (picture.width, picture.height, juce::Graphics::highResamplingQuality);
            const auto file = folder.getChildFile (picture.name);

            if (! writePng (image, file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }

            ++written;
        }

        // The tour's last step shows the preset browser over the editor (1280 x 720): its whole
        // panel, laid out at 1220 x 676 so that with 12 px of backdrop around it the picture
        // keeps its proportions.
        showPresetBrowser (tourShell, false);
        auto& overviewBrowser = *tourShell.getPresetBrowser();
        overviewBrowser.setAnchorBounds ({ 60, 60, 1220, 676 });
        const auto area = tourShell.getLocalArea (&overviewBrowser, overviewBrowser.getPanelBounds()).expanded (12);
        const auto overview = tourShell.createComponentSnapshot (area, true, 1280.0f / (float) juce::jmax (1, area.getWidth()))
                                  .rescaled (1280, 720, juce::Graphics::highResamplingQuality);

        if (const auto file = folder.getChildFile ("preset_browser_overview.png"); ! writePng (overview, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        ++written;

        if (! writeForgeTourPictures (folder, written))
            return 1;
    }

    if (textFigures.isNotEmpty())
    {
        const auto figuresFile = folder.getChildFile ("text-contrast.txt");
        const auto detailsFile = folder.getChildFile ("text-contrast-texts.txt");
        const juce::String heading ("Texts measured on the pixels at scale 1: each text's fill composited over the pixels painted under it,\n"
                                    "against them (4.5:1, or 3:1 for 18 px or 14 px bold).\n\n");

        if (! figuresFile.replaceWithText (heading + textFigures) || ! detailsFile.replaceWithText (heading + textDetails))
        {
            std::cerr << "cannot write " << figuresFile.getFullPathName() << "\n";
            return 1;
        }

        std::cout << "Text contrast figures in " << figuresFile.getFullPathName() << "\n";
    }

    std::cout << written << " images in " << folder.getFullPathName() << "\n";
    return roundTripDiffers.isEmpty() ? 0 : 1;
}
