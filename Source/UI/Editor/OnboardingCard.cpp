/*
 * Runs a step-by-step card from one timer and one step index. makeButtonSpecs() derives the
 * buttons from the current step, and computeLayout() derives the rectangles that both resized()
 * and paint() use, so the child buttons and the drawing agree. Closing buttons, Escape, a click
 * beside the panel and a lost target all end in dismiss(), which sets closing; tick() then runs
 * the fade down and deletes the object. The card must therefore be allocated with new, and
 * showIn() must give it a parent before it can follow anything.
 */
#include "OnboardingCard.h"

#include "Platform/MessageThread.h"
#include "UI/Foundation/EditorActivity.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/UiGlyphs.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>

namespace
{
// Shortest body that counts as long: 180 characters still get the normal layout, 181 get the
// taller text area, the smaller font and five lines instead of three.
constexpr int longBodyLength = 181;

/** The card's colours: the card's own dark look on the dark skins, the skin's surfaces, ink and
    accent on the light skin.
*/
struct CardColours
{
    juce::Colour accent, top, bottom, title, body, line, inactiveDot;
    bool light = false;

    static CardColours of (const SkinColourScheme& scheme)
    {
        if (! scheme.isLightScheme())
            return { juce::Colour (0xffff8c00), juce::Colour (0xff171b24), juce::Colour (0xff080a0f), juce::Colour (0xfff7f1e8),
                     juce::Colours::white.withAlpha ((juce::uint8) 224), juce::Colours::white, juce::Colours::white, false };

        // Made opaque first, so that the title is solid and the body's alpha of 224 does not
        // depend on any transparency in the skin's text colour.
        const auto ink = scheme.panel.textPrimary.withAlpha (1.0f);
        return { scheme.header.tabAccent, scheme.controls.fieldBackground, scheme.panel.surface, ink,
                 ink.withAlpha ((juce::uint8) 224), ink, ink, true };
    }
};
// The scale member starts at this same value in the header; change both together, or the card
// zooms in from one size and out to another.
constexpr float closedScale = 0.965f;
constexpr float easing = 0.24f;
constexpr int frameIntervalMs = 16;
constexpr int restingIntervalMs = 50;

/** One step of the fade and zoom; within a ten-thousandth (far below a grey level or a pixel)
    the value lands on its goal, so that a card at rest stops repainting.
*/
float easeToward (float value, float goal) noexcept
{
    if (std::abs (goal - value) < 1.0e-4f)
        return goal;

    // Each step closes 24% of the remaining gap: from 0 towards 1 the value goes 0.24, 0.4224,
    // 0.561 and so on, and lands on the goal at about the 35th step.
    return value + (goal - value) * easing;
}

juce::Font rajdhani (float height, bool bold)
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, height, bold ? juce::Font::bold : juce::Font::plain);
}

/** Layout values 4 and 5 draw as pictures, 6 to 8 as tall pictures, anything else unknown as text. */
int effectiveLayout (int layout)
{
    if (layout == 1 || layout == 4 || layout == 5)
        return OnboardingCard::Picture;

    if (layout == 2 || (layout >= 6 && layout <= 8))
        return OnboardingCard::TallPicture;

    return OnboardingCard::Text;
}

// The style is used as a row index into the colour tables, so their rows must stay in the order of
// ButtonStyle: Primary, Secondary, Quiet.
void styleButton (juce::TextButton& button, int style, const CardColours& colours)
{
    button.setWantsKeyboardFocus (false);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    struct Colours { juce::Colour off, on, textOff, textOn; };
    const auto accent = colours.accent;
    const auto line = colours.line;
    const Colours dark[] {
        { accent.withAlpha ((juce::uint8) 148), accent.withAlpha ((juce::uint8) 189), juce::Colours::white, juce::Colours::white },
        { line.withAlpha ((juce::uint8) 24), line.withAlpha ((juce::uint8) 41), juce::Colour (0xffffc07a), juce::Colours::white },
        { juce::Colours::transparentBlack, line.withAlpha ((juce::uint8) 13), line.withAlpha ((juce::uint8) 168),
          line.withAlpha ((juce::uint8) 224) },
    };
    const Colours light[] {
        { accent, accent.darker (0.15f), juce::Colours::white, juce::Colours::white },
        { line.withAlpha ((juce::uint8) 24), line.withAlpha ((juce::uint8) 41), accent.darker (0.2f), accent.darker (0.3f) },
        { juce::Colours::transparentBlack, line.withAlpha ((juce::uint8) 13), line.withAlpha ((juce::uint8) 190), line },
    };
    const auto* table = colours.light ? light : dark;

    // Custom steps carry the style as a plain int. One outside the table leaves the button with
    // the colours it already has.
    if (! juce::isPositiveAndBelow (style, 3))
        return;

    const auto& c = table[style];
    button.setColour (juce::TextButton::buttonColourId, c.off);
    button.setColour (juce::TextButton::buttonOnColourId, c.on);
    button.setColour (juce::TextButton::textColourOffId, c.textOff);
    button.setColour (juce::TextButton::textColourOnId, c.textOn);
}

// Estimates the width from the character count, not from the font. "Next" as Primary gives 4 * 8 +
// 38 = 70 and is raised to 116; "Skip" as Quiet gives 4 * 7 + 38 = 66 and is raised to 76.
int buttonWidth (const juce::String& label, int style)
{
    const auto length = label.length();
    return style == OnboardingCard::Quiet ? juce::jlimit (76, 172, length * 7 + 38) : juce::jlimit (116, 268, length * 8 + 38);
}
} // namespace

//==============================================================================
OnboardingCard::OnboardingCard (std::vector<Step> stepList, DismissCallback callback)
    : steps (std::move (stepList)), onDismiss (std::move (callback))
{
    // The other methods index steps[currentStep] without a check, so the list must hold at least
    // one step from here on.
    if (steps.empty())
    {
        Step welcome;
        welcome.eyebrow = "WELCOME";
        welcome.title = "Welcome to ORVANE";
        welcome.glyph = 14;
        welcome.showGlyph = true;
        steps.push_back (std::move (welcome));
    }

    // Only the plain Text layout is promoted; a step that names another layout number keeps it,
    // and effectiveLayout() maps it later.
    for (auto& step : steps)
        if (step.layout == Text && step.image.isPresent())
            step.layout = Picture;

    setAlwaysOnTop (true);
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);
    // Needs the steps in their final form. The card has no size yet, which the clamps in
    // computeLayout() allow for; the first setBounds() lays the buttons out again.
    rebuildButtons();
    // Ticks begin before the card has a parent. followTarget() then does nothing, but the fade
    // already advances, so showIn() should follow soon after construction.
    startTimer (frameIntervalMs);
}

OnboardingCard::OnboardingCard (Step step, DismissCallback callback)
    : OnboardingCard (std::vector<Step> { std::move (step) }, std::move (callback))
{
}

OnboardingCard::~OnboardingCard()
{
    stopTimer();
}

// Matches the whole label, including case, and returns the first hit. The pointer lasts only until
// rebuildButtons() next clears the array, which a step change does.
juce::TextButton* OnboardingCard::findButton (const juce::String& label) const noexcept
{
    for (auto* button : buttons)
        if (button->getButtonText() == label)
            return button;

    return nullptr;
}

bool OnboardingCard::isVisibleOnScreenPath (const juce::Component& component)
{
    // Reads the visibility flags alone, so unlike isShowing() it does not ask whether the
    // top-level component is in an open window.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return true;
}

//==============================================================================
void OnboardingCard::showIn (juce::Component* host, juce::Rectangle<int> bounds, juce::Component* targetComponent)
{
    if (host == nullptr)
        return;

    target = targetComponent;
    // Remembered separately because the SafePointer turns null when the target is deleted. This
    // flag lets followTarget() tell "the target is gone" from "there never was one".
    hasTarget = targetComponent != nullptr;
    fixedBounds = bounds;

    setVisible (true);
    host->addAndMakeVisible (this);
    host->setVisible (true);
    host->toFront (false);
    // With a target these bounds hold only until the next tick, which replaces them with the
    // target's area.
    setBounds (bounds);
    toFront (true);

    // JUCE expects a component to be showing before it takes the focus. Without the focus, Escape
    // does not reach keyPressed() directly.
    if (isShowing())
        grabKeyboardFocus();
}

void OnboardingCard::dismiss (DismissReason reason)
{
    if (closing)
        return;

    // Set before the callback runs, so a dismiss() called from inside onDismiss returns at the
    // guard above.
    closing = true;
    // A resting card may be ticking slowly; this brings the closing fade back to frame speed.
    startTimer (frameIntervalMs);

    if (! dismissReported)
    {
        dismissReported = true;

        if (onDismiss)
            onDismiss (reason);
    }

    // From here nothing of the card is drawn. The fade still runs on the hidden component and acts
    // as the delay before tick() deletes it.
    setVisible (false);
}

void OnboardingCard::moveStep (int delta)
{
    // Clamped at both ends: with three steps, +1 from index 2 stays at 2 and returns below without
    // rebuilding the buttons.
    const auto index = juce::jlimit (0, getNumSteps() - 1, currentStep + delta);

    if (index == currentStep)
        return;

    currentStep = index;
    rebuildButtons();
    repaint();
}

OnboardingCard::DismissReason OnboardingCard::reasonForLabel (const juce::String& label)
{
    // These words are tested first, so "Skip and start" counts as Skipped. The match is on any
    // part of the label: "Restart" contains "start" and counts as Completed, while "Learn more"
    // falls through to Action.
    for (const auto* word : { "skip", "later" })
        if (label.containsIgnoreCase (word))
            return DismissReason::Skipped;

    for (const auto* word : { "done", "got it", "nice", "start" })
        if (label.containsIgnoreCase (word))
            return DismissReason::Completed;

    return DismissReason::Action;
}

// The order of the specs sets the order on screen, since resized() places the non-Quiet ones from
// the right edge inwards. With three steps the first shows Skip and Next, the middle one Skip,
// Next and Back, the last Done and Back; a single step shows only "Got it".
std::vector<OnboardingCard::ButtonSpec> OnboardingCard::makeButtonSpecs()
{
    const auto& step = steps[(size_t) currentStep];
    std::vector<ButtonSpec> specs;

    if (! step.buttons.empty())
    {
        // A step's own buttons replace the standard set entirely, and each of them closes the card
        // after its action.
        for (const auto& button : step.buttons)
            specs.push_back ({ button.label, button.onClick, button.style, true, reasonForLabel (button.label) });

        return specs;
    }

    const auto n = getNumSteps();
    const auto last = currentStep == n - 1;

    if (n >= 2 && ! last)
        specs.push_back ({ step.skipLabel.isNotEmpty() ? step.skipLabel : "Skip", {}, Quiet, true, DismissReason::Skipped });

    if (! last)
        specs.push_back ({ step.nextLabel.isNotEmpty() ? step.nextLabel : "Next", [this] { moveStep (1); }, Primary, false,
                           DismissReason::Action });
    else
        specs.push_back ({ step.doneLabel.isNotEmpty() ? step.doneLabel : (n == 1 ? "Got it" : "Done"), {}, Primary, true,
                           DismissReason::Completed });

    if (n >= 2 && currentStep != 0)
        specs.push_back ({ "Back", [this] { moveStep (-1); }, Secondary, false, DismissReason::Action });

    return specs;
}

// Buttons store their colours, while paint() looks the scheme up afresh each time. The buttons
// therefore need this call after every rebuild and whenever the card moves to another parent.
void OnboardingCard::styleButtons()
{
    const auto colours = CardColours::of (findSkinColourScheme (*this));

    for (int i = 0; i < buttons.size() && i < (int) buttonSpecs.size(); ++i)
        styleButton (*buttons[i], buttonSpecs[(size_t) i].style, colours);
}

void OnboardingCard::parentHierarchyChanged()
{
    styleButtons();
    repaint();
}

// Keeps buttons[i] and buttonSpecs[i] describing the same button; resized(), styleButtons() and
// handleButtonClick() all rely on that shared index. Both lists must be replaced together, before
// the styling and layout below.
void OnboardingCard::rebuildButtons()
{
    buttons.clear();
    buttonSpecs = makeButtonSpecs();

    for (size_t i = 0; i < buttonSpecs.size(); ++i)
    {
        auto* button = buttons.add (new juce::TextButton (buttonSpecs[i].label));
        button->setButtonText (buttonSpecs[i].label);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->onClick = [this, index = (int) i] { handleButtonClick (index); };
        addAndMakeVisible (button);
    }

    styleButtons();
    resized();
}

void OnboardingCard::handleButtonClick (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) buttonSpecs.size()))
        return;

    // The action may rebuild the buttons (Next, Back): keep what this click needs.
    const auto spec = buttonSpecs[(size_t) index];

    // Runs before the dismissal, so the button's own action has finished by the time onDismiss
    // hears the reason.
    if (spec.onClick)
        spec.onClick();

    if (spec.closesCard)
        dismiss (spec.reason);
}

//==============================================================================
bool OnboardingCard::isLongBody() const
{
    return steps[(size_t) currentStep].body.length() >= longBodyLength;
}

OnboardingCard::DotRow OnboardingCard::getDotRow() const
{
    // One dot per numbered step, so that the dots agree with the "k / n" the steps count.
    const auto counted = [] (const Step& s) { return s.counted; };
    const auto n = (int) std::count_if (steps.begin(), steps.end(), counted);

    if (n < 2 || ! steps[(size_t) currentStep].counted)
        return {};

    // Counts the counted steps ahead of the current one. With an uncounted introduction followed
    // by three counted steps, index 2 gives three dots with dot 1 lit, the second.
    return { n, (int) std::count_if (steps.begin(), steps.begin() + currentStep, counted) };
}

juce::Rectangle<int> OnboardingCard::computeCardBounds() const
{
    const auto w = getWidth(), h = getHeight();
    // The margin is a 22nd of the width, held between 22 and 46. A card of 1200 x 800 with a
    // picture gets 46, hence a panel of 1040 x 692 at (80, 54).
    const auto m = juce::jlimit (22, 46, w / 22);
    const auto& step = steps[(size_t) currentStep];
    const auto layout = effectiveLayout (step.layout);
    const auto picture = step.image.isPresent();

    // A step whose picture is not embedded is laid out as text: the picture's room would stand empty.
    auto maxWidth = 650, maxHeight = 430;

    if (layout == TallPicture && picture)
        maxWidth = 1040, maxHeight = 670;
    else if (picture)
        maxWidth = 1040, maxHeight = 692;

    // The minimum of 320 x 260 wins over the margins. At a width of 300 the panel is still 320
    // wide and starts at x = -10.
    const auto width = juce::jmin (maxWidth, juce::jmax (320, w - 2 * m));
    const auto height = juce::jmin (maxHeight, juce::jmax (260, h - 2 * m));
    return { (w - width) / 2, (h - height) / 2, width, height };
}

// Reserves the button row at the bottom, then hands out the rest from the top: text, picture,
// dots. Each part takes at most what is left, so on a short panel the later parts shrink to
// nothing instead of overlapping.
OnboardingCard::Geometry OnboardingCard::computeLayout() const
{
    Geometry geometry;
    geometry.panel = computeCardBounds();
    const auto& step = steps[(size_t) currentStep];

    const auto& panel = geometry.panel;
    geometry.content = { panel.getX() + 38, panel.getY() + 32, juce::jmax (0, panel.getWidth() - 76), juce::jmax (0, panel.getHeight() - 64) };
    const auto x = geometry.content.getX(), wc = geometry.content.getWidth(), hc = geometry.content.getHeight();
    auto y = geometry.content.getY();

    const auto b = juce::jmin (52, hc);
    geometry.buttons = { x, y + hc - b, wc, b };
    // Height still free between y and the button row. For the smallest panel, 260 high, the
    // content is 196; less 52 for buttons and 14 for the gap, 130 remain, the text takes them all,
    // and paint() skips the empty picture and dots.
    auto left = hc - b;
    left -= juce::jmin (14, left);

    const auto textHeight = juce::jmin (isLongBody() ? 174 : 142, left);
    geometry.text = { x, y, wc, textHeight };
    y += textHeight;
    left -= textHeight;

    if (step.showGlyph)
    {
        // The glyph takes a 76 pixel column off the right of the text, and its 58 pixel square is
        // centred there with 9 pixels on either side.
        const auto column = juce::jmin (76, wc);
        geometry.text.setWidth (wc - column);
        geometry.glyph = { x + wc - column + (column - 58) / 2, geometry.text.getY() + (textHeight - 58) / 2, 58, 58 };
    }

    if (step.image.isPresent())
    {
        const auto gap = juce::jmin (10, left);
        y += gap;
        left -= gap;

        const auto tall = effectiveLayout (step.layout) == TallPicture;
        // In a 1040 x 692 panel 410 pixels are left here, so a normal picture gets 78% of them,
        // 320, below its cap of 386. The rest goes to the gap and the dots.
        const auto pictureHeight = juce::jmin (juce::roundToInt (left * (tall ? 0.76 : 0.78)), tall ? 368 : 386, left);
        geometry.picture = { x, y, wc, pictureHeight };
        y += pictureHeight;
        left -= pictureHeight;

        const auto after = juce::jmin (12, left);
        y += after;
        left -= after;
    }

    const auto dotsHeight = juce::jmin (18, left);
    // Aligned to the bottom of the free space, so the dots sit just above the button row's gap
    // however tall the text or picture is.
    geometry.dots = { x, y + left - dotsHeight, wc, dotsHeight };
    return geometry;
}

void OnboardingCard::resized()
{
    // Quiet buttons are placed first, from the left, and the others then share the remainder from
    // the right. In a row of 574, Skip takes 76 at the left, Next starts at 458 and Back at 330.
    // When the row runs out, widths shrink, down to zero.
    auto row = computeLayout().buttons;

    for (int i = 0; i < buttons.size(); ++i)
    {
        if (buttonSpecs[(size_t) i].style != Quiet)
            continue;

        const auto width = juce::jmin (buttonWidth (buttonSpecs[(size_t) i].label, Quiet), row.getWidth());
        buttons[i]->setBounds (row.removeFromLeft (width));
        row.removeFromLeft (juce::jmin (8, row.getWidth()));
    }

    for (int i = 0; i < buttons.size(); ++i)
    {
        const auto style = buttonSpecs[(size_t) i].style;

        if (style == Quiet)
            continue;

        const auto width = juce::jmin (buttonWidth (buttonSpecs[(size_t) i].label, style), row.getWidth());
        buttons[i]->setBounds (row.removeFromRight (width));
        row.removeFromRight (juce::jmin (12, row.getWidth()));
    }
}

//==============================================================================
juce::Rectangle<int> OnboardingCard::getPictureSourceArea (const StepImage& image)
{
    if (! image.isPresent())
        return {};

    const auto iw = image.picture.getWidth(), ih = image.picture.getHeight();
    const auto x0 = juce::jlimit (0.0f, 1.0f, image.cropX), y0 = juce::jlimit (0.0f, 1.0f, image.cropY);
    // The crop may not reach past the picture: cropX 0.5 with cropW 0.8 is cut to 0.5, so an 800
    // pixel wide picture yields x = 400 and a width of 400.
    const auto wf = image.cropW < 0.01f ? 0.01f : juce::jmin (image.cropW, 1.0f - x0);
    const auto hf = image.cropH < 0.01f ? 0.01f : juce::jmin (image.cropH, 1.0f - y0);

    const auto px = juce::jlimit (0, iw - 1, juce::roundToInt (iw * x0));
    const auto py = juce::jlimit (0, ih - 1, juce::roundToInt (ih * y0));
    // At least one pixel survives even for cropX = 1, where px is the last column, so the aspect
    // ratio in paintPicturePanel() never divides by zero.
    const auto pw = juce::jmin (juce::jmax (1, juce::roundToInt (iw * wf)), iw - px);
    const auto ph = juce::jmin (juce::jmax (1, juce::roundToInt (ih * hf)), ih - py);
    return { px, py, pw, ph };
}

OnboardingCard::StepImage OnboardingCard::loadStepImage (const juce::StringArray& resourceNames)
{
    for (const auto& name : resourceNames)
    {
        if (name.isEmpty())
            continue;

        int size = 0;

        // Looks up the identifier that BinaryData generated for the file, not the file name. An
        // unknown name or data that does not decode moves on to the next name.
        if (const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size); data != nullptr && size > 0)
        {
            auto picture = juce::ImageCache::getFromMemory (data, size);

            if (picture.isValid())
                return { 1, picture };
        }
    }

    return {};
}

void OnboardingCard::paintPicturePanel (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto accent = CardColours::of (findSkinColourScheme (*this)).accent;
    const auto p = area.toFloat();
    g.setColour (juce::Colour (0xff060910));
    g.fillRoundedRectangle (p, 18.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 33));
    g.drawRoundedRectangle (p, 18.0f, 1.1f);
    g.setColour (accent.withAlpha ((juce::uint8) 87));
    g.drawRoundedRectangle (p.reduced (2.0f), 16.0f, 1.2f);

    // Insets by 14 pixels, or by half the side when the area is smaller than that, so the inner
    // size cannot turn negative.
    const auto inner = area.reduced (juce::jmin (14, area.getWidth() / 2), juce::jmin (14, area.getHeight() / 2));
    const auto& image = steps[(size_t) currentStep].image;
    const auto source = getPictureSourceArea (image);

    if (! source.isEmpty() && ! inner.isEmpty())
    {
        const auto aspect = (double) source.getWidth() / (double) source.getHeight();
        juce::Rectangle<int> drawn;

        // Fits the whole crop inside the frame without distortion. For a 16:9 source in an inner
        // area of 936 x 292, the frame is wider, so the full height is used, the width becomes 519
        // and the left offset 208.
        if ((double) inner.getWidth() / (double) inner.getHeight() > aspect)
        {
            const auto w = juce::roundToInt (inner.getHeight() * aspect);
            drawn = { inner.getX() + (inner.getWidth() - w) / 2, inner.getY(), w, inner.getHeight() };
        }
        else
        {
            const auto h = juce::roundToInt (inner.getWidth() / aspect);
            drawn = { inner.getX(), inner.getY() + (inner.getHeight() - h) / 2, inner.getWidth(), h };
        }

        if (! drawn.isEmpty())
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (inner);
            // Fills the bars beside the picture, and being opaque it also matters to drawImage(),
            // which draws with the current colour's opacity; after the translucent frame colour
            // the picture would come out faint.
            g.setColour (juce::Colour (0xff0a0d13));
            g.fillRect (inner);
            g.drawImage (image.picture, drawn.getX(), drawn.getY(), drawn.getWidth(), drawn.getHeight(), source.getX(), source.getY(),
                         source.getWidth(), source.getHeight());
        }
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
    g.drawRoundedRectangle (inner.toFloat(), 12.0f, 0.8f);
}

void OnboardingCard::paint (juce::Graphics& g)
{
    // The backdrop fades by its own alpha, outside the clip, zoom and layer below. Fully open it
    // is 0.88 * 255, rounded to 224.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (opacity * 0.88f * 255.0f))));

    const auto geometry = computeLayout();
    const auto panel = geometry.panel.toFloat();
    const auto& step = steps[(size_t) currentStep];

    juce::Graphics::ScopedSaveState saved (g);

    // Everything else lies on the panel (its outer line reaches half a pixel beyond it), so an
    // animated view repainting under the backdrop beside the panel costs only the darkening;
    // the fading layer is needed only while the card fades.
    if (! g.reduceClipRegion (geometry.panel.expanded (2)))
        return;

    // Kept in a constant so that beginning and ending the layer stay paired. The early return
    // above comes before the layer is begun.
    const bool fading = opacity < 1.0f;
    g.addTransform (juce::AffineTransform::scale (scale, scale, panel.getCentreX(), panel.getCentreY()));

    if (fading)
        g.beginTransparencyLayer (juce::jlimit (0.0f, 1.0f, opacity));

    const auto colours = CardColours::of (findSkinColourScheme (*this));
    const auto accent = colours.accent;
    g.setGradientFill (juce::ColourGradient (colours.top, 0.0f, panel.getY(), colours.bottom, 0.0f, panel.getBottom(), false));
    g.fillRoundedRectangle (panel, 20.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 51));
    g.drawRoundedRectangle (panel.reduced (1.0f), 19.0f, 1.2f);
    g.setColour (colours.line.withAlpha ((juce::uint8) 38));
    g.drawRoundedRectangle (panel, 20.0f, 1.0f);
    g.setColour (accent.withAlpha ((juce::uint8) 199));
    g.fillRoundedRectangle (panel.getX() + 1.0f, panel.getY() + 1.0f, panel.getWidth() - 2.0f, 3.0f, 1.5f);

    if (step.showGlyph)
        drawUiGlyph (g, geometry.glyph.toFloat(), step.glyph, accent, 0.88f, opacity);

    // A local copy that is eaten from the top. With an eyebrow, 142 pixels lose 22 + 4 + 50 + 8
    // and leave 58 for the body; a long body starts from 174 and keeps 90.
    auto text = geometry.text;
    const auto textWidth = juce::jmax (0, text.getWidth() - 14);

    if (step.eyebrow.isNotEmpty())
    {
        g.setColour (accent);
        g.setFont (rajdhani (15.0f, true));
        g.drawText (step.eyebrow, text.removeFromTop (juce::jmin (22, text.getHeight())).withWidth (textWidth),
                    juce::Justification::centredLeft, true);
        text.removeFromTop (juce::jmin (4, text.getHeight()));
    }

    g.setColour (colours.title);
    g.setFont (rajdhani (36.0f, true));
    g.drawFittedText (step.title, text.removeFromTop (juce::jmin (50, text.getHeight())).withWidth (textWidth),
                      juce::Justification::centredLeft, 2, 1.0f);
    text.removeFromTop (juce::jmin (8, text.getHeight()));

    g.setColour (colours.body);
    g.setFont (rajdhani (isLongBody() ? 17.2f : 18.5f, false));
    g.drawFittedText (step.body, text.withWidth (juce::jmax (0, textWidth - 14)), juce::Justification::topLeft, isLongBody() ? 5 : 3,
                      1.0f);

    if (step.image.isPresent() && geometry.picture.getWidth() >= 1 && geometry.picture.getHeight() >= 1)
        paintPicturePanel (g, geometry.picture);

    const auto dots = getDotRow();
    const auto n = dots.count;

    if (n > 0 && ! geometry.dots.isEmpty())
    {
        // Each dot has a 14 pixel cell holding a 6 pixel circle, so three dots make a strip 42
        // wide, centred in the row.
        const auto stripX = geometry.dots.getX() + (geometry.dots.getWidth() - n * 14) / 2;
        const auto dotY = geometry.dots.getY() + (geometry.dots.getHeight() - 10) / 2 + 2;

        for (int k = 0; k < n; ++k)
        {
            g.setColour (k == dots.lit ? accent.withAlpha ((juce::uint8) 235) : colours.inactiveDot.withAlpha ((juce::uint8) 56));
            g.fillEllipse ((float) (stripX + 14 * k + 2), (float) dotY, 6.0f, 6.0f);
        }
    }

    if (fading)
        g.endTransparencyLayer();
}

//==============================================================================
void OnboardingCard::mouseDown (const juce::MouseEvent& event)
{
    // The event position is relative to the component that was hit, so it can be compared with the
    // panel only when that is the card itself. Clicks on the panel do nothing.
    if (event.eventComponent == this && ! computeCardBounds().contains (event.getPosition()))
        dismiss (DismissReason::ClickedOutside);
}

bool OnboardingCard::keyPressed (const juce::KeyPress& key)
{
    const auto& mods = key.getModifiers();

    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    // Escape is still consumed while the card closes, so a second press does not pass on to the
    // components behind it.
    if (! closing)
        dismiss (DismissReason::EscapePressed);

    return true;
}

// Ends the card or moves it over its target. It runs at the start of each tick, so a dismissal
// here begins the fade in that same tick; once the card is closing, dismiss() ignores further
// calls.
void OnboardingCard::followTarget()
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    if (! parent->isVisible())
    {
        dismiss (DismissReason::TargetLost);
        return;
    }

    juce::Rectangle<int> wanted;

    if (hasTarget)
    {
        if (target == nullptr || ! isVisibleOnScreenPath (*target))
        {
            dismiss (DismissReason::TargetLost);
            return;
        }

        // Converts the target's area into the parent's coordinates, so the target need not be a
        // sibling of the card.
        wanted = parent->getLocalArea (target, target->getLocalBounds());
    }
    else
    {
        wanted = fixedBounds.getWidth() > 0 && fixedBounds.getHeight() > 0 ? fixedBounds : parent->getLocalBounds();
    }

    if (getBounds() != wanted)
        setBounds (wanted);

    // Raises the card above siblings added or raised since the last tick, without taking the
    // keyboard focus again.
    toFront (false);
}

void OnboardingCard::timerCallback()
{
    tick();
}

void OnboardingCard::tick()
{
    followTarget();

    const auto opacityBefore = opacity;
    const auto scaleBefore = scale;
    opacity = easeToward (opacity, closing ? 0.0f : 1.0f);
    scale = easeToward (scale, closing ? closedScale : 1.0f);

    // JUCE keeps a component's alpha in 256 steps. Rounding to the same steps lets the comparison
    // below settle, so resting buttons are not set again. The buttons are children drawn outside
    // the layer in paint(), so they need their own fade, and they do not zoom.
    const auto alpha = (float) juce::jlimit (0, 255, juce::roundToInt (opacity * 255.0f)) / 255.0f;

    for (auto* button : buttons)
        if (button->getAlpha() != alpha)
            button->setAlpha (alpha);

    // From full opacity this takes 15 ticks, as 0.76 to the 15th power is about 0.016. A card
    // dismissed before its first tick goes at once.
    if (closing && opacity < 0.02f)
    {
        // No member may be touched after this, hence the immediate return; timerCallback()
        // likewise does nothing after tick().
        delete this;
        return;
    }

    // Exact comparison works because easeToward() returns the goal itself at the end, so both
    // values stop changing altogether.
    const bool moved = opacity != opacityBefore || scale != scaleBefore;

    if (moved)
        repaint();

    // At rest the card only follows its target, which does not need every frame, and once
    // the editor's ornaments rest it follows on the editor's slow tick.
    if (moved)
        orvane::platform::keepTimerEvery (*this, frameIntervalMs);
    else if (! EditorActivity::slowDownWhileResting (*this, *this))
        orvane::platform::keepTimerEvery (*this, restingIntervalMs);
}
