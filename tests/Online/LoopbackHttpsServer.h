#pragma once

#include "Platform/HttpsTransport.h"
#include "Support/Waits.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace orvane::test
{

/*  An HTTPS server on 127.0.0.1 with a certificate for the maker's site made for this run,
    and client streams that reach it in place of the real site: they connect to the loopback
    port, send the site's name for SNI and verify the server's certificate and host name
    against that certificate alone. Each connection is served on its own thread, so several
    may be open at once; every response closes its connection.

    The client streams behave as the production stream does where it matters to the clients:
    they follow no redirects, lose the first response header after the status line (as JUCE
    7's curl stream does), report the declared length, undo chunked transfer coding, and count
    a body that ends short of its length, a chunked body without its last chunk and a connection
    closed without TLS's closing message as failed.
*/
class LoopbackHttpsServer
{
public:
    struct Response
    {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool sendContentLength = true;  // unless headers set one, or the body is chunked
        bool holdUntilReleased = false; // the response waits for release()
        bool chunked = false;           // the body in chunks of chunkBytes
        size_t chunkBytes = 1000;
        size_t trickleBytes = 0;        // > 0: the body goes out this many bytes at a time...
        int trickleIntervalMs = 0;      // ...with this pause between them
        long stallAfterBytes = -1;      // >= 0: after this many body bytes nothing more is sent until release()
        long dropAfterBytes = -1;       // >= 0: after this many body bytes the connection is cut (no TLS close)
        bool leadWithServerHeader = true; // false: the listed headers follow the status line at once
    };

    /** A request as it arrived. */
    struct Request
    {
        std::string head;           // request line and headers, up to the blank line
        std::string line;           // "GET /path HTTP/1.1"
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;           // raw bytes, chunked coding undone

        /** A header's value, its name matched without regard to case; empty when absent. */
        std::string header (const std::string& name) const;
    };

    /** Listens on the given loopback port, or on a free one. */
    explicit LoopbackHttpsServer (int portToUse = 0);
    ~LoopbackHttpsServer();

    /** The response to a path (query included); other paths get 404. */
    void respond (const std::string& path, Response response);

    /** Request heads received so far, in order of arrival. */
    std::vector<std::string> getRequests() const;

    /** Whole requests received so far, in order of arrival. */
    std::vector<Request> getCapturedRequests() const;

    /** Waits (at most limitMs) until count requests arrived; false when they did not. */
    bool waitForRequests (size_t count, int limitMs = orvane::test::conditionLimitMs) const;

    /** Connections open at this moment (being served). */
    int getOpenConnections() const;

    /** Lets held and stalled responses go. */
    void release();

    /** The server's certificate in PEM form, for trust stores. */
    std::string getCertificatePem() const { return certificatePem; }

    /** A client stream for a request to the maker's site. */
    std::unique_ptr<platform::HttpsStream> open (const platform::HttpsStreamRequest& request) const;

    /** A client stream to a loopback port nothing listens on. */
    std::unique_ptr<platform::HttpsStream> openUnreachable (const platform::HttpsStreamRequest& request) const;

    /** An opener for the transport's seam that reaches this server. */
    platform::HttpsStreamOpener makeOpener() const;

private:
    void serve();
    void handle (int socket);

    std::shared_ptr<SSL_CTX> serverContext, clientContext;
    std::string certificatePem;
    int listener = -1, port = 0, closedPort = 0;
    std::thread thread;

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::map<std::string, Response> responses;
    std::vector<Request> requests;
    std::vector<std::thread> connections;
    int openConnections = 0;
    bool released = false, stopping = false;
};

/** Installs an opener on the transport's seam for its lifetime. */
struct ScopedHttpsOpener
{
    explicit ScopedHttpsOpener (platform::HttpsStreamOpener opener) { platform::setHttpsStreamOpenerForTesting (std::move (opener)); }
    ~ScopedHttpsOpener() { platform::setHttpsStreamOpenerForTesting ({}); }
};

} // namespace orvane::test
