/*
 * Runs an HTTPS server on the loopback address for tests, and supplies client streams that connect
 * to it whatever port their URL names. The constructor makes a fresh certificate, gives it to the
 * server side and makes it the one certificate its clients accept, then starts a thread that
 * accepts connections and hands each to a thread of its own. A connection thread reads one
 * request, records it, looks up the response registered for its path and sends it, with holds,
 * stalls, trickling or a cut as that response asks. Requests, responses and the flags released and
 * stopping are shared under one mutex, and one condition variable wakes both waiting tests and
 * held connections.
 */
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

        // Builds the certificate in a fixed order: the public key goes in before the extensions
        // because the "hash" key identifier is computed from it, and signing comes last because
        // the signature covers all the other fields.
        Identity()
        {
            const std::string site = store::siteDomain;
            auto* cert = certificate.get();
            // X.509 counts versions from zero, so 2 means version 3, the one that allows
            // extensions.
            X509_set_version (cert, 2);
            ASN1_INTEGER_set (X509_get_serialNumber (cert), 1);
            // Valid from an hour ago, so that a small clock difference does not make the
            // certificate "not yet valid".
            X509_gmtime_adj (X509_getm_notBefore (cert), -3600);
            X509_gmtime_adj (X509_getm_notAfter (cert), 86400);
            X509_set_pubkey (cert, key.get());

            auto* name = X509_get_subject_name (cert);
            X509_NAME_add_entry_by_txt (name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*> (site.c_str()), -1, -1, 0);
            // Issuer equal to subject is what makes the certificate self-signed; the extension
            // context below names it in both roles for the same reason.
            X509_set_issuer_name (cert, name);

            X509V3_CTX context;
            X509V3_set_ctx_nodb (&context);
            X509V3_set_ctx (&context, cert, cert, nullptr, nullptr, 0);

            // Host name checks use the DNS alternative names when there are any and then ignore
            // the CN, so both accepted hosts have to be listed here.
            const auto altNames = "DNS:" + site + ",DNS:www." + site;

            for (const auto& [nid, value] : { std::pair<int, std::string> { NID_basic_constraints, "critical,CA:TRUE" },
                                              { NID_subject_key_identifier, "hash" },
                                              { NID_subject_alt_name, altNames } })
            {
                auto* extension = X509V3_EXT_conf_nid (nullptr, &context, nid, value.c_str());
                EXPECT_NE (extension, nullptr);
                // X509_add_ext stores a copy, at the end of the list for -1, so the extension made
                // here still has to be freed.
                X509_add_ext (cert, extension, -1);
                X509_EXTENSION_free (extension);
            }

            EXPECT_GT (X509_sign (cert, key.get(), EVP_sha256()), 0);
        }
    };

    std::shared_ptr<SSL_CTX> makeContext (const SSL_METHOD* method)
    {
        // The deleter goes with the shared pointer, so a client stream can keep its context alive
        // on its own.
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

    // Sends in pieces of at most 16384 bytes, the most one TLS record holds: 40000 bytes go out as
    // 16384, 16384 and 7232. Size 0 succeeds without calling SSL_write.
    bool writeAll (SSL* ssl, const char* data, size_t size)
    {
        for (size_t offset = 0; offset < size;)
        {
            const auto n = SSL_write (ssl, data + offset, (int) std::min<size_t> (size - offset, 16384));

            if (n <= 0)
                return false;

            offset += (size_t) n;
        }

        return true;
    }

    bool writeAll (SSL* ssl, const std::string& data)
    {
        return writeAll (ssl, data.data(), data.size());
    }

    /** Reads up to the blank line ending a message head; the rest read goes to extra. */
    bool readHead (SSL* ssl, std::string& head, std::string& extra)
    {
        char buffer[4096];

        while (head.find ("\r\n\r\n") == std::string::npos)
        {
            // Bounds a head that never ends. The check comes before each read, so head can exceed
            // 65536 by up to one buffer.
            if (head.size() > 65536)
                return false;

            const auto n = SSL_read (ssl, buffer, (int) sizeof (buffer));

            if (n <= 0)
                return false;

            head.append (buffer, (size_t) n);
        }

        // The 4 keeps the blank line in head. A read can run past it into the body, and those
        // bytes must be kept, since SSL_read will not give them again.
        const auto end = head.find ("\r\n\r\n") + 4;
        extra = head.substr (end);
        head.resize (end);
        return true;
    }

    bool equalsIgnoringCase (const std::string& a, const std::string& b)
    {
        return juce::String (a).equalsIgnoreCase (juce::String (b));
    }

    /** The header lines of a message head (the first line left out), trimmed, in order. */
    std::vector<std::pair<std::string, std::string>> parseHeaders (const std::string& head)
    {
        std::vector<std::pair<std::string, std::string>> headers;
        const auto lines = juce::StringArray::fromLines (juce::String (head));

        // Splitting at the first colon keeps later ones in the value: "Host: a:1" gives "Host" and
        // "a:1". The blank line at the end has no colon and drops out.
        for (int i = 1; i < lines.size(); ++i)
            if (lines[i].containsChar (':'))
                headers.emplace_back (lines[i].upToFirstOccurrenceOf (":", false, false).trim().toStdString(),
                                      lines[i].fromFirstOccurrenceOf (":", false, false).trim().toStdString());

        return headers;
    }

    // Returns the first match when a name is repeated. A missing header and an empty one both give
    // an empty string.
    std::string findHeader (const std::vector<std::pair<std::string, std::string>>& headers, const std::string& name)
    {
        for (const auto& [key, value] : headers)
            if (equalsIgnoringCase (key, name))
                return value;

        return {};
    }

    bool isChunked (const std::vector<std::pair<std::string, std::string>>& headers)
    {
        return juce::String (findHeader (headers, "Transfer-Encoding")).containsIgnoreCase ("chunked");
    }

    /** Undoes chunked coding of raw into out; the number of raw bytes used when the last chunk
        and its trailer are all there, else 0.
    */
    size_t decodeChunked (const std::string& raw, std::string& out)
    {
        // Decoding starts again from the first byte on each call, so out is cleared here. After a
        // return of 0 it may hold the chunks that were complete, so callers go by the returned
        // count.
        out.clear();

        for (size_t position = 0;;)
        {
            const auto lineEnd = raw.find ("\r\n", position);

            if (lineEnd == std::string::npos)
                return 0;

            // The size is hexadecimal, and strtoul stops at the first other character, so a chunk
            // extension after ';' is ignored. For "2\r\nhi\r\n0\r\n\r\n" the size is 2, the data
            // starts at 3, the next size line at 7, and the result is 12.
            const auto size = std::strtoul (raw.c_str() + position, nullptr, 16);
            position = lineEnd + 2;

            if (size == 0)
            {
                const auto trailerEnd = raw.find ("\r\n", position);
                return trailerEnd == std::string::npos ? 0 : trailerEnd + 2;
            }

            // The 2 is the line break after the chunk's data; without it the chunk does not count
            // as complete.
            if (raw.size() < position + size + 2)
                return 0;

            out.append (raw, position, size);
            position += size + 2;
        }
    }

    // Cuts body into chunks of chunkBytes, which must be above 0 or the loop would not advance.
    // "hello" with 2 gives chunks of 2, 2 and 1 bytes and then the closing zero chunk; an empty
    // body gives the zero chunk alone.
    std::string encodeChunked (const std::string& body, size_t chunkBytes)
    {
        std::string wire;

        for (size_t offset = 0; offset < body.size(); offset += chunkBytes)
        {
            const auto piece = body.substr (offset, chunkBytes);
            char size[32];
            std::snprintf (size, sizeof (size), "%zx\r\n", piece.size());
            wire += size + piece + "\r\n";
        }

        return wire + "0\r\n\r\n";
    }

    /** A client of the loopback server, verifying it as the URL's host. */
    class LoopbackStream final : public platform::HttpsStream
    {
    public:
        LoopbackStream (std::shared_ptr<SSL_CTX> contextToUse, int portToUse, platform::HttpsStreamRequest requestToSend)
            : context (std::move (contextToUse)), port (portToUse), request (std::move (requestToSend))
        {
        }

        // SSL_set_fd leaves ownership of the socket with the caller, so SSL_free does not close it
        // and it is closed separately, after the SSL object that uses it.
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

            // A cancel() that came before the socket existed had nothing to shut down, so its flag
            // is checked here.
            if (cancelled)
                return false;

            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons ((uint16_t) port);
            address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);

            if (::connect (socket, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
                return false;

            // Splits the URL by hand. From "host:81/x?y#z" the authority ends at index 7, the host
            // is "host" and the target "/x?y"; the URL's own port is dropped in favour of the
            // member port.
            const auto rest = request.url.fromFirstOccurrenceOf ("://", false, false);
            const auto authorityEnd = rest.indexOfAnyOf ("/?#");
            const auto host = (authorityEnd < 0 ? rest : rest.substring (0, authorityEnd)).upToFirstOccurrenceOf (":", false, false).toStdString();
            auto target = (authorityEnd < 0 ? juce::String ("/") : rest.substring (authorityEnd)).upToFirstOccurrenceOf ("#", false, false);

            // A URL with a query but no path gives a target such as "?q", which is sent as "/?q".
            if (! target.startsWithChar ('/'))
                target = "/" + target;

            ssl = SSL_new (context.get());
            SSL_set_fd (ssl, socket);
            // The first call sends the host name in the handshake; the second makes verification
            // compare it with the certificate. A URL for a host not named in the certificate
            // therefore fails in SSL_connect.
            SSL_set_tlsext_host_name (ssl, host.c_str());
            SSL_set1_host (ssl, host.c_str());

            if (SSL_connect (ssl) != 1 || SSL_get_verify_result (ssl) != X509_V_OK)
                return false;

            // request.headers is pasted in as it is, so it must be empty or consist of whole lines
            // ending in "\r\n"; otherwise the next header would run into its last line.
            auto out = request.method.toStdString() + " " + target.toStdString() + " HTTP/1.1\r\nHost: " + host + "\r\n" + request.headers.toStdString();

            if (request.method == "POST")
                out += "Content-Length: " + std::to_string (request.body.getSize()) + "\r\n";

            out += "Connection: close\r\n\r\n";
            out.append (static_cast<const char*> (request.body.getData()), request.body.getSize());

            std::string head;

            // Body bytes that arrived along with the head land in raw, where decodeMore() looks
            // before it reads from the connection.
            if (! writeAll (ssl, out) || ! readHead (ssl, head, raw))
                return false;

            status = juce::String (head).fromFirstOccurrenceOf (" ", false, false).getIntValue();
            const auto all = parseHeaders (head);

            // As JUCE 7's curl stream does, the first header after the status line is lost.
            for (size_t i = 1; i < all.size(); ++i)
                headers.set (all[i].first, all[i].second);

            // The framing is taken from the full list, not from the headers member, so a length or
            // chunked header counts even when it is the first one, which callers do not see.
            chunked = isChunked (all);
            const auto length = findHeader (all, "Content-Length");
            declaredLength = chunked || length.empty() ? -1 : std::stoll (length);
            // With a declared length of 0 the stream is at its end at once, and read() does not
            // wait on the connection.
            ended = declaredLength == 0;
            return true;
        }

        int getStatusCode() override                        { return status; }
        juce::StringPairArray getResponseHeaders() override { return headers; }
        juce::int64 getContentLength() override             { return declaredLength; }
        bool isExhausted() override                         { return failed || (ended && decoded.empty()); }
        bool hasFailed() override                           { return failed || cancelled; }

        // Blocks until there are decoded bytes, the body ends or the stream fails, then hands over
        // at most maxBytes and keeps the rest for the next call. A result of 0 for a positive
        // maxBytes means end or failure, which hasFailed() tells apart.
        int read (char* destination, int maxBytes) override
        {
            while (decoded.empty() && ! ended && ! failed)
                decodeMore();

            const auto n = std::min<size_t> (decoded.size(), (size_t) std::max (0, maxBytes));
            std::memcpy (destination, decoded.data(), n);
            decoded.erase (0, n);
            return (int) n;
        }

        // May run on another thread while read() blocks. It leaves the SSL object alone, as that
        // is in use by the reader, and shuts the socket down, which makes the blocked SSL_read
        // return.
        void cancel() override
        {
            cancelled = true;

            if (const int s = socket; s >= 0)
                ::shutdown (s, SHUT_RDWR);
        }

    private:
        /** More raw bytes; false at the end of the connection (failed unless TLS closed it). */
        bool receive()
        {
            char buffer[16384];
            const auto n = ssl != nullptr ? SSL_read (ssl, buffer, (int) sizeof (buffer)) : 0;

            if (n > 0)
            {
                raw.append (buffer, (size_t) n);
                return true;
            }

            // SSL_ERROR_ZERO_RETURN means the peer sent TLS's closing message; a connection that
            // was just cut gives a different error. decodeMore() needs this for bodies without a
            // declared length.
            closedCleanly = ssl != nullptr && SSL_get_error (ssl, n) == SSL_ERROR_ZERO_RETURN;
            return false;
        }

        // Makes one step of progress: moves body bytes from raw to decoded, reads more, or sets
        // ended or failed. read() repeats it until one of these lets it return.
        void decodeMore()
        {
            if (chunked)
            {
                std::string body;

                // A chunked body is handed over in one go, once its last chunk is in. If the
                // connection ends before that, the stream fails and none of the body reaches the
                // caller.
                if (decodeChunked (raw, body) > 0)
                {
                    decoded = body.substr ((size_t) delivered);
                    delivered = (juce::int64) body.size();
                    ended = true;
                    return;
                }

                if (! receive())
                    failed = true;

                return;
            }

            if (raw.empty() && ! receive())
            {
                // A close-delimited body ends with TLS's closing message; a declared one when all of it came.
                ended = true;
                failed = declaredLength >= 0 ? delivered < declaredLength : ! closedCleanly;
                return;
            }

            auto n = raw.size();

            // Bytes beyond the declared length are not delivered: with 10 declared, 8 delivered
            // and 5 in raw, 2 are taken.
            if (declaredLength >= 0)
                n = (size_t) std::min<juce::int64> ((juce::int64) n, declaredLength - delivered);

            decoded.append (raw, 0, n);
            raw.erase (0, n);
            delivered += (juce::int64) n;
            ended = declaredLength >= 0 && delivered >= declaredLength;
        }

        std::shared_ptr<SSL_CTX> context;
        int port;
        platform::HttpsStreamRequest request;
        std::string raw, decoded;
        // Atomic because cancel() reads the socket and sets the flag while another thread may be
        // in connect() or read().
        std::atomic<int> socket { -1 };
        std::atomic<bool> cancelled { false };
        SSL* ssl = nullptr;
        int status = 0;
        juce::StringPairArray headers;
        bool chunked = false, ended = false, failed = false, closedCleanly = false;
        juce::int64 declaredLength = -1, delivered = 0;
    };
} // namespace

//==============================================================================
std::string LoopbackHttpsServer::Request::header (const std::string& name) const
{
    return findHeader (headers, name);
}

LoopbackHttpsServer::LoopbackHttpsServer (int portToUse)
    : serverContext (makeContext (TLS_server_method())), clientContext (makeContext (TLS_client_method()))
{
    // A client that hangs up mid-response must not end the test run.
    std::signal (SIGPIPE, SIG_IGN);

    const Identity identity;
    // Both contexts take their own references to the key and certificate, so identity may go when
    // the constructor ends.
    SSL_CTX_use_certificate (serverContext.get(), identity.certificate.get());
    SSL_CTX_use_PrivateKey (serverContext.get(), identity.key.get());
    // No other certificates are loaded into the client's store, so its connections verify against
    // this one alone.
    X509_STORE_add_cert (SSL_CTX_get_cert_store (clientContext.get()), identity.certificate.get());
    SSL_CTX_set_verify (clientContext.get(), SSL_VERIFY_PEER, nullptr);

    const std::unique_ptr<BIO, decltype (&BIO_free)> pem { BIO_new (BIO_s_mem()), BIO_free };
    PEM_write_bio_X509 (pem.get(), identity.certificate.get());
    char* pemData = nullptr;
    const auto pemSize = BIO_get_mem_data (pem.get(), &pemData);
    // pemData points into the BIO's own memory, so the text is copied before the BIO is freed.
    certificatePem.assign (pemData, (size_t) pemSize);

    ::close (bindLoopback (closedPort));
    listener = bindLoopback (port, portToUse);
    ::listen (listener, 16);
    // Started last, because serve() uses the listening socket and the server context at once.
    thread = std::thread ([this] { serve(); });
}

// The order matters. Setting stopping under the lock keeps a connection about to wait from missing
// the wake-up, and shutting the listener down makes the blocked accept4 return. Once the accepting
// thread is joined, connections can no longer grow and is walked without the lock.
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

    for (auto& connection : connections)
        connection.join();
}

// Registers the response for a path, replacing an earlier one. The key is compared with the whole
// request target, query included. A connection copies its response at lookup, so a later change
// does not affect one already being served.
void LoopbackHttpsServer::respond (const std::string& path, Response response)
{
    const std::lock_guard<std::mutex> guard (lock);
    responses[path] = std::move (response);
}

std::vector<std::string> LoopbackHttpsServer::getRequests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    std::vector<std::string> heads;

    for (const auto& request : requests)
        heads.push_back (request.head);

    return heads;
}

std::vector<LoopbackHttpsServer::Request> LoopbackHttpsServer::getCapturedRequests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return requests;
}

// Returns true as soon as count requests are recorded, or false after limitMs. A request counts
// once it has been read, before its response is sent, so a test can wait for one that is being
// held.
bool LoopbackHttpsServer::waitForRequests (size_t count, int limitMs) const
{
    std::unique_lock<std::mutex> guard (lock);
    return changed.wait_for (guard, std::chrono::milliseconds (limitMs), [&] { return requests.size() >= count; });
}

// Covers connections from their acceptance until their socket is closed, including those still in
// the TLS handshake.
int LoopbackHttpsServer::getOpenConnections() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return openConnections;
}

// Lets held and stalled responses go on. Nothing here resets the flag, so later holds and stalls
// pass straight through.
void LoopbackHttpsServer::release()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        released = true;
    }

    changed.notify_all();
}

std::unique_ptr<platform::HttpsStream> LoopbackHttpsServer::open (const platform::HttpsStreamRequest& request) const
{
    return std::make_unique<LoopbackStream> (clientContext, port, request);
}

// Uses a port that the constructor bound just to obtain its number and closed without listening on
// it, to give tests a failing connect().
std::unique_ptr<platform::HttpsStream> LoopbackHttpsServer::openUnreachable (const platform::HttpsStreamRequest& request) const
{
    return std::make_unique<LoopbackStream> (clientContext, closedPort, request);
}

platform::HttpsStreamOpener LoopbackHttpsServer::makeOpener() const
{
    // Captures this, so the server must outlive the opener and its copies.
    return [this] (const platform::HttpsStreamRequest& request) { return open (request); };
}

void LoopbackHttpsServer::serve()
{
    for (;;)
    {
        // Accepting comes before taking the lock; blocking here with it held would stop the
        // connection threads and the tests' calls.
        const auto s = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);
        const std::lock_guard<std::mutex> guard (lock);

        if (s < 0)
        {
            if (stopping)
                return;

            continue;
        }

        // A client that stops talking cannot stall the server for long; a client only slow to
        // read (a loaded machine) is given as long as the clients' own stall limits, 15 s.
        const timeval limit { 15, 0 };
        ::setsockopt (s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof (limit));
        ::setsockopt (s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof (limit));
        ++openConnections;

        // The thread stays in connections after it finishes and is joined by the destructor. It
        // closes the socket before lowering the count, so a count of 0 means the sockets are
        // closed too.
        connections.emplace_back ([this, s]
        {
            handle (s);
            ::close (s);

            const std::lock_guard<std::mutex> closing (lock);
            --openConnections;
        });
    }
}

void LoopbackHttpsServer::handle (int s)
{
    const std::unique_ptr<SSL, decltype (&SSL_free)> ssl { SSL_new (serverContext.get()), SSL_free };
    SSL_set_fd (ssl.get(), s);
    Request request;
    std::string rawBody;

    // A failed handshake or an unfinished head ends the connection without recording a request.
    if (SSL_accept (ssl.get()) != 1 || ! readHead (ssl.get(), request.head, rawBody))
        return;

    request.line = request.head.substr (0, request.head.find ("\r\n"));
    request.headers = parseHeaders (request.head);

    // The request body, by its length or its chunks.
    const auto length = request.header ("Content-Length");
    char buffer[16384];

    for (;;)
    {
        // Tested before reading, because readHead() may already have brought in the whole body.
        // With neither a length nor chunks the body counts as complete at once, since waiting for
        // more would block.
        const bool complete = isChunked (request.headers) ? decodeChunked (rawBody, request.body) > 0
                                                          : rawBody.size() >= (length.empty() ? 0 : std::stoul (length));

        if (complete)
            break;

        const auto n = SSL_read (ssl.get(), buffer, (int) sizeof (buffer));

        if (n <= 0)
            break;

        rawBody.append (buffer, (size_t) n);
    }

    if (! isChunked (request.headers))
        request.body = rawBody;

    // Takes what lies between the first two spaces: "GET /a?b=1 HTTP/1.1" gives "/a?b=1".
    const auto start = request.line.find (' ') + 1;
    const auto path = request.line.substr (start, request.line.find (' ', start) - start);
    // Stays in force when no response is registered for the path.
    Response response { 404, {}, "not found" };
    {
        std::unique_lock<std::mutex> guard (lock);
        requests.push_back (request);

        if (const auto found = responses.find (path); found != responses.end())
            response = found->second;

        // Comes before the hold, so that a test in waitForRequests() learns of the request and can
        // then call release(). The wait gives up the lock, so other connections carry on.
        changed.notify_all();

        if (response.holdUntilReleased)
            changed.wait (guard, [this] { return released || stopping; });
    }

    // Like real servers, open with a header of no interest: JUCE 7's curl stream loses the
    // first header line of every response.
    auto out = "HTTP/1.1 " + std::to_string (response.status) + " Test\r\n";

    if (response.leadWithServerHeader)
        out += "Server: loopback\r\n";

    bool hasLength = false;

    for (const auto& [name, value] : response.headers)
    {
        out += name + ": " + value + "\r\n";
        // A Content-Length among the response's own headers replaces the computed one, so a test
        // can declare a length that differs from the body.
        hasLength = hasLength || equalsIgnoringCase (name, "Content-Length");
    }

    if (response.chunked)
        out += "Transfer-Encoding: chunked\r\n";
    else if (response.sendContentLength && ! hasLength)
        out += "Content-Length: " + std::to_string (response.body.size()) + "\r\n";

    out += "Connection: close\r\n\r\n";

    if (! writeAll (ssl.get(), out))
        return;

    // The drop and stall positions below count bytes of wire, so for a chunked response they
    // include the size lines and line breaks.
    const auto wire = response.chunked ? encodeChunked (response.body, std::max<size_t> (1, response.chunkBytes)) : response.body;
    const auto piece = response.trickleBytes > 0 ? response.trickleBytes : (size_t) 16384;

    for (size_t offset = 0; offset < wire.size();)
    {
        if (response.dropAfterBytes >= 0 && offset >= (size_t) response.dropAfterBytes)
            return;     // cut off: no TLS close follows

        if (response.stallAfterBytes >= 0 && offset >= (size_t) response.stallAfterBytes)
        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [this] { return released || stopping; });
            // Clears the position, so the response stalls once and then sends the rest.
            response.stallAfterBytes = -1;

            if (stopping)
                return;
        }

        auto n = std::min (piece, wire.size() - offset);

        // Shortens a piece so that it ends exactly at the next drop or stall position. With a drop
        // at 20000 and pieces of 16384, the second piece is 20000 - 16384 = 3616 bytes, and the
        // next pass returns.
        for (const auto limit : { response.dropAfterBytes, response.stallAfterBytes })
            if (limit >= 0 && offset < (size_t) limit)
                n = std::min (n, (size_t) limit - offset);

        if (! writeAll (ssl.get(), wire.data() + offset, n))
            return;

        offset += n;

        if (response.trickleIntervalMs > 0 && offset < wire.size())
            std::this_thread::sleep_for (std::chrono::milliseconds (response.trickleIntervalMs));
    }

    // A drop position equal to the wire size ends the loop without reaching the return above, so
    // it is caught here: the client gets all the bytes but no TLS close. A position beyond the end
    // has no effect.
    if (response.dropAfterBytes < 0 || (size_t) response.dropAfterBytes > wire.size())
        SSL_shutdown (ssl.get());
}

} // namespace orvane::test
