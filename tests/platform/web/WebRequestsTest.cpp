#include "platform/web/WebRequests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/web/WebAddress.h"
#include "support/CaseName.h"
#include "support/HostileReplies.h"
#include "support/LoopbackServer.h"
#include "support/TestWorld.h"

namespace {

using rf::WebBody;
using rf::WebStatus;
using rf::test::LoopbackConnection;

const std::string& smallPng() {
    static const std::string png = rf::test::pngBody(8, 4);
    return png;
}

// The server every case talks to: one path per behaviour, good and hostile.
void serve(const std::string& path, LoopbackConnection& c) {
    if (path == "/text") {
        c.reply(200, "text/plain", "hello");
    } else if (path == "/missing") {
        c.reply(404, "text/plain", "no such thing");
    } else if (path == "/huge-declared") {
        c.send(LoopbackConnection::head(200, "application/json", 1u << 20));
        c.send(std::string(64u << 10, '['));
    } else if (path == "/huge-chunked") {
        c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
        const std::string chunk(16u << 10, ' ');
        for (int i = 0; i < 40 && c.send("4000\r\n" + chunk + "\r\n"); ++i) {
        }
        c.send("0\r\n\r\n");
    } else if (path == "/loop") {
        c.redirect("/loop");
    } else if (path == "/to-file") {
        c.redirect("file:///etc/passwd");
    } else if (path == "/to-ftp") {
        c.redirect("ftp://127.0.0.1/feed");
    } else if (path.starts_with("/hop")) {
        const int left = path[4] - '0';
        c.redirect(left <= 1 ? "/text" : "/hop" + std::to_string(left - 1));
    } else if (path == "/drip") {
        c.send(LoopbackConnection::head(200, "text/plain", 1000));
        while (c.pause(50) && c.send("x")) {
        }
    } else if (path == "/hang") {
        while (c.pause(50)) {
        }
    } else if (path == "/reset") {
        c.send(LoopbackConnection::head(200, "text/plain", 10000));
        c.send(std::string(100, 'x'));
        c.pause(20);
        c.reset();
    } else if (path == "/png") {
        c.reply(200, "image/png", smallPng());
    } else if (path == "/png-huge") {
        c.reply(200, "image/png", rf::test::pngClaiming(100000, 100000));
    } else if (path == "/png-bomb") {
        static const std::string bomb = rf::test::pngBody(4096, 4096, 0);
        c.reply(200, "image/png", bomb);
    } else if (path == "/png-truncated") {
        c.reply(200, "image/png", smallPng().substr(0, smallPng().size() / 2));
    } else if (path == "/not-a-picture") {
        c.reply(200, "image/png", "<html><script>alert(1)</script></html>");
    } else if (path == "/png-big-body") {
        c.reply(200, "image/png", std::string(5u << 20, 'P'));
    } else {
        c.reply(500, "text/plain", "unexpected");
    }
}

struct Case {
    const char* name;
    const char* path;
    WebBody body;
    WebStatus status;
    const char* logged;  // part of the failure's log line
};

const Case kCases[] = {
    {"Text", "/text", WebBody::Text, WebStatus::Ok, nullptr},
    {"ThreeRedirectsAreFollowed", "/hop3", WebBody::Text, WebStatus::Ok, nullptr},
    {"Picture", "/png", WebBody::Picture, WebStatus::Ok, nullptr},
    {"NotFound", "/missing", WebBody::Text, WebStatus::HttpError, "HTTP status 404"},
    {"DeclaredHugeBody", "/huge-declared", WebBody::Text, WebStatus::TooLarge,
     "larger than 256 KiB"},
    {"UndeclaredHugeBody", "/huge-chunked", WebBody::Text, WebStatus::TooLarge,
     "larger than 256 KiB"},
    {"FourRedirects", "/hop4", WebBody::Text, WebStatus::BadRedirect, "more than 3 redirects"},
    {"RedirectLoop", "/loop", WebBody::Text, WebStatus::BadRedirect, "more than 3 redirects"},
    {"RedirectToFile", "/to-file", WebBody::Text, WebStatus::BadRedirect, "other than http"},
    {"RedirectToFtp", "/to-ftp", WebBody::Text, WebStatus::BadRedirect, "other than http"},
    {"SlowDrip", "/drip", WebBody::Text, WebStatus::Timeout, "timed out"},
    {"Hang", "/hang", WebBody::Text, WebStatus::Timeout, "timed out"},
    {"ResetMidBody", "/reset", WebBody::Text, WebStatus::Network, "network error"},
    {"HugeDimensions", "/png-huge", WebBody::Picture, WebStatus::NotAPicture,
     "100000x100000, larger than the 2048x2048"},
    {"DecompressionBomb", "/png-bomb", WebBody::Picture, WebStatus::NotAPicture,
     "4096x4096, larger than the 2048x2048"},
    {"TruncatedPicture", "/png-truncated", WebBody::Picture, WebStatus::NotAPicture, "broken PNG"},
    {"NotAPicture", "/not-a-picture", WebBody::Picture, WebStatus::NotAPicture,
     "not a PNG or JPEG"},
    {"PictureBodyTooLarge", "/png-big-body", WebBody::Picture, WebStatus::TooLarge,
     "larger than 4096 KiB"},
};

class WebRequestsTest : public ::testing::Test, public rf::test::TestWorld {
protected:
    WebRequestsTest() : server(serve), web(world->service<rf::WebRequests>()) {
        rf::WebLimits limits;
        limits.connectTimeoutMs = 1000;
        limits.totalTimeoutMs = 1500;
        web.setLimits(limits);
    }
    size_t logged(const std::string& part) const { return log.countContaining(part); }

    rf::test::LoopbackServer server;
    rf::WebRequests& web;
};

class WebRequestCases : public WebRequestsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(WebRequestCases, EndsWithItsCauseWithinTheLimits) {
    const Case& c = GetParam();
    rf::WebRequest request = web.get(server.url(c.path), c.body);
    ASSERT_TRUE(rf::test::waitFor(web, request)) << "still running past every limit";
    const rf::WebReply& reply = request.reply();
    EXPECT_EQ(reply.status, c.status) << reply.error;
    EXPECT_EQ(web.inFlight(), 0u);
    if (c.status == WebStatus::Ok) {
        EXPECT_TRUE(reply.error.empty());
        if (c.body == WebBody::Text) {
            EXPECT_EQ(reply.text, "hello");
        } else {
            ASSERT_TRUE(reply.picture);
            EXPECT_EQ(reply.picture->width, 8);
            EXPECT_EQ(reply.picture->height, 4);
            EXPECT_EQ(reply.picture->name, server.url(c.path));
        }
    } else {
        EXPECT_TRUE(reply.text.empty());
        EXPECT_FALSE(reply.picture);
        EXPECT_EQ(logged(std::string("web: GET ") + server.url(c.path) + " failed"), 1u);
        EXPECT_EQ(logged(c.logged), 1u) << "log lacks \"" << c.logged << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, WebRequestCases, ::testing::ValuesIn(kCases),
                         rf::test::CaseName());

TEST_F(WebRequestsTest, AddressesOtherThanAbsoluteHttpAreRefusedWithoutARequest) {
    const char* refused[] = {"",
                             "file:///etc/passwd",
                             "ftp://127.0.0.1/feed",
                             "/inapp/com.example.app",
                             "127.0.0.1/text",
                             "http://",
                             "http:///text",
                             "http://user:secret@127.0.0.1/text",
                             "http://127.0.0.1/te xt",
                             "http://127.0.0.1/\r\nHost: elsewhere",
                             "javascript:alert(1)"};
    for (const char* address : refused) {
        SCOPED_TRACE(address);
        rf::WebRequest request = web.get(address, WebBody::Text);
        EXPECT_TRUE(request.done());
        EXPECT_EQ(request.reply().status, WebStatus::BadAddress);
    }
    EXPECT_EQ(web.sent(), 0u);
    EXPECT_EQ(server.connections(), 0);
    EXPECT_EQ(
        web.get(std::string(rf::kMaxWebAddressLength, 'a').insert(0, "http://h/"), WebBody::Text)
            .reply()
            .status,
        WebStatus::BadAddress);
}

TEST_F(WebRequestsTest, AClosedPortFailsAsANetworkError) {
    uint16_t closed;
    {
        rf::test::LoopbackServer gone(serve);
        closed = gone.port();
    }
    rf::WebRequest request =
        web.get("http://127.0.0.1:" + std::to_string(closed) + "/text", WebBody::Text);
    ASSERT_TRUE(rf::test::waitFor(web, request));
    EXPECT_EQ(request.reply().status, WebStatus::Network);
}

TEST_F(WebRequestsTest, ADroppedRequestIsCancelledAndDeliversNothing) {
    {
        rf::WebRequest request = web.get(server.url("/hang"), WebBody::Text);
        web.poll();
        EXPECT_EQ(web.inFlight(), 1u);
    }
    web.poll();
    EXPECT_EQ(web.inFlight(), 0u);
    EXPECT_EQ(logged("failed"), 0u);
}

TEST_F(WebRequestsTest, RequestsMoveOnWithTheWorldsFrames) {
    rf::WebRequest request = web.get(server.url("/text"), WebBody::Text);
    for (int frame = 0; frame < 5000 && !request.done(); ++frame) world->runFrame(1.0 / 60.0);
    ASSERT_TRUE(request.done());
    EXPECT_EQ(request.reply().text, "hello");
}

TEST_F(WebRequestsTest, SeveralRequestsRunTogetherAndEachGetsItsOwnReply) {
    rf::WebRequest hang = web.get(server.url("/hang"), WebBody::Text);
    rf::WebRequest text = web.get(server.url("/text"), WebBody::Text);
    rf::WebRequest picture = web.get(server.url("/png"), WebBody::Picture);
    ASSERT_TRUE(rf::test::waitFor(web, picture));
    ASSERT_TRUE(rf::test::waitFor(web, text));
    EXPECT_FALSE(hang.done()) << "a hanging server holds up only its own request";
    EXPECT_EQ(text.reply().text, "hello");
    EXPECT_EQ(picture.reply().picture->width, 8);
}

TEST_F(WebRequestsTest, ThePixelCapRefusesAPictureWithinItsSides) {
    rf::WebLimits limits = web.limits();
    limits.picture.maxPixels = 16;
    web.setLimits(limits);
    rf::WebRequest request = web.get(server.url("/png"), WebBody::Picture);
    ASSERT_TRUE(rf::test::waitFor(web, request));
    EXPECT_EQ(request.reply().status, WebStatus::NotAPicture);
    EXPECT_EQ(logged("8x4, more than the 16 pixels allowed"), 1u);
}

TEST(WebAddress, PercentEncodingLeavesOnlyUnreservedCharacters) {
    EXPECT_EQ(rf::percentEncode("com.example_app-1~"), "com.example_app-1~");
    EXPECT_EQ(rf::percentEncode("a/b?c#d e\"f%"), "a%2Fb%3Fc%23d%20e%22f%25");
    EXPECT_EQ(rf::percentEncode("\xC3\xA9"), "%C3%A9");
}

}  // namespace
