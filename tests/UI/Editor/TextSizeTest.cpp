#include "EditorTestSupport.h"

#include "UI/Editor/ControlContextMenu.h"
#include "UI/Editor/MasterMacroOverlay.h"
#include "UI/Foundation/SkinCatalogue.h"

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
} // namespace
