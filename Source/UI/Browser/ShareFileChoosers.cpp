/*
 * Builds the requests for picking a preview, an artwork or an export target, and runs one of them
 * asynchronously. launchShareFileChooser takes the first path that applies: the injected launcher,
 * an empty result when there is no display, or a JUCE dialog owned by the caller's holder.
 */
#include "UI/Browser/ShareFileChoosers.h"

#include "Core/DeveloperTrace.h"
#include "UI/Foundation/ChooserFolders.h"

namespace orvane
{

int ShareFileChooserRequest::getFlags() const noexcept
{
    using Flags = juce::FileBrowserComponent::FileChooserFlags;
    return saving ? Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting : Flags::openMode | Flags::canSelectFiles;
}

std::unique_ptr<juce::FileChooser> ShareFileChooserRequest::makeChooser() const
{
    return std::make_unique<juce::FileChooser> (title, orvane::ui::chooserStart (startFile), patterns, false);
}

ShareFileChooserRequest chooseSharePreviewFile()
{
    return { "Choose required MP3 preview", {}, "*.mp3", false };
}

ShareFileChooserRequest chooseShareArtworkFile()
{
    return { "Choose optional artwork", {}, "*.png;*.jpg;*.jpeg;*.webp", false };
}

ShareFileChooserRequest chooseSharePackageExportFile (const juce::File& startFile)
{
    return { "Export ORVANE share package", startFile, "*.orvshare", true };
}

void launchShareFileChooser (std::unique_ptr<juce::FileChooser>& holder, const ShareFileChooserRequest& request,
                             std::function<void (const juce::File&)> completion, const ShareFileChooserLauncher& launcher)
{
    if (launcher)
        return launcher (request, std::move (completion));

    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        orvane::writeDeveloperTrace ("No display: the file chooser \"" + request.title + "\" was not opened.");
        holder.reset();
        // Posted to the message loop instead of called here, so the completion runs only after
        // this function has returned, just as it does with a real dialog.
        juce::MessageManager::callAsync ([completion = std::move (completion)] { completion ({}); });
        return;
    }

    holder = request.makeChooser();
    // The dialog outlives this call, so the chooser has to stay in the holder until the callback
    // has run.
    holder->launchAsync (request.getFlags(), [completion = std::move (completion)] (const juce::FileChooser& chooser) {
        orvane::ui::repaintAfterChooserClosed();
        // A cancelled dialog also comes through here, with an empty file.
        orvane::ui::rememberChosenFile (chooser.getResult());
        completion (chooser.getResult());
    });
}

} // namespace orvane
