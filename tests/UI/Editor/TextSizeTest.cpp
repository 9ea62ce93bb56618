#include "EditorTestSupport.h"

#include "UI/Editor/ControlContextMenu.h"
#include "UI/Editor/MasterMacroOverlay.h"
#include "UI/Foundation/SkinCatalogue.h"
#include "UI/Editor/FeatureHelpHotspot.h"
#include "UI/Editor/GenesisDock.h"
#include "UI/Foundation/CachedLayerImage.h"
#include "UI/Modulation/SpriteContextMaker.h"
#include "UI/Oscillator/SynthPanel.h"

#include <functional>
#include <limits>
#include <typeinfo>

namespace
{
using orvane::test::EditorFixture;

constexpr float smallestReadableText = 9.0f;

/** The smallest text one component drew, in pixels at the context's scale. */
struct DrawnText
{
    juce::String where;
    float height = std::numeric_limits<float>::max();
};

/** A software renderer that notes the smallest font any glyph is drawn with, on behalf of the
    component being painted; the kept pictures (cached layers) a component paints through
    their own context report to the same record.
*/
class FontRecorder final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    FontRecorder (juce::Image& image, DrawnText& r) : juce::LowLevelGraphicsSoftwareRenderer (image), record (r) {}

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        record.height = juce::jmin (record.height, getFont().getHeight() * getPhysicalPixelScaleFactor());
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

private:
    DrawnText& record;
};

juce::String describe (juce::Component& c)
{
    juce::String text = typeid (c).name();

    if (auto* label = dynamic_cast<juce::Label*> (&c))
        text << " \"" << label->getText() << "\"";
    else if (auto* button = dynamic_cast<juce::Button*> (&c))
        text << " \"" << button->getButtonText() << "\"";

    if (c.getName().isNotEmpty())
        text << " (" << c.getName() << ")";

    return text;
}

/** What a walk read: the components that drew text under the readable height, and how many
    drew any text.
*/
struct TextWalk
{
    juce::StringArray smallTexts;
    int textComponents = 0;
};

/** Paints each component that shows inside the top component (its own paint, not its
    children's) and notes the smallest text each drew.
*/
void walkTexts (juce::Component& top, juce::Component& c, juce::Rectangle<int> visible, TextWalk& walk)
{
    // The top component is painted as a window would show it, visible or not.
    if ((&c != &top && ! c.isVisible()) || visible.isEmpty() || c.getWidth() <= 0 || c.getHeight() <= 0)
        return;

    const auto shown = c.getLocalBounds().getIntersection (visible);

    if (shown.isEmpty())
        return;

    DrawnText record;
    setSpriteContextMaker ([&record] (juce::Image& sprite) { return std::make_unique<FontRecorder> (sprite, record); });

    {
        juce::Image image (juce::Image::ARGB, juce::jmin (c.getWidth(), 4096), juce::jmin (c.getHeight(), 4096), true,
                           juce::SoftwareImageType());
        FontRecorder recorder (image, record);
        juce::Graphics g (recorder);
        g.reduceClipRegion (shown);
        c.paint (g);
        c.paintOverChildren (g);
    }

    setSpriteContextMaker ({});

    if (record.height < std::numeric_limits<float>::max())
        ++walk.textComponents;

    if (record.height < smallestReadableText)
        walk.smallTexts.add (describe (c) + " at " + top.getLocalArea (&c, shown).toString() + ": "
                             + juce::String (record.height, 1) + " px");

    for (auto* child : c.getChildren())
        walkTexts (top, *child, child->getLocalArea (&c, shown.toFloat()).getSmallestIntegerContainer(), walk);
}

TextWalk walkTextsOf (juce::Component& editor)
{
    TextWalk walk;
    walkTexts (editor, editor, editor.getLocalBounds(), walk);
    return walk;
}

juce::StringArray smallTextsOf (juce::Component& editor)
{
    return walkTextsOf (editor).smallTexts;
}

/** The help mark of a page (the first feature-help hotspot inside it). */
orvane::help::FeatureHelpHotspot* findHelpHotspot (juce::Component& root)
{
    if (auto* hotspot = dynamic_cast<orvane::help::FeatureHelpHotspot*> (&root))
        return hotspot;

    for (auto* child : root.getChildren())
        if (auto* found = findHelpHotspot (*child))
            return found;

    return nullptr;
}

/** Every view a musician meets: the pages, the filter page, the sample editor on both
    oscillators, the preset browser, the performance page's card, help mode on each page with a
    callout, the macro bay with its values and a MIDI learn waiting, and the welcome and tour
    cards.
*/
struct View
{
    juce::String name;
    std::function<void (CopperWrenAudioProcessorEditor&)> show;
};

std::vector<View> everyView()
{
    std::vector<View> views;
    using Editor = CopperWrenAudioProcessorEditor;

    for (int page = 0; page < Editor::numPages; ++page)
    {
        views.push_back ({ "page " + juce::String (page), [page] (Editor& e) { e.showPage (page); } });
        views.push_back ({ "help on page " + juce::String (page), [page] (Editor& e) {
                              e.showPage (page);
                              e.setFeatureHelpVisible (true);

                              if (auto* hotspot = findHelpHotspot (*e.getPage (page)))
                                  e.showFeatureHelp (hotspot->getHelpId(), *hotspot, hotspot->getSectionKey());

                              if (auto* callout = e.getFeatureHelpCallout())
                                  callout->advanceFade (callout->getFadeStartMs() + orvane::help::FeatureHelpCallout::fadeInMs);
                          } });
    }

    views.push_back ({ "filter page", [] (Editor& e) { e.showFilterPage(); } });
    views.push_back ({ "sample editor 1", [] (Editor& e) { e.showSampleEditor (1); } });
    views.push_back ({ "sample editor 2", [] (Editor& e) { e.showSampleEditor (2); } });
    views.push_back ({ "preset browser", [] (Editor& e) {
                          auto& browser = *e.getPresetBrowser();
                          browser.show();

                          while (browser.isFading())
                              browser.advanceFade();
                      } });
    views.push_back ({ "performance page", [] (Editor& e) { e.openPerformancePage(); } });
    views.push_back ({ "macro bay", [] (Editor& e) {
                          auto& bay = *e.getMacroOverlay();

                          for (int i = 0; i < MasterMacroOverlay::numMacros; ++i)
                              for (int step = 0; step < 80; ++step)
                                  bay.getOrb (i).tick (0.0);

                          bay.getOrb (3).handleContextMenuResult (MidiLearnMenuId::Learn);
                      } });
    views.push_back ({ "welcome card", [] (Editor& e) {
                          e.getOnboarding().setOnScreenCheck ([] { return true; });
                          e.getOnboarding().showWelcomeCard();
                      } });
    views.push_back ({ "synth tour", [] (Editor& e) {
                          e.setVisible (true);
                          e.getOnboarding().setOnScreenCheck ([] { return true; });
                          e.getOnboarding().showSynthTour (true);
                      } });
    views.push_back ({ "Genesis dock", [] (Editor& e) { e.getGenesisDock().show(); } });
    return views;
}

// The walk finds small text where it is drawn: a label's own and a kept picture's, which is
// painted through a context of its own; text of 9 px passes.
TEST (TextSizeWalk, FindsSmallTextInLabelsAndKeptPicturesButNotReadableText)
{
    struct KeptText final : juce::Component
    {
        float height = 8.0f;
        CachedLayerImage layer;

        void paint (juce::Graphics& g) override
        {
            layer.draw (g, getWidth(), getHeight(), CachedLayerImage::Key().add (height).get(), [this] (juce::Graphics& picture) {
                picture.setFont (height);
                picture.drawText ("KEPT", getLocalBounds(), juce::Justification::centred);
            });
        }
    };

    juce::Component top;
    juce::Label label ({}, "LABEL");
    KeptText kept;
    top.setSize (200, 100);
    label.setBounds (0, 0, 100, 20);
    kept.setBounds (0, 40, 100, 20);
    top.addAndMakeVisible (label);
    top.addAndMakeVisible (kept);

    for (const auto height : { 8.0f, 9.0f })
    {
        label.setFont (height);
        kept.height = height;
        const auto smallTexts = smallTextsOf (top);

        if (height < smallestReadableText)
        {
            ASSERT_EQ (smallTexts.size(), 2) << smallTexts.joinIntoString ("\n");
            EXPECT_TRUE (smallTexts[0].contains ("\"LABEL\"")) << smallTexts[0];
            EXPECT_TRUE (smallTexts[1].contains ("KeptText")) << smallTexts[1];
        }
        else
        {
            EXPECT_TRUE (smallTexts.isEmpty()) << smallTexts.joinIntoString ("\n");
        }
    }

    // A label scrolled out of its parent's view is not shown, so it is not read.
    label.setFont (8.0f);
    kept.height = 9.0f;
    label.setTopLeftPosition (0, 200);
    EXPECT_TRUE (smallTextsOf (top).isEmpty());
}

// No information-carrying text under 9 px at scale 1 in any view of any skin: every component
// that shows is painted on its own, its kept pictures included, and the smallest font it drew
// is read.
TEST_F (EditorFixture, NoTextIsSmallerThanNinePixelsAtScaleOneInAnyViewOrSkin)
{
    const auto views = everyView();

    for (const auto& skin : getThemeMenuSkins())
    {
        for (const auto& view : views)
        {
            SCOPED_TRACE (skin.id + ", " + view.name);
            editor.reset();
            auto& e = open();
            e.applyTheme (skin.id, 1, false);
            e.setUiScale (1.0f);
            view.show (e);

            const auto walk = walkTextsOf (e);
            EXPECT_TRUE (walk.smallTexts.isEmpty()) << walk.smallTexts.joinIntoString ("\n");
            // The performance page's card draws all its texts itself.
            EXPECT_GE (walk.textComponents, view.name == "performance page" ? 1 : 20) << "the walk reads the view's texts";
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

        EXPECT_TRUE (smallTextsOf (e).isEmpty()) << smallTextsOf (e).joinIntoString ("\n");
        EXPECT_EQ (page->prism1->autoButton.isVisible(), face == 0);
    }
}
} // namespace
