/*
 * Checks which addresses may be contacted, how a request reports success and failure, and when the
 * web probe says yes or no. HttpSend blocks and returns a response; WebProbe is started, polled
 * with Running, and has a Result only when it has finished. The peers are servers on loopback:
 * LoopbackServer plays a normal, failing, garbled or silent one, and the last test starts a real
 * TLS server in a child process.
 */
#include "platform/net/net.h"
#include "support/collector.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mv::net {
namespace {

struct EndpointCase {
    const char* url;
    bool ok;
};

class EndpointTest : public ::testing::TestWithParam<EndpointCase> {};

TEST_P(EndpointTest, HttpsAnywherePlainHttpOnlyOnLoopback) {
    const EndpointCase& c = GetParam();
    const Status s = CheckEndpoint(c.url);
    EXPECT_EQ(s.ok(), c.ok) << c.url << ": " << s.message();
    if (!s.ok()) {
        // A refusal has to quote the address, so that whoever reads it knows which setting to
        // correct.
        EXPECT_NE(s.message().find(c.url), std::string::npos) << s.message();
    }
}

// All of 127.x.x.x is loopback, not just 127.0.0.1. A host name may begin with those digits and
// still be elsewhere, as 127.0.0.1.example.org shows, so the whole host has to be judged. Loopback
// excuses plain http only: ftp is refused there too.
INSTANTIATE_TEST_SUITE_P(Urls, EndpointTest,
                         ::testing::Values(EndpointCase{"https://collect.example.org/mp", true},
                                           EndpointCase{"http://127.0.0.1:8080/x", true},
                                           EndpointCase{"http://127.3.2.1/x", true},
                                           EndpointCase{"http://localhost:9/x", true},
                                           EndpointCase{"http://[::1]:9/x", true},
                                           EndpointCase{"http://collect.example.org/mp", false},
                                           EndpointCase{"http://127.0.0.1.example.org/", false},
                                           EndpointCase{"ftp://127.0.0.1/x", false},
                                           EndpointCase{"file:///etc/passwd", false},
                                           EndpointCase{"not a url", false},
                                           EndpointCase{"", false}));

HttpRequest PostTo(const std::string& url, std::string body) {
    HttpRequest r;
    r.url = url;
    r.body = std::move(body);
    r.headers = {"Content-Type: application/json"};
    // Short, so a test with a peer that hangs fails within seconds; tests that need another limit
    // overwrite it.
    r.timeout_seconds = 2.0;
    return r;
}

TEST(HttpSend, PostsTheBodyAndReadsTheStatus) {
    test::LoopbackServer server;
    HttpResponse ok = HttpSend(PostTo(server.Url("/collect"), "{\"a\":1}"));
    EXPECT_TRUE(ok.Success()) << ok.Describe();
    EXPECT_EQ(ok.body, "ok");
    ASSERT_EQ(server.Bodies().size(), 1U);
    EXPECT_EQ(server.Bodies()[0], "{\"a\":1}");

    // A 500 is a complete HTTP answer: the status is kept, yet it does not count as success.
    server.SetStatus(500);
    HttpResponse failed = HttpSend(PostTo(server.Url(), "x"));
    EXPECT_FALSE(failed.Success());
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.Describe(), "HTTP 500");
}

TEST(HttpSend, GarbageRefusalAndSilenceAreErrorsNotAnswers) {
    test::LoopbackServer server;
    server.SetReply("this is not http at all\r\n\r\n");
    HttpResponse garbage = HttpSend(PostTo(server.Url(), "x"));
    EXPECT_FALSE(garbage.Success());

    // The temporary server is given a port and frees it on destruction, which leaves a port number
    // that nobody is listening on.
    const int closed_port = [] {
        test::LoopbackServer gone;
        return gone.Port();
    }();
    HttpResponse refused =
        HttpSend(PostTo("http://127.0.0.1:" + std::to_string(closed_port) + "/", "x"));
    EXPECT_FALSE(refused.Success());
    // Status 0 means that no HTTP answer came at all; the reason is then in error.
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());

    server.SetMode(test::LoopbackServer::Mode::Silent);
    HttpRequest slow = PostTo(server.Url(), "x");
    slow.timeout_seconds = 0.3;
    const auto t0 = std::chrono::steady_clock::now();
    HttpResponse silent = HttpSend(slow);
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_FALSE(silent.Success());
    // Far above the 0.3 seconds asked for, so a busy machine does not fail the test, but a request
    // without a working timeout does.
    EXPECT_LT(took, 5.0) << "the timeout did not hold";
}

TEST(HttpSend, RefusesAnAddressTheEndpointRuleRefuses) {
    HttpResponse r = HttpSend(PostTo("http://collect.example.org/", "x"));
    EXPECT_FALSE(r.Success());
    // The text must mention https, which shows that the endpoint rule refused the address and not
    // a failed connection.
    EXPECT_NE(r.error.find("https"), std::string::npos) << r.error;
}

TEST(WebProbe, SaysNoWithinItsTimeoutWhenNothingAnswers) {
    test::LoopbackServer silent;
    silent.SetMode(test::LoopbackServer::Mode::Silent);
    WebProbe probe;
    const auto t0 = std::chrono::steady_clock::now();
    // The address is https because plain http gets a no without being contacted, as the next test
    // shows. The silent peer never answers the handshake, so only the timeout can end this probe.
    ASSERT_TRUE(probe.Start("https://127.0.0.1:" + std::to_string(silent.Port()) + "/", 0.3));
    EXPECT_FALSE(probe.Start("https://127.0.0.1/", 0.3)) << "one probe at a time";
    // Empty means not known yet, which is different from a no.
    EXPECT_FALSE(probe.Result().has_value());
    // The 10 seconds are a stop for the test itself, in case the probe never finishes.
    while (probe.Running() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(probe.Result().has_value());
    EXPECT_FALSE(*probe.Result());
}

TEST(WebProbe, PlainHttpIsNoEvenWhenItAnswers) {
    test::LoopbackServer server;
    WebProbe probe;
    // Start accepts the address and the no arrives as a result; the request count below shows that
    // the server was not even asked.
    ASSERT_TRUE(probe.Start(server.Url(), 1.0));
    while (probe.Running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(probe.Result(), std::optional<bool>(false));
    EXPECT_EQ(server.Requests(), 0);
}

TEST(WebProbe, AnHttpsPeerThatIsNotTlsIsNo) {
    // a plain http server on the https port: the handshake fails, no answer counts
    test::LoopbackServer server;
    WebProbe probe;
    // The server's own port under an https address, since Url() would give the plain one.
    ASSERT_TRUE(probe.Start("https://127.0.0.1:" + std::to_string(server.Port()) + "/", 2.0));
    while (probe.Running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(probe.Result(), std::optional<bool>(false));
}

} // namespace
} // namespace mv::net

namespace mv::net {
namespace {

// A TLS server on loopback with a certificate of its own making: the
// handshake works, but no authority vouches for the peer, so the probe says
// no (and a request gets no answer) rather than trusting it.
TEST(WebProbe, APeerWhoseCertificateDoesNotVerifyIsNo) {
    test::TempDir dir;
    const std::string d = dir.Path().string();
    // The certificate names the very address that is called, so a mismatch of names cannot be the
    // cause of the no; what remains is that nobody known has signed it.
    const std::string make_cert = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "
                                  "/CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                                  d + "/key.pem -out " + d + "/cert.pem >/dev/null 2>&1";
    // A machine without a usable openssl skips the test instead of failing it.
    if (std::system(make_cert.c_str()) != 0) {
        GTEST_SKIP() << "openssl could not make a certificate";
    }
    // Binding to port 0 lets the system pick a free port, which the script passes back in a file.
    // It writes port.tmp first and then renames it, so the loop below can never find a file with
    // half a number.
    const std::string server =
        "import http.server, os, ssl\n"
        "srv = http.server.HTTPServer(('127.0.0.1', 0), http.server.SimpleHTTPRequestHandler)\n"
        "ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
        "ctx.load_cert_chain('" +
        d + "/cert.pem', '" + d +
        "/key.pem')\n"
        "srv.socket = ctx.wrap_socket(srv.socket, server_side=True)\n"
        "open('" +
        d +
        "/port.tmp', 'w').write(str(srv.server_address[1]))\n"
        "os.replace('" +
        d + "/port.tmp', '" + d +
        "/port')\n"
        "srv.serve_forever()\n";
    std::ofstream(d + "/server.py") << server;
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string script = d + "/server.py";
        execlp("python3", "python3", script.c_str(), static_cast<char*>(nullptr));
        // Reached only if python3 could not be started. _exit leaves without running the exit
        // handlers and flushing the buffers that fork copied from the test process.
        _exit(127);
    }
    const auto t0 = std::chrono::steady_clock::now();
    // Gives the interpreter up to 20 seconds to start.
    while (!std::filesystem::exists(d + "/port") &&
           std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int port = 0;
    // If the file never appeared, nothing is read and port stays 0, which the next check reports.
    std::ifstream(d + "/port") >> port;
    ASSERT_GT(port, 0) << "the TLS server did not start";
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";

    WebProbe probe;
    ASSERT_TRUE(probe.Start(url, 5.0));
    while (probe.Running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(probe.Result(), std::optional<bool>(false));
    HttpRequest get;
    get.method = "GET";
    get.url = url;
    get.timeout_seconds = 5.0;
    const HttpResponse r = HttpSend(get);
    EXPECT_EQ(r.status, 0);
    // The error must speak of the certificate: that proves the connection got as far as the
    // handshake and was turned down there, not refused earlier.
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
    kill(pid, SIGTERM);
    // Collects the ended child, so no zombie is left and the server is gone before its directory
    // is.
    waitpid(pid, nullptr, 0);
}

} // namespace
} // namespace mv::net
