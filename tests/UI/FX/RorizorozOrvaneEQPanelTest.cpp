/*
 * Tests the equaliser card as it sits in the real rack page, from number formatting to audible
 * gain and saved state. The fixture adds the module through the page, finds its card and swaps the
 * card's analyzer link for one that records calls and passes them on to the processor. Tests then
 * write parameters or controls, play sound through the processor where live data matters, call
 * tick() and read the card, its graph or the recorded calls. Painting is checked through recorded
 * glyphs and render counters. Order matters throughout: blocks must be rendered before a tick can
 * bring in new band data.
 */
#include "UI/FX/RorizorozOrvaneEQPanel.h"

#include "FX/RorizorozEngine.h"
#include "FX/RorizorozStateTrees.h"
#include "Parameters/OrvaneEqLaneParameters.h"
#include "Processor/ProcessorFxChain.h"
#include "Parameters/OrvaneEqStateRepair.h"
#include "Support/AudioThreadGuard.h"
#include "Support/MessagePump.h"
#include "UI/Editor/EditorTestSupport.h"
#include "UI/Arp/RD_Panel2.h"
#include "UI/FX/RorizorozPanel.h"
#include "UI/FX/RorizorozRackTypes.h"
#include "UI/Modulation/ModulatableKnob.h"

#include "FxTestSupport.h"
#include "OrvaneEqTestSupport.h"

#include <cmath>

namespace
{
using Rorizoroz::RorizorozOrvaneEQPanel;
using Link = RorizorozOrvaneEQPanel::AnalyzerLink;

/** The processor's analyzer calls, each noted as "visible id 1", "enabled id false", ...;
    snapshots can be given another sample rate.
*/
struct RecordingLink final : Link
{
    // Keeps a reference only. The card owns this link once it is installed, and the processor must
    // outlive both.
    explicit RecordingLink (CopperWrenAudioProcessor& p) : processor (p) {}

    bool findSlot (const juce::String& id, int& slot, uint64_t& serial, uint64_t& generation) override
    {
        calls.add ("find " + id);
        return processor.findOeqAnalyzerSlot (id, slot, serial, generation);
    }

    void setVisible (const juce::String& id, int demand) override
    {
        calls.add ("visible " + id + " " + juce::String (demand));
        processor.setOeqAnalyzerVisible (id, demand);
    }

    void setEnabled (const juce::String& id, bool on) override
    {
        calls.add ("enabled " + id + (on ? " true" : " false"));
        processor.setOeqAnalyzerEnabled (id, on);
    }

    void setModuleBypassed (const juce::String& id, bool bypassed) override
    {
        calls.add ("bypassed " + id + (bypassed ? " true" : " false"));
        processor.setOeqAnalyzerModuleBypassed (id, bypassed);
    }

    bool readBandSnapshot (const juce::String& id, ORVANE::DSP::OrvaneEQAnalyzerSnapshot& out) override
    {
        calls.add ("snapshot " + id);
        // The snapshot is the processor's real one; only its rate is replaced, and only when the
        // read succeeded. A test can thus fake a stale rate without touching the band data.
        const auto ok = processor.readOeqBandSnapshot (id, out);

        if (ok && snapshotRate > 0.0)
            out.sampleRate = snapshotRate;

        return ok;
    }

    bool readFrame (const juce::String& id, ORVANE::DSP::OrvaneEQSpectrumFrame& out) override
    {
        calls.add ("frame " + id);
        return processor.readOeqAnalyzerSnapshot (id, out);
    }

    // The rate the card takes as current. With processorRate left at 0 it is the one requested of
    // the analyzer.
    double getSampleRate() override { return processorRate > 0.0 ? processorRate : processor.getOeqAnalyzer().getRequestedSampleRate(); }

    /** The calls made so far that start with one of the prefixes; the record is cleared. */
    juce::StringArray take (std::initializer_list<const char*> prefixes)
    {
        // Matches are kept in call order. A call is added once per matching prefix, so the
        // prefixes given should not overlap.
        juce::StringArray kept;

        for (const auto& call : calls)
            for (const auto* prefix : prefixes)
                if (call.startsWith (prefix))
                    kept.add (call);

        // Calls that matched nothing are dropped as well, so a later take() sees only what came
        // after this one.
        calls.clear();
        return kept;
    }

    CopperWrenAudioProcessor& processor;
    juce::StringArray calls;
    // Rates to report in place of the real ones; 0 leaves the real ones alone.
    double snapshotRate = 0.0, processorRate = 0.0;
};

/** Plays a held note through the processor at 48 kHz. */
struct Player
{
    // Prepares the processor and queues one note-on, which goes out with the first block rendered.
    // No note-off follows, so the note is held across later render() calls.
    explicit Player (CopperWrenAudioProcessor& p, int note = 83) : processor (p)
    {
        processor.prepareToPlay (48000.0, blockSize);
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    }

    ~Player() { processor.releaseResources(); }

    /** The left channel of the next blocks; each processBlock is watched for allocations, frees
        and lock waits (uncleanBlocks counts those that made any).
    */
    std::vector<float> render (int blocks)
    {
        std::vector<float> out;
        // Space for the whole result is reserved up front: 40 blocks take 10240 samples.
        out.reserve ((size_t) (blocks * blockSize));
        juce::AudioBuffer<float> block (2, blockSize);

        for (int b = 0; b < blocks; ++b)
        {
            block.clear();
            {
                // The guard covers processBlock alone. It is disarmed before its counts are read,
                // and the copying into the result happens outside it, so the test's own work is
                // not counted.
                orvane::test::AudioThreadGuard guard;
                processor.processBlock (block, midi);
                guard.disarm();
                uncleanBlocks += guard.getCounts().isClean() ? 0 : 1;
            }
            // Without this the same note-on would be sent again with each block.
            midi.clear();
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }

        return out;
    }

    static constexpr int blockSize = 256;
    CopperWrenAudioProcessor& processor;
    int uncleanBlocks = 0;
    juce::MidiBuffer midi;
};

/** The level in dB of one frequency in the samples (Hann-windowed Goertzel). */
double levelDb (const std::vector<float>& x, double hz, double rate)
{
    // Correlates the samples with a cosine and a sine at one frequency and takes the length of the
    // resulting vector. The sum is not divided by the window's gain or the sample count, so a
    // single result is no absolute level; compare only signals of equal length.
    const auto w = juce::MathConstants<double>::twoPi * hz / rate;
    double re = 0.0, im = 0.0;

    for (size_t n = 0; n < x.size(); ++n)
    {
        // The window is 0 at both ends, which keeps the cut edges of the excerpt from leaking into
        // the result. It divides by the size less one, so at least two samples are needed.
        const auto hann = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) n / (double) (x.size() - 1));
        re += hann * x[n] * std::cos (w * (double) n);
        im -= hann * x[n] * std::sin (w * (double) n);
    }

    // The tiny addend keeps the logarithm finite: silence comes out as -600 dB instead of minus
    // infinity.
    return 20.0 * std::log10 (std::sqrt (re * re + im * im) + 1.0e-30);
}

// Members are initialised in the order declared, and each builds on the one before: the editor,
// then its rack page, then the state. The pointers to module, card and link own nothing. They end
// with the card, so after page.rebuildFromEngine() a test has to fetch the new card from the page.
struct OrvaneEqPanelFixture : orvane::test::EditorFixture
{
    CopperWrenAudioProcessorEditor& shell = open();
    Rorizoroz::RorizorozPanel& page =
        dynamic_cast<RD_Panel2&> (*shell.getPage (CopperWrenAudioProcessorEditor::fxPage)).getRackPanel();
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();
    Rorizoroz::FXModuleComponent* module = nullptr;
    RorizorozOrvaneEQPanel* panel = nullptr;
    RecordingLink* link = nullptr;
    // What the card's isOnScreen answers; a test sets it to false to play a hidden card.
    bool showing = true;

    // A constructor cannot use the fatal assertions, so a failed add leaves the pointers null and
    // each test checks panel first. The page gets its size before the module is added and laid
    // out, which gives the card its compact width of 220.
    OrvaneEqPanelFixture()
    {
        page.setSize (1170, 600);
        module = page.addModuleToChain (Rorizoroz::orvaneEqModuleType, 0);
        page.layoutModules (true);
        panel = module != nullptr ? dynamic_cast<RorizorozOrvaneEQPanel*> (module->getPanel()) : nullptr;

        if (panel != nullptr)
        {
            auto recording = std::make_unique<RecordingLink> (processor);
            // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
            link = recording.get();
            panel->setAnalyzerLink (std::move (recording));
            panel->isOnScreen = [this] { return showing; };
        }
    }

    int lane() const { return module->getSlotIndex(); }
    juce::String id (const char* suffix) const { return makeOeqLaneParamId ((uint32_t) lane(), suffix); }

    // Writes a value in the parameter's own units. The host call expects 0 to 1, hence the
    // conversion. An unknown suffix ends only this helper, not the calling test.
    void setPlain (const char* suffix, float plain)
    {
        auto* p = state.getParameter (id (suffix));
        ASSERT_NE (p, nullptr) << suffix;
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    /** Every glyph string the panel's own paint draws (children excluded) contains each text. */
    void expectPaintDraws (std::initializer_list<const char*> texts, std::initializer_list<const char*> absent = {})
    {
        // Paints the card into a recorder instead of a plain image. The graphics object closes
        // before the search, and no tick runs here, so callers that need one have to call it
        // first.
        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true, juce::SoftwareImageType());
        orvane::test::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            panel->paintCard (g);
        }

        for (const auto* t : texts)
            EXPECT_TRUE (drewText (recorder, t)) << t;

        for (const auto* t : absent)
            EXPECT_FALSE (drewText (recorder, t)) << t;
    }

    /** Where and how the text was first drawn in one of the card's two faces (glyphs do not
        depend on size).
    */
    static std::optional<orvane::test::GlyphRecorder::Drawn> findText (const orvane::test::GlyphRecorder& recorder, const juce::String& text)
    {
        // The text is looked up in each of the two weights and the first hit wins, so a text drawn
        // twice reports one place and colour only. An empty result means it was not drawn in
        // either face.
        for (auto weight : { Rorizoroz::OrvaneEQVisuals::medium, Rorizoroz::OrvaneEQVisuals::semiBold })
            if (auto drawn = recorder.find (text, Rorizoroz::OrvaneEQVisuals::makeFont (12.0f, weight, 0.0f)))
                return drawn;

        return {};
    }

    static bool drewText (const orvane::test::GlyphRecorder& recorder, const juce::String& text) { return findText (recorder, text).has_value(); }

    /** The card's own paint, recorded glyph by glyph. */
    std::unique_ptr<orvane::test::GlyphRecorder> recordCard (juce::Image& image)
    {
        image = juce::Image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true, juce::SoftwareImageType());
        auto recorder = std::make_unique<orvane::test::GlyphRecorder> (image);
        {
            juce::Graphics g (*recorder);
            panel->paintCard (g);
        }
        return recorder;
    }
};

//==============================================================================
TEST (OrvaneEqPanelText, FormattersFollowTheirRoundingRules)
{
    struct Case
    {
        double value;
        const char* frequency;
        const char* decibels;
    };

    // The unit is chosen before rounding, so 999.6 stays in Hz and reads 1000 Hz. The number of
    // decimals is too: 9999 counts as below 10 kHz, gets two of them and reads 10.00 kHz, while
    // 12345 gets one. Decibels carry a sign unless they round to zero, so -0.04 reads 0.0 dB.
    for (const auto& c : { Case { 999.6, "1000 Hz", "+999.6 dB" }, Case { 1000.0, "1.00 kHz", "+1000.0 dB" },
                           Case { 12345.0, "12.3 kHz", "+12345.0 dB" }, Case { 0.04, "0 Hz", "0.0 dB" },
                           Case { -0.04, "0 Hz", "0.0 dB" }, Case { 6.0, "6 Hz", "+6.0 dB" }, Case { -6.0, "-6 Hz", "-6.0 dB" },
                           Case { 9999.0, "10.00 kHz", "+9999.0 dB" } })
    {
        EXPECT_EQ (RorizorozOrvaneEQPanel::formatFrequency (c.value), c.frequency) << c.value;
        EXPECT_EQ (RorizorozOrvaneEQPanel::formatDecibels (c.value), c.decibels) << c.value;
    }

    // The sign becomes a word, and the word goes when the number rounds to zero: -0.3 is CUT 0.30,
    // but -0.0004 is plain 0.00.
    for (const auto& [amount, text] : { std::pair { -0.3f, "CUT 0.30" }, std::pair { 0.3f, "BOOST 0.30" }, std::pair { 0.0004f, "0.00" },
                                        std::pair { -0.0004f, "0.00" }, std::pair { 1.0f, "BOOST 1.00" } })
        EXPECT_EQ (RorizorozOrvaneEQPanel::formatAmount (amount), text) << amount;

    // A value that is not a number reads as zero, so it never reaches the card as text.
    EXPECT_EQ (RorizorozOrvaneEQPanel::formatDecibels (std::nan ("")), "0.0 dB");
    EXPECT_EQ (RorizorozOrvaneEQPanel::formatAmount (std::nanf ("")), "0.00");
}

TEST (OrvaneEqPanelText, ExpandedLayoutClampsItsWidthAndPlacesTheKnobColumns)
{
    // Widths are held between 839 and 1040, so 700 and 1200 land on the two ends.
    EXPECT_EQ (RorizorozOrvaneEQPanel::computeExpandedLayout (700).width, 839);
    EXPECT_EQ (RorizorozOrvaneEQPanel::computeExpandedLayout (1200).width, 1040);

    const auto l = RorizorozOrvaneEQPanel::computeExpandedLayout (1000);
    // The column step for a width of 1000: 724 / 6.53 is about 110.87. The first knob is centred
    // at half a step plus 192, so 247, the third at 469. The value g comes to about 826.06, and
    // the dynamics area starts 62 before it, at 764.
    const auto d = (1000.0f - 276.0f) / 6.53f;
    EXPECT_EQ (l.card, juce::Rectangle<int> (3, 3, 994, 489));
    EXPECT_EQ (l.analyzerStatus, juce::Rectangle<int> (860, 56, 124, 19));
    EXPECT_EQ (l.knobCentres[0], juce::Point<int> (juce::roundToInt (0.5f * d + 192.0f), 392));
    EXPECT_EQ (l.knobCentres[2], juce::Point<int> (juce::roundToInt (2.5f * d + 192.0f), 392));
    EXPECT_EQ (l.dynamicsBounds.getX(), juce::roundToInt (l.g - 62.0f));
    EXPECT_FLOAT_EQ (l.g, 2.0f * 1.17f * d + 3.0f * d + 234.0f);
}

//==============================================================================
TEST_F (OrvaneEqPanelFixture, BandSelectionClampsAndTheTypeDecidesWhichControlsApply)
{
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getBounds().getWidth(), 220);

    // Indices count from 0 to 5 and are clamped, so -3 selects the first band and 9 the last. At
    // either end the arrow that would lead further is disabled.
    panel->selectBand (-3);
    EXPECT_EQ (panel->getSelectedBand(), 0);
    EXPECT_FALSE (panel->getPreviousBandButton().isEnabled());
    EXPECT_TRUE (panel->getNextBandButton().isEnabled());
    EXPECT_TRUE (panel->getBandTab (0).getToggleState());

    panel->selectBand (9);
    EXPECT_EQ (panel->getSelectedBand(), 5);
    EXPECT_TRUE (panel->getPreviousBandButton().isEnabled());
    EXPECT_FALSE (panel->getNextBandButton().isEnabled());
    EXPECT_TRUE (panel->getBandTab (5).getToggleState());
    EXPECT_FALSE (panel->getBandTab (0).getToggleState());
    EXPECT_EQ (panel->getGraph().selectedBand, 5);

    // Band 6 is a Notch by default: gain, DYN and dynamics are off with their tooltips, slope too.
    auto& b6 = panel->getBandControls (5);
    EXPECT_FALSE (b6.gainKnob->isEnabled());
    EXPECT_FALSE (b6.dynamicsButton.isEnabled());
    EXPECT_FALSE (b6.thresholdKnob->isEnabled());
    EXPECT_FALSE (b6.amountKnob->isEnabled());
    EXPECT_FALSE (b6.slopeBox.isEnabled());
    EXPECT_EQ (b6.gainKnob->getTooltip(), "Gain applies to Peak and Shelf bands. Value is kept.");
    EXPECT_EQ (b6.thresholdKnob->getTooltip(), "Dynamics apply to Peak, Low Shelf and High Shelf bands. Values are kept.");
    EXPECT_EQ (b6.slopeBox.getTooltip(), "Slope applies to Low Pass and High Pass bands. Value is kept.");
    // The slope text is made transparent, not removed, so the box shows nothing while it keeps its
    // value.
    EXPECT_EQ (b6.slopeBox.findColour (juce::ComboBox::textColourId).getAlpha(), 0);

    // Picking Peak in the type box clears them at once, and the values were kept.
    const auto gainBefore = b6.gainKnob->getValue();
    // The box notifies at once, so the controls have to follow without a tick. The later changes
    // go through the parameters, and those tests tick first.
    b6.typeBox.setSelectedItemIndex (4, juce::sendNotificationSync);
    EXPECT_TRUE (b6.gainKnob->isEnabled());
    EXPECT_TRUE (b6.dynamicsButton.isEnabled());
    EXPECT_TRUE (b6.gainKnob->getTooltip().isEmpty());
    EXPECT_TRUE (b6.thresholdKnob->getTooltip().isEmpty());
    EXPECT_EQ (b6.gainKnob->getValue(), gainBefore);

    // Low pass: slope applies, gain and dynamics do not.
    setPlain ("b6_type", 0.0f);
    panel->tick();
    EXPECT_TRUE (b6.slopeBox.isEnabled());
    EXPECT_FALSE (b6.gainKnob->isEnabled());
    EXPECT_FALSE (b6.dynamicsButton.isEnabled());

    // A Peak that is switched off with DYN on: the dynamics knobs are off, the state still
    // reports active dynamics.
    setPlain ("b2_on", 0.0f);
    setPlain ("b2_dyn_on", 1.0f);
    panel->tick();
    auto& b2 = panel->getBandControls (1);
    // Being usable and being active are separate. The knobs need the band on as well, while
    // dynamicsActive looks past that switch, so it stays true here as enabled turns false.
    EXPECT_FALSE (b2.thresholdKnob->isEnabled());
    EXPECT_FALSE (b2.amountKnob->isEnabled());
    EXPECT_TRUE (panel->getBandState (1).dynamicsActive);
    EXPECT_FALSE (panel->getBandState (1).enabled);
    EXPECT_FALSE ((bool) panel->getBandTab (1).getProperties()["oeqBandOn"]);
    EXPECT_TRUE ((bool) panel->getBandTab (0).getProperties()["oeqBandOn"]);
}

TEST_F (OrvaneEqPanelFixture, CompactShowsOneBandAndExpandingShowsTheRest)
{
    ASSERT_NE (panel, nullptr);
    panel->selectBand (3);

    // Compact shows the type, switch, frequency, gain and Q of the selected band only. Slope and
    // dynamics stay hidden even for that band.
    for (int b = 0; b < 6; ++b)
    {
        auto& band = panel->getBandControls (b);
        const auto current = b == 3;
        EXPECT_EQ (band.typeBox.isVisible(), current) << b;
        EXPECT_EQ (band.enableButton.isVisible(), current) << b;
        EXPECT_EQ (band.freqKnob->isVisible(), current) << b;
        EXPECT_EQ (band.gainKnob->isVisible(), current) << b;
        EXPECT_EQ (band.qKnob->isVisible(), current) << b;
        EXPECT_FALSE (band.slopeBox.isVisible()) << b;
        EXPECT_FALSE (band.dynamicsButton.isVisible()) << b;
        EXPECT_FALSE (band.thresholdKnob->isVisible()) << b;
        EXPECT_FALSE (band.amountKnob->isVisible()) << b;
    }

    EXPECT_FALSE (panel->getOutputKnob().isVisible());
    EXPECT_FALSE (panel->getStereoModeButton (0).isVisible());
    EXPECT_FALSE (panel->getAnalyzerStatusButton().isVisible());
    EXPECT_TRUE (panel->getAnalyzerOnButton().isVisible());
    EXPECT_TRUE (panel->getGraph().compact);
    EXPECT_EQ (panel->getBandControls (3).freqKnob->getBounds(), juce::Rectangle<int> (84, 229, 40, 40));
    // The two halves of the analyzer switch touch: ON covers x 40 to 62 and OFF starts at 62.
    EXPECT_EQ (panel->getAnalyzerOnButton().getBounds(), juce::Rectangle<int> (40, 288, 22, 12));
    EXPECT_EQ (panel->getAnalyzerOffButton().getBounds(), juce::Rectangle<int> (62, 288, 23, 12));
    EXPECT_EQ (panel->getRemoveButton().getBounds(), juce::Rectangle<int> (194, 19, 16, 16));
    EXPECT_TRUE ((bool) panel->getBandTab (2).getProperties()["oeqCompact"]);

    // Expanding does not resize the card by itself, so the test sets the size first.
    panel->setSize (1000, 520);
    panel->setExpanded (true);
    auto& b4 = panel->getBandControls (3);
    EXPECT_TRUE (b4.slopeBox.isVisible());
    EXPECT_TRUE (b4.dynamicsButton.isVisible()); // a Peak
    EXPECT_TRUE (b4.thresholdKnob->isVisible());
    EXPECT_TRUE (panel->getOutputKnob().isVisible());
    EXPECT_TRUE (panel->getStereoModeButton (2).isVisible());
    EXPECT_TRUE (panel->getAnalyzerStatusButton().isVisible());
    EXPECT_TRUE (panel->getRemoveButton().isVisible());
    EXPECT_FALSE (panel->getGraph().compact);
    EXPECT_FALSE ((bool) panel->getBandTab (2).getProperties()["oeqCompact"]);
    EXPECT_EQ (panel->getGraph().getBounds(), juce::Rectangle<int> (4, 81, 992, 238));
    EXPECT_EQ (panel->getStereoModeButton (1).getBounds(), juce::Rectangle<int> (389, 56, 57, 19));
    EXPECT_EQ (panel->getRemoveButton().getBounds(), juce::Rectangle<int> (959, 15, 25, 25));

    // A Notch band expanded has no DYN button.
    panel->selectBand (5);
    // The type decides about DYN alone: the threshold knob stays visible on a Notch, though it
    // cannot be used there.
    EXPECT_FALSE (panel->getBandControls (5).dynamicsButton.isVisible());
    EXPECT_TRUE (panel->getBandControls (5).thresholdKnob->isVisible());

    // The size is still the large one; the flag by itself brings the compact set of controls back.
    panel->setExpanded (false);
    EXPECT_FALSE (panel->getBandControls (5).thresholdKnob->isVisible());
    EXPECT_TRUE (panel->getGraph().compact);
}

TEST_F (OrvaneEqPanelFixture, ControlsBindTheLanesOwnParameters)
{
    ASSERT_NE (panel, nullptr);
    auto& b3 = panel->getBandControls (2);
    EXPECT_EQ (b3.freqKnob->getParameterId(), id ("b3_freq"));
    EXPECT_EQ (b3.amountKnob->getParameterId(), id ("b3_dyn_amt"));
    EXPECT_EQ (panel->getOutputKnob().getParameterId(), id ("output"));
    EXPECT_EQ (b3.typeBox.getItemText (6), "Band Pass");
    EXPECT_EQ (b3.typeBox.getItemText (2), "Low Shelf");
    EXPECT_EQ (b3.slopeBox.getItemText (3), "48 dB/oct");

    // Every one of the lane's 56 parameters has its control: the knobs by id, the boxes and
    // switches by following their parameter.
    juce::StringArray laneIds, bound;

    // Collects the ids the processor really has for this lane. A parameter added there without a
    // control makes the comparison below fail.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID().startsWith ("rorizoroz_" + juce::String (lane()) + "_oeq_"))
            laneIds.add (ranged->getParameterID());

    for (int b = 0; b < 6; ++b)
    {
        auto& band = panel->getBandControls (b);
        // Builds keys such as "b3_type" from the zero-based band. The string is a temporary, so
        // its raw characters may be used only within the same statement, as in the calls below.
        const auto key = [b] (const char* k) { return "b" + juce::String (b + 1) + "_" + k; };

        for (auto* knob : { band.freqKnob.get(), band.qKnob.get(), band.gainKnob.get(), band.thresholdKnob.get(), band.amountKnob.get() })
            bound.add (knob->getParameterId());

        // Boxes and switches offer no id to read, so each is tested by effect: it counts as bound
        // when it shows the value just written to the parameter. No tick lies in between.
        setPlain (key ("type").toRawUTF8(), 1.0f);
        setPlain (key ("slope").toRawUTF8(), 3.0f);
        setPlain (key ("on").toRawUTF8(), 0.0f);
        setPlain (key ("dyn_on").toRawUTF8(), 1.0f);

        if (band.typeBox.getSelectedItemIndex() == 1)
            bound.add (id (key ("type").toRawUTF8()));
        if (band.slopeBox.getSelectedItemIndex() == 3)
            bound.add (id (key ("slope").toRawUTF8()));
        if (! band.enableButton.getToggleState())
            bound.add (id (key ("on").toRawUTF8()));
        if (band.dynamicsButton.getToggleState())
            bound.add (id (key ("dyn_on").toRawUTF8()));
    }

    // Each of the six bands gives five knobs and four other controls, which makes 54; output and
    // mode bring it to 56.
    bound.add (panel->getOutputKnob().getParameterId());
    setPlain ("mode", 2.0f);
    if (panel->getStereoModeButton (2).getToggleState())
        bound.add (id ("mode"));

    // The lists are compared entry by entry, so both are sorted the same way first. An id bound
    // twice would show up as a difference too.
    laneIds.sort (false);
    bound.sort (false);
    EXPECT_EQ (laneIds.size(), 56);
    EXPECT_EQ (bound, laneIds);
    // Back to the first mode, so the click below is a real change. It also comes before the log is
    // made, which keeps this write out of it.
    setPlain ("mode", 0.0f);

    // The stereo mode is one complete gesture and comes back to the buttons.
    orvane::test::HostGestureLog gestures (processor);
    const auto modeIndex = state.getParameter (id ("mode"))->getParameterIndex();
    // triggerClick() only posts a message, so the click takes effect when the pending messages are
    // pumped.
    panel->getStereoModeButton (1).triggerClick();
    orvane::test::pumpPendingMessages();
    EXPECT_EQ (panel->readStereoMode(), 1);
    EXPECT_TRUE (panel->getStereoModeButton (1).getToggleState());
    EXPECT_FALSE (panel->getStereoModeButton (0).getToggleState());
    EXPECT_EQ (panel->getGraph().stereoMode, 1);
    EXPECT_EQ (gestures.begun, std::vector<int> { modeIndex });
    EXPECT_EQ (gestures.ended, std::vector<int> { modeIndex });

    // Band knobs are keyed to the instance for modulation: band codes 5b + k + 1.
    ASSERT_TRUE (panel->getInstanceId().isNotEmpty());
    // Band 3 has b = 2: the frequency knob is k = 0, giving 10 + 0 + 1 = 11, and the amount knob
    // is k = 4, giving 15.
    EXPECT_EQ (b3.freqKnob->getOeqBand(), 11);
    EXPECT_EQ (b3.amountKnob->getOeqBand(), 15);
    EXPECT_EQ (b3.amountKnob->getOeqInstanceId(), panel->getInstanceId());
}

//==============================================================================
TEST_F (OrvaneEqPanelFixture, TheFeedTellsTheAnalyzerWhatTheCardShows)
{
    ASSERT_NE (panel, nullptr);
    const auto eqId = panel->getInstanceId();
    ASSERT_TRUE (eqId.isNotEmpty());
    const std::initializer_list<const char*> flags { "visible", "enabled", "bypassed" };

    // The card's own switch is on throughout. While the card is hidden the service must still hear
    // "enabled false" and a demand of 0, and both turn round once it shows again.
    panel->setAnalyzerEnabled (true);
    showing = false;
    panel->tick();
    // The whole list is compared, so the three calls must come once and in this order.
    EXPECT_EQ (link->take (flags), (juce::StringArray { "visible " + eqId + " 0", "enabled " + eqId + " false", "bypassed " + eqId + " false" }));

    showing = true;
    panel->tick();
    EXPECT_EQ (link->take (flags), (juce::StringArray { "visible " + eqId + " 1", "enabled " + eqId + " true", "bypassed " + eqId + " false" }));

    // Bypass reaches the service and the graph within one tick.
    panel->getBypassButton().setToggleState (true, juce::dontSendNotification);
    panel->tick();
    EXPECT_TRUE (link->take ({ "bypassed" }).contains ("bypassed " + eqId + " true"));
    EXPECT_TRUE (panel->getGraph().bypassed);
}

TEST_F (OrvaneEqPanelFixture, AnEmptyInstanceIdMakesNoServiceCallAndShowsNoLiveData)
{
    ASSERT_NE (panel, nullptr);
    // Kept because the card's id is empty after the tick below, while the closing calls must still
    // name the old one.
    const auto oldId = panel->getInstanceId();
    Player player (processor);
    player.render (8);
    panel->tick();
    ASSERT_TRUE (panel->getGraph().hasLiveSnapshot);
    link->calls.clear();

    // The module state loses its instance id (a restore, a removal): the old id's analyzer is
    // switched off and its demand dropped, then nothing more is asked of the service.
    auto moduleState = findOrvaneEqModuleStateForLane (state.state, lane());
    ASSERT_TRUE (moduleState.isValid());
    // The property is taken from the state tree directly, behind the card's back, so the card can
    // notice only in tick().
    moduleState.removeProperty ("oeqInstanceId", nullptr);
    panel->tick();
    // The full record is checked: two closing calls, no find, snapshot or frame, and nothing with
    // an empty id.
    EXPECT_EQ (link->calls, (juce::StringArray { "enabled " + oldId + " false", "visible " + oldId + " 0" }));
    EXPECT_TRUE (panel->getInstanceId().isEmpty());
    EXPECT_FALSE (panel->getGraph().hasLiveSnapshot);
    EXPECT_FALSE (panel->getGraph().hasAnalyzerFrame);
    EXPECT_FALSE (panel->getBandControls (0).freqKnob->getOeqInstanceId().isNotEmpty());

    link->calls.clear();
    // Two more ticks show that the closing calls are made once and not repeated for as long as the
    // id is missing.
    panel->tick();
    panel->tick();
    EXPECT_TRUE (link->calls.isEmpty()) << link->calls.joinIntoString (", ").toStdString();
}

TEST_F (OrvaneEqPanelFixture, TheLiveSnapshotArrivesWithTheAnalyzerOffAndOnlyAtTheCurrentRate)
{
    ASSERT_NE (panel, nullptr);
    Player player (processor);
    player.render (8);

    // Analyzer off: the band snapshot reaches the graph, the spectrum frame is not even read.
    panel->setAnalyzerEnabled (false);
    panel->tick();
    EXPECT_TRUE (panel->getGraph().hasLiveSnapshot);
    EXPECT_FALSE (panel->getGraph().hasAnalyzerFrame);
    EXPECT_TRUE (link->take ({ "frame" }).isEmpty());
    EXPECT_EQ (panel->getGraph().liveSnapshot.sampleRate, 48000.0);
    EXPECT_EQ (panel->getGraph().targetSnapshot.sampleRate, 48000.0);

    // A snapshot made at 44100 while the processor runs at 48000 is turned away, and the target
    // is built at 48000.
    link->snapshotRate = 44100.0;
    // New blocks are rendered so that there is fresh band data to turn away. The link relabels it
    // as 44100 while the current rate still reads 48000.
    player.render (2);
    panel->tick();
    EXPECT_FALSE (panel->getGraph().hasLiveSnapshot);
    EXPECT_TRUE (panel->getGraph().hasTargetSnapshot);
    EXPECT_EQ (panel->getGraph().targetSnapshot.sampleRate, 48000.0);

    // At 44100 on both sides the target follows the accepted snapshot's rate.
    link->processorRate = 44100.0;
    player.render (2);
    panel->tick();
    EXPECT_TRUE (panel->getGraph().hasLiveSnapshot);
    EXPECT_EQ (panel->getGraph().targetSnapshot.sampleRate, 44100.0);
}

TEST_F (OrvaneEqPanelFixture, CurvesAndTheCardRepaintOnlyWhenSomethingChanged)
{
    ASSERT_NE (panel, nullptr);
    auto& graph = panel->getGraph();
    Player player (processor);
    player.render (40); // past the module's smoothing
    panel->selectBand (2);
    panel->tick();
    ASSERT_TRUE (graph.hasLiveSnapshot);
    // Clears curvesDirty, so that a later true can only come from the next change.
    graph.rebuildCurves();
    const auto repaints = panel->getPanelRepaintRequests();
    const auto sequence = graph.liveSnapshot.sequence;

    // Sound plays and the module publishes unchanged bands: nothing to rebuild or repaint.
    player.render (2);
    panel->tick();
    // A new sequence number proves that a snapshot did arrive. Without it the two checks below
    // would also pass if nothing had been read.
    EXPECT_NE (graph.liveSnapshot.sequence, sequence);
    EXPECT_FALSE (graph.curvesDirty) << "nothing new";
    EXPECT_EQ (panel->getPanelRepaintRequests(), repaints);

    struct Change
    {
        const char* what;
        std::function<void()> apply;
        bool repaintsCard;
    };

    // The changes add up and are not undone. The gain belongs to band 5 while band 3 is selected,
    // so no readout on the card changes and only the curves do. The selected band's type and the
    // stereo mode are shown on the card, which costs one repaint each.
    for (const auto& change : std::initializer_list<Change> {
             { "a band's gain", [&] { setPlain ("b5_gain", 4.0f); }, false },
             { "the selected band's type by automation", [&] { setPlain ("b3_type", 5.0f); }, true },
             { "the stereo mode", [&] { setPlain ("mode", 2.0f); }, true },
             { "the bypass", [&] { panel->getBypassButton().setToggleState (true, juce::dontSendNotification); }, false },
         })
    {
        const auto before = panel->getPanelRepaintRequests();
        change.apply();
        // One block lets the module pick up the change before the card looks.
        player.render (1);
        panel->tick();
        EXPECT_TRUE (graph.curvesDirty) << change.what;
        EXPECT_EQ (panel->getPanelRepaintRequests(), before + (change.repaintsCard ? 1 : 0)) << change.what;
        // After 40 blocks, about 213 ms, the smoothing is over. Tick and rebuild then take in the
        // final values, so one more block and tick must find nothing new.
        player.render (40);
        panel->tick();
        graph.rebuildCurves();
        player.render (1);
        panel->tick();
        EXPECT_FALSE (graph.curvesDirty) << change.what << ", then nothing new";
    }

    EXPECT_EQ (graph.stereoMode, 2);
    EXPECT_TRUE (graph.bypassed);
    // Index 4 is band 5, whose gain was set first and has to survive the later changes.
    EXPECT_EQ (graph.targetSnapshot.bands[4].staticGain, 4.0f);
}

//==============================================================================
TEST_F (OrvaneEqPanelFixture, BandThreeAtPlusNineFromTheCardIsHeard)
{
    ASSERT_NE (panel, nullptr);

    // The same edit through a reference processor, band 3 left at 0 dB.
    CopperWrenAudioProcessor reference;
    // The module goes straight into the engine's chain, since this processor has no editor.
    ASSERT_TRUE (reference.getFxChain().addOrvaneEqModule (0).isNotEmpty());
    // Both players are declared after the processors they use. They are destroyed first and can
    // still release resources on them.
    Player playing (processor), referencePlaying (reference);

    panel->selectBand (2);
    auto& gain = *panel->getBandControls (2).gainKnob;
    // The edit goes through the card's knob, and the next line confirms that it reached the
    // parameter before any sound is judged.
    gain.setValue (9.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (state.getRawParameterValue (id ("b3_gain"))->load(), 9.0f);

    // Note 83 (987.8 Hz) sits on band 3's 1 kHz peak (Q 1): about 9 dB of it.
    playing.render (40);
    // About 213 ms are played and thrown away on both sides, so the start of the note and the
    // gain's glide are not measured.
    referencePlaying.render (40);
    // 64 blocks are 16384 samples each, about 341 ms. Equal lengths and the same note make
    // everything but the gain cancel in the difference.
    const auto boosted = playing.render (64), plain = referencePlaying.render (64);
    EXPECT_NEAR (levelDb (boosted, 987.77, 48000.0) - levelDb (plain, 987.77, 48000.0), 9.0, 0.2);
}

TEST_F (OrvaneEqPanelFixture, SpectraReachTheGraphWhileSoundPlaysAndStopWhenSwitchedOff)
{
    ASSERT_NE (panel, nullptr);
    Player player (processor);
    panel->setAnalyzerEnabled (true);
    // The tick is what passes the switch on to the service; the slot is looked up only after it.
    panel->tick();

    int slot = -1;
    uint64_t serial = 0, generation = 0;
    ASSERT_TRUE (processor.findOeqAnalyzerSlot (panel->getInstanceId(), slot, serial, generation));
    EXPECT_TRUE (processor.getOeqAnalyzer().isSlotActive (slot));

    // 200 ms of sound in 33 ms steps (the audio thread neither allocates nor locks meanwhile),
    // then the analyzer thread gets a bounded while to publish its frame.
    player.render (2);
    // The first two blocks are left out of the count, which from here on covers the steady state
    // only.
    player.uncleanBlocks = 0;

    for (int step = 0; step < 6; ++step)
    {
        // Six blocks of 256 samples are 32 ms, about one tick apart; six steps make 192 ms.
        player.render (6);
        panel->tick();
    }

    // The sound goes on while the test waits: on a busy machine the analyzer thread may first run
    // after the frames of the 200 ms above have grown stale.
    for (int i = 0; i < 2000 && ! panel->getGraph().hasAnalyzerFrame; ++i)
    {
        player.render (1);
        juce::Thread::sleep (5);
        panel->tick();
    }

    ASSERT_TRUE (panel->getGraph().hasAnalyzerFrame);
    EXPECT_TRUE (panel->getGraph().analyzerFrame.fresh);
    EXPECT_TRUE (panel->getGraph().hasLiveSnapshot);

    panel->setAnalyzerEnabled (false);
    panel->tick();
    EXPECT_FALSE (processor.getOeqAnalyzer().isSlotActive (slot));
    EXPECT_FALSE (panel->getGraph().hasAnalyzerFrame);

    // Blocks played after switching off are counted too, so stopping the analyzer must not make
    // the audio thread allocate or lock either.
    player.render (4);

    // Skipping ends the test, so this stands behind the checks that do not need the guard; they
    // run in every build.
    if (! orvane::test::AudioThreadGuard::isAvailable())
        GTEST_SKIP() << "audio-thread guard unavailable in this build";

    EXPECT_EQ (player.uncleanBlocks, 0);
}

TEST_F (OrvaneEqPanelFixture, DestroyingTheCardSwitchesItsAnalyzerOff)
{
    ASSERT_NE (panel, nullptr);
    panel->setAnalyzerEnabled (true);
    panel->tick();
    int slot = -1;
    uint64_t serial = 0, generation = 0;
    ASSERT_TRUE (processor.findOeqAnalyzerSlot (panel->getInstanceId(), slot, serial, generation));
    ASSERT_TRUE (processor.getOeqAnalyzer().isSlotActive (slot));

    // The rebuild destroys the card, so panel is not touched again and the service is asked by the
    // slot number noted before.
    page.rebuildFromEngine();
    EXPECT_FALSE (processor.getOeqAnalyzer().isSlotActive (slot));
}

TEST_F (OrvaneEqPanelFixture, TheSelectedBandAndTheAnalyzerSwitchTravelWithTheState)
{
    ASSERT_NE (panel, nullptr);
    panel->selectBand (3);
    panel->setAnalyzerEnabled (true);

    // Band and switch are kept in the first card of the rack's UI tree, which is part of the saved
    // state, and they are written there at once.
    const auto card = state.state.getChildWithName (rorizoroz::uiType).getChild (0);
    EXPECT_EQ ((int) card["selectedBand"], 3);
    EXPECT_TRUE ((bool) card["analyzerEnabled"]);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    CopperWrenAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    // Declared after its processor, so the editor is destroyed first.
    CopperWrenAudioProcessorEditor restoredEditor (restored);
    auto& restoredPage =
        dynamic_cast<RD_Panel2&> (*restoredEditor.getPage (CopperWrenAudioProcessorEditor::fxPage)).getRackPanel();
    ASSERT_EQ (restoredPage.getModules().size(), 1);
    auto* restoredPanel = dynamic_cast<RorizorozOrvaneEQPanel*> (restoredPage.getModules()[0]->getPanel());
    ASSERT_NE (restoredPanel, nullptr);
    EXPECT_EQ (restoredPanel->getSelectedBand(), 3);
    EXPECT_TRUE (restoredPanel->isAnalyzerEnabled());

    // Out-of-range bands in a stored card are clamped.
    for (const auto& [stored, expected] : { std::pair { 9, 5 }, std::pair { -3, 0 } })
    {
        // Written past the card's own clamping, as a stored project could hold it. The rebuild
        // makes a card that has to bring 9 down to 5 and -3 up to 0. The fixture's panel is gone
        // after the first pass, so the new one is fetched from the page.
        state.state.getChildWithName (rorizoroz::uiType).getChild (0).setProperty ("selectedBand", stored, nullptr);
        page.rebuildFromEngine();
        auto* rebuilt = dynamic_cast<RorizorozOrvaneEQPanel*> (page.getModules()[0]->getPanel());
        ASSERT_NE (rebuilt, nullptr);
        EXPECT_EQ (rebuilt->getSelectedBand(), expected) << stored;
    }
}

TEST_F (OrvaneEqPanelFixture, TheCardsPictureIsKeptUntilWhatItShowsChanges)
{
    ASSERT_NE (panel, nullptr);
    const auto picture = [this] { return panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f); };
    const auto first = picture();
    // Read after the first picture, whose render is not part of the test.
    const auto renders = panel->getNumCardRenders();
    EXPECT_TRUE (orvane::test::sameImage (first, picture()));
    EXPECT_EQ (panel->getNumCardRenders(), renders);

    // A readout's value, the band and the presentation each paint it afresh once.
    for (const auto& [what, change] : std::initializer_list<std::pair<const char*, std::function<void()>>> {
             { "the gain", [this] { panel->getBandControls (0).gainKnob->setValue (3.0, juce::sendNotificationSync); } },
             { "the band", [this] { panel->selectBand (4); } },
             { "expanded", [this] {
                  // Size and expansion both outdate the picture, yet they may cost one render
                  // together, because it is painted afresh only when it is next needed.
                  panel->setSize (1000, 520);
                  panel->setExpanded (true);
              } },
         })
    {
        const auto before = panel->getNumCardRenders();
        change();
        // Two pictures after one change: the first renews the card, the second must reuse it. A
        // count of two would mean that nothing was kept, and none would mean a stale picture.
        picture();
        picture();
        EXPECT_EQ (panel->getNumCardRenders(), before + 1) << what;
    }

    // New curves (nearly every tick while sound plays) repaint the graph and the legend's POST
    // swatch, never the whole card.
    const auto before = panel->getNumCardRenders();
    const auto rebuilds = panel->getGraph().getCurveRebuildCount();
    // Set by hand in place of a tick with new sound. Painting the graph then rebuilds its curves,
    // while the card's own count stays where it was.
    panel->getGraph().curvesDirty = true;
    picture();
    EXPECT_GT (panel->getGraph().getCurveRebuildCount(), rebuilds);
    EXPECT_EQ (panel->getNumCardRenders(), before);
}

//==============================================================================
TEST_F (OrvaneEqPanelFixture, CardsPaintTheirSectionsReadoutsAndLegend)
{
    ASSERT_NE (panel, nullptr);
    panel->selectBand (2);
    // The readouts are the band's untouched defaults. The texts of the dynamics section must be
    // absent, as the compact card has no room for it.
    expectPaintDraws ({ "BAND", "PARAMETERS", "TYPE", "ENABLE", "FREQ", "GAIN", "1.00 kHz", "0.0 dB", "1.0", "ANALYZER", "RANGE", "B3" },
                      { "DYNAMICS", "SPECTRAL DYNAMIC PROCESSOR" });

    panel->setSize (1000, 520);
    panel->setExpanded (true);
    setPlain ("b3_dyn_on", 1.0f);
    // The sign moves into the label: -0.3 is drawn as "0.30" under "AMOUNT (CUT)". Nothing ticks
    // before the paint, so these values must show without it.
    setPlain ("b3_dyn_amt", -0.3f);
    setPlain ("output", -6.0f);
    expectPaintDraws ({ "SPECTRAL DYNAMIC PROCESSOR", "BAND", "PARAMETERS", "DYNAMICS", "OUTPUT", "SLOPE", "THRESHOLD", "AMOUNT (CUT)",
                        "0.30", "-6.0 dB", "-12.0 dB", "RANGE", "24 dB", "SPECTRUM", "PRE", "POST", "EQ RESPONSE", "EFFECTIVE", "BASE" },
                      { "PEAK / SHELF ONLY", "N/A" });

    // A Notch: GAIN reads N/A and the dynamics say where they apply.
    setPlain ("b3_type", 5.0f);
    // An amount that rounds to zero is neither cut nor boost, so the label loses its bracket.
    setPlain ("b3_dyn_amt", 0.0004f);
    expectPaintDraws ({ "N/A", "PEAK / SHELF ONLY", "AMOUNT", "0.00" }, { "AMOUNT (CUT)" });

    // Every type and mode paints.
    for (int type = 0; type < 7; ++type)
        for (int mode = 0; mode < 3; ++mode)
        {
            // Seven types in three modes make 21 paints. Types 2 to 4 are the ones with gain, so
            // "N/A" must be missing for them.
            setPlain ("b3_type", (float) type);
            setPlain ("mode", (float) mode);
            panel->tick();
            expectPaintDraws ({ "FREQ", "Q" }, type >= 2 && type <= 4 ? std::initializer_list<const char*> { "N/A" }
                                                                      : std::initializer_list<const char*> {});
        }
}

// What a band cannot use is drawn in the dim colour, what it can in its own; the legend's items
// spread with the width but never more than 18 pixels apart beyond their 14.
TEST_F (OrvaneEqPanelFixture, TextsABandCannotUseAreDimmedAndTheLegendSpreadsWithinItsLimit)
{
    ASSERT_NE (panel, nullptr);
    const auto p = Rorizoroz::OrvaneEQPalette::fromScheme (panel->getSkinColourScheme());
    // The cases tell usable from dim by colour alone. A skin in which these entries were equal
    // would make them pass without proof, so the test stops here instead.
    ASSERT_NE (p[21], p[23]);
    ASSERT_NE (p[20], p[23]);
    panel->selectBand (2);

    struct Case
    {
        const char* what;
        float type;
        bool dynamics;
        juce::Colour gain, slope, dynamicsTitle, threshold;
    };
    // Three rules lie behind the table. Slope belongs to types 0 and 1. Gain and the dynamics
    // title go by type alone, so "Peak, dynamics off" keeps its title bright. The threshold needs
    // a fitting type and dynamics switched on, which is why a Notch with dynamics on stays dim.
    const Case cases[] {
        { "Low Pass", 0.0f, false, p[23], p[21], p[23], p[23] },
        { "High Pass", 1.0f, false, p[23], p[21], p[23], p[23] },
        { "Low Shelf, dynamics on", 2.0f, true, p[21], p[23], p[20], p[21] },
        { "Peak, dynamics off", 4.0f, false, p[21], p[23], p[20], p[23] },
        { "Peak, dynamics on", 4.0f, true, p[21], p[23], p[20], p[21] },
        { "Notch", 5.0f, true, p[23], p[23], p[23], p[23] },
        { "Band Pass", 6.0f, true, p[23], p[23], p[23], p[23] },
    };

    // The two ends of the expanded layout's width range, so the legend is tested at its loosest
    // and its tightest.
    for (const auto width : { 1040, 839 })
    {
        panel->setSize (width, 520);
        panel->setExpanded (true);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (width));
            setPlain ("b3_type", c.type);
            setPlain ("b3_dyn_on", c.dynamics ? 1.0f : 0.0f);
            panel->tick();
            juce::Image image;
            const auto recorder = recordCard (image);

            // A text that was not drawn gives the transparent default colour, which matches no
            // expected one, so it fails the check instead of crashing.
            const auto colourOf = [&recorder] (const char* text) {
                const auto drawn = findText (*recorder, text);
                return drawn ? drawn->colour : juce::Colour();
            };
            EXPECT_EQ (colourOf ("GAIN"), c.gain);
            EXPECT_EQ (colourOf ("SLOPE"), c.slope);
            EXPECT_EQ (colourOf ("DYNAMICS"), c.dynamicsTitle);
            EXPECT_EQ (colourOf ("THRESHOLD"), c.threshold);
            // The replacement text and the dim colour must come and go together: "N/A" with a dim
            // gain, "PEAK / SHELF ONLY" with a dim title.
            EXPECT_EQ (drewText (*recorder, "N/A"), c.gain == p[23]);
            EXPECT_EQ (drewText (*recorder, "PEAK / SHELF ONLY"), c.dynamicsTitle == p[23]);

            if (c.gain == p[23])
            {
                EXPECT_EQ (colourOf ("N/A"), p[23]);
            }

            // RANGE stands two gaps after the ANALYZER buttons' end at 150.
            const auto range = findText (*recorder, "RANGE");
            ASSERT_TRUE (range.has_value());
            // Half the distance is one gap. At the widest card RANGE starts at 150 + 2 x 32 = 214,
            // and at the tightest allowed it would start at 178.
            const auto gap = (range->x - 150.0f) / 2.0f;
            EXPECT_GE (gap, 14.0f - 0.01f);
            EXPECT_LE (gap, 32.0f + 0.01f);

            if (width == 1040)
            {
                EXPECT_NEAR (gap, 32.0f, 0.01f) << "the widest card has room to spare: the gap stops at 14 + 18";
            }
        }
    }

    // Compact: the GAIN readout of a Notch reads N/A in the dim colour, its label too.
    panel->setExpanded (false);
    panel->setSize (220, 320);
    setPlain ("b3_type", 5.0f);
    panel->tick();
    juce::Image image;
    const auto recorder = recordCard (image);
    const auto na = findText (*recorder, "N/A");
    ASSERT_TRUE (na.has_value());
    EXPECT_EQ (na->colour, p[23]);
    EXPECT_EQ (findText (*recorder, "GAIN")->colour, p[23]);
    // FREQ applies to a Notch as well, so it keeps its normal label colour next to the dimmed
    // GAIN.
    EXPECT_EQ (findText (*recorder, "FREQ")->colour, p[19]);
}
} // namespace
