/*
 * Builds four depth knobs from a table, ties them to their parameters and paints the flipped
 * chassis and the labels around them. The table, `knobs`, `labels` and the offsets in resized
 * share one index order and must change together. resized sets the geometry that paint reads,
 * while refreshSkin, run by the timer and by look-and-feel changes, sets its colours.
 */
#include "DeltaRoutingComponent.h"

#include "UI/Foundation/EditorActivity.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/SkinCatalogue.h"

namespace
{
struct RoutingRow
{
    const char* parameterId;
    int destination;
    const char* text;
};

// The destination numbers do not follow the row order, so they cannot be derived from the index.
const RoutingRow routingRows[] = {
    { "FM_DEPTH_A_B", 124, "FM A->B: Main FM/PM Depth" },
    { "FM_DEPTH_B_A", 127, "FM B->A: Cross-Feedback Depth" },
    { "FM_DEPTH_D_A", 125, "Delta->A: Modulator Injection to A" },
    { "FM_DEPTH_D_B", 126, "Delta->B: Modulator Injection to B" },
};
} // namespace

DeltaRoutingComponent::DeltaRoutingComponent (ModulatableKnobContext& context, juce::AudioProcessorValueTreeState& state,
                                              PanelBase::SliderAttachments& attachments)
    : editor (context)
{
    // This already calls lookAndFeelChanged and so refreshSkin, before the knobs exist;
    // refreshSkin must therefore not touch them.
    setLookAndFeel (&lookAndFeel);
    lookAndFeel.clockMs = [this] { return frameMs; };

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& row = routingRows[i];
        auto& knob = knobs[i];
        knob = std::make_unique<ModulatableKnob> (editor, row.destination, -1, juce::String(), juce::String(), 0);
        knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob->setTooltip (row.text);
        knob->setModulationTarget (row.parameterId, row.text);
        addAndMakeVisible (*knob);

        // A missing parameter leaves its knob in place, moving nothing.
        if (state.getParameter (row.parameterId) != nullptr)
            attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, row.parameterId, *knob));
    }

    setTooltip ("Flux Router: FM Matrix Controls");
    refreshSkin();
    startTimer (200);
}

// The attachments sit in the caller's list and refer to these knobs, so that list must let go of
// them first.
DeltaRoutingComponent::~DeltaRoutingComponent()
{
    stopTimer();
    // Members die before the Component base, so the component must drop its pointer to lookAndFeel
    // here.
    setLookAndFeel (nullptr);

    for (auto it = knobs.rbegin(); it != knobs.rend(); ++it)
        it->reset();
}

void DeltaRoutingComponent::parentHierarchyChanged()
{
    auto* parent = getParentComponent();

    // Without this the knobs would inherit the strip's own look; they take the parent's instead,
    // and let go of it when the strip is detached.
    for (auto& knob : knobs)
        knob->setLookAndFeel (parent != nullptr ? &parent->getLookAndFeel() : nullptr);
}

void DeltaRoutingComponent::timerCallback()
{
    // A skin that changes at rest is taken on the editor's slow tick.
    EditorActivity::slowDownWhileResting (*this, *this);
    frameMs = juce::Time::getMillisecondCounter();
    refreshSkin();
}

void DeltaRoutingComponent::refreshSkin()
{
    const auto* skin = editor.getActiveSkin();
    const auto& active = skin != nullptr ? *skin : getSkinCatalogue().front();

    if (active.id == skinId)
        return;

    skinId = active.id;
    const auto scheme = resolveSkinColourScheme (active);
    lookAndFeel.palette = makeDeltaPalette (scheme);

    // Three labels sit on the page beside the chassis: where the palette's label colour would
    // vanish into a light page, they take the page's own text colour.
    const auto label = lookAndFeel.palette.labelColour;
    const auto page = scheme.panel.background;
    // Brightness contrast weighted by the label's opacity: a white label at alpha 0.9 scores 0.81
    // on a page of brightness 0.1, but 0.09 on one of 0.9.
    const bool readable = std::abs (label.getPerceivedBrightness() - page.getPerceivedBrightness()) * label.getFloatAlpha() >= 0.3f;
    pageLabelColour = readable ? label : scheme.panel.textPrimary;
    repaint();
}

void DeltaRoutingComponent::resized()
{
    const float m = (float) juce::jmin (getWidth(), getHeight());
    const int size = (int) (0.28f * m);
    const float e = (float) (int) (0.5f * m);
    const int f = (int) (0.72f * e);
    const int cx = getWidth() / 2, cy = getHeight() / 2;
    // Offsets of the knob centres from the middle. With a 210 px square, f is 75 and size 58, so
    // A-B is centred at (105, 168) and D-A at (30, 65).
    const std::pair<int, int> offsets[] = { { 0, f - 12 }, { 0, -8 }, { -f, -40 }, { f, -40 } }; // A-B, B-A, D-A, D-B

    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (cx + offsets[i].first - size / 2, cy + offsets[i].second - size / 2, size, size);

    chassisBounds = { ((float) getWidth() - m) / 2 + 0.1f * m, ((float) getHeight() - m) / 2 + 0.1f * m, 0.8f * m, 0.8f * m };
}

void DeltaRoutingComponent::paint (juce::Graphics& g)
{
    {
        juce::Graphics::ScopedSaveState saved (g);
        // The box is centred, so the flip turns the shield over in place, its shadow now falling
        // upwards. Restoring the state keeps the labels upright.
        g.addTransform (juce::AffineTransform::verticalFlip ((float) getHeight()));
        lookAndFeel.drawChassis (g, chassisBounds, 0.5f);
    }

    g.setFont (EmbeddedFonts::makeFont ("Rajdhani", 9.0f, juce::Font::bold));
    const auto chassis = DeltaLookAndFeel::makeChassisPath (chassisBounds);
    const auto flip = juce::AffineTransform::verticalFlip ((float) getHeight());

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto b = knobs[i]->getBounds();
        const juce::Rectangle<int> area (b.getX(), b.getY() + b.getHeight() / 2 + 4, b.getWidth(), b.getHeight());
        // The outline here is unflipped, so the label's centre is flipped instead, which gives the
        // same answer.
        const bool onChassis = chassis.contains (area.getCentre().toFloat().transformedBy (flip));
        g.setColour ((onChassis ? lookAndFeel.palette.labelColour : pageLabelColour).withAlpha ((juce::uint8) 0xe6));
        g.drawText (labels[i], area, juce::Justification::centred, false);
    }
}
