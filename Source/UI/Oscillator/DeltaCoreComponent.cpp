/*
 * Runs a small square panel with a central knob, two more knobs and a wave button around it, over
 * a chassis whose glow follows two of the knobs. The constructor builds and binds the controls,
 * and a timer then polls the skin, the wave parameter and the knob values, repainting just what
 * has moved. The wave can change from a click, a note gesture or the host; the button's copy and
 * lastWave are kept in step so that the tick can tell an outside change from its own. The timer
 * has to start after the controls exist, since a tick uses them unchecked.
 */
#include "DeltaCoreComponent.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/ControlContextMenu.h"
#include "UI/Foundation/EditorActivity.h"
#include "UI/Foundation/SkinCatalogue.h"

#include <cmath>
#include "UI/Foundation/ScreenVisibility.h"

namespace
{
constexpr int tickMs = 33;
const juce::String waveId { "DELTA_WAVE" };

// Ties a knob member to its parameter and modulation destination through a pointer to member, so
// the constructor can build the knobs in one loop.
struct KnobRow
{
    std::unique_ptr<ModulatableKnob> DeltaCoreComponent::*knob;
    const char *parameterId, *tooltip, *targetName;
    int destination;
};

const KnobRow knobRows[] = {
    { &DeltaCoreComponent::ratioKnob, "DELTA_RATIO", "Delta Ratio", "Delta Ratio", 120 },
    { &DeltaCoreComponent::amountKnob, "DELTA_AMOUNT", "Delta Mod Amount", "Delta Amount", 123 },
    { &DeltaCoreComponent::feedbackKnob, "DELTA_FEEDBACK", "Delta Feedback", "Delta Feedback", 121 },
};

// Gives 0 for a missing parameter, so callers must guard against 0 before using the count as a
// divisor or a top index.
int choiceCount (const juce::AudioParameterChoice* choice) { return choice != nullptr ? choice->choices.size() : 0; }
} // namespace

//==============================================================================
DeltaCoreComponent::WaveStepper::WaveStepper (DeltaLookAndFeel& lookToUse, CopperWrenAudioProcessor& p,
                                              juce::AudioProcessorValueTreeState& parameterState)
    : juce::Button ("Wave"), look (lookToUse), processor (p)
{
    setClickingTogglesState (false);
    setTooltip ("Delta Wave");
    noteDnaBinding.set (&processor, &parameterState, waveId);
}

void DeltaCoreComponent::WaveStepper::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    look.drawWaveGlyph (g, getLocalBounds().toFloat(), wave, highlighted);
}

// A popup click opens the menu and returns without reaching the button, so it can't step the wave.
// Other clicks go to the note binding first and become ordinary button clicks when it returns 0.
void DeltaCoreComponent::WaveStepper::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        juce::PopupMenu menu;
        showMidiLearnMenu (menu, processor, waveId, false);
        // The menu answers later, when this button may be gone, so the callback checks a safe
        // pointer first; the processor is held by reference and must outlive the menu.
        auto done = [safe = juce::Component::SafePointer<WaveStepper> (this), &p = processor] (int id) {
            if (safe != nullptr)
                handleMidiLearnMenuResult (id, p, waveId);
        };

        if (launchMenu)
            launchMenu (menu, done);
        else
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withDeletionCheck (*this), done);

        return;
    }

    const int result = noteDnaBinding.beginGesture (this, "Note DNA Delta Wave");

    if (result == 0)
        return juce::Button::mouseDown (e);

    if (result == 1)
    {
        const auto* choice = dynamic_cast<juce::AudioParameterChoice*> (noteDnaBinding.getParameterState()->getParameter (waveId));
        // At least 1, so the remainder below never divides by zero. With four choices, a displayed
        // 3 steps to (3 + 1) % 4 = 0.
        const int n = juce::jmax (1, choiceCount (choice));

        // Either outcome closes the gesture begun above: a successful write ends it, a refused one
        // cancels it.
        if (noteDnaBinding.writeValue ((noteDnaBinding.getDisplayedValue() + 1) % n))
            noteDnaBinding.endGesture();
        else
            noteDnaBinding.cancelGesture();
    }
    else
    {
        noteDnaBinding.endGesture();
    }

    wave = noteDnaBinding.getParameterValue();
    repaint();
}

//==============================================================================
DeltaCoreComponent::DeltaCoreComponent (ModulatableKnobContext& context, juce::AudioProcessorValueTreeState& parameterState,
                                        PanelBase::SliderAttachments& attachments)
    : editor (context), state (parameterState)
{
    setLookAndFeel (&lookAndFeel);
    // Drawing reads the time stored by the last tick, so the animation advances with the ticks and
    // not with extra repaints.
    lookAndFeel.clockMs = [this] { return frameMs; };

    for (const auto& row : knobRows)
    {
        auto& knob = this->*row.knob;
        knob = std::make_unique<ModulatableKnob> (editor, row.destination, -1, juce::String(), juce::String(), 0);
        knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob->setTooltip (row.tooltip);
        knob->setName (row.tooltip);
        knob->setModulationTarget (row.parameterId, row.targetName);
        addAndMakeVisible (*knob);
        // The attachment goes into the caller's list but refers to this knob, so it must be
        // destroyed before the knob is.
        attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, row.parameterId, *knob));
    }

    waveStepper = std::make_unique<WaveStepper> (lookAndFeel, editor.getSynthProcessor(), state);
    addAndMakeVisible (*waveStepper);
    rawWaveValue = state.getRawParameterValue (waveId);
    waveParameter = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (waveId));

    if (waveParameter != nullptr)
    {
        const int n = choiceCount (waveParameter);
        waveStepper->wave = lastWave = juce::jlimit (0, juce::jmax (n - 1, 0), waveParameter->getIndex());
        // Set only when the choice parameter exists, which is why cycleWave can use waveParameter
        // without a null check.
        waveStepper->onClick = [this] { cycleWave(); };
    }

    refreshSkin();
    startTimer (tickMs);
}

DeltaCoreComponent::~DeltaCoreComponent()
{
    // The timer stops before the knobs are reset so that no tick meets a null one, and the look is
    // detached before the member it points to is destroyed.
    stopTimer();
    setLookAndFeel (nullptr);
    waveStepper.reset();
    ratioKnob.reset();
    amountKnob.reset();
    feedbackKnob.reset();
}

void DeltaCoreComponent::parentHierarchyChanged()
{
    // The knobs look like every other knob of the editor, not like the Delta chassis.
    auto* parent = getParentComponent();

    for (auto* knob : { ratioKnob.get(), amountKnob.get(), feedbackKnob.get() })
        knob->setLookAndFeel (parent != nullptr ? &parent->getLookAndFeel() : nullptr);
}

// Returns whether the skin changed, by comparing ids, so calling it on each visible tick costs
// little. It repaints the wave button, which must therefore exist before the first call.
bool DeltaCoreComponent::refreshSkin()
{
    const auto* skin = editor.getActiveSkin();
    const auto& active = skin != nullptr ? *skin : getSkinCatalogue().front();

    if (active.id == skinId)
        return false;

    skinId = active.id;
    lookAndFeel.palette = makeDeltaPalette (resolveSkinColourScheme (active));
    waveStepper->repaint();
    repaint();
    return true;
}

void DeltaCoreComponent::tick()
{
    // At rest, or hidden while at rest, the wave a host changes is taken on the slow tick.
    if (! (isOnScreen ? isOnScreen() : isShownOnScreen (*this)))
    {
        EditorActivity::slowDownWhileResting (*this, *this);
        return;
    }

    bool changed = refreshSkin();
    frameMs = nowMs ? nowMs() : juce::Time::getMillisecondCounter();

    if (rawWaveValue != nullptr)
    {
        const int n = choiceCount (waveParameter);
        // Without a choice parameter the value may run to 127; with one, the last index is the
        // limit, so five choices turn a raw 7 into 4, and fewer than two choices give 0.
        const int top = waveParameter == nullptr ? 127 : n >= 2 ? n - 1 : 0;
        const int wave = juce::jlimit (0, top, (int) std::nearbyint (rawWaveValue->load()));

        if (wave != lastWave)
        {
            lastWave = waveStepper->wave = wave;
            waveStepper->repaint();
            changed = true;
        }
    }

    float activity = 0.5f * (float) feedbackKnob->getValue() + 0.5f * (float) amountKnob->getValue();

    // The glow's shimmer is an ornament: it comes to rest with the editor's other ornaments.
    const auto shimmering = activity > 0.01f && EditorActivity::ornamentsMayMove (*this);

    // frameMs is in milliseconds, so the sine completes a cycle in about 1.26 seconds and moves
    // the target by up to 0.1 either way.
    if (shimmering)
        activity += 0.1f * (float) std::sin (0.005 * (double) frameMs);

    glowTarget = juce::jlimit (0.0f, 1.0f, activity);
    // Each tick closes 12 percent of the gap: from 0 towards a steady 1 the glow reads 0.12, then
    // 0.2256, and comes within 0.001 after 55 ticks.
    glow = 0.12f * glowTarget + 0.88f * glow;

    // A new wave or skin repaints the whole, a moved glow the well it lies in: while it
    // shimmers, when its inks reach another alpha step; at rest, only a glow still settling.
    const auto inks = lookAndFeel.glowInks (glow, (double) frameMs);
    // Compared with the glow last painted, not with the previous tick's, so small steps add up
    // until they are worth a repaint.
    const auto glowMoved = shimmering ? inks != paintedInks : std::abs (glow - paintedGlow) > 0.001f;

    if (changed)
        repaint();
    else if (glowMoved)
        repaint (DeltaLookAndFeel::wellArea (chassisArea()).getSmallestIntegerContainer());

    if (changed || glowMoved)
    {
        paintedInks = inks;
        paintedGlow = glow;
    }

    // Once the glow has settled at rest, only a changed wave or skin is left to take.
    if (std::abs (glowTarget - glow) < 0.001f)
        EditorActivity::slowDownWhileResting (*this, *this);
}

juce::Rectangle<float> DeltaCoreComponent::chassisArea() const noexcept
{
    // A centred square of 0.8 times the shorter side: at 300 x 200 it starts at (70, 20) and is
    // 160 wide and high.
    const float m = (float) juce::jmin (getWidth(), getHeight());
    return { (float) (getWidth() - m) / 2 + 0.1f * m, (float) (getHeight() - m) / 2 + 0.1f * m, 0.8f * m, 0.8f * m };
}

void DeltaCoreComponent::cycleWave()
{
    const int n = choiceCount (waveParameter);
    const int current = juce::jlimit (0, juce::jmax (n - 1, 0), waveParameter->getIndex());
    const int next = (current + 1) % juce::jmax (n, 1);
    // The shown wave is updated before the host is told, so the next tick finds it equal to the
    // parameter and doesn't repaint for it again.
    lastWave = waveStepper->wave = next;
    waveStepper->repaint();
    // The begin and end calls let the host treat the click as one complete edit, for instance when
    // recording automation.
    waveParameter->beginChangeGesture();
    waveParameter->setValueNotifyingHost (waveParameter->convertTo0to1 ((float) next));
    waveParameter->endChangeGesture();
}

void DeltaCoreComponent::paint (juce::Graphics& g)
{
    lookAndFeel.drawChassis (g, chassisArea(), glow);
}

void DeltaCoreComponent::resized()
{
    const int w = getWidth(), h = getHeight(), m = juce::jmin (w, h);
    const float e = (float) (m / 2);
    const int big = (int) (0.32f * (float) m), small = (int) (0.26f * (float) m);
    const auto place = [w, h] (juce::Component& c, int dx, int dy, int size) {
        // dx and dy move the control's centre away from the panel's. In a 200 pixel square e is
        // 100, so the wave button is centred at (40, 42) and the ratio knob at (100, 100).
        c.setBounds (w / 2 + dx - size / 2, h / 2 + dy - size / 2, size, size);
    };

    place (*ratioKnob, 0, 0, big);
    place (*waveStepper, (int) (-0.6f * e), (int) (-0.58f * e), small);
    place (*amountKnob, (int) (0.6f * e), (int) (-0.58f * e), small);
    place (*feedbackKnob, 0, (int) (0.68f * e), small);
}
