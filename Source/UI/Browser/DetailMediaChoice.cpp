#include "UI/Browser/DetailMediaChoice.h"

#include "Platform/FileAccess.h"
#include "Presets/CatalogValidators.h"

namespace orvane
{
namespace
{
/** The file when it is a regular file no larger than maxBytes, else none. */
juce::File regularFile (const juce::File& file, juce::int64 maxBytes)
{
    const auto stamp = platform::getRegularFileStamp (file);
    return stamp.has_value() && stamp->size <= maxBytes ? file : juce::File();
}

/** The file an absolute path names when it is a regular file no larger than maxBytes. */
juce::File regularFile (const juce::String& path, juce::int64 maxBytes)
{
    return juce::File::isAbsolutePath (path) ? regularFile (juce::File (path), maxBytes) : juce::File();
}

/** A product's own file: a regular file that, with its links resolved, lies in the product's
    folder when the product has one.
*/
juce::File productFile (const store::ProductMetadata& m, const juce::String& path, juce::int64 maxBytes)
{
    const auto file = regularFile (path, maxBytes);

    if (file == juce::File() || m.sourceFolder.isEmpty())
        return file;

    return juce::File::isAbsolutePath (m.sourceFolder) && platform::isInsideFolder (file, juce::File (m.sourceFolder)) ? file
                                                                                                                         : juce::File();
}

/** "Media/<id>.mp4" in the product's folder, for an id that is a catalogue identifier. */
juce::File videoNamedAfterProduct (const store::ProductMetadata& m)
{
    if (! store::isValidCatalogIdentifier (m.id) || ! juce::File::isAbsolutePath (m.sourceFolder))
        return {};

    const juce::File folder (m.sourceFolder);
    const auto file = folder.getChildFile ("Media").getChildFile (m.id + ".mp4");

    if (! file.isAChildOf (folder))
        return {};

    return productFile (m, file.getFullPathName(), std::numeric_limits<juce::int64>::max());
}

void chooseProductMedia (const PresetInfo& record, const store::ProductDefinition& product, DetailMediaChoice& choice)
{
    const auto& m = product.getMetadata();
    constexpr auto anySize = std::numeric_limits<juce::int64>::max();

    choice.productMatched = true;
    choice.hasArtwork = true; // the style is drawn alone until an image arrives, or for good
    choice.styled = true;
    choice.primaryColour = m.primaryColor.getARGB();
    choice.secondaryColour = m.secondaryColor.getARGB();
    choice.icon = m.icon;
    choice.videoFile = productFile (m, m.previewVideo, anySize);

    if (choice.videoFile == juce::File())
        choice.videoFile = videoNamedAfterProduct (m);

    if (const auto* forge = dynamic_cast<const store::ForgeProduct*> (&product))
        choice.forgeRecipeId = forge->getRecipeId();

    choice.artworkFile = productFile (m, m.previewImage, maxArtworkFileBytes);

    if (choice.artworkFile == juce::File())
        choice.artworkFile = productFile (m, m.coverImage, maxArtworkFileBytes);

    if (choice.artworkFile != juce::File())
        return;

    if (record.coverImage.isEmpty() || ! juce::File::isAbsolutePath (record.coverImage) || ! juce::File (record.coverImage).exists())
    {
        if (m.heroUrl.isNotEmpty())
        {
            choice.remoteUrl = m.heroUrl;
            choice.remoteSha256 = m.heroSha256;
        }
        else if (m.cardUrl.isNotEmpty())
        {
            choice.remoteUrl = m.cardUrl;
            choice.remoteSha256 = m.cardSha256;
        }

        return;
    }

    // The record of a product found in the catalogue stands for the product: its cover, too,
    // counts only inside the product's folder.
    choice.artworkFile = productFile (m, record.coverImage, maxArtworkFileBytes);
}
} // namespace

DetailMediaChoice chooseDetailMedia (const PresetInfo& record, const store::StoreProductCatalog* catalogue)
{
    DetailMediaChoice choice;

    if (catalogue == nullptr)
        return choice;

    if (record.source == PresetSourceType::StoreCatalog)
    {
        if (const auto* product = catalogue->findProduct (record.productId))
        {
            chooseProductMedia (record, *product, choice);
        }
        else
        {
            choice.artworkFile = regularFile (record.coverImage, maxArtworkFileBytes);
            choice.hasArtwork = choice.artworkFile != juce::File();
        }
    }
    else if (record.source == PresetSourceType::Pack)
    {
        for (const auto& entry : catalogue->packArtwork)
            if (entry.packId == record.packId)
            {
                choice.artworkFile = regularFile (entry.artworkFile, maxArtworkFileBytes);
                choice.hasArtwork = choice.artworkFile != juce::File();
                break;
            }
    }

    return choice;
}

} // namespace orvane
