#pragma once
// Fetching a small text from the web: one HTTPS GET over libcurl.
//
// Only https:// addresses are fetched (a plain http:// address, any other
// scheme and every redirect are refused before a byte is sent), the
// certificate and host name are always verified, the answer is capped (the
// transfer stops at the cap and the fetch fails), and both the connection and
// the whole transfer have time-outs. The proxy comes from the environment as
// libcurl reads it (https_proxy, no_proxy).

#include <cstddef>
#include <string>

namespace plat {

struct HttpsGetOptions {
    size_t maxBytes = 64 * 1024;      // an answer above this fails the fetch
    long connectTimeoutMs = 10000;    // for the TCP and TLS handshakes
    long totalTimeoutMs = 30000;      // for the whole transfer
    std::string userAgent = "vidcraft";
    // A PEM file of trusted certificates in place of the system's store
    // (a local server's own certificate); empty: the system's store.
    std::string caFile;
};

enum class HttpsGetError {
    None,
    NotHttps,     // the address is not an https:// address
    TooLarge,     // the answer passed maxBytes
    TimedOut,
    Failed,       // connection, TLS or protocol failure (message in `error`)
};

struct HttpsGetResult {
    HttpsGetError failure = HttpsGetError::Failed;
    long status = 0;    // the HTTP status when an answer came
    std::string body;   // the answer's bytes (whatever status), empty on failure
    std::string error;  // a readable reason when failure != None
    bool Ok() const { return failure == HttpsGetError::None && status == 200; }
};

// True for an address that starts with "https://" (any case) and names a host.
bool IsHttpsAddress(const std::string& address);

HttpsGetResult HttpsGet(const std::string& address, const HttpsGetOptions& options = {});

}  // namespace plat
