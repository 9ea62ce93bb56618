/*
 * Paints the Genesis panel: background, cards, status text, the notice over it, the candidate
 * rows, the buttons and their line icons. Painting reads the view model's state and the card
 * rectangles but changes neither, so both have to be up to date before a repaint. Skin colours are
 * looked up afresh in the paint calls and passed down to the drawing helpers, while the rows and
 * the notice keep fixed dark backgrounds. Chip positions and status line wrapping come from
 * separate layout functions, so that what is measured and what is drawn follow the same
 * arithmetic.
 */
#include "GenesisMediumPanel.h"

#include "GenesisNoticeTexts.h"
#include "GenesisPanelColours.h"
#include "OrvaneDevIntentPanel.h"
#include "UI/Foundation/ColourContrast.h"
#include "UI/Foundation/SkinColourScheme.h"
#include "UI/Foundation/UiGlyphs.h"

namespace orvane::intent
{
namespace
{
    juce::Colour rgba (float r, float g, float b, float a) { return juce::Colour::fromFloatRGBA (r, g, b, a); }

    using genesisPalette::cyan, genesisPalette::grey, genesisPalette::orange;
    // A reference rather than a copy, so the light text colour keeps its single definition in the
    // palette header.
    const auto& nearWhite = genesisPalette::light;
    // A lighter red than genesisPalette::red. The using declaration above leaves that one out,
    // since importing it would clash with this name.
    const juce::Colour red { 0xffff4535 };
    const juce::Colour errorText { 0xffff6a5c };

    /** The smallest text the panel draws: labels the layout sets smaller are raised to it. */
    constexpr float minimumTextHeight = 9.0f;

    // Negative sizes become zero, so callers can subtract margins without checking first: a width
    // of W - 364 in a panel 300 wide gives 0, not -64. The position is not limited.
    juce::Rectangle<float> rect (float x, float y, float w, float h) { return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) }; }
    juce::Font plainFont (float height) { return juce::Font (juce::jmax (minimumTextHeight, height), juce::Font::plain); }
    juce::Font boldFont (float height) { return juce::Font (juce::jmax (minimumTextHeight, height), juce::Font::bold); }

    // Shared by paintStatusCard, which places the wrapped line below this strip, and
    // statusCardHeight, which reserves room for it. Both have to use the same value or the text no
    // longer fits its card.
    constexpr float statusTitleHeight = 20.0f;
    // Replaces the colour's alpha with a byte from 0 to 255, unlike withAlphaTimes, which scales
    // the alpha already there. The limit comes before the cast because 256 would otherwise wrap
    // round to 0 and make the colour vanish.
    juce::Colour alpha (juce::Colour c, int byte) { return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, byte)); }

    // Walks up from the given component to find its skin, so the component has to sit in its
    // parent chain for a parent's skin to apply.
    GenesisPanelColours coloursOf (const juce::Component& c) { return makeGenesisPanelColours (getPanelSkinColourScheme (c)); }

    /** The text changed as little as it takes to read at 4.5:1 on both ends of a gradient. */
    juce::Colour readableOn (juce::Colour text, juce::Colour from, juce::Colour to)
    {
        return holdingContrastOnBoth (text, from, to, textContrastRatio);
    }

    // The body and rim of one card, plus two short bars at its lower left in the accent colour. A
    // fully transparent accent means no bars. The accent's own alpha is otherwise ignored, because
    // the bars set theirs.
    void drawSectionCard (juce::Graphics& g, const GenesisPanelColours& c, juce::Rectangle<float> r, juce::Colour accent)
    {
        if (r.isEmpty())
            return;

        g.setGradientFill (juce::ColourGradient (alpha (c.panelTop, 194), r.getX(), r.getY(), alpha (c.panelBottom, 224),
                                                 r.getX(), r.getBottom(), false));
        g.fillRoundedRectangle (r, 7.0f);
        g.setColour (withAlphaTimes (c.border, 0.72f));
        // Inset by half a pixel, which keeps the 0.8 px stroke inside the filled shape.
        g.drawRoundedRectangle (rect (r.getX() + 0.5f, r.getY() + 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f), 7.0f, 0.8f);
        g.setColour (withAlphaTimes (c.highlight, 0.68f));
        // Starts and ends 7 px in, the corner radius, so the light edge stays on the straight part
        // of the top.
        g.drawLine (r.getX() + 7.0f, r.getY() + 1.0f, r.getRight() - 7.0f, r.getY() + 1.0f, 0.6f);

        if (accent.getAlpha() == 0)
            return;

        g.setColour (alpha (accent, 46));
        // The wide, faint bar grows with the card up to a cap: 56 px on a card 200 wide, 88 px
        // from about 315 on. The narrower, stronger bar below is drawn over it.
        g.fillRoundedRectangle (r.getX() + 8.0f, r.getBottom() - 3.0f, juce::jmin (0.28f * r.getWidth(), 88.0f), 2.0f, 1.0f);
        g.setColour (alpha (accent, 163));
        g.fillRoundedRectangle (r.getX() + 9.0f, r.getBottom() - 1.5f, juce::jmin (0.24f * r.getWidth(), 70.0f), 0.8f, 0.4f);
    }

    /** A closed polygon around a centre whose corners alternate between two radii (equal radii
        give a regular polygon); the first corner lies firstAngle clockwise from straight up.
    */
    juce::Path polygon (juce::Point<float> centre, int corners, float radius, float alternateRadius, float firstAngle)
    {
        // With two different radii the corner count has to be even, otherwise the last corner and
        // the first would both use the outer radius. Eight corners give a four-pointed star.
        juce::Path p;

        for (int i = 0; i < corners; ++i)
        {
            const auto a = firstAngle + (float) i * juce::MathConstants<float>::twoPi / (float) corners;
            const auto r = i % 2 == 0 ? radius : alternateRadius;
            // Sine for x and minus cosine for y make angle 0 point up and growing angles turn
            // clockwise, as y grows downwards on screen.
            const juce::Point<float> v { centre.x + r * std::sin (a), centre.y - r * std::cos (a) };

            if (i == 0)
                p.startNewSubPath (v);
            else
                p.lineTo (v);
        }

        p.closeSubPath();
        return p;
    }
} // namespace

//==============================================================================
void GenesisMediumPanel::paint (juce::Graphics& g)
{
    // The layers go from back to front: opaque base, rounded body, rims, title strip, texts, then
    // the cards with their contents. Most colours are translucent, so changing the order changes
    // the result.
    const auto c = coloursOf (*this);
    const auto& s = viewModel.state;
    const auto W = (float) getWidth(), H = (float) getHeight();

    // Opaque under the rounded card: a floating panel is its own window, often without a
    // compositor, where unpainted corners would show garbage.
    g.fillAll (c.panelBottom.withAlpha (1.0f));

    juce::ColourGradient background (alpha (c.panelTop, 251), W / 2.0f, 0.0f, alpha (c.panelBottom, 253), W / 2.0f, H, false);
    // A third stop about a third of the way down, so the body passes through the surface tone
    // between its top and bottom colours.
    background.addColour (0.34, alpha (c.surface, 251));
    g.setGradientFill (background);
    g.fillRoundedRectangle (rect (0.5f, 0.5f, W - 1.0f, H - 1.0f), 12.0f);

    g.setColour (withAlphaTimes (c.border, 0.92f));
    g.drawRoundedRectangle (rect (0.75f, 0.75f, W - 1.5f, H - 1.5f), 12.0f, 1.0f);
    g.setColour (withAlphaTimes (c.highlight, 0.76f));
    // The inner rim is 2.4 px in, and its radius is smaller by about as much (12 to 9.5), which
    // keeps the two curves nearly parallel at the corners.
    g.drawRoundedRectangle (rect (2.4f, 2.4f, W - 4.8f, H - 4.8f), 9.5f, 0.8f);

    // The gradient ends at y 54, where the strip itself ends (8 + 46), so its full range falls
    // within the strip.
    g.setGradientFill (juce::ColourGradient (alpha (c.surfaceRaised, 209), 10.0f, 8.0f, alpha (c.panelBottom, 158), 10.0f, 54.0f, false));
    g.fillRoundedRectangle (rect (10.0f, 8.0f, W - 20.0f, 46.0f), 8.0f);
    g.setColour (withAlphaTimes (c.border, 0.74f));
    g.drawRoundedRectangle (rect (10.5f, 8.5f, W - 21.0f, 45.0f), 8.0f, 0.8f);
    g.setColour (withAlphaTimes (c.highlight, 0.74f));
    g.drawLine (18.0f, 9.0f, W - 18.0f, 9.0f, 0.7f);

    paintGenesisEmblem (*this, g, { 20.0f, 17.0f, 28.0f, 28.0f });

    g.setColour (alpha (c.textPrimary, 245));
    g.setFont (boldFont (16.0f));
    // Starts at 58, right of the emblem, and leaves 306 px free at the right: in a panel 900 wide
    // the title runs from 58 to 594. At 364 or less the width is zero and no title shows.
    g.drawText (s.title, rect (58.0f, 13.0f, W - 364.0f, 22.0f), juce::Justification::centredLeft, false);
    // The subtitle reads on both ends of the title strip.
    g.setColour (readableOn (alpha (cyan, 194), c.surfaceRaised, c.panelBottom));
    g.setFont (plainFont (10.5f));
    g.drawText (s.subtitle, rect (58.0f, 35.0f, W - 364.0f, 16.0f), juce::Justification::centredLeft, false);

    g.setColour (alpha (c.accent, 133));
    g.drawLine (20.0f, 53.0f, 92.0f, 53.0f, 1.0f);

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // The focus may be held by a component inside the prompt box, so its children count as well as
    // the box itself.
    const auto promptFocused = focused != nullptr && (focused == &promptBox || promptBox.isParentOf (focused));
    drawSectionCard (g, c, promptCard, promptFocused ? cyan : juce::Colours::transparentBlack);
    drawSectionCard (g, c, heardCard, juce::Colours::transparentBlack);
    drawSectionCard (g, c, actionCard, juce::Colours::transparentBlack);

    // Both conditions are needed: details that are switched on still get no card until the state
    // is ready.
    if (s.technicalDetailsShown && s.ready)
        drawSectionCard (g, c, detailsCard, juce::Colours::transparentBlack);

    // The card behind the heard terms has to be drawn already, because this call adds only the
    // caption and chips. The status call draws its own card.
    paintHeardTerms (g, heardCard);
    paintStatusCard (g, statusCard);
}

// Places up to five chips in a row after the caption and stops at the first that does not fit. In
// a card 400 wide the caption takes 92 and a gap 4, leaving 284 px from x + 106. A six-letter term
// takes a slot of 58 and a gap of 4, so the next slot starts at x + 168 with 222 px left.
juce::Array<juce::Rectangle<float>> GenesisMediumPanel::layoutHeardChips (juce::Rectangle<float> r, const juce::StringArray& terms)
{
    juce::Array<juce::Rectangle<float>> chips;
    // The same 92 px limit as the caption in paintHeardTerms; the two have to change together or
    // the chips run into the caption.
    const auto labelWidth = juce::jmax (0.0f, juce::jmin (r.getWidth() - 20.0f, 92.0f));
    auto remaining = juce::jmax (0.0f, r.getWidth() - 20.0f - labelWidth);
    const auto labelGap = juce::jmin (remaining, 4.0f);
    auto chipX = r.getX() + 10.0f + labelWidth + labelGap;
    remaining -= labelGap;

    for (int i = 0; i < juce::jmin (5, terms.size()); ++i)
    {
        const auto length = (float) terms[i].length();   // characters, not bytes
        // An estimate of 6 px a character plus padding, not a measurement: 10 characters give 78.
        // Up to 6 characters end at the minimum of 58, and 16 or more at the maximum of 110.
        const auto width = juce::jlimit (58.0f, 110.0f, length * 6.0f + 18.0f);

        // Stops instead of trying a shorter term further on, because paintHeardTerms pairs chip i
        // with term i. Skipping one would put the wrong text into the chips after it.
        if (width > remaining)
            break;

        // The visible chip is 2 px narrower than its slot on both sides, so neighbours look 8 px
        // apart with the 4 px gap.
        chips.add (rect (chipX + 2.0f, r.getY() + 14.0f, width - 4.0f, r.getHeight() - 28.0f));
        remaining -= width;
        const auto gap = juce::jmin (remaining, 4.0f);
        chipX += width + gap;
        remaining -= gap;
    }

    return chips;
}

void GenesisMediumPanel::paintHeardTerms (juce::Graphics& g, juce::Rectangle<float> r) const
{
    if (r.isEmpty())
        return;

    // The caption and the chips read on the section card, the chips under their own wash.
    const auto c = coloursOf (*this);
    // Kept in a variable because the wash is used twice: to fill the chip and, laid over the card
    // colours, to find a text colour that reads on the result.
    const auto chipWash = alpha (cyan, 20);
    g.setColour (readableOn (alpha (cyan, 217), c.panelTop, c.panelBottom));
    g.setFont (boldFont (10.5f));
    g.drawText ("ORVANE heard", rect (r.getX() + 10.0f, r.getY() + 7.0f, juce::jmin (r.getWidth() - 20.0f, 92.0f), r.getHeight() - 14.0f),
                juce::Justification::centredLeft, false);

    const auto& terms = viewModel.state.heardChips;
    const auto chips = layoutHeardChips (r, terms);

    // Runs over the chips, not the terms: there may be fewer chips than terms, and terms without a
    // chip are left out.
    for (int i = 0; i < chips.size(); ++i)
    {
        const auto chip = chips.getReference (i);
        g.setColour (chipWash);
        g.fillRoundedRectangle (chip, 5.0f);
        g.setColour (alpha (cyan, 107));
        g.drawRoundedRectangle (chip, 5.0f, 0.8f);
        g.setColour (readableOn (alpha (cyan, 235), c.panelTop.overlaidWith (chipWash), c.panelBottom.overlaidWith (chipWash)));
        g.setFont (boldFont (9.0f));
        // The slot width is only estimated and capped, so a long term can be wider than its chip
        // and is then cut with an ellipsis.
        g.drawText (terms[i], chip.reduced (5.0f, 0.0f), juce::Justification::centred, true);
    }
}

void GenesisMediumPanel::paintStatusCard (juce::Graphics& g, juce::Rectangle<float> r) const
{
    const auto& s = viewModel.state;
    const auto c = coloursOf (*this);
    // An error wins over the accent flag when both are set.
    const auto accent = s.statusIsError ? red : (s.statusIsAccent ? orange : cyan);
    drawSectionCard (g, c, r, accent);

    if (r.isEmpty())
        return;

    // The status line sits on the skin's card: near-white there, the skin's text on a light skin.
    const auto lightSkin = getPanelSkinColourScheme (*this).isLightScheme();
    const auto lineColour = s.statusIsError ? errorText : (lightSkin ? c.textPrimary : nearWhite);

    // Insets of 10 px at the sides and 5 px above and below. statusCardHeight counts on the same
    // figures, as its 20 and its leading 5.
    const auto inner = rect (r.getX() + 10.0f, r.getY() + 5.0f, r.getWidth() - 20.0f, r.getHeight() - 10.0f);
    // In a card too low for the full title strip, the title takes what there is and nothing
    // remains for the line below.
    const auto titleHeight = juce::jmin (inner.getHeight(), statusTitleHeight);
    g.setColour (readableOn (alpha (accent, 235), c.panelTop, c.panelBottom));
    g.setFont (boldFont (10.5f));
    g.drawText (s.baseLabel, inner.withHeight (titleHeight), juce::Justification::centredLeft, true);

    // The card is as high as the wrapped line needs, so every word of it shows.
    const juce::Graphics::ScopedSaveState clip (g);
    // Rounded outwards to whole pixels, so glyph edges on a fractional border are not cut. The
    // saved state above lifts the clip again when this method ends.
    g.reduceClipRegion (inner.getSmallestIntegerContainer());
    layoutStatusLine (s.statusLine, inner.getWidth(), alpha (lineColour, 184)).draw (g, inner.withTrimmedTop (titleHeight));
}

// Wraps the status line at word breaks to the given width. Drawing and measuring both go through
// here, so font and wrapping cannot drift apart between them.
juce::TextLayout GenesisMediumPanel::layoutStatusLine (const juce::String& statusLine, float width, juce::Colour colour)
{
    juce::AttributedString text;
    text.append (statusLine, plainFont (9.5f), colour);
    text.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    // At least 1 px wide, so that a card without inner width still gives a valid layout.
    layout.createLayout (text, juce::jmax (1.0f, width));
    return layout;
}

// The height the status card needs for its wrapped text. Two lines of 12 px together give 5 + 20 +
// 24 + 7 = 56. After the insets and the title strip, 26 px remain for those 24. Text up to 14 px
// high stays at the minimum of 46.
int GenesisMediumPanel::statusCardHeight (const juce::String& statusLine, int panelWidth)
{
    constexpr int oneLine = 46;
    // Has to equal the inner width that paintStatusCard wraps to. If the card's side margins
    // change without the 36, the text may wrap into more lines than were counted and lose its end
    // to the clip.
    const auto innerWidth = (float) juce::jmax (0, panelWidth - 36 - 20);

    if (statusLine.isEmpty() || innerWidth <= 0.0f)
        return oneLine;

    // The colour does not affect the height, so an empty one will do.
    const auto lines = layoutStatusLine (statusLine, innerWidth, {}).getHeight();
    return juce::jmax (oneLine, (int) std::ceil (5.0f + statusTitleHeight + lines + 7.0f));
}

GenesisMediumPanel::Notice::Notice (const GenesisViewModel& model) : viewModel (model)
{
    // The pairs hold pointers, so the loop sets up the member buttons themselves and not copies.
    for (auto [button, text] : { std::pair { &startCreatingButton, genesisNotice::startCreatingText },
                                 std::pair { &reEnableButton, genesisNotice::reEnableText } })
    {
        button->setButtonText (text);
        button->accentColour = cyan;
        // Makes paintButton take its plain, one-line label branch.
        button->showIconAboveText = false;
        button->setWantsKeyboardFocus (false);
        // Adds the button without making it visible. It has to be shown explicitly, whichever of
        // the two suits the state.
        addChildComponent (*button);
    }
}

void GenesisMediumPanel::Notice::resized()
{
    // Both buttons get the same place, so only one should be visible at a time. They are centred,
    // 24 px above the bottom: in a notice of 300 by 400 that is x 55, y 336, 190 by 40. Below a
    // width of 238 the button shrinks to keep 24 px at each side, down to zero.
    const auto W = getWidth(), H = getHeight();
    const auto buttonWidth = juce::jmin (W - 48, 190);
    const auto bounds = juce::Rectangle<int> ((W - buttonWidth) / 2, juce::jmax (0, H - 24 - 40), juce::jmax (0, buttonWidth),
                                              juce::jmin (H, 40));
    startCreatingButton.setBounds (bounds);
    reEnableButton.setBounds (bounds);
}

void GenesisMediumPanel::Notice::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto disabled = viewModel.state.participationDisabled;

    // Opaque: the disabled cards and rows under it would otherwise show through its text.
    g.setColour (rgba (0.002f, 0.005f, 0.008f, 1.0f));
    g.fillRoundedRectangle (rect (0.0f, 0.0f, W, H), 10.0f);

    // The notice is dark in every skin: its text is light.
    auto y = 24.0f;
    // Draws one text block and moves y past its full height, even if the text needs less, so later
    // blocks keep fixed positions. With the welcome texts the blocks start at 24, 68, 102 and 222
    // and end at 262. The button starts 64 px above the bottom, so the two stay apart from a
    // height of 326.
    const auto line = [&] (const juce::String& text, const juce::Font& font, juce::Colour colour, float height, int maxLines)
    {
        g.setColour (colour);
        g.setFont (font);
        // Near the bottom the block is cut to the room left, and past it the height becomes zero,
        // which draws nothing.
        const auto area = rect (32.0f, y, W - 64.0f, juce::jmin (height, H - y)).toNearestInt();
        // A minimum scale of 1 forbids squeezing the letters: the text wraps up to maxLines
        // instead.
        g.drawFittedText (text, area, juce::Justification::centredTop, maxLines, 1.0f);
        y += height;
    };

    line (disabled ? "Genesis is disabled" : "Welcome to Genesis", boldFont (17.0f), alpha (nearWhite, 240), 44.0f, 1);
    line (disabled ? genesisNotice::learningOffTitle : genesisNotice::welcomeTitle, boldFont (15.0f),
          alpha (disabled ? orange : cyan, 235), 34.0f, 1);
    line (disabled ? genesisNotice::learningOffBody : genesisNotice::welcomeBody, plainFont (13.0f), alpha (nearWhite, 200),
          120.0f, 7);

    if (! disabled)
        line (genesisNotice::welcomeFooter, plainFont (11.5f), alpha (grey, 220), 40.0f, 2);
}

//==============================================================================
juce::String GenesisMediumPanel::CandidateRow::titleText() const
{
    // Rows count from 0 but are shown from 1, so an unnamed first row reads "Candidate 1".
    return entry.name.isNotEmpty() ? entry.name : "Candidate " + juce::String (rowIndex + 1);
}

void GenesisMediumPanel::CandidateRow::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto c = coloursOf (*this);
    const auto status = entry.status;
    const auto available = entry.available;
    // The two states in which the row stands out, with stronger rims and fills whether or not the
    // mouse is over it.
    const auto lit = status == CandidateRowStatus::Previewing || status == CandidateRowStatus::Current;
    // The true includes child components, so the row stays highlighted while the pointer is over
    // something inside it. A disabled row shows no hover.
    const auto hover = isMouseOver (true) && isEnabled();
    const auto accent = status == CandidateRowStatus::Current ? orange
                        : status == CandidateRowStatus::Failed ? red
                                                               : entry.colour;

    // Fixed dark tones in every skin, which is why the texts below use the light palette colours
    // and not the skin's text roles.
    g.setGradientFill (juce::ColourGradient (rgba (0.026f, 0.034f, 0.043f, hover ? 0.92f : 0.78f), 0.0f, 0.0f,
                                             rgba (0.005f, 0.009f, 0.014f, 0.92f), 0.0f, h, false));
    g.fillRoundedRectangle (rect (0.0f, 0.0f, w, h), 7.0f);
    g.setColour (withAlphaTimes (c.border, lit ? 0.94f : (hover ? 0.82f : 0.66f)));
    g.drawRoundedRectangle (rect (0.5f, 0.5f, w - 1.0f, h - 1.0f), 7.0f, lit ? 1.05f : 0.8f);
    g.setColour (withAlphaTimes (c.highlight, hover ? 0.78f : 0.54f));
    g.drawLine (8.0f, 1.0f, w - 8.0f, 1.0f, 0.7f);

    // The row has three columns: glyph (L, up to 54), texts, and badge (F, up to 104). In a row
    // 400 wide the texts run from 61 to 289 and the badge from 303 to 393. A narrow row shrinks
    // the text column to zero first.
    const auto L = juce::jmin (w, 54.0f);
    g.setColour (accent.withAlpha (lit ? 0.13f : 0.07f));
    g.fillRoundedRectangle (rect (6.0f, 5.0f, L - 12.0f, h - 10.0f), 6.0f);
    g.setColour (accent.withAlpha (lit ? 0.46f : 0.2f));
    g.drawRoundedRectangle (rect (6.5f, 5.5f, L - 13.0f, h - 11.0f), 6.0f, 0.8f);
    drawUiGlyph (g, rect (14.0f, 11.0f, L - 28.0f, h - 22.0f), entry.glyph, accent, available ? 0.86f : 0.26f, 0.0);

    g.setColour (nearWhite.withAlpha (available ? 0.72f : 0.26f));
    g.setFont (boldFont (9.0f)); // no text of the panel is smaller than 9 pixels
    g.drawText (juce::String (rowIndex + 1), rect (8.0f, 6.0f, 12.0f, 10.0f), juce::Justification::centred, false);

    const auto F = juce::jmin (w - L, 104.0f);
    const auto columnX = L + 7.0f, columnWidth = w - L - F - 14.0f;
    const auto titleHeight = juce::jmin (h - 10.0f, 19.0f);
    g.setColour (nearWhite.withAlpha (available ? 0.9f : 0.34f));
    g.setFont (boldFont (12.5f));
    g.drawText (titleText(),
                rect (columnX, 5.0f, columnWidth, titleHeight), juce::Justification::centredLeft, true);
    g.setColour (grey.withAlpha (available ? 0.72f : 0.34f));
    g.setFont (plainFont (10.0f));
    g.drawText (entry.laneLabel, rect (columnX, 5.0f + titleHeight, columnWidth, h - 10.0f - titleHeight),
                juce::Justification::centredLeft, true);

    const auto badge = rect (w - F + 7.0f, 9.0f, F - 14.0f, h - 18.0f);
    g.setColour (accent.withAlpha (lit ? 0.1f : 0.055f));
    g.fillRoundedRectangle (badge, 5.0f);
    g.setColour (accent.withAlpha (lit ? 0.34f : 0.14f));
    g.drawRoundedRectangle (badge.reduced (0.5f), 5.0f, 0.7f);
    g.setColour (accent.withAlpha (available ? 0.92f : 0.36f));
    g.setFont (boldFont (9.5f));
    // A row that is not available shows the Unavailable badge whatever its status says.
    g.drawText (candidateRowStatusBadge (available ? status : CandidateRowStatus::Unavailable), badge,
                juce::Justification::centred, false);

    // The coloured bar at the foot of the row is left out for candidates that cannot be used.
    if (! available || status == CandidateRowStatus::Failed)
        return;

    const auto strength = status == CandidateRowStatus::Current ? 0.72f
                          : status == CandidateRowStatus::Previewing ? 0.68f
                          : hover ? 0.62f
                                  : 0.24f;
    // The bar starts at 60 and ends 118 px before the right edge, 14 px clear of the badge column:
    // 222 px long in a row 400 wide. From 202 down it stays at 24.
    const auto B = juce::jmax (w - 178.0f, 24.0f);

    // The exact comparison works because strength takes its resting value from the same literal
    // above. Change both together, or resting rows gain the halo.
    if (strength != 0.24f)
    {
        g.setColour (entry.colour.withAlpha (strength * 0.2f));
        // Extends 5 px past the bar at both ends and is centred on the same height, so it reads as
        // a glow. It has to be drawn before the bar.
        g.fillRoundedRectangle (rect (55.0f, h - 5.9f, B + 10.0f, 4.8f), 1.8f);
    }

    g.setColour (entry.colour.withAlpha (strength));
    g.fillRoundedRectangle (rect (60.0f, h - 4.2f, B, 1.4f), 0.7f);
}

//==============================================================================
void GenesisMediumPanel::MaterialButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // One pixel less than the component, leaving half a pixel around the face for its edge.
    const auto w = (float) getWidth() - 1.0f, h = (float) getHeight() - 1.0f;

    if (w <= 0.0f || h <= 0.0f)
        return;

    const auto c = coloursOf (*this);
    // Multiplied into nearly every alpha below, so a disabled button fades as a whole and keeps
    // its shape.
    const auto f = isEnabled() ? 1.0f : 0.36f;
    const auto toggled = getToggleState();
    const auto hovered = highlighted && ! down;
    const auto lively = toggled || highlighted;
    const auto corner = juce::jmin (0.24f * h, 6.0f);

    g.setColour (withAlphaTimes (c.shadow, 0.58f * f));
    // Lies 1.2 px lower than the face, which then covers all but its lower edge.
    g.fillRoundedRectangle (0.5f, 1.7f, w, h, corner);

    auto top = c.controlFace;
    // The toggle tint comes first, and pressing or hovering works on the tinted face. Pressing
    // wins over hovering, so a button held down darkens and does not also take the hover tint.
    if (toggled)
        top = top.interpolatedWith (accentColour, 0.075f);
    if (down)
        top = top.interpolatedWith (juce::Colours::black.withAlpha (top.getFloatAlpha()), 0.22f);
    else if (hovered)
        top = top.interpolatedWith (c.hoverTint, 0.18f);

    g.setGradientFill (juce::ColourGradient (withAlphaTimes (top, f), 0.5f, 0.5f, withAlphaTimes (c.panelBottom, f), 0.5f,
                                             h + 0.5f, false));
    g.fillRoundedRectangle (0.5f, 0.5f, w, h, corner);

    g.setColour (withAlphaTimes (c.border, f * (lively ? 1.0f : 0.72f)));
    g.drawRoundedRectangle (rect (0.95f, 0.95f, w - 0.9f, h - 0.9f), corner, 0.9f);
    g.setColour (withAlphaTimes (c.highlight, 0.78f * f));
    g.drawLine (5.5f, 1.5f, w - 4.5f, 1.5f, 0.65f);

    if (lively)
    {
        // A toggled button glows more strongly than one merely under the mouse, and being both
        // adds nothing further.
        const auto strength = toggled ? 0.74f : 0.48f;
        g.setColour (accentColour.withAlpha (0.16f * strength * f));
        g.fillRoundedRectangle (rect (5.5f, h - 3.0f, w - 10.0f, 2.6f), 1.3f);
        g.setColour (accentColour.withAlpha (strength * f));
        g.fillRoundedRectangle (rect (6.5f, h - 1.2f, w - 12.0f, 1.0f), 0.5f);
    }

    const auto textColour = withAlphaTimes (lively ? c.textPrimary : c.textSecondary, f);
    // An enabled button's text reads on both ends of its face; a disabled one's stays faded.
    const auto readable = [&] (juce::Colour colour) { return isEnabled() ? readableOn (colour, top, c.panelBottom) : colour; };

    // At rest the icon is mixed almost halfway towards the secondary text colour; it shows the
    // pure accent when toggled or highlighted.
    const auto icon = withAlphaTimes (lively ? accentColour : accentColour.interpolatedWith (c.textSecondary, 0.48f), f);

    // Takes precedence over the label settings: the button text is not drawn at all.
    if (iconOnly)
    {
        drawMaterialIcon (g, rect (7.5f, 7.5f, w - 14.0f, h - 14.0f), iconKind, withAlphaTimes (c.textPrimary, f));
        return;
    }

    const auto width = getWidth(), height = getHeight();

    // Without an icon kind the button falls through to the plain label, so no gap is left for a
    // missing icon.
    if (showIconAboveText && iconKind != 0)
    {
        // About a third of the height, within 8 to 12. At a height of 30, h is 29 and X is 9.86,
        // so the label starts at 14 and is 15 px high, ending at 29.
        const auto X = juce::jlimit (8.0f, 12.0f, 0.34f * h);
        drawMaterialIcon (g, { w / 2.0f + 0.5f - X / 2.0f, 3.5f, X, X }, iconKind, icon);
        g.setColour (readable (lively ? textColour : withAlphaTimes (textColour, 0.92f)));
        g.setFont (boldFont (height > 31 ? 9.4f : 9.0f));
        const auto textTop = juce::roundToInt (X + 4.5f);
        // Up to two lines, squeezed to no less than 72 percent of their width. The label area is
        // kept at 8 px or more, even where that reaches past a low button's edge.
        g.drawFittedText (getButtonText(), 2, textTop, width - 4,
                          juce::jmax (juce::roundToInt ((float) height - (X + 3.5f) - 2.0f), 8), juce::Justification::centred,
                          2, 0.72f);
        return;
    }

    g.setColour (readable (textColour));
    g.setFont (boldFont (9.4f));
    g.drawFittedText (getButtonText(), 4, 1, width - 8, height - 2, juce::Justification::centred, 1, 0.8f);
}

//==============================================================================
void drawMaterialIcon (juce::Graphics& g, juce::Rectangle<float> r, int kind, juce::Colour colour)
{
    // Kind 0 means no icon, and any number outside 1 to 10 or an empty area also draws nothing.
    if (kind <= 0 || kind > 10 || r.isEmpty())
        return;

    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // A tenth of the width, held between 0.9 and 1.35 px, so small icons stay visible and large
    // ones stay fine.
    const auto t = juce::jlimit (0.9f, 1.35f, 0.1f * w);
    const auto centre = r.getCentre();
    const juce::PathStrokeType stroke (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path p;

    // Starts a new subpath for every line, so separate strokes are not joined to what the path
    // already holds.
    const auto line = [&p] (float x0, float y0, float x1, float y1)
    {
        p.startNewSubPath (x0, y0);
        p.lineTo (x1, y1);
    };

    g.setColour (colour);

    switch (kind)
    {
        case 1: // Create: a flat-topped hexagon with a cross
            // Starting 30 degrees left of straight up puts the first two corners at equal height,
            // which makes the top edge flat. The assignment replaces the path, so the cross has to
            // be added after it.
            p = polygon (centre, 6, 0.42f * w, 0.42f * w, -juce::MathConstants<float>::pi / 6.0f);
            line (centre.x, y + 0.34f * h, centre.x, y + 0.66f * h);
            line (x + 0.34f * w, centre.y, x + 0.66f * w, centre.y);
            break;

        case 2: // Transform: two opposite arrows
            line (x + 1.0f, y + 0.34f * h, x + w - 2.0f, y + 0.34f * h);
            line (x + w - 4.0f, y + 0.17f * h, x + w - 1.0f, y + 0.34f * h);
            line (x + w - 4.0f, y + 0.51f * h, x + w - 1.0f, y + 0.34f * h);
            line (x + w - 1.0f, y + 0.7f * h, x + 2.0f, y + 0.7f * h);
            line (x + 4.0f, y + 0.53f * h, x + 1.0f, y + 0.7f * h);
            line (x + 4.0f, y + 0.87f * h, x + 1.0f, y + 0.7f * h);
            break;

        case 3: // Library Seed: three stacked bars
            // Each bar is 0.2 of the height at steps of 0.3, so gaps of a tenth remain: at 20 px
            // high the bars cover 1 to 5, 7 to 11 and 13 to 17.
            for (int i = 0; i < 3; ++i)
                p.addRoundedRectangle (x + 1.0f, y + 1.0f + 0.3f * h * (float) i, w - 2.0f, 0.2f * h, 1.0f);
            // Stroked here with a thinner pen, then returned from, so that the shared stroke at
            // the end does not draw the bars again.
            g.strokePath (p, juce::PathStrokeType (0.85f * t));
            return;

        case 4: // Generate and Idea: a four-pointed star on the diagonals
        case 5:
            // Outer corners fall on 45, 135, 225 and 315 degrees, with the inner ones on the axes
            // between them.
            p = polygon (centre, 8, 0.42f * w, 0.15f * w, juce::MathConstants<float>::pi / 4.0f);
            break;

        case 6: // Restore: an open arc with a filled head
        {
            p.addCentredArc (centre.x, centre.y, 0.36f * w, 0.36f * h, 0.0f, juce::degreesToRadians (-135.0f),
                             juce::degreesToRadians (225.0f), true);
            // The head is filled, not stroked, so it needs a path of its own and this icon does
            // not use the shared stroke.
            g.strokePath (p, stroke);
            juce::Path head;
            head.addTriangle (x + 1.0f, y + 0.38f * h, x + 5.0f, y + 0.27f * h, x + 4.6f, y + 0.58f * h);
            g.fillPath (head);
            return;
        }

        case 7: // Details: an "i" in a circle
            p.addEllipse (x + 1.0f, y + 1.0f, w - 2.0f, h - 2.0f);
            line (centre.x, y + 5.0f, centre.x, y + h - 2.0f);
            // The dot is filled at once, while the circle and stem wait in the path for the stroke
            // after the switch.
            g.fillEllipse (centre.x - 0.75f, y + 2.0f, 1.5f, 1.5f);
            break;

        case 8: // Accept: a check mark in a circle
            p.addEllipse (x + 1.0f, y + 1.0f, w - 2.0f, h - 2.0f);
            p.startNewSubPath (x + 0.23f * w, y + 0.5f * h);
            p.lineTo (x + 0.43f * w, y + 0.76f * h);
            p.lineTo (x + 0.8f * w, y + 0.25f * h);
            break;

        case 9: // Save: a disk with its label and shutter
        {
            p.addRoundedRectangle (x + 1.0f, y + 1.0f, w - 2.0f, h - 2.0f, 1.2f);
            // The outline gets the normal pen and the inner details a finer one, which takes two
            // paths and two strokes.
            g.strokePath (p, stroke);
            juce::Path inner;
            inner.addRectangle (x + 0.25f * w, y + 1.5f, 0.48f * w, 0.28f * h);
            inner.addRoundedRectangle (x + 0.24f * w, y + 0.58f * h, 0.52f * w, 0.27f * h, 1.0f);
            g.strokePath (inner, juce::PathStrokeType (0.8f * t));
            return;
        }

        case 10: // Close: the two diagonals
            line (x + 1.0f, y + 1.0f, x + w - 1.0f, y + h - 1.0f);
            line (x + w - 1.0f, y + 1.0f, x + 1.0f, y + h - 1.0f);
            break;

        default:
            return;
    }

    // Reached by the icons drawn with a single pen; those with a second pen or a filled head have
    // returned already.
    g.strokePath (p, stroke);
}

} // namespace orvane::intent
