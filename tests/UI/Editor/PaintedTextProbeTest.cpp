#include "PaintedTextProbe.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Modulation/ScaledSprite.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using orvane::test::PaintedText;
using orvane::test::PaintedTextProbe;

const juce::Colour sheetPaper (0xffe8e2da), sheetInk (0xff2a1a1a);

/** A component that paints a ground and calls its painter over it. */
struct Sheet : juce::Component
{
    std::function<void (juce::Graphics&)> painter;
    juce::Colour ground = sheetPaper;
    juce::OwnedArray<juce::Component> owned;

    template <typename Child>
    Child& add (Child* child)
    {
        owned.add (child);
        addAndMakeVisible (child);
        return *child;
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (ground);

        if (painter)
            painter (g);
    }
};

/** A sprite kept by a child and drawn where it stands, with a text in it. */
struct KeptTextPicture : juce::Component
{
    juce::Image sprite;

    void paint (juce::Graphics& g) override
    {
        renderScaledSprite (sprite, getWidth(), getHeight(), 1.0f, juce::Image::ARGB, [this] (juce::Graphics& sg) {
            sg.setColour (sheetInk.withAlpha (0.5f));
            sg.setFont (juce::Font (14.0f));
            sg.drawText ("Kept", getLocalBounds(), juce::Justification::centred);
        });
        drawScaledSprite (g, sprite, 1.0f);
    }
};

std::vector<PaintedText> measure (const std::function<std::unique_ptr<Sheet>()>& make)
{
    PaintedTextProbe probe;
    auto first = make();
    probe.record (*first);
    auto second = make();
    return probe.measure (*second);
}

const PaintedText* find (const std::vector<PaintedText>& texts, const juce::String& text)
{
    for (const auto& t : texts)
        if (t.text == text)
            return &t;

    return nullptr;
}

void drawWord (juce::Graphics& g, const juce::String& word, juce::Colour colour, juce::Rectangle<int> area, float height = 14.0f)
{
    g.setColour (colour);
    g.setFont (juce::Font (height));
    g.drawText (word, area, juce::Justification::centredLeft);
}

// The probe finds each text with its words, composites its fill and alpha (the colour's, the
// context's opacity and a transparency layer's) over the ground painted under it, follows a
// text in a kept picture to where the picture is drawn, and tells apart what later paints cover
// and a shadow under its own text.
TEST (PaintedTextProbe, MeasuresEachTextOnThePixelsPaintedUnderIt)
{
    const auto texts = measure ([] {
        auto sheet = std::make_unique<Sheet>();
        sheet->setSize (400, 200);
        sheet->painter = [] (juce::Graphics& g) {
            drawWord (g, "Plain words", sheetInk, { 10, 10, 200, 20 });

            // On a darker band of its own, at half alpha.
            g.setColour (juce::Colour (0xff9a948e));
            g.fillRect (10, 40, 200, 20);
            drawWord (g, "Half", sheetInk.withAlpha (0.5f), { 10, 40, 200, 20 });

            // With the context's opacity and inside a layer at half opacity.
            g.beginTransparencyLayer (0.5f);
            drawWord (g, "Layered", sheetInk, { 10, 70, 200, 20 });
            g.endTransparencyLayer();

            // Covered by an opaque box drawn later, and under a translucent veil.
            drawWord (g, "Covered", sheetInk, { 220, 10, 100, 20 });
            g.setColour (sheetPaper);
            g.fillRect (215, 5, 120, 30);
            drawWord (g, "Veiled", sheetInk, { 220, 40, 100, 20 });
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.fillRect (215, 35, 120, 30);

            // An emboss drawn a pixel lower under its text.
            drawWord (g, "Embossed", juce::Colours::white, { 220, 81, 100, 20 });
            drawWord (g, "Embossed", sheetInk, { 220, 80, 100, 20 });
        };

        sheet->add (new KeptTextPicture()).setBounds (10, 120, 150, 40);
        return sheet;
    });

    for (auto* c : { "Plain words", "Half", "Layered", "Covered", "Veiled", "Embossed", "Kept" })
        ASSERT_NE (find (texts, c), nullptr) << c;

    const auto expectRatio = [&] (const char* text, juce::Colour fill, juce::Colour ground) {
        const auto& t = *find (texts, text);
        EXPECT_EQ (t.seen, PaintedText::Seen::measured) << text;
        EXPECT_NEAR (t.ratio, contrastRatioOver (fill, ground), 0.05) << text;
        EXPECT_NEAR (t.fill.getFloatAlpha(), fill.getFloatAlpha(), 0.01f) << text;
    };

    expectRatio ("Plain words", sheetInk, sheetPaper);
    expectRatio ("Half", sheetInk.withAlpha (0.5f), juce::Colour (0xff9a948e));
    expectRatio ("Layered", sheetInk.withAlpha (0.5f), sheetPaper);
    expectRatio ("Kept", sheetInk.withAlpha (0.5f), sheetPaper);
    EXPECT_EQ (find (texts, "Kept")->bounds.getY() / 10, 13);   // where the picture stands
    EXPECT_EQ (find (texts, "Covered")->seen, PaintedText::Seen::hidden);
    EXPECT_EQ (find (texts, "Veiled")->seen, PaintedText::Seen::covered);

    // The white emboss is a shadow; the ink over it is measured on the paper under the emboss.
    int embossed = 0;

    for (const auto& t : texts)
        if (t.text == "Embossed")
        {
            embossed += t.seen == PaintedText::Seen::shadow ? 10 : 1;

            if (t.seen == PaintedText::Seen::measured)
            {
                EXPECT_NEAR (t.ratio, contrastRatioOver (sheetInk, sheetPaper), 0.05);
            }
        }

    EXPECT_EQ (embossed, 11);
}

// A text in a disabled component, or below one, says so; its size decides its ratio.
TEST (PaintedTextProbe, KnowsADisabledPainterAndLargeText)
{
    const auto texts = measure ([] {
        auto sheet = std::make_unique<Sheet>();
        sheet->setSize (300, 100);
        sheet->painter = [] (juce::Graphics& g) {
            drawWord (g, "Large", sheetInk, { 150, 10, 140, 30 }, 18.0f);
            g.setFont (juce::Font (14.0f, juce::Font::bold));
            g.drawText ("Bold", juce::Rectangle<int> (150, 50, 140, 30), juce::Justification::centredLeft);
        };
        auto& holder = sheet->add (new Sheet());
        holder.setBounds (0, 0, 140, 100);
        holder.setEnabled (false);
        holder.add (new juce::Label ({}, "Greyed")).setBounds (10, 10, 120, 30);
        return sheet;
    });

    ASSERT_NE (find (texts, "Greyed"), nullptr);
    EXPECT_TRUE (find (texts, "Greyed")->disabled);
    EXPECT_TRUE (find (texts, "Large")->isLarge());
    EXPECT_TRUE (find (texts, "Bold")->isLarge());
    EXPECT_EQ (find (texts, "Bold")->requiredRatio(), largeTextContrastRatio);
}
} // namespace
