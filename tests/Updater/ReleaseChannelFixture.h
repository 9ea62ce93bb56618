/*
 * Builds release channel documents and signs them with a key pair made in the running process.
 * ReleaseChannelFixture assembles artifacts and selections into a document, which text() turns
 * into the string that is served and ReleaseChannelSigner signs. The fixture's configuration
 * carries the public key of the shared signer, so documents signed by shared() verify while those
 * of another signer do not. Sign the final text: changing it afterwards, even by a space, makes
 * the signature wrong.
 */
#pragma once

#include "Updater/ReleaseChannel.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>
#include <sodium.h>


namespace orvane::test
{

/** An Ed25519 key pair made for the test run (no key is stored anywhere), and the signature
    files of release channels it signs.
*/
struct ReleaseChannelSigner
{
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES] {};
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES] {};

    ReleaseChannelSigner()
    {
        // libsodium must be initialised before keys are made. It returns 1 when that was done
        // before, so a second signer in the same process passes as well; a negative value is a
        // failure.
        EXPECT_GE (sodium_init(), 0);
        crypto_sign_keypair (publicKey, secretKey);
    }

    // Unlike a plain memset before the end of an object's life, sodium_memzero is not optimised
    // away.
    ~ReleaseChannelSigner() { sodium_memzero (secretKey, sizeof (secretKey)); }

    /** The signer of every fixture's channels. */
    static const ReleaseChannelSigner& shared()
    {
        // Made on first use and kept for the process, so the configuration's public key and every
        // signature from shared() belong to the same pair.
        static const ReleaseChannelSigner signer;
        return signer;
    }

    // A group size of 0 leaves out the spaces between bytes, giving 64 digits for the 32 bytes.
    std::string publicKeyHex() const { return juce::String::toHexString (publicKey, (int) sizeof (publicKey), 0).toStdString(); }

    /** The signature file of a document: 128 lower-case hex digits over the tag and its bytes. */
    std::string signatureOf (const std::string& document) const
    {
        // The tag is signed but not served, so a signature over the document alone does not match;
        // signatureOfMessage() can make such a one.
        return signatureOfMessage (fernquartz::updater::releaseChannelSignatureTag + document);
    }

    /** 128 lower-case hex digits of the signature of exactly these bytes. */
    std::string signatureOfMessage (const std::string& message) const
    {
        unsigned char signature[crypto_sign_BYTES];
        // The length is not asked for, as a detached Ed25519 signature always has 64 bytes.
        crypto_sign_detached (signature, nullptr, reinterpret_cast<const unsigned char*> (message.data()), message.size(), secretKey);
        return juce::String::toHexString (signature, (int) sizeof (signature), 0).toStdString();
    }
};

/*  Release channel documents for the updater's tests: one valid artifact and selection by
    default, every member reachable for the case that breaks it.
*/
struct ReleaseChannelFixture
{
    // These three values feed the configuration, the URLs and the documents alike; change them
    // before building anything, or the parts will disagree.
    std::string productId = "orvane";
    std::string channel = "orvane_stable";
    std::string baseUrl = "https://fernquartz.com/releases/v1/";

    fernquartz::updater::UpdaterConfiguration configuration (fernquartz::updater::UpdaterPlatform platform = fernquartz::updater::UpdaterPlatform::Linux,
                                                             const std::string& arch = "x64") const
    {
        // Starts from the product's own configuration, so whatever is not set below keeps its real
        // value.
        auto c = fernquartz::updater::makeUpdaterConfiguration();
        c.productId = productId;
        c.channel = channel;
        c.releasesBaseUrl = baseUrl;
        c.manifestUrl = baseUrl + "products/" + productId + "/channels/" + channel + ".json";
        c.channelPublicKeyHex = ReleaseChannelSigner::shared().publicKeyHex();
        c.platform = platform;
        c.arch = arch;
        // Above the 5.10.0 that artifact() asks of Linux, but below its 12.0 for macOS and
        // 10.0.19041 for Windows.
        c.osVersion = fernquartz::updater::OsVersion { 6, 1, 0 };
        return c;
    }

    std::string installerUrl (const std::string& version, const std::string& fileName) const
    {
        return baseUrl + "products/" + productId + "/" + version + "/" + fileName;
    }

    // The default file name does not follow the version, platform or arch, so a caller that
    // changes one of them passes a matching name too. Digest and size are independent of any
    // content and have to be given where real bytes are served.
    juce::var artifact (const std::string& version = "2.4.0", const std::string& platform = "linux", const std::string& arch = "x64",
                        const std::string& fileName = "ORVANE-2.4.0-linux-x64.tar.gz",
                        const std::string& sha256 = std::string (64, 'a'), juce::int64 sizeBytes = 1000) const
    {
        auto* a = new juce::DynamicObject();
        a->setProperty ("schemaVersion", 1);
        a->setProperty ("productId", juce::String (productId));
        a->setProperty ("channel", juce::String (channel));
        a->setProperty ("semver", juce::String (version));
        a->setProperty ("clientBuild", "build-" + juce::String (version));
        a->setProperty ("platform", juce::String (platform));
        a->setProperty ("arch", juce::String (arch));
        a->setProperty ("installerFilename", juce::String (fileName));
        a->setProperty ("url", juce::String (installerUrl (version, fileName)));
        a->setProperty ("sha256", juce::String (sha256));
        a->setProperty ("minOs", platform == "macos" ? "12.0" : (platform == "windows" ? "10.0.19041" : "5.10.0"));
        a->setProperty ("releasedAt", "2026-12-01T12:00:00Z");
        a->setProperty ("notesUrl", "https://fernquartz.com/orvane/releases/" + juce::String (version));
        a->setProperty ("signed", true);
        a->setProperty ("notarized", platform == "macos");
        a->setProperty ("withdrawn", false);
        a->setProperty ("sizeBytes", sizeBytes);
        // The var takes shared ownership of the reference-counted object, so nothing here deletes
        // it.
        return juce::var (a);
    }

    // Left out, previous is a void var, which the JSON text shows as null.
    static juce::var selection (const std::string& platform, const std::string& arch, const juce::var& current, const juce::var& previous = {})
    {
        auto* s = new juce::DynamicObject();
        s->setProperty ("platform", juce::String (platform));
        s->setProperty ("arch", juce::String (arch));
        s->setProperty ("current", current);
        s->setProperty ("previous", previous);
        return juce::var (s);
    }

    juce::var document (const juce::Array<juce::var>& artifacts, const juce::Array<juce::var>& selections) const
    {
        auto* d = new juce::DynamicObject();
        d->setProperty ("schemaVersion", 1);
        d->setProperty ("productId", juce::String (productId));
        d->setProperty ("channel", juce::String (channel));
        d->setProperty ("artifacts", artifacts);
        d->setProperty ("selections", selections);
        return juce::var (d);
    }

    /** One artifact offered to linux x64. */
    juce::var offering (const juce::var& offered) const
    {
        // Platform and arch are read from the artifact, so the selection matches it for other
        // platforms too. The list and the selection share one object until text() writes it out
        // twice.
        return document ({ offered }, { selection (offered["platform"].toString().toStdString(), offered["arch"].toString().toStdString(), offered) });
    }

    static juce::String text (const juce::var& value) { return juce::JSON::toString (value, true); }

    /** A copy of the value (objects and arrays deep-copied). */
    static juce::var copy (const juce::var& value) { return juce::JSON::parse (text (value)); }

    // Copying a var shares its object, so the change is made on a deep copy and the original stays
    // usable for other cases. The value passed must be an object, since getDynamicObject() gives
    // null for anything else.
    static juce::var with (const juce::var& object, const char* name, const juce::var& value)
    {
        auto result = copy (object);
        result.getDynamicObject()->setProperty (name, value);
        return result;
    }

    static juce::var without (const juce::var& object, const char* name)
    {
        // The copy protects the original here too; removing a name that is not there changes
        // nothing.
        auto result = copy (object);
        result.getDynamicObject()->removeProperty (name);
        return result;
    }
};

} // namespace orvane::test
