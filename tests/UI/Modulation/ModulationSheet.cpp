#include "ModulationSheet.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Modulation/SourceOrbs.h"

namespace
{
constexpr int sheetWidth = 800, sheetHeight = 170, orbSize = 44, orbPitch = 48, left = 16;

class ModulationSheet final : public juce::Component
{
public:
    ModulationSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor)
    {
        lookAndFeel.applySkin (skin);
        setLookAndFeel (&lookAndFeel);
        setSize (sheetWidth, sheetHeight);
        title = skin.displayName;

        for (auto* row : { &idleOrbs, &hoveredOrbs })
        {
            buildSourceOrbs (*row, processor.getValueTreeState(), &processor);

            for (int i = 0; i < row->size(); ++i)
            {
                auto* orb = (*row)[i];
                addAndMakeVisible (orb);
                orb->setBounds (left + i * orbPitch, row == &idleOrbs ? 40 : 110, orbSize, orbSize);

                if (orb->hasValueRing())
                    orb->setRingValue ((float) ((i * 5) % 16) / 15.0f);

                if (row == &hoveredOrbs)
                {
                    const auto centre = orb->getLocalBounds().getCentre().toFloat();
                    orb->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0.0f,
                                                       0.0f, 0.0f, 0.0f, orb, orb, juce::Time::getCurrentTime(), centre,
                                                       juce::Time::getCurrentTime(), 0, false));
                }
            }
        }
    }

    ~ModulationSheet() override
    {
        idleOrbs.clear();
        hoveredOrbs.clear();
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (lookAndFeel.findColour (juce::Label::textColourId));
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f, juce::Font::bold));
        g.drawText (title + "  /  SOURCE ORBS", left, 8, 500, 22, juce::Justification::centredLeft);
        g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f, juce::Font::bold));
        g.drawText ("IDLE", left, 86, 100, 18, juce::Justification::centredLeft);
        g.drawText ("HOVERED", left, 154, 100, 16, juce::Justification::centredLeft);
    }

private:
    CustomLookAndFeel lookAndFeel;
    juce::String title;
    juce::OwnedArray<SourceOrb> idleOrbs, hoveredOrbs;
};
} // namespace

juce::Image renderModulationSheet (const SkinDescriptor& skin, CopperWrenAudioProcessor& processor)
{
    ModulationSheet sheet (skin, processor);
    juce::Image image (juce::Image::RGB, sheetWidth, sheetHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    sheet.paintEntireComponent (g, false);
    return image;
}
