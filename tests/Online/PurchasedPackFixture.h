/*
 * Builds signed preset packs in memory and makes the obstacles an install can meet. The pack's
 * constructor zips each item, puts the hash and size of the ZIP into a payload, signs the
 * canonical text of that payload and runs the finished metadata through the store's own parser;
 * writeTree then lays the same data out on disk. Two guards imitate outside trouble, a pack lock
 * held by another process and a folder that cannot be emptied, and both undo it when released or
 * destroyed.
 */
#pragma once

#include "Online/PurchasedPresetPacks.h"
#include "Presets/ManifestTestSupport.h"
#include "CommunityPackageFixture.h"

#include <sodium.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

/*  Purchased packs for tests: a pack signed with the run's test key, its packages built in
    memory, and its installed tree written where a test wants it. Pack ids carry a random part:
    pack locks are shared by every process of the machine, and tests run side by side.
*/
namespace orvane::test
{

inline juce::String randomPackId (const juce::String& stem)
{
    return stem + "-" + juce::String::toHexString (juce::Random().nextInt64()).toLowerCase();
}

inline juce::String sha256Of (const juce::MemoryBlock& bytes)
{
    // Group size 0 writes the 32 bytes as 64 digits in a row; JUCE's default would put a space
    // between the bytes.
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256 (digest, static_cast<const unsigned char*> (bytes.getData()), bytes.getSize());
    return juce::String::toHexString (digest, (int) sizeof (digest), 0);
}

/** The package of one item: its three entries and the ZIP made of them. */
struct PackFixtureItem
{
    juce::String presetId, packageId;
    // The texts as first generated. A PackageEdit changes only the ZIP entries, so after an edit
    // these differ from what is inside the package.
    std::string manifest, preset, meta;
    juce::MemoryBlock package;
};

inline std::string purchasedPackageManifest (const juce::String& packageId, const juce::String& presetId, const juce::String& title)
{
    return juce::JSON::toString (object ({ { "package_schema_version", 2 }, { "format", "orvane.orvshare" }, { "asset_class", "pure_synth" },
                                           { "package_id", packageId }, { "preset_id", presetId }, { "title", title }, { "name", title },
                                           { "creator", "Fern" }, { "author", "Fern" }, { "source", "official_premium" } }),
                                 true)
        .toStdString();
}

/** Changes the ZIP entries of item n (from 1) before its package is made and signed. */
using PackageEdit = std::function<void (int n, std::vector<Entry>& entries)>;

/** A signed pack of itemCount items ("package-1".."package-N"); version changes every preset. */
struct PurchasedPackFixture
{
    // With presetBytes at 0 the entries are deflated; any other value stores them, even if it is
    // smaller than the preset's own text and adds no padding.
    PurchasedPackFixture (const TestSigner& signer, const juce::String& id, int itemCount, const juce::String& version = "1.0.0",
                          size_t presetBytes = 0, const juce::String& minimumVersion = "2.3.0", const PackageEdit& edit = {})
        : packId (id), productId (juce::String (store::presetPackProductPrefix) + "pads")
    {
        juce::Array<juce::var> payloadItems;

        for (int n = 1; n <= itemCount; ++n)
        {
            PackFixtureItem item;
            item.presetId = "preset-" + juce::String (n);
            item.packageId = "package-" + juce::String (n);
            item.manifest = purchasedPackageManifest (item.packageId, item.presetId, "Pad " + juce::String (n));
            item.preset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PRESET name=\"Pad " + std::to_string (n) + "\" version=\""
                        + version.toStdString() + "\"/>";

            // Large presets (for the benchmark) are padded with varied bytes and stored.
            for (juce::Random random (n); item.preset.size() < presetBytes;)
                item.preset.push_back ((char) ('a' + random.nextInt (26)));

            item.meta = "{\"name\": \"Pad " + std::to_string (n) + "\", \"author\": \"Fern\"}";
            const bool deflate = presetBytes == 0;
            std::vector<Entry> entries { { "manifest.json", item.manifest, deflate }, { "preset.orvpreset", item.preset, deflate },
                                         { "preset.orvpreset.meta.json", item.meta, deflate } };

            // Runs before the ZIP is hashed, so the signed hash and size match the edited package.
            // A test can thus present wrong contents under a valid signature.
            if (edit)
                edit (n, entries);

            item.package = makeZip (entries);

            payloadItems.add (object ({ { "preset_id", item.presetId }, { "package_id", item.packageId },
                                        { "catalog_slug", "pad-" + juce::String (n) }, { "package_version", version },
                                        { "package_sha256", sha256Of (item.package) },
                                        { "package_size_bytes", (juce::int64) item.package.getSize() } }));
            // The item is moved from here, so its hash and size had to be read into the payload
            // first.
            items.push_back (std::move (item));
        }

        const auto payload = object ({ { "schema_version", 1 }, { "pack_id", packId }, { "owning_product_id", productId },
                                       { "display_name", "Fern Pads" }, { "pack_version", version },
                                       { "minimum_orvane_version", minimumVersion }, { "issued_at", "2026-01-15T10:30:00Z" },
                                       { "items", payloadItems } });
        juce::String canonical;
        // The signature and manifest_sha256 both cover this canonical text, not the JSON written
        // into the metadata. EXPECT is used because gtest's ASSERT macros return from the
        // function, which a constructor does not allow.
        EXPECT_TRUE (store::writeCanonicalJson (payload, canonical));
        const auto signature = object ({ { "algorithm", "Ed25519" }, { "kid", signer.trust.keyId },
                                         { "value", signer.sign (canonical, signer.trust.domainTag) } });
        const auto metadata = object ({ { "pack_id", packId }, { "owning_product_id", productId },
                                        { "manifest_sha256", juce::String (sha256Hex (canonical)) },
                                        { "purchase_url", "https://" + juce::String (store::siteDomain) + "/packs/fern-pads" },
                                        { "woo_product_id", 42 },
                                        { "manifest", object ({ { "payload", payload }, { "signature", signature } }) } });
        metadataText = juce::JSON::toString (metadata, true);

        const auto parsed = store::parseSignedPresetPackManifest (metadataText, packId, productId);
        EXPECT_TRUE (parsed.ok) << parsed.message;
        // writeTree takes the install state from this parsed form, so it carries what the parser
        // read, not what was put in.
        manifest = parsed.manifest;
    }

    /** Writes the complete installed tree of this version into the folder. */
    void writeTree (const juce::File& folder) const
    {
        // Each ASSERT leaves only writeTree when it fails; the calling test goes on with a partial
        // tree unless it checks for fatal failures.
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("pack_metadata.json").replaceWithText (metadataText));
        ASSERT_TRUE (online::writePurchasedPackInstallState (folder, manifest));

        for (const auto& item : items)
        {
            const auto packages = folder.getChildFile ("packages");
            // For package-1 this gives packages/package-1.orvshare beside the folder
            // presets/package-1 with its three files.
            const auto presets = folder.getChildFile ("presets").getChildFile (item.packageId);
            ASSERT_TRUE (packages.createDirectory() && presets.createDirectory());
            ASSERT_TRUE (packages.getChildFile (item.packageId + ".orvshare").replaceWithData (item.package.getData(), item.package.getSize()));
            ASSERT_TRUE (presets.getChildFile ("manifest.json").replaceWithData (item.manifest.data(), item.manifest.size()));
            ASSERT_TRUE (presets.getChildFile ("preset.orvpreset").replaceWithData (item.preset.data(), item.preset.size()));
            ASSERT_TRUE (presets.getChildFile ("preset.orvpreset.meta.json").replaceWithData (item.meta.data(), item.meta.size()));
        }
    }

    juce::String packId, productId, metadataText;
    std::vector<PackFixtureItem> items;
    store::PresetPackManifest manifest;
};

/** Another process holding a pack's lock until this ends (the lock's file lock, taken by a
    forked child with plain system calls only).
*/
class PackLockHolderProcess
{
public:
    explicit PackLockHolderProcess (const juce::String& pack)
    {
        // The same file JUCE's InterProcessLock locks on this platform.
        const auto path = (juce::File ("/var/tmp").isDirectory() ? juce::File ("/var/tmp") : juce::File ("/tmp"))
                              .getChildFile (online::PurchasedPackLock::getLockName (pack))
                              .getFullPathName()
                              .toStdString();
        // The child reports through ready whether it has the lock, and waits on release until the
        // parent lets go. Each side closes the ends it does not use, as a pipe reports its end
        // only when the last writer has closed it.
        int ready[2], release[2];

        // Leaves child at -1 and locked false, so holds() tells the test that there is no lock.
        if (::pipe (ready) != 0 || ::pipe (release) != 0)
            return;

        child = ::fork();

        if (child == 0)
        {
            ::close (ready[0]);
            ::close (release[1]);
            // fcntl locks belong to a process, and a second one from the same process would simply
            // succeed; that is why a child has to hold it.
            const int descriptor = ::open (path.c_str(), O_RDWR | O_CREAT, 0644);
            // Zeroed start and length, counted from the start of the file, cover the whole file.
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            // F_SETLK does not wait: if some other process has the lock, the answer is 'n' at once
            // and the constructor cannot hang on it.
            const char answer = descriptor >= 0 && ::fcntl (descriptor, F_SETLK, &lock) == 0 ? 'y' : 'n';
            [[maybe_unused]] const auto sent = ::write (ready[1], &answer, 1);
            char ignored;
            // Blocks until the parent's end is closed, which also happens when the test process
            // dies, so no child is left behind with the lock. _exit then skips the destructors and
            // exit handlers copied from the parent.
            [[maybe_unused]] const auto got = ::read (release[0], &ignored, 1);
            ::_exit (0);
        }

        ::close (ready[1]);
        ::close (release[0]);
        releaseWrite = release[1];
        char answer = 'n';
        // Waits for the child's answer, so the lock is already held when the constructor returns.
        // A failed fork, or a child that ends without answering, leaves locked false.
        locked = child > 0 && ::read (ready[0], &answer, 1) == 1 && answer == 'y';
        ::close (ready[0]);
    }

    ~PackLockHolderProcess() { release(); }

    bool holds() const noexcept { return locked; }

    void release()
    {
        // Closing comes before waitpid: the child leaves its read only then, and waiting first
        // would block for ever. Once waitpid returns, the child has gone and the kernel has
        // dropped its lock.
        if (releaseWrite >= 0)
            ::close (releaseWrite);

        releaseWrite = -1;

        if (child > 0)
            ::waitpid (child, nullptr, 0);

        // With both members back at -1 a second call does nothing, so a test may release early and
        // leave the rest to the destructor.
        child = -1;
        locked = false;
    }

private:
    pid_t child = -1;
    int releaseWrite = -1;
    bool locked = false;
};

/** Makes a folder immutable (nothing inside it can be removed, even by root) while this lives:
    a removal that fails as it does for a folder another program holds. Unsupported: ok() false.
*/
class ImmutableFolder
{
public:
    // Setting the flag needs Linux, a file system that has it and the right privilege, so a test
    // should look at ok() before it expects a removal to fail.
    explicit ImmutableFolder (const juce::File& folderToFreeze) : folder (folderToFreeze) { supported = set (true); }
    ~ImmutableFolder() { release(); }

    bool ok() const noexcept { return supported; }

    void release()
    {
        // Clears the flag only if this object managed to set it. This has to happen before the
        // test's own folders are cleaned up, or they could not be removed either.
        if (supported)
            set (false);

        supported = false;
    }

private:
    bool set (bool on) const
    {
        const int descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);

        if (descriptor < 0)
            return false;

        int flags = 0;
        // Reads the present flags first and changes a single bit, so the folder keeps its others.
        // If reading fails, nothing is written.
        bool done = ::ioctl (descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl (descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        ::close (descriptor);
        return done;
    }

    juce::File folder;
    // True only between a successful set and release, which makes release harmless to repeat.
    bool supported = false;
};

} // namespace orvane::test
