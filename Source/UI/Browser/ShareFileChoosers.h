#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/*  The file choosers of exporting and sharing a preset: what each asks for, and how one is
    opened. A chooser is always JUCE's own dialog box, never the desktop's helper programs (they
    move the working directory of the whole host process and match patterns by letter case);
    JUCE's own dialog matches "*.mp3" against "Take.MP3" too. Without a display no chooser is
    opened: the request ends as if the user had cancelled. Message thread.
*/
namespace orvane
{

/** What a chooser asks for. */
struct ShareFileChooserRequest
{
    juce::String title;
    juce::File startFile;           // empty: no start location
    juce::String patterns;          // ";"-separated wildcards, matched in any letter case
    bool saving = false;            // save mode, asking before an existing file is replaced

    int getFlags() const noexcept;

    /** JUCE's own (non-native) chooser for the request. */
    std::unique_ptr<juce::FileChooser> makeChooser() const;
};

/** "Choose required MP3 preview", no start location, "*.mp3". */
ShareFileChooserRequest chooseSharePreviewFile();

/** "Choose optional artwork", no start location, "*.png;*.jpg;*.jpeg;*.webp". */
ShareFileChooserRequest chooseShareArtworkFile();

/** "Export ORVANE share package" in save mode, starting at the file, "*.orvshare". */
ShareFileChooserRequest chooseSharePackageExportFile (const juce::File& startFile);

/** Opens a chooser for the request and later calls back once with the chosen file (empty when
    the user cancelled). Owners take one by injection; tests answer the requests themselves.
*/
using ShareFileChooserLauncher = std::function<void (const ShareFileChooserRequest&, std::function<void (const juce::File&)>)>;

/** Opens the request through the launcher when one is given; otherwise as JUCE's chooser kept
    in holder (which replaces, and so closes, the chooser held before), or, without a display,
    not at all (the completion gets an empty file).
*/
void launchShareFileChooser (std::unique_ptr<juce::FileChooser>& holder, const ShareFileChooserRequest& request,
                             std::function<void (const juce::File&)> completion, const ShareFileChooserLauncher& launcher);

} // namespace orvane
