/*
 * Runs the fetch against a local HTTPS server and against addresses where no server should answer.
 * The fixture starts a server in a temporary folder for each of its tests and trusts that server's
 * certificate through the options. A test then places files to be served, or uses one of the
 * server's special paths, and compares the failure kind, status and body. The address check and
 * the refused connection need no server, so they are plain tests.
 */
#include "platform/net/http.h"

#include <gtest/gtest.h>

#include "platform/fs/tests/test_folder.h"
#include "platform/net/tests/https_test_server.h"

namespace {

class HttpsGetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // missing server.
        ASSERT_TRUE(server_.Running()) << "the local HTTPS server did not start";
        options_.caFile = server_.CertificateFile();
        options_.connectTimeoutMs = 5000;
    }
    // The order of these members matters: the folder must exist before the server writes its
    // certificate and script there, and it is destroyed after the server.
    TestFolder folder_;
    HttpsTestServer server_{folder_.Path()};
    plat::HttpsGetOptions options_;
};

}  // namespace

TEST(HttpsAddress, OnlyHttpsWithAHost) {
    // The bare scheme fails on its length, while three slashes pass the scheme comparison and fail
    // because the host would start with a slash.
    const struct {
        const char* address;
        bool https;
    } cases[] = {
        {"https://example.org/a", true}, {"HTTPS://example.org", true}, {"http://example.org/", false},
        {"https://", false},            {"https:///etc/passwd", false}, {"file:///etc/passwd", false},
        {"ftp://example.org", false},   {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::IsHttpsAddress(c.address), c.https) << c.address;
}

TEST_F(HttpsGetTest, FetchesTheAnswerWithItsStatus) {
    server_.Serve("answer.txt", "[WEB]\nkey=https://example.org\n");
    plat::HttpsGetResult r = plat::HttpsGet(server_.Address("/answer.txt"), options_);
    EXPECT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.body, "[WEB]\nkey=https://example.org\n");

    // Another status is an answer too, but not an Ok one.
    r = plat::HttpsGet(server_.Address("/status/500/answer.txt"), options_);
    // An HTTP error status is still a completed transfer for libcurl, so only Ok() tells it from a
    // 200.
    EXPECT_EQ(r.failure, plat::HttpsGetError::None);
    EXPECT_EQ(r.status, 500);
    EXPECT_FALSE(r.Ok());
    r = plat::HttpsGet(server_.Address("/missing"), options_);
    EXPECT_EQ(r.status, 404);
    EXPECT_FALSE(r.Ok());
}

TEST_F(HttpsGetTest, PlainHttpAndOtherSchemesAreNeverFetched) {
    for (const std::string& address :
         {std::string("http://127.0.0.1:1/x"), std::string("file://") + folder_.Path() + "/cert.pem", std::string("ftp://127.0.0.1/")}) {
        const plat::HttpsGetResult r = plat::HttpsGet(address, options_);
        // The address check returns before any connection is made, so nothing has to listen at
        // these addresses.
        EXPECT_EQ(r.failure, plat::HttpsGetError::NotHttps) << address;
        EXPECT_TRUE(r.body.empty());
    }
    // A redirect (here to plain http) is not followed: the 302 is the answer.
    const plat::HttpsGetResult moved = plat::HttpsGet(server_.Address("/moved"), options_);
    EXPECT_EQ(moved.status, 302);
    EXPECT_FALSE(moved.Ok());
}

TEST_F(HttpsGetTest, AnUntrustedCertificateFails) {
    server_.Serve("a", "x");
    // A copy in which only the trusted certificate differs, so the failure can be put down to
    // that.
    plat::HttpsGetOptions systemStore = options_;
    systemStore.caFile.clear();  // the server's own certificate is in no system store
    const plat::HttpsGetResult r = plat::HttpsGet(server_.Address("/a"), systemStore);
    EXPECT_EQ(r.failure, plat::HttpsGetError::Failed);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpsGetTest, AnswersAboveTheCapFailWithOrWithoutALength) {
    // The cap is inclusive: 1000 bytes pass and 1001 fail. The plain paths announce a length and
    // the stream paths do not, so both ways of noticing an oversized answer are covered.
    options_.maxBytes = 1000;
    server_.Serve("fits", std::string(1000, 'a'));
    server_.Serve("big", std::string(1001, 'a'));
    server_.Serve("huge", std::string(300000, 'a'));
    EXPECT_TRUE(plat::HttpsGet(server_.Address("/fits"), options_).Ok());
    EXPECT_TRUE(plat::HttpsGet(server_.Address("/stream/fits"), options_).Ok());
    for (const char* path : {"/big", "/stream/big", "/stream/huge"}) {
        const plat::HttpsGetResult r = plat::HttpsGet(server_.Address(path), options_);
        EXPECT_EQ(r.failure, plat::HttpsGetError::TooLarge) << path;
        EXPECT_TRUE(r.body.empty()) << path;
    }
}

TEST_F(HttpsGetTest, ASlowServerTimesOut) {
    // Half a second is well below the server's five-second wait and the fixture's five-second
    // connection limit, so the total limit is the one that ends the fetch.
    options_.totalTimeoutMs = 500;
    const plat::HttpsGetResult r = plat::HttpsGet(server_.Address("/slow"), options_);
    EXPECT_EQ(r.failure, plat::HttpsGetError::TimedOut);
}

TEST(HttpsGet, NoServerFailsWithAReason) {
    plat::HttpsGetOptions options;
    options.connectTimeoutMs = 2000;
    // Relies on nothing listening on port 1: the connection is refused at once, which gives Failed
    // and not TimedOut.
    const plat::HttpsGetResult r = plat::HttpsGet("https://127.0.0.1:1/x", options);
    EXPECT_EQ(r.failure, plat::HttpsGetError::Failed);
    EXPECT_FALSE(r.error.empty());
}
