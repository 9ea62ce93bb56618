#include "LoopbackHttpsServer.h"

#include "Presets/CatalogValidators.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace orvane::test
{

namespace
{
    /** A key and a self-signed certificate naming the maker's site, valid for a day. */
    struct Identity
    {
        std::unique_ptr<EVP_PKEY, decltype (&EVP_PKEY_free)> key { EVP_EC_gen ("P-256"), EVP_PKEY_free };
        std::unique_ptr<X509, decltype (&X509_free)> certificate { X509_new(), X509_free };

        Identity()
        {
            const std::string site = store::siteDomain;
            auto* cert = certificate.get();
            X509_set_version (cert, 2);
            ASN1_INTEGER_set (X509_get_serialNumber (cert), 1);
            X509_gmtime_adj (X509_getm_notBefore (cert), -3600);
            X509_gmtime_adj (X509_getm_notAfter (cert), 86400);
            X509_set_pubkey (cert, key.get());

            auto* name = X509_get_subject_name (cert);
            X509_NAME_add_entry_by_txt (name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*> (site.c_str()), -1, -1, 0);
            X509_set_issuer_name (cert, name);

            X509V3_CTX context;
            X509V3_set_ctx_nodb (&context);
            X509V3_set_ctx (&context, cert, cert, nullptr, nullptr, 0);

            const auto altNames = "DNS:" + site + ",DNS:www." + site;

            for (const auto& [nid, value] : { std::pair<int, std::string> { NID_basic_constraints, "critical,CA:TRUE" },
                                              { NID_subject_key_identifier, "hash" },
                                              { NID_subject_alt_name, altNames } })
            {
                auto* extension = X509V3_EXT_conf_nid (nullptr, &context, nid, value.c_str());
                EXPECT_NE (extension, nullptr);
                X509_add_ext (cert, extension, -1);
                X509_EXTENSION_free (extension);
            }

            EXPECT_GT (X509_sign (cert, key.get(), EVP_sha256()), 0);
        }
    };

    std::shared_ptr<SSL_CTX> makeContext (const SSL_METHOD* method)
    {
        return { SSL_CTX_new (method), SSL_CTX_free };
    }

    int bindLoopback (int& portOut, int portWanted = 0)
    {
        const auto s = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        address.sin_port = htons ((uint16_t) portWanted);
        socklen_t length = sizeof (address);

        if (::bind (s, reinterpret_cast<sockaddr*> (&address), length) != 0
            || ::getsockname (s, reinterpret_cast<sockaddr*> (&address), &length) != 0)
            ADD_FAILURE() << "no loopback port";

        portOut = ntohs (address.sin_port);
        return s;
    }

    bool writeAll (SSL* ssl, const std::string& data)
    {
        for (size_t offset = 0; offset < data.size();)
        {
            const auto n = SSL_write (ssl, data.data() + offset, (int) std::min<size_t> (data.size() - offset, 16384));

            if (n <= 0)
                return false;

            offset += (size_t) n;
        }

        return true;
    }

    /** Reads up to the blank line ending a message head; the rest read goes to extra. */
    bool readHead (SSL* ssl, std::string& head, std::string& extra)
    {
        char buffer[4096];

        while (head.find ("\r\n\r\n") == std::string::npos)
        {
            if (head.size() > 65536)
                return false;

            const auto n = SSL_read (ssl, buffer, (int) sizeof (buffer));

            if (n <= 0)
                return false;

            head.append (buffer, (size_t) n);
        }

        const auto end = head.find ("\r\n\r\n") + 4;
        extra = head.substr (end);
        head.resize (end);
        return true;
    }

    /** A client of the loopback server, verifying it as the URL's host. */
    class LoopbackStream final : public store::RemotePackStream
    {
    public:
        LoopbackStream (std::shared_ptr<SSL_CTX> contextToUse, int portToUse, const juce::URL& urlToUse, const juce::String& requestHeaders)
            : context (std::move (contextToUse)), port (portToUse), url (urlToUse), extraHeaders (requestHeaders.toStdString())
        {
        }

        ~LoopbackStream() override
        {
            if (ssl != nullptr)
                SSL_free (ssl);

            if (socket >= 0)
                ::close (socket);
        }

        bool connect() override
        {
            socket = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

            if (cancelled)
                return false;

            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons ((uint16_t) port);
            address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);

            if (::connect (socket, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
                return false;

            const auto host = url.getDomain().toStdString();
            ssl = SSL_new (context.get());
            SSL_set_fd (ssl, socket);
            SSL_set_tlsext_host_name (ssl, host.c_str());
            SSL_set1_host (ssl, host.c_str());

            if (SSL_connect (ssl) != 1 || SSL_get_verify_result (ssl) != X509_V_OK)
                return false;

            std::string path ("/");
            path += url.getSubPath (true).toStdString();

            if (! writeAll (ssl, "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\n" + extraHeaders + "Connection: close\r\n\r\n"))
                return false;

            std::string head;

            if (! readHead (ssl, head, pending))
                return false;

            auto lines = juce::StringArray::fromLines (juce::String (head));
            status = lines[0].fromFirstOccurrenceOf (" ", false, false).getIntValue();

            for (int i = 1; i < lines.size(); ++i)
                if (lines[i].containsChar (':'))
                    headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                                 lines[i].fromFirstOccurrenceOf (":", false, false).trim());

            return true;
        }

        int getStatusCode() override                        { return status; }
        juce::StringPairArray getResponseHeaders() override { return headers; }
        bool isExhausted() override                         { return exhausted && pending.empty(); }

        int read (char* destination, int maxBytes) override
        {
            if (! pending.empty())
            {
                const auto n = std::min<size_t> (pending.size(), (size_t) maxBytes);
                std::memcpy (destination, pending.data(), n);
                pending.erase (0, n);
                return (int) n;
            }

            if (exhausted || ssl == nullptr)
                return 0;

            const auto n = SSL_read (ssl, destination, maxBytes);
            exhausted = n <= 0;
            return std::max (0, n);
        }

        void cancel() override
        {
            cancelled = true;

            if (const int s = socket; s >= 0)
                ::shutdown (s, SHUT_RDWR);
        }

    private:
        std::shared_ptr<SSL_CTX> context;
        int port;
        juce::URL url;
        std::string extraHeaders, pending;
        std::atomic<int> socket { -1 };
        std::atomic<bool> cancelled { false };
        SSL* ssl = nullptr;
        int status = 0;
        juce::StringPairArray headers;
        bool exhausted = false;
    };
} // namespace

//==============================================================================
LoopbackHttpsServer::LoopbackHttpsServer (int portToUse)
    : serverContext (makeContext (TLS_server_method())), clientContext (makeContext (TLS_client_method()))
{
    // A client that hangs up mid-response must not end the test run.
    std::signal (SIGPIPE, SIG_IGN);

    const Identity identity;
    SSL_CTX_use_certificate (serverContext.get(), identity.certificate.get());
    SSL_CTX_use_PrivateKey (serverContext.get(), identity.key.get());
    X509_STORE_add_cert (SSL_CTX_get_cert_store (clientContext.get()), identity.certificate.get());
    SSL_CTX_set_verify (clientContext.get(), SSL_VERIFY_PEER, nullptr);

    const std::unique_ptr<BIO, decltype (&BIO_free)> pem { BIO_new (BIO_s_mem()), BIO_free };
    PEM_write_bio_X509 (pem.get(), identity.certificate.get());
    char* pemData = nullptr;
    const auto pemSize = BIO_get_mem_data (pem.get(), &pemData);
    certificatePem.assign (pemData, (size_t) pemSize);

    ::close (bindLoopback (closedPort));
    listener = bindLoopback (port, portToUse);
    ::listen (listener, 8);
    thread = std::thread ([this] { serve(); });
}

LoopbackHttpsServer::~LoopbackHttpsServer()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }

    changed.notify_all();
    ::shutdown (listener, SHUT_RDWR);
    thread.join();
    ::close (listener);
}

void LoopbackHttpsServer::respond (const std::string& path, Response response)
{
    const std::lock_guard<std::mutex> guard (lock);
    responses[path] = std::move (response);
}

std::vector<std::string> LoopbackHttpsServer::getRequests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return requests;
}

bool LoopbackHttpsServer::waitForRequests (size_t count, int limitMs) const
{
    std::unique_lock<std::mutex> guard (lock);
    return changed.wait_for (guard, std::chrono::milliseconds (limitMs), [&] { return requests.size() >= count; });
}

void LoopbackHttpsServer::release()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        released = true;
    }

    changed.notify_all();
}

std::unique_ptr<store::RemotePackStream> LoopbackHttpsServer::open (const juce::URL& url, const juce::String& extraHeaders) const
{
    return std::make_unique<LoopbackStream> (clientContext, port, url, extraHeaders);
}

std::unique_ptr<store::RemotePackStream> LoopbackHttpsServer::openUnreachable (const juce::URL& url, const juce::String& extraHeaders) const
{
    return std::make_unique<LoopbackStream> (clientContext, closedPort, url, extraHeaders);
}

void LoopbackHttpsServer::serve()
{
    for (;;)
    {
        const auto s = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

        if (s < 0)
        {
            const std::lock_guard<std::mutex> guard (lock);

            if (stopping)
                return;

            continue;
        }

        // A client that stops talking cannot stall the server for long.
        const timeval limit { 5, 0 };
        ::setsockopt (s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof (limit));
        ::setsockopt (s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof (limit));
        handle (s);
        ::close (s);
    }
}

void LoopbackHttpsServer::handle (int s)
{
    const std::unique_ptr<SSL, decltype (&SSL_free)> ssl { SSL_new (serverContext.get()), SSL_free };
    SSL_set_fd (ssl.get(), s);
    std::string head, body;

    if (SSL_accept (ssl.get()) != 1 || ! readHead (ssl.get(), head, body))
        return;

    const auto path = head.substr (4, head.find (' ', 4) - 4);
    Response response { 404, {}, "not found" };
    {
        std::unique_lock<std::mutex> guard (lock);
        requests.push_back (head);

        if (const auto found = responses.find (path); found != responses.end())
            response = found->second;

        changed.notify_all();

        if (response.holdUntilReleased)
            changed.wait (guard, [this] { return released || stopping; });
    }

    // Like real servers, open with a header of no interest: JUCE 7's curl stream loses the
    // first header line of every response.
    auto out = "HTTP/1.1 " + std::to_string (response.status) + " Test\r\nServer: loopback\r\n";
    bool hasLength = false;

    for (const auto& [name, value] : response.headers)
    {
        out += name + ": " + value + "\r\n";
        hasLength = hasLength || juce::String (name).equalsIgnoreCase ("Content-Length");
    }

    if (response.sendContentLength && ! hasLength)
        out += "Content-Length: " + std::to_string (response.body.size()) + "\r\n";

    out += "Connection: close\r\n\r\n" + response.body;

    if (writeAll (ssl.get(), out))
        SSL_shutdown (ssl.get());
}

} // namespace orvane::test
