// Writes the views that only exist in a window of their own: a pop-up menu is a desktop window
// beside the editor, so a snapshot of the editor never holds it. This runs the editor in a
// window on a private Xvfb, opens the menu as a musician would and paints the editor with the
// menu over it where it stands on the screen, in every skin.
//   orvane_editor_menu_shots <output folder>
// Without Xvfb it says why and exits 0, so that the screenshot sheet still succeeds.

#include "../Performance/Gl/VirtualDisplay.h"

#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"
#include "Support/PngFile.h"
#include "Support/TestSandbox.h"
#include "UI/Editor/CopperWrenAudioProcessorEditor.h"
#include "UI/Forge/ForgePanel.h"
#include "UI/Foundation/SkinCatalogue.h"

#include <cstdio>

namespace
{
using orvane::test::writePng;

/** The showing desktop window that is not the editor's: the menu that was just opened. */
juce::Component* findMenuWindow (const juce::Component& editor)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != nullptr && c != &editor && c->isShowing())
            return c;

    return nullptr;
}

/** The editor with the menu window painted over it at its place on the screen. */
juce::Image paintEditorWithMenu (juce::Component& editor, juce::Component& menu)
{
    auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    juce::Graphics g (image);
    const auto offset = menu.getScreenPosition() - editor.getScreenPosition();
    g.drawImageAt (menu.createComponentSnapshot (menu.getLocalBounds(), true, 1.0f), offset.x, offset.y);
    return image;
}

/** The Forge page with its first corner's recipe chooser open; an empty text when written. */
juce::String shootForgeChooser (const SkinDescriptor& skin, const juce::File& file)
{
    CopperWrenAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& shell = dynamic_cast<CopperWrenAudioProcessorEditor&> (*editor);
    shell.applyTheme (skin.id, 1, false);
    shell.setUiScale (1.0f);
    shell.showPage (5);
    auto& page = dynamic_cast<ForgePanel&> (*shell.getPage (5));

    // No first-run card over the page: the flow waits for a window it never sees.
    shell.getOnboarding().setOnScreenCheck ([] { return false; });
    shell.getOnboarding().dismissCard();

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    // An open menu goes away when its program loses the focus: the editor's window takes it.
    editor->toFront (true);
    orvane::test::pumpMessagesUntil ([] { return false; }, 300);

    auto& chooser = *page.cornerRecipeChoosers[0];
    chooser.showPopup();

    juce::Component* menu = nullptr;
    orvane::test::pumpMessagesUntil ([&] { return (menu = findMenuWindow (*editor)) != nullptr; }, 5000);

    juce::String problem;

    if (menu == nullptr)
        problem = "the menu did not open";
    else
    {
        // Let the menu finish its layout and its fade-in before it is painted.
        orvane::test::pumpMessagesUntil ([] { return false; }, 400);
        if ((menu = findMenuWindow (*editor)) == nullptr)
            problem = "the menu closed by itself";
        else if (! writePng (paintEditorWithMenu (*editor, *menu), file))
            problem = "could not write " + file.getFullPathName();
    }

    chooser.hidePopup();
    juce::PopupMenu::dismissAllActiveMenus();
    orvane::test::pumpMessagesUntil ([&] { return findMenuWindow (*editor) == nullptr; }, 2000);
    editor->removeFromDesktop();
    return problem;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }

    orvane::test::TestSandbox sandbox;
    orvane::test::VirtualDisplay display;

    if (! display.isAvailable())
    {
        std::printf ("The open menus are left out: %s\n", display.getProblem().c_str());
        return 0;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    const auto onlySkins = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("ORVANE_SHOT_SKINS", {}), ",", {});

    for (const auto& skin : getThemeMenuSkins())
    {
        if (! onlySkins.isEmpty() && ! onlySkins.contains (skin.id))
            continue;

        const auto file = folder.getChildFile (skin.id.replaceCharacter ('.', '-') + "-forge-chooser-menu.png");

        if (const auto problem = shootForgeChooser (skin, file); problem.isNotEmpty())
            std::printf ("The Forge chooser's menu in %s is left out: %s\n", skin.id.toRawUTF8(), problem.toRawUTF8());
        else
            std::printf ("Wrote %s\n", file.getFullPathName().toRawUTF8());
    }

    return 0;
}
