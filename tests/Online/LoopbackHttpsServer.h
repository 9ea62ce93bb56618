#pragma once

#include "Online/RemotePremiumPackCatalog.h"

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
    against that certificate alone. One connection at a time; every response closes it.
*/
class LoopbackHttpsServer
{
public:
    struct Response
    {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool sendContentLength = true;  // unless headers set one
        bool holdUntilReleased = false; // the response waits for release()
    };

    /** Listens on the given loopback port, or on a free one. */
    explicit LoopbackHttpsServer (int portToUse = 0);
    ~LoopbackHttpsServer();

    /** The response to a path (query included); other paths get 404. */
    void respond (const std::string& path, Response response);

    /** Request heads received so far, in order. */
    std::vector<std::string> getRequests() const;

    /** Waits (at most limitMs) until count requests arrived; false when they did not. */
    bool waitForRequests (size_t count, int limitMs = 5000) const;

    /** Lets held responses go. */
    void release();

    /** The server's certificate in PEM form, for trust stores. */
    std::string getCertificatePem() const { return certificatePem; }

    /** A client stream for a URL of the maker's site. */
    std::unique_ptr<store::RemotePackStream> open (const juce::URL& url, const juce::String& extraHeaders) const;

    /** A client stream to a loopback port nothing listens on. */
    std::unique_ptr<store::RemotePackStream> openUnreachable (const juce::URL& url, const juce::String& extraHeaders) const;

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
    std::vector<std::string> requests;
    bool released = false, stopping = false;
};

} // namespace orvane::test
