/*
 * Renders sample-editor widgets off screen into images, so that many visual states can be seen
 * side by side. The public functions build a component tree, force the wanted states through
 * parameters, fields, sample slots or synthetic mouse events, and then paint the tree
 * synchronously with paintEntireComponent. makeTone feeds them repeatable sample data, and peak
 * caches are polled until ready before painting. Functions given a processor work on its live
 * parameters and, in the bay and dock sheets, on sample slot 1, so order matters: set the state,
 * refresh the widget, paint, then restore or clear. Look-and-feels are detached before they go out
 * of scope.
 */
#include "SampleEditorSheet.h"

#include "UI/Foundation/ChromePainters.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Sample/GrainControlDeck.h"
#include "UI/Sample/SampleAdvancedDock.h"
#include "UI/Sample/GrainFieldView.h"
#include "UI/Sample/SampleEditorBay.h"
#include "UI/Sample/SampleEditorChrome.h"
#include "UI/Sample/SampleWaveformEditor.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/KnobContextHost.h"
#include "UI/Foundation/MouseEvents.h"
#include "UI/Foundation/ReadoutMode.h"
#include "Wavetables/SampleAsset.h"

#include <array>
#include <cmath>

namespace orvane::test
{
namespace
{
// margin is also the outer border of the captioned sheets further down, so changing it shifts
// their layout too.
constexpr int sheetWidth = 760, sheetHeight = 470, margin = 14;

// One visual state, filled by position, with omitted trailing fields keeping their defaults. The
// highlighted and down flags go straight to the draw calls, because no real mouse is over the
// button, while toggled and enabled are set on the button itself.
struct State
{
    const char* caption;
    bool highlighted = false, down = false, toggled = false, enabled = true;
    const char* property = nullptr; // "orvanePrimary", "orvaneStrong" or a role for "orvaneRole"
};

// Shared by row() and dockAndChooser(), so a further entry widens three strips at once. The header
// row is the widest: it starts at x = 78 and steps by 86 + 8, so its fifth button ends at 540 of
// the 760 available.
const State buttonStates[] {
    { "IDLE" },
    { "HOVER", true },
    { "DOWN", true, true },
    { "TOGGLED", false, false, true },
    { "OFF", false, false, false, false },
};

// Paints the chrome look-and-feels without keeping any child widgets. Buttons and boxes are
// created inside paint(), drawn by hand and removed again, so the child pass that follows paint()
// finds nothing to draw a second time.
class Sheet final : public juce::Component
{
public:
    explicit Sheet (const SkinDescriptor& skin) : scheme (resolveSkinColourScheme (skin)), title (skin.displayName)
    {
        lookAndFeel.applySkin (skin);
        setLookAndFeel (&lookAndFeel);
        setSize (sheetWidth, sheetHeight);
    }

    // Members are destroyed before the Component base, so the base must let go of lookAndFeel
    // here, while that object still exists.
    ~Sheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        // Chrome colours are later fetched by role alone, with no component passed, so the palette
        // has to be brought in line with this sheet before anything is drawn.
        syncChromePalette (*this);
        g.fillAll (scheme.panel.background);
        g.setColour (scheme.panel.textPrimary);
        g.setFont (makeRajdhaniFont (15.0f, 1));
        g.drawText (title + "  -  sample editor chrome", margin, 6, sheetWidth - 2 * margin, 20, juce::Justification::centredLeft);

        // The sections stack downwards from 34 with fixed steps: 52 for the button strips and 62
        // after the dock strip. That puts the wells at 304, and their captions end at 400, inside
        // the 470 sheet height.
        auto y = 34;
        row (g, y, "HEADER", chrome, "SAMPLER", 86, 30);
        y += 52;
        headerVariants (g, y);
        y += 52;
        row (g, y, "RAIL", rail, "LOAD", 64, 26);
        y += 52;
        railVariants (g, y);
        y += 52;
        dockAndChooser (g, y);
        y += 62;
        wells (g, y);
    }

private:
    static void caption (juce::Graphics& g, const juce::String& text, int x, int y, int w, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (makeRajdhaniFont (10.0f, 1));
        g.drawText (text, x, y, w, 12, juce::Justification::centred, false);
    }

    /** One button painted in a state by its look-and-feel at (x, y). */
    void button (juce::Graphics& g, juce::LookAndFeel& lf, const juce::String& text, const State& s, juce::Rectangle<int> area,
                 bool toggleStyle = false)
    {
        // The concrete type decides which draw calls are made below, so the toggle style needs a
        // real ToggleButton and not a TextButton with its toggle state set.
        std::unique_ptr<juce::Button> b;

        if (toggleStyle)
            b = std::make_unique<juce::ToggleButton> (text);
        else
            b = std::make_unique<juce::TextButton> (text);

        // The look-and-feel is set on the button itself, since otherwise it would inherit the
        // sheet's CustomLookAndFeel instead of the header, rail or dock one being shown.
        b->setLookAndFeel (&lf);
        b->setBounds (area);
        // No notification is sent, because the state is for drawing and there is no click to
        // report.
        b->setToggleState (s.toggled, juce::dontSendNotification);
        // The button is parented while it is drawn, so anything the look-and-feel looks up through
        // the parent chain resolves against this sheet. It also counts as enabled only if its
        // parents are.
        addChildComponent (*b);
        b->setVisible (true);
        b->setEnabled (s.enabled);

        // "danger" is a value of the orvaneRole property, whereas other names are flags of their
        // own. So "danger" becomes orvaneRole = "danger", and "orvanePrimary" becomes
        // orvanePrimary = true.
        if (s.property != nullptr)
        {
            if (juce::String (s.property) == "danger")
                b->getProperties().set ("orvaneRole", "danger");
            else
                b->getProperties().set (s.property, true);
        }

        {
            // The draw calls work in the button's own coordinates, from (0, 0). The scope brings
            // the origin back, so that the caller's next caption lands in sheet coordinates.
            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (area.getPosition());

            if (auto* t = dynamic_cast<juce::ToggleButton*> (b.get()))
                lf.drawToggleButton (g, *t, s.highlighted, s.down);
            else if (auto* tb = dynamic_cast<juce::TextButton*> (b.get()))
            {
                // A text button needs two calls, background first and text over it, while a toggle
                // button is drawn whole by one. The empty argument is a default, transparent base
                // colour.
                lf.drawButtonBackground (g, *tb, {}, s.highlighted, s.down);
                lf.drawButtonText (g, *tb, s.highlighted, s.down);
            }
        }

        // The button must leave the sheet before paint() returns, or it would be painted again as
        // a child. Its look-and-feel is cleared before the unique_ptr deletes it.
        removeChildComponent (b.get());
        b->setLookAndFeel (nullptr);
    }

    /** A text button in the five states. */
    void row (juce::Graphics& g, int y, const char* name, juce::LookAndFeel& lf, const char* text, int w, int h)
    {
        // Half the height less 6 centres the 12 pixel caption line on the button: with h = 30 the
        // caption starts at y + 9.
        caption (g, name, margin, y + h / 2 - 6, 60, scheme.panel.textPrimary.withAlpha (0.7f));
        auto x = margin + 64;

        for (const auto& s : buttonStates)
        {
            button (g, lf, text, s, { x, y, w, h });
            caption (g, s.caption, x, y + h + 3, w, scheme.panel.textPrimary.withAlpha (0.6f));
            x += w + 8;
        }
    }

    void headerVariants (juce::Graphics& g, int y)
    {
        caption (g, "HEADER", margin, y + 9, 60, scheme.panel.textPrimary.withAlpha (0.7f));
        auto x = margin + 64;
        // The outer text is what the button shows, and the caption inside state is what is printed
        // below it. SNAP ZERO appears twice with the same text, so only the caption names the on
        // and off cases.
        const struct
        {
            const char* text;
            int width;
            State state;
            bool toggle;
        } variants[] {
            { "OSC A", 66, { "OSC A LIT", false, false, true }, false },
            { "OSC B", 66, { "OSC B", false, false, false }, false },
            { "X", 34, { "X LIT", false, false, true }, false },
            { "SNAP ZERO", 102, { "SNAP ON", false, false, true }, true },
            { "SNAP ZERO", 102, { "SNAP OFF", false, false, false }, true },
            { "FIT", 50, { "STRONG HOVER", true, false, false, true, "orvaneStrong" }, false },
            { "FIT", 50, { "PLAIN HOVER", true }, false },
        };

        for (const auto& v : variants)
        {
            button (g, chrome, v.text, v.state, { x, y, v.width, 30 }, v.toggle);
            // Captions are 20 pixels wider than their button because some are longer than the
            // button text. The step of width + 18 therefore lets neighbouring caption boxes
            // overlap by 2 pixels, which the centred text can absorb.
            caption (g, v.state.caption, x - 10, y + 33, v.width + 20, scheme.panel.textPrimary.withAlpha (0.6f));
            x += v.width + 18;
        }
    }

    void railVariants (juce::Graphics& g, int y)
    {
        caption (g, "RAIL", margin, y + 7, 60, scheme.panel.textPrimary.withAlpha (0.7f));
        auto x = margin + 64;
        // The position in this list carries meaning. Entry 5 is drawn narrower and entries from 6
        // on are drawn as toggles, so inserting or reordering entries means adjusting the index
        // tests in the loop.
        const std::pair<const char*, State> variants[] {
            { "LOCATE", { "PRIMARY", false, false, false, true, "orvanePrimary" } },
            { "LOCATE", { "PRIMARY HOVER", true, false, false, true, "orvanePrimary" } },
            { "CLEAR", { "DANGER", false, false, false, true, "danger" } },
            { "CLEAR", { "DANGER HOVER", true, false, false, true, "danger" } },
            { "CLEAR", { "DANGER OFF", false, false, false, false, "danger" } },
            { "REPLACE", { "LONG TEXT", false, false, false, true } },
            { "REVERSE", { "TOGGLE ON", false, false, true, true } },
            { "REVERSE", { "TOGGLE OFF", false, false, false, true } },
        };

        for (size_t i = 0; i < std::size (variants); ++i)
        {
            const auto& [text, s] = variants[i];
            // Entry 5 puts REPLACE into 46 pixels instead of 64, to show how the rail style copes
            // with text in a tight button.
            const auto w = i == 5 ? 46 : 64;
            button (g, rail, text, s, { x, y, w, 26 }, i >= 6);
            caption (g, s.caption, x - 6, y + 29, w + 12, scheme.panel.textPrimary.withAlpha (0.6f));
            x += w + 12;
        }
    }

    void dockAndChooser (juce::Graphics& g, int y)
    {
        caption (g, "DOCK", margin, y + 8, 60, scheme.panel.textPrimary.withAlpha (0.7f));
        auto x = margin + 64;

        for (const auto& s : buttonStates)
        {
            // The dock buttons get an empty text, so whatever shows in them comes from the dock
            // look-and-feel's background and state drawing.
            button (g, dock, "", s, { x, y, 28, 28 });
            caption (g, s.caption, x - 8, y + 31, 44, scheme.panel.textPrimary.withAlpha (0.6f));
            x += 48;
        }

        // The mode chooser closed, focused-looking when down, and the root-note box.
        x += 20;
        // Item ids count up from 1, so id 3 selects LOOP. That matches the literal "LOOP" drawn by
        // hand below, and the two must be changed together.
        juce::ComboBox box;
        box.addItemList ({ "SHOT", "GATE", "LOOP" }, 1);
        box.setSelectedId (3, juce::dontSendNotification);
        box.setLookAndFeel (&rail);
        box.setBounds (x, y, 86, 26);
        addAndMakeVisible (box);

        for (const bool down : { false, true })
        {
            // The combo box is drawn through the look-and-feel and not as a component, because
            // that allows the down flag to be passed without opening a popup.
            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin ({ x, y });
            rail.drawComboBox (g, 86, 26, down, 0, 0, 0, 0, box);
            // drawComboBox does not draw the selected text, which a real box leaves to a child
            // label. A temporary label goes through positionComboBoxText to obtain the bounds and
            // font the rail style would give it.
            juce::Label label;
            rail.positionComboBoxText (box, label);
            g.setColour (juce::Colours::white.withAlpha (0.88f));
            g.setFont (label.getFont());
            g.drawText ("LOOP", label.getBounds(), juce::Justification::centredLeft);
            // Undoes the shift by hand, since the caption uses sheet coordinates and is drawn
            // inside the same saved state. It must come before x is advanced, or the offsets would
            // not cancel.
            g.setOrigin ({ -x, -y });
            caption (g, down ? "CHOOSER DOWN" : "CHOOSER", x, y + 29, 86, scheme.panel.textPrimary.withAlpha (0.6f));
            x += 100;
            // Keeps the real box under the place being drawn. After the second pass it has moved
            // on to x, where the root-note slider goes next, but by then it is about to be
            // removed.
            box.setTopLeftPosition (x, y);
        }

        removeChildComponent (&box);
        box.setLookAndFeel (nullptr);

        // The slider is painted as a whole component, unlike the combo box, because its text box
        // and buttons are children that a single look-and-feel call would not reach.
        juce::Slider root (juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft);
        root.setLookAndFeel (&rail);
        root.setRange (0, 127, 1);
        root.setValue (60);
        // The text box takes 48 of the 96 pixels, which leaves the other half for the two step
        // buttons.
        root.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 48, 24);
        root.setBounds (x, y, 96, 26);
        addAndMakeVisible (root);
        {
            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin ({ x, y });
            root.paintEntireComponent (g, false);
        }
        caption (g, "ROOT", x, y + 29, 96, scheme.panel.textPrimary.withAlpha (0.6f));
        removeChildComponent (&root);
        root.setLookAndFeel (nullptr);
    }

    void wells (juce::Graphics& g, int y)
    {
        syncChromePalette (*this);
        const auto cool = SampleChrome::colour (SampleChrome::accentCool);
        caption (g, "WELLS", margin, y + 30, 60, scheme.panel.textPrimary.withAlpha (0.7f));
        auto x = (float) margin + 64.0f;

        // The two backdrops are 170 wide with a step of 186, so x ends at 78 + 2 * 186 = 450, and
        // the pills start there.
        for (const bool content : { false, true })
        {
            drawSampleViewBackdrop (g, { x, (float) y, 170.0f, 80.0f }, cool, content, 6.0f);
            caption (g, content ? "WITH CONTENT" : "EMPTY", (int) x, y + 84, 170, scheme.panel.textPrimary.withAlpha (0.6f));
            x += 186.0f;
        }

        const std::pair<const char*, SampleChrome::Role> pills[] {
            { "Loaded", SampleChrome::statusReady },
            { "Loading", SampleChrome::accentCoolBright },
            { "Missing", SampleChrome::statusWarning },
            { "Error", SampleChrome::statusError },
        };
        auto py = (float) y;

        // The same four pills are drawn twice, active and then inactive 44 pixels lower. Four
        // steps of 68 give the 272 pixel caption width, so a fifth pill would need both that width
        // and the sheet width checked.
        for (const bool active : { true, false })
        {
            auto px = x;

            for (const auto& [text, role] : pills)
            {
                drawStatusPill (g, { px, py, 62.0f, 18.0f }, text, SampleChrome::colour (role), active);
                px += 68.0f;
            }

            caption (g, active ? "PILLS" : "PILLS INACTIVE", (int) x, (int) py + 21, 272, scheme.panel.textPrimary.withAlpha (0.6f));
            py += 44.0f;
        }
    }

    SkinColourScheme scheme;
    juce::String title;
    CustomLookAndFeel lookAndFeel;
    SampleChromeLookAndFeel chrome;
    SampleRailLookAndFeel rail;
    SampleDockLookAndFeel dock;
};

/** A decaying tone with a little noise: crossings everywhere but not at every marker. */
std::shared_ptr<ORVANE::Sampling::SampleAsset> makeTone (int channels, int length)
{
    auto sample = std::make_shared<ORVANE::Sampling::SampleAsset>();
    sample->buffer.setSize (channels, length);
    sample->numChannels = channels;
    sample->lengthSamples = length;
    sample->sampleRate = 44100.0;
    // The fixed seed gives the same noise on each run, so images from separate runs can be
    // compared.
    juce::Random random (5);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
        {
            const auto t = (float) i / (float) length;
            // The channels use different frequencies, so a stereo view shows two distinct traces.
            // The envelope falls from 1 at the start to exp(-2.5), about 0.08, at the end.
            const auto tone = std::sin ((float) i * (c == 0 ? 0.011f : 0.0093f)) * std::exp (-2.5f * t);
            // The parts add up to at most 0.85 + 0.02 + 0.12 = 0.99, which stays below full scale.
            // The 0.12 offset moves the wave off centre: from about t = 0.86 the tone's swing is
            // below 0.10, so even with the noise the signal stays above zero there.
            sample->buffer.setSample (c, i, 0.85f * tone + 0.04f * (random.nextFloat() - 0.5f) + 0.12f);
        }

    return sample;
}

constexpr int viewWidth = 714, viewHeight = 200, stripHeight = 40, viewGap = 14;

// Four rows of waveform editor plus overview strip, set up completely in the constructor. The
// first row is held in the middle of a mouse drag until the destructor, so painting has to happen
// while the object is alive.
class WaveformSheet final : public juce::Component
{
public:
    WaveformSheet (CopperWrenAudioProcessor& p, const SkinDescriptor& skin) : processor (p), scheme (resolveSkinColourScheme (skin))
    {
        lookAndFeel.applySkin (skin);
        setLookAndFeel (&lookAndFeel);
        // A row takes 200 + 40 + 14 + 16 = 270 pixels, the 16 being for the caption above the
        // editor. The sheet is therefore 742 by 14 + 4 * 270 = 1094.
        setSize (2 * margin + viewWidth, margin + 4 * (viewHeight + stripHeight + viewGap + 16));
        // The markers are set before the editors exist and before the strips copy them below.
        // These values are written to the caller's processor and are still there after the sheet
        // is gone.
        set ("OSC1_SAMPLE_START", 0.1f);
        set ("OSC1_SAMPLE_END", 0.83f);
        set ("OSC1_SAMPLE_LOOP_START", 0.4f);
        set ("OSC1_SAMPLE_LOOP_END", 0.7f);
        set ("OSC2_SAMPLE_START", 0.0f);
        set ("OSC2_SAMPLE_END", 1.0f);
        set ("OSC2_SAMPLE_LOOP_START", 0.25f);
        set ("OSC2_SAMPLE_LOOP_END", 0.75f);

        // The null third entry leaves that row's editor without a sample and so produces the empty
        // view. Code that walks this list must keep testing for it.
        const std::shared_ptr<ORVANE::Sampling::SampleAsset> samples[] { makeTone (2, 88200), makeTone (1, 66150), nullptr,
                                                                         makeTone (2, 44100) };
        const char* captions[] { "STEREO, ZOOMED, END MARKER DRAGGED (LEGACY READOUT), WARNINGS", "MONO", "EMPTY SLOT",
                                 "REVERSED, FOCUSED" };

        for (int i = 0; i < 4; ++i)
        {
            auto& v = views[(size_t) i];
            v.cache = std::make_unique<SamplePeakCache>();
            // The second row is bound to oscillator 2 and the other three to oscillator 1, so
            // those three share one set of marker parameters. The editor and strip receive a raw
            // pointer to the row's cache, which must outlive both.
            v.editor = std::make_unique<SampleWaveformEditor> (processor, processor.getValueTreeState(), i == 1 ? 2 : 1, v.cache.get());
            v.strip = std::make_unique<SampleOverviewStrip> (v.cache.get());
            v.caption = captions[i];
            const auto y = margin + i * (viewHeight + stripHeight + viewGap + 16) + 16;
            v.editor->setBounds (margin, y, viewWidth, viewHeight);
            v.strip->setBounds (margin, y + viewHeight + 2, viewWidth, stripHeight);
            addAndMakeVisible (*v.editor);
            addAndMakeVisible (*v.strip);

            if (samples[i] != nullptr)
            {
                // The sample is put straight into the editor's fields and does not pass through
                // the processor's slots. The state, length, rate and channel count must therefore
                // be filled in by hand to agree with the asset.
                v.editor->sample = samples[i];
                v.editor->sampleState.state = (int) OscillatorSampleSlotState::loaded;
                v.editor->sampleState.lengthSamples = samples[i]->lengthSamples;
                v.editor->sampleState.sampleRate = samples[i]->sampleRate;
                v.editor->sampleState.numChannels = samples[i]->numChannels;
                v.cache->requestPeaks (samples[i], 1);
            }

            const auto* prefix = i == 1 ? "OSC2_" : "OSC1_";
            // The strip is given plain marker values and is not handed the parameters, so they are
            // copied once here. A later parameter change would not reach it through this code.
            v.strip->markerStart = value (prefix, "SAMPLE_START");
            v.strip->markerEnd = value (prefix, "SAMPLE_END");
            v.strip->loopStart = value (prefix, "SAMPLE_LOOP_START");
            v.strip->loopEnd = value (prefix, "SAMPLE_LOOP_END");
        }

        views[3].editor->reverseDisplay = true;
        views[3].editor->focused = views[3].strip->focused = true;

        // Peaks are not ready when requestPeaks returns, so each row with a sample is polled up to
        // 400 times at 5 ms, about 2 seconds. On timeout the sheet is painted with whatever is
        // there, and the empty row is skipped.
        for (auto& v : views)
            for (int wait = 0; wait < 400 && v.editor->sample != nullptr && ! v.cache->hasPeaks(); ++wait)
                juce::Thread::sleep (5);

        // Zoomed into the first view, with its end marker held mid-drag.
        auto& zoomed = *views[0].editor;
        zoomed.snapToZeroCrossings = false;
        // The visible range is set before xFromPosition is called, because the drag points must be
        // pixel positions in the zoomed view. The strip gets the same range so that both show the
        // same window.
        zoomed.setVisibleRange (0.3f, 0.9f, juce::dontSendNotification);
        views[0].strip->setVisibleRange (0.3f, 0.9f, juce::dontSendNotification);
        setReadoutMode (ReadoutMode::Legacy);
        // The drag starts at 0.83, the value given to OSC1_SAMPLE_END above, so that the press
        // lands on the end marker. If that value changes, this one must follow.
        const juce::Point<float> from (zoomed.xFromPosition (0.83f), 100.0f), to (zoomed.xFromPosition (0.76f), 100.0f);
        zoomed.mouseDown (mouseEvent (zoomed, from, leftButton, from));
        zoomed.mouseDrag (mouseEvent (zoomed, to, leftButton, from));
    }

    ~WaveformSheet() override
    {
        // Ends the drag begun in the constructor while the editor still exists. The readout mode
        // is global, so it is set to Native here, whatever it was before the sheet was made.
        views[0].editor->mouseUp (mouseEvent (*views[0].editor, {}, leftButton, {}));
        setReadoutMode (ReadoutMode::Native);

        for (auto& v : views)
        {
            // The strip and editor go before the cache they point to, and before the look-and-feel
            // is detached from the sheet.
            v.strip.reset();
            v.editor.reset();
        }

        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (scheme.panel.background);
        g.setFont (makeRajdhaniFont (11.0f, 1));
        g.setColour (scheme.panel.textPrimary.withAlpha (0.7f));

        for (const auto& v : views)
            g.drawText (v.caption, v.editor->getX(), v.editor->getY() - 15, viewWidth, 13, juce::Justification::centredLeft, false);
    }

private:
    static constexpr int margin = 14;

    struct View
    {
        std::unique_ptr<SamplePeakCache> cache;
        std::unique_ptr<SampleWaveformEditor> editor;
        std::unique_ptr<SampleOverviewStrip> strip;
        const char* caption = "";
    };

    void set (const char* id, float plain)
    {
        // The result is used without a null test, so the id must exist in the parameter tree.
        // Callers pass plain values, which are normalised here because the host call expects 0 to
        // 1.
        auto* p = processor.getValueTreeState().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    float value (const char* prefix, const char* suffix)
    {
        return processor.getValueTreeState().getRawParameterValue (juce::String (prefix) + suffix)->load();
    }

    CopperWrenAudioProcessor& processor;
    SkinColourScheme scheme;
    CustomLookAndFeel lookAndFeel;
    std::array<View, 4> views;
};
} // namespace

juce::Image paintWaveformEditorSheet (CopperWrenAudioProcessor& processor, const SkinDescriptor& skin, float scale)
{
    // The sheet must stay in scope until painting is done, since its destructor releases the held
    // marker and resets the readout mode.
    WaveformSheet sheet (processor, skin);
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) sheet.getWidth() * scale), juce::roundToInt ((float) sheet.getHeight() * scale), true);
    juce::Graphics g (image);
    // Layout stays in unscaled units and the transform enlarges the drawing. At scale 2 the 742 by
    // 1094 sheet fills a 1484 by 2188 image.
    g.addTransform (juce::AffineTransform::scale (scale));
    sheet.paintEntireComponent (g, false);
    return image;
}

/** The sheet over the skin's panel colour with its title (and extra captions) at the scale. */
static juce::Image paintCaptionedSheet (juce::Component& sheet, const SkinColourScheme& scheme, const juce::String& title, float scale,
                                        const std::function<void (juce::Graphics&)>& captions)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) sheet.getWidth() * scale), juce::roundToInt ((float) sheet.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    // A plain juce::Component draws no background, so the fill, title and captions go onto the
    // image first and the children are painted over them. The callback inherits the font and
    // colour set here.
    g.fillAll (scheme.panel.background);
    g.setFont (makeRajdhaniFont (11.0f, 1));
    g.setColour (scheme.panel.textPrimary.withAlpha (0.7f));
    g.drawText (title, margin, 6, sheet.getWidth() - 2 * margin, 16, juce::Justification::centredLeft, false);
    captions (g);
    sheet.paintEntireComponent (g, false);
    return image;
}

juce::Image paintGrainFieldSheet (const SkinDescriptor& skin, float scale)
{
    constexpr int fullW = 436, fullH = 150, compactW = 200, compactH = 92, gap = 14, top = 30;
    const auto scheme = resolveSkinColourScheme (skin);
    CustomLookAndFeel lookAndFeel;
    lookAndFeel.applySkin (skin);
    juce::Component sheet;
    sheet.setLookAndFeel (&lookAndFeel);
    sheet.setSize (margin * 2 + fullW + gap + compactW, top + 3 * (fullH + 24));

    auto sample = makeTone (2, 88200);
    // The onsets are written by hand and marked ready, so no analysis has to run before the views
    // use them.
    sample->onsets = { 0.05f, 0.21f, 0.38f, 0.6f, 0.77f };
    sample->onsetsReady = true;
    GrainDisplaySnapshot live;
    initGrainDisplayState (live);
    live.activeCount = 24;
    live.activeDensity = 0.5f;
    live.grainEntries = 24;

    // The remainders spread the 24 grains in a fixed pattern without random numbers: the first
    // value runs over nine steps from 0.42 to 0.516, the second over 0 to 0.8, the third over 0.06
    // to 0.09, and the sine lies between -1 and 1.
    for (int i = 0; i < live.grainEntries; ++i)
        live.grains[(size_t) i] = { 0.42f + 0.012f * (float) (i % 9), (float) (i % 5) * 0.2f, 0.06f + 0.01f * (float) (i % 4),
                                    std::sin ((float) i * 1.7f) };

    const struct
    {
        const char* caption;
        bool active, frozen;
    } states[] { { "DORMANT", false, false }, { "FROZEN", true, true }, { "LIVE, 24 GRAINS", true, false } };
    // Owns the views, because adding a child to a component does not pass ownership. They must
    // live until the sheet has been painted.
    std::vector<std::unique_ptr<GrainFieldView>> views;

    for (int row = 0; row < 3; ++row)
        for (const auto compact : { false, true })
        {
            auto view = std::make_unique<GrainFieldView>();
            view->style = compact ? GrainFieldView::Style::Compact : GrainFieldView::Style::Full;
            view->setSample (sample, 1);
            view->setGrainState (0.47f, 0.18f, 140.0f, 0.6f, 0.55f, row == 2 ? 0.4f : 0.0f, 0, states[row].frozen, states[row].active);
            // All rows get the same snapshot, but the flag is true only for the last. The tests on
            // row == 2 are tied to the order of states, where LIVE is third.
            view->setGrainSnapshot (live, row == 2);
            const auto y = top + row * (fullH + 24);
            // Full views fill the left column and compact ones start at 14 + 436 + 14 = 464. Both
            // use the row height of the full view, so the compact ones leave space beneath them.
            view->setBounds (compact ? margin + fullW + gap : margin, y, compact ? compactW : fullW, compact ? compactH : fullH);
            sheet.addAndMakeVisible (*view);
            views.push_back (std::move (view));
        }

    const auto image = paintCaptionedSheet (sheet, scheme, skin.displayName + "  -  grain field, full and compact", scale,
                                            [&] (juce::Graphics& g) {
                                                for (int row = 0; row < 3; ++row)
                                                    g.drawText (states[row].caption, margin, top + row * (fullH + 24) + fullH + 3, fullW,
                                                                14, juce::Justification::centredLeft, false);
                                            });

    sheet.removeAllChildren();
    sheet.setLookAndFeel (nullptr);
    return image;
}

juce::Image paintGrainControlDeckSheet (ModulatableKnobContext& editor, const SkinDescriptor& skin, float scale)
{
    constexpr int deckW = 872, deckH = 140, top = 30;
    const auto scheme = resolveSkinColourScheme (skin);
    auto& state = editor.getSynthProcessor().getValueTreeState();
    CustomLookAndFeel lookAndFeel;
    lookAndFeel.applySkin (skin);
    juce::Component sheet;
    sheet.setLookAndFeel (&lookAndFeel);
    sheet.setSize (margin * 2 + deckW, top + 2 * (deckH + 24));

    // These are plain parameter values for oscillator 1, applied before the decks are built. Ids
    // the tree does not know are skipped by the null test below.
    const std::pair<const char*, float> shown[] { { "OSC1_GRAIN_FREEZE", 1.0f },  { "OSC1_GRAIN_DIRECTION", 2.0f },
                                                  { "OSC1_GRAIN_WINDOW", 1.0f },  { "OSC1_GRAIN_SCAN_RATE", -0.75f },
                                                  { "OSC1_GRAIN_DENSITY", 12.5f }, { "OSC1_GRAIN_POSITION", 0.3f } };
    std::vector<std::pair<juce::RangedAudioParameter*, float>> saved;

    for (const auto& [id, value] : shown)
        if (auto* parameter = state.getParameter (id))
        {
            // The value saved is the normalised one, so it can be given back later without
            // conversion, whereas the values to show go through convertTo0to1.
            saved.emplace_back (parameter, parameter->getValue());
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

    GrainControlDeck first (state, 1), second (state, 2);

    for (auto* deck : { &first, &second })
    {
        deck->setBounds (margin, top + (deck == &first ? 0 : deckH + 24), deckW, deckH);
        sheet.addAndMakeVisible (*deck);
        // Binding comes after the deck has its bounds and its parent, so the deck is already
        // inside the sheet when it meets the editor.
        deck->bindEditor (editor);
    }

    second.setControlsEnabled (false);

    const auto image = paintCaptionedSheet (sheet, scheme, skin.displayName + "  -  grain control decks: OSC 1 frozen, OSC 2 disabled",
                                            scale, [] (juce::Graphics&) {});

    sheet.removeAllChildren();
    sheet.setLookAndFeel (nullptr);

    // Restored only after the image is finished, because the decks would otherwise be painted with
    // the caller's values.
    for (const auto& [parameter, value] : saved)
        parameter->setValueNotifyingHost (value);

    return image;
}

juce::Image paintSampleBaySheet (ModulatableKnobContext& editor, const SkinDescriptor& skin)
{
    constexpr int bayW = 872, bayH = 357, gap = 24, top = 30;
    auto& processor = editor.getSynthProcessor();
    auto& state = processor.getValueTreeState();
    auto& slots = processor.getSampleSlots();
    const auto scheme = resolveSkinColourScheme (skin);
    CustomLookAndFeel lookAndFeel;
    lookAndFeel.applySkin (skin);

    // The bay makes its knobs once it finds the editor's knob context among its parents.
    KnobContextHost sheet (editor);

    sheet.setLookAndFeel (&lookAndFeel);
    sheet.setSize (margin * 2 + 2 * bayW + gap, top + 4 * (bayH + gap));

    // Both parameters are used without a null test, so they must exist. Their normalised values
    // are kept for the restore at the end.
    auto* engine = state.getParameter ("OSC1_ENGINE_TYPE");
    auto* grainfield = state.getParameter ("OSC1_GRAINFIELD_ENABLE");
    const auto savedEngine = engine->getValue(), savedGrain = grainfield->getValue();

    // A single bay is reused for all eight views. It stays at (0, 0) and the graphics origin is
    // moved instead, so state from one view has to be cleared before the next.
    SampleEditorBay bay (processor, state, 1);
    bay.isOnScreen = [] { return false; };
    bay.setBounds (0, 0, bayW, bayH);
    sheet.addAndMakeVisible (bay);

    const auto stereo = makeTone (2, 88200), mono = makeTone (1, 66150);
    stereo->displayName = "Pad Stereo.wav";
    mono->displayName = "Kick Mono.wav";
    const auto missing = [&] {
        ORVANE::Sampling::SampleAssetManager::LoadResult result;
        result.oscillator = 1;
        // The result carries the loader's latest request number for oscillator 1, so that it
        // answers the current request. Feeding it to the handler directly produces the missing
        // state without a disk search; the identity describes 144000 samples at 48000 Hz, or 3
        // seconds.
        result.requestNumber = slots.getLoader()->getLatestRequest (1);
        result.status = ORVANE::Sampling::SampleLoadStatus::missing;
        result.identity.displayName = "Choir Swell.wav";
        result.identity.originalPath = "/home/musician/Samples/Choir Swell.wav";
        result.identity.contentHash = "0f3c";
        result.identity.sourceSampleRate = 48000.0;
        result.identity.numChannels = 2;
        result.identity.lengthSamples = 144000;
        slots.handleSampleLoadResult (result);
    };

    // The set function brings the slot into its state after it has been cleared, so the EMPTY
    // entries have nothing to do. The functions capture locals by reference and are valid only
    // inside this call.
    const struct
    {
        const char* caption;
        std::function<void()> set;
        bool grain, focused;
    } views[] {
        { "EMPTY", [&] {}, false, false },
        { "LOADING", [&] { slots.loadOscillatorSample (1, juce::File ("/nonexistent/Pad Loop.wav")); }, false, false },
        { "LOADED STEREO, FOCUSED", [&] { slots.installOscillatorSampleAsset (1, stereo, nullptr); }, false, true },
        { "LOADED MONO", [&] { slots.installOscillatorSampleAsset (1, mono, nullptr); }, false, false },
        { "MISSING", missing, false, false },
        { "ERROR", [&] { slots.setOscillatorSampleError (1, "Unsupported sample file: notes.txt"); }, false, false },
        { "GRAINFIELD, EMPTY", [&] {}, true, false },
        { "GRAINFIELD, LOADED, FOCUSED", [&] { slots.installOscillatorSampleAsset (1, stereo, nullptr); }, true, true },
    };

    juce::Image image (juce::Image::ARGB, sheet.getWidth(), sheet.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (scheme.panel.background);
    g.setFont (makeRajdhaniFont (11.0f, 1));
    g.setColour (scheme.panel.textPrimary.withAlpha (0.7f));
    g.drawText (skin.displayName + "  -  sample bay by slot state", margin, 6, sheet.getWidth() - 2 * margin, 16, juce::Justification::centredLeft, false);

    for (int i = 0; i < (int) std::size (views); ++i)
    {
        const auto& view = views[i];
        // The order counts: clear the slot, choose engine and grain mode, apply the state, and
        // only then let the bay refresh from it.
        slots.clearOscillatorSample (1);
        engine->setValueNotifyingHost (engine->convertTo0to1 (2.0f));
        grainfield->setValueNotifyingHost (view.grain ? 1.0f : 0.0f);
        view.set();
        bay.setFocused (view.focused);
        bay.refreshSampleState();
        // The bay's size never changes between views, so JUCE would not lay it out again by
        // itself. The direct call lets the layout follow the new mode and state.
        bay.resized();

        // Waits up to about 2 seconds for the peaks. A view without an asset skips the wait, so
        // the loading view is painted straight after its request.
        for (int wait = 0; wait < 400 && bay.getSampleAsset() != nullptr && ! bay.getPeakCache().hasPeaks(); ++wait)
            juce::Thread::sleep (5);

        // Views fill two columns row by row. View 5 goes to column 1, row 2, which is x = 14 + 896
        // = 910 and y = 30 + 2 * 381 = 792.
        const auto x = margin + (i % 2) * (bayW + gap), y = top + (i / 2) * (bayH + gap);
        g.setColour (scheme.panel.textPrimary.withAlpha (0.7f));
        g.drawText (view.caption, x, y + bayH + 3, bayW, 14, juce::Justification::centredLeft, false);
        juce::Graphics::ScopedSaveState saved (g);
        // The caption is drawn before this shift because it uses sheet coordinates. The saved
        // state ends with the loop pass, so the shifts do not add up.
        g.setOrigin (x, y);
        bay.paintEntireComponent (g, false);
    }

    // Slot 1 is left empty, whatever the caller had in it, while the two parameters return to
    // their earlier values.
    slots.clearOscillatorSample (1);
    engine->setValueNotifyingHost (savedEngine);
    grainfield->setValueNotifyingHost (savedGrain);
    sheet.removeAllChildren();
    sheet.setLookAndFeel (nullptr);
    return image;
}

juce::Image paintAdvancedDockSheet (CopperWrenAudioProcessor& processor, const SkinDescriptor& skin)
{
    constexpr int dockW = 252, dockH = 724, railW = 34, gap = 24, top = 30;
    const auto scheme = resolveSkinColourScheme (skin);
    CustomLookAndFeel lookAndFeel;
    lookAndFeel.applySkin (skin);
    juce::Component sheet;
    sheet.setLookAndFeel (&lookAndFeel);
    sheet.setSize (margin * 2 + railW + 2 * (dockW + gap), top + dockH + 24);

    SampleAdvancedDock rail (processor, processor.getValueTreeState()), empty (processor, processor.getValueTreeState()),
        loaded (processor, processor.getValueTreeState());
    // The slot is cleared before the empty dock refreshes, and the sample is installed only
    // afterwards. That dock is not refreshed again here, so three docks on one processor can show
    // different states.
    processor.getSampleSlots().clearOscillatorSample (1);
    rail.setBounds (margin, top, railW, dockH);
    empty.setBounds (margin + railW + gap, top, dockW, dockH);
    empty.setCollapsed (false);
    empty.refreshSampleState();

    auto stereo = makeTone (2, 88200);
    stereo->displayName = "Pad Stereo.wav";
    // The levels are stated by hand and not measured from the tone, so the figures shown do not
    // depend on makeTone.
    stereo->peak = 0.92f;
    stereo->rms = 0.31f;
    processor.getSampleSlots().installOscillatorSampleAsset (1, stereo, nullptr);
    loaded.setBounds (margin + railW + 2 * gap + dockW, top, dockW, dockH);
    loaded.setCollapsed (false);
    loaded.snapDisplay = false;
    // A constant clock keeps anything the dock derives from this time the same on each run.
    loaded.clockSeconds = [] { return 3.2; };
    loaded.refreshSampleState();

    for (auto* dock : { &rail, &empty, &loaded })
        sheet.addAndMakeVisible (*dock);

    const auto image = paintCaptionedSheet (sheet, scheme, skin.displayName + "  -  advanced dock: rail, empty, stereo sample (SNAP ZERO off)", 1.0f,
                                            [] (juce::Graphics&) {});
    // Clears the slot again after painting, so the demonstration sample does not remain in the
    // caller's processor.
    processor.getSampleSlots().clearOscillatorSample (1);
    sheet.removeAllChildren();
    sheet.setLookAndFeel (nullptr);
    return image;
}

juce::Image paintSampleChromeSheet (const SkinDescriptor& skin, float scale)
{
    // This sheet fills its own background and draws its own title, so it is painted directly and
    // not through paintCaptionedSheet.
    Sheet sheet (skin);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (sheetWidth * scale), juce::roundToInt (sheetHeight * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    sheet.paintEntireComponent (g, false);
    return image;
}

} // namespace orvane::test
