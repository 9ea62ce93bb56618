#include "EditorTestSupport.h"

#include "UI/Editor/ControlContextMenu.h"
#include "UI/Editor/MasterMacroOverlay.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Oscillator/SynthPanel.h"

#include <limits>

namespace
{
using orvane::test::EditorFixture;

/** A software renderer that notes the smallest font any glyph is drawn with. */
class FontRecorder final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        if (getFont().getHeight() < smallest)
            smallest = getFont().getHeight();

        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    float smallest = std::numeric_limits<float>::max();
};

float smallestTextOf (juce::Component& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    FontRecorder recorder (image);
    juce::Graphics g (recorder);
    editor.paintEntireComponent (g, false);
    return recorder.smallest;
}

constexpr float smallestReadableText = 9.0f;

// Every view of the editor at scale 1, in every skin: pages, the macro bay with its values and
// a MIDI learn waiting, and the welcome card.
TEST_F (EditorFixture, NoTextIsSmallerThanNinePixelsAtScaleOne)
{
    for (const auto& skin : getThemeMenuSkins())
    {
        for (int view = 0; view < CopperWrenAudioProcessorEditor::numPages + 2; ++view)
        {
            SCOPED_TRACE (skin.id + " view " + juce::String (view));
            editor.reset();
            auto& e = open();
            e.applyTheme (skin.id, 1, false);
            e.setUiScale (1.0f);

            if (view < CopperWrenAudioProcessorEditor::numPages)
            {
                e.showPage (view);
            }
            else if (view == CopperWrenAudioProcessorEditor::numPages)
            {
                auto& bay = *e.getMacroOverlay();

                for (int i = 0; i < MasterMacroOverlay::numMacros; ++i)
                    for (int step = 0; step < 80; ++step)
                        bay.getOrb (i).tick (0.0);

                bay.getOrb (3).handleContextMenuResult (MidiLearnMenuId::Learn);
            }
            else
            {
                e.getOnboarding().setOnScreenCheck ([] { return true; });
                e.getOnboarding().showWelcomeCard();
            }

            EXPECT_GE (smallestTextOf (e), smallestReadableText);
        }
    }
}

// The synth page's Prism cores on their other faces: MUTATE with AUTO on and flashing, and the
// DNA flux view with its badges lit.
TEST_F (EditorFixture, ThePrismCoresKeepNinePixelsOnEveryFace)
{
    auto& e = open();
    e.setUiScale (1.0f);
    e.showPage (0);
    auto* page = dynamic_cast<SynthPanel*> (e.getPage (0));
    ASSERT_NE (page, nullptr);

    for (int face = 0; face < 2; ++face)
    {
        SCOPED_TRACE ("face " + juce::String (face));

        for (auto* core : { page->prism1.get(), page->prism2.get() })
        {
            core->setPage (1);
            core->autoButton.setToggleState (true, juce::dontSendNotification);
            core->autoButton.lastAutoApplyMs = core->autoButton.clockMs();
            core->dnaFluxButton.setToggleState (face == 1, juce::sendNotificationSync);
            core->qualityButton.setToggleState (face == 1, juce::dontSendNotification);
        }

        EXPECT_GE (smallestTextOf (e), smallestReadableText);
        EXPECT_EQ (page->prism1->autoButton.isVisible(), face == 0);
    }
}
} // namespace
