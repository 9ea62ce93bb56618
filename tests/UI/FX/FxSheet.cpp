#include "FxSheet.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/FX/FXBayCard.h"
#include "UI/FX/FXModuleComponent.h"
#include "UI/FX/RorizorozPanel.h"
#include "UI/FX/RorizorozRackTypes.h"
#include "UI/Foundation/MouseEvents.h"

juce::Image renderFxPartsSheet (CopperWrenAudioProcessorEditor& editor)
{
    using namespace Rorizoroz;
    auto& processor = dynamic_cast<CopperWrenAudioProcessor&> (editor.processor);
    const auto* skin = editor.getActiveSkin();
    const auto scheme = resolveSkinColourScheme (*skin);

    // A host inside the editor, so that everything on it paints with the editor's look-and-feel.
    juce::Component host;
    editor.addChildComponent (host);
    host.setBounds (0, 0, 1020, 420);

    std::vector<std::unique_ptr<FXBayCard>> cards;
    const char* states[] { "normal", "hovered", "pressed", "selected", "dimmed" };

    for (int i = 0; i < 5; ++i)
    {
        const auto& type = rackModuleTypes[(size_t) (i * 2)];
        auto& card = *cards.emplace_back (std::make_unique<FXBayCard> (type.number, type.name, type.subtitle,
                                                                       juce::Colour (type.accent)));
        card.rackColours = scheme.fxRack;
        card.lightSkin = scheme.isLightScheme();
        card.instanceCount = i == 4 ? 12 : i;
        card.setBounds (10, 10 + 72 * i, 172, 64);
        card.setTooltip (states[i]);
        host.addAndMakeVisible (card);
        const auto centre = orvane::test::centreOf (card);

        if (i == 1 || i == 2)
            card.mouseEnter (orvane::test::mouseEvent (card, centre, {}, centre));
        if (i == 2)
            card.mouseDown (orvane::test::mouseEvent (card, centre, orvane::test::leftButton, centre));

        card.focusMode = i >= 3;
        card.isFocusedType = i == 3;
    }

    auto& state = processor.getValueTreeState();
    const auto makeModule = [&] (int type, int slot, juce::Rectangle<int> bounds) {
        auto module = std::make_unique<FXModuleComponent> (nullptr, &editor, &processor, &state, nullptr, slot, type);
        module->setBounds (bounds);
        host.addAndMakeVisible (*module);
        return module;
    };

    auto collapsed = makeModule (0, 0, { 200, 10, 220, 320 });
    auto hovered = makeModule (2, 1, { 430, 10, 220, 320 });
    hovered->getPanel()->setHeaderGripHovered (true);
    auto expanded = makeModule (4, 2, { 660, 10, 350, 400 });
    expanded->getPanel()->setExpanded (true);
    expanded->getPanel()->getBypassButton().setToggleState (true, juce::dontSendNotification);

    juce::Image image (juce::Image::ARGB, host.getWidth(), host.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (scheme.isLightScheme() ? scheme.fxRack.background
                                          : editor.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
        host.setVisible (true);
        host.paintEntireComponent (g, false);
    }

    editor.removeChildComponent (&host);
    return image;
}

void showFxRackView (CopperWrenAudioProcessorEditor& editor, int view)
{
    using namespace Rorizoroz;
    editor.showPage (CopperWrenAudioProcessorEditor::fxPage);
    auto& page = dynamic_cast<RD_Panel2&> (*editor.getPage (CopperWrenAudioProcessorEditor::fxPage)).getRackPanel();

    while (! page.getModules().isEmpty())
        page.removeModuleFromChain (page.getModules().getLast());

    if (view == 1)
    {
        for (const auto type : { 0, 11, 2, 3, 4, 5, 6, 9 })
            page.addModuleToChain (type, 99);

        page.getModules()[2]->getPanel()->getBypassButton().setToggleState (true, juce::dontSendNotification);
        page.layoutModules (true);
        auto& viewport = page.getChainViewport();
        viewport.setViewPosition (page.getChainContent().getWidth() - viewport.getViewWidth(), 0);
    }

    if (view == 2)
    {
        page.addModuleToChain (0, 0);
        page.addModuleToChain (3, 1);
        page.layoutModules (true);
        auto& card = *page.getBayCards()[2];
        const auto over = page.getChainViewport().getBounds().getCentre();
        page.itemDragEnter ({ juce::var (juce::String (RorizorozPanel::moduleDragPrefix) + "Delay"), &card, over });
    }
}
