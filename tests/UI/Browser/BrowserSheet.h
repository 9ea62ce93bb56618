#pragma once

#include "Presets/PresetManager.h"
#include "UI/Foundation/SkinCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace orvane::test
{

/** The browser's visual language in one skin, for checking by eye: the four button roles in
    every state, plain and elevated cards, the main panel with its shadow, hearts, chips and
    the fonts at their sizes, at the scale.
*/
juce::Image paintBrowserStyleSheet (const SkinDescriptor& skin, float scale);

/** The top bar in its four modes at a wide and a narrow width (chips wrapped, some chips on,
    one hovered, text in the search field), normal and compact, at the scale.
*/
juce::Image paintBrowserTopBarSheet (const SkinDescriptor& skin, float scale);

/** The source rail with two packs and an expansion (a pack on, an entry hovered), normal and
    compact, and the plain rail with its two sections, at the scale.
*/
juce::Image paintSourceRailSheet (const SkinDescriptor& skin, float scale);

/** The preset list at widths 420, 500, 590, 680 and 900 with a selected row, grouped
    purchased and installed rows, compact, and empty with its text, at the scale.
*/
juce::Image paintPresetListSheet (const SkinDescriptor& skin, float scale);

/** The preset details pane for a Factory, a User (favourite, tagged), a Pack and an owned store
    pack record and a deleted file, normal and compact, at the scale.
*/
juce::Image paintPresetDetailsSheet (const SkinDescriptor& skin, float scale);

/** The share dialog empty, half filled (a WAV chosen as the preview, shown amber) and ready
    to share (MP3, artwork, masked token, rights confirmed), at the scale.
*/
juce::Image paintShareDialogSheet (const SkinDescriptor& skin, float scale);

/** The details pane's media frame: decoded product artwork, a library record's generated
    artwork, a live DNA frame and a video that failed to open (its tooltip as the caption),
    normal and compact, at the scale.
*/
juce::Image paintPresetDetailsMediaSheet (const SkinDescriptor& skin, float scale);

/** The store shelf wide and narrow (a pack with its cover, a pack without presets or artwork,
    a selected FX module, a yen-priced filter, a Forge parent and a skin, placeholders with their
    glyphs), and the expansion header with artwork and with its placeholder, wide and narrow, at
    the scale.
*/
juce::Image paintStoreShelfSheet (const SkinDescriptor& skin, float scale);

/** The Community list loaded (a selected row, Load More), loading its next page, on its last
    page at a narrow width, and in its prompt, loading, empty, unavailable and failed overlays,
    at the scale.
*/
juce::Image paintOnlineCatalogListSheet (const SkinDescriptor& skin, float scale);

/** The Community details pane with install available (preview playing), downloading (preview
    loading), installed, unsupported (blocked), retry, a failed preview, the placeholder, a
    detail loading, offline with the list's fields, an API error without a title and a short
    pane, at the scale.
*/
juce::Image paintOnlineCatalogDetailsSheet (const SkinDescriptor& skin, float scale);

/** The open browser on Community: the list with a selected row and its details with install
    available, installed, unsupported and a busy download, at the scale.
*/
juce::Image paintBrowserCommunitySheet (PresetManager& manager, const SkinDescriptor& skin, float scale);

/** The open browser on an expansion under its header, on the store shelf with a selected
    pack, and on the Installed view (purchased presets by pack, then community presets), at
    the scale.
*/
juce::Image paintBrowserOnlineViewsSheet (PresetManager& manager, const SkinDescriptor& skin, float scale);

/** The Community details pane in the install flows' states: a Community item downloading, a
    paid pack installing at 3/12 (also in a short pane), a failed download with Retry Install,
    an installed item with Load and an installed paid pack with Installed - Load, at the scale.
*/
juce::Image paintOnlineInstallSheet (const SkinDescriptor& skin, float scale);

} // namespace orvane::test
