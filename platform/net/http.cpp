/*
 * Performs one blocking HTTPS GET with libcurl and turns the outcome into a result value. The
 * address is checked before libcurl is touched, then a fresh handle is configured for this one
 * transfer. libcurl passes the answer piece by piece to a callback, which collects it in a string
 * up to the cap. The body is handed over only when the transfer succeeds; otherwise the overflow
 * flag and the curl code choose the kind of failure.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <mutex>

namespace plat {

namespace {

void InitialiseOnce() {
    static std::once_flag once;
    // Threads that make their first fetch together wait here until the global set-up is complete.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Borrows the body string, so both must outlive the transfer.
struct Sink {
    std::string* body;
    size_t cap;
    bool overflow = false;
};

size_t Receive(char* data, size_t size, size_t count, void* user) {
    Sink* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    // The test comes before the append, so the body never grows past the cap. With a cap of 1000
    // and 990 bytes held, 10 more fit and 11 abort.
    if (sink->body->size() + bytes > sink->cap) {
        sink->overflow = true;
        return 0;  // any other count than `bytes` aborts the transfer
    }
    sink->body->append(data, bytes);
    return bytes;
}

class Easy {
public:
    Easy() : handle_(curl_easy_init()) {}
    ~Easy() {
        if (handle_) curl_easy_cleanup(handle_);
    }
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;
    CURL* get() const { return handle_; }

private:
    CURL* handle_;
};

}  // namespace

bool IsHttpsAddress(const std::string& address) {
    static const char kScheme[] = "https://";
    // Demands at least one character after the scheme, which makes the read of the host's first
    // character below valid.
    if (address.size() <= sizeof(kScheme) - 1) return false;
    for (size_t i = 0; i + 1 < sizeof(kScheme); ++i) {
        char c = address[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kScheme[i]) return false;
    }
    const char host = address[sizeof(kScheme) - 1];
    return host != '/' && host != '?' && host != '#';
}

HttpsGetResult HttpsGet(const std::string& address, const HttpsGetOptions& options) {
    HttpsGetResult result;
    if (!IsHttpsAddress(address)) {
        result.failure = HttpsGetError::NotHttps;
        result.error = "only https addresses are fetched";
        return result;
    }
    InitialiseOnce();
    Easy easy;
    CURL* h = easy.get();
    if (!h) {
        // The failure kind keeps its default, Failed.
        result.error = "libcurl could not make a transfer";
        return result;
    }
    std::string body;
    Sink sink{&body, options.maxBytes};
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    // HTTPS and nothing else, also for redirects (which are not followed).
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.caFile.c_str());
    // Keeps libcurl from using signals for its time-outs, which matters in a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    // Refuses early when the server announces a larger length; Receive catches answers that
    // announce none.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(h, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, message);

    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // Set for failed transfers too; it stays 0 when no response arrived.
    result.status = status;
    if (code == CURLE_OK) {
        result.failure = HttpsGetError::None;
        result.body = std::move(body);
        return result;
    }
    // An abort by Receive reaches us as a general write error, so the flag is needed to tell it
    // from other failures.
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        result.failure = HttpsGetError::TooLarge;
        result.error = "the answer is larger than " + std::to_string(options.maxBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result.failure = HttpsGetError::TimedOut;
        result.error = "timed out";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        result.failure = HttpsGetError::NotHttps;
        result.error = "only https addresses are fetched";
    } else {
        result.failure = HttpsGetError::Failed;
        result.error = message[0] ? message : curl_easy_strerror(code);
    }
    return result;
}

}  // namespace plat
