/*
 * Runs HTTP GETs on libcurl's multi interface without blocking the caller. A get() builds a
 * transfer shared between the service's list and the returned request, and poll() later drops the
 * abandoned ones, lets libcurl move the rest on and completes those that ended. Every outcome
 * reached through get() or complete() goes through finish(), which fills the reply, marks the
 * shared state done and logs a failure. An easy handle is always taken off the multi handle before
 * it is freed, and the multi handle goes last.
 */
#include "platform/web/WebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <span>
#include <utility>

#include "platform/core/Log.h"
#include "platform/web/WebAddress.h"

namespace rf {

// Shared by the service's list and the caller's request; that pair of owners is how
// dropAbandoned() tells whether anyone still waits. libcurl holds raw pointers into it (the write
// target and the error buffer), so it must outlive its easy handle and must not be copied for a
// running transfer.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    WebBody body = WebBody::Text;
    size_t maxBytes = 0;
    std::string received;
    bool overflowed = false;
    WebReply reply;
    // Held separately from the transfer, so an AsyncOperation can outlive the request without
    // counting as an owner of the transfer.
    std::shared_ptr<AsyncState> state = std::make_shared<AsyncState>();
    char curlError[CURL_ERROR_SIZE] = {};
};

struct WebRequests::Multi {
    CURLM* handle = nullptr;
};

namespace {

// Stands in for the reply of an empty request. It is static because reply() returns a reference.
const WebReply& pendingReply() {
    static const WebReply pending;
    return pending;
}

// libcurl's global set-up is not thread-safe and must happen once before any handle.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl may call this many times for one body, with pieces of any size.
size_t receive(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<WebRequest::Transfer*>(user);
    const size_t bytes = size * count;
    // Compares with the room left instead of adding, so the sum cannot overflow. The subtraction
    // cannot wrap either, because received never grows past maxBytes: with a limit of 100 and 90
    // bytes held, a piece of 10 is kept and one of 11 ends the transfer.
    if (bytes > t->maxBytes - t->received.size()) {
        t->overflowed = true;
        return 0;  // anything but `bytes` ends the transfer
    }
    t->received.append(data, bytes);
    return bytes;
}

// Whole multiples of 1024 read as KiB: 262144 gives "256 KiB", 1000 gives "1000 bytes".
std::string bytesText(size_t bytes) {
    if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

const char* webStatusName(WebStatus status) {
    switch (status) {
        case WebStatus::Pending:
            return "pending";
        case WebStatus::Ok:
            return "ok";
        case WebStatus::BadAddress:
            return "bad address";
        case WebStatus::Network:
            return "network error";
        case WebStatus::Timeout:
            return "timed out";
        case WebStatus::TooLarge:
            return "too large";
        case WebStatus::HttpError:
            return "HTTP error";
        case WebStatus::BadRedirect:
            return "bad redirect";
        case WebStatus::NotAPicture:
            return "not a picture";
        case WebStatus::Cancelled:
            return "cancelled";
    }
    // Reached only by a value outside the enum. With no default case above, compilers can warn
    // about a status that has no name yet.
    return "?";
}

// False for an empty request as well, so a loop waiting on done() should make sure of valid()
// first.
bool WebRequest::done() const {
    return transfer_ && transfer_->state->done;
}

AsyncOperation WebRequest::operation() const {
    return transfer_ ? AsyncOperation(transfer_->state) : AsyncOperation();
}

const WebReply& WebRequest::reply() const {
    return transfer_ ? transfer_->reply : pendingReply();
}

WebRequests::WebRequests(World& world) : log_(world.log()), multi_(std::make_unique<Multi>()) {
    initCurlOnce();
    multi_->handle = curl_multi_init();
    world.addService(FramePhase::AfterFrame, [this] { poll(); });
}

// Requests may outlive the service, so each unfinished one is marked done and failed here; a
// caller still holding it sees Cancelled instead of waiting for a poll that will not come.
WebRequests::~WebRequests() {
    for (auto& t : transfers_) {
        curl_multi_remove_handle(multi_->handle, t->easy);
        curl_easy_cleanup(t->easy);
        t->easy = nullptr;
        t->reply.status = WebStatus::Cancelled;
        t->reply.error = "the web service closed";
        t->state->done = true;
        t->state->failed = true;
    }
    if (multi_->handle) curl_multi_cleanup(multi_->handle);
}

WebRequest WebRequests::get(std::string_view url, WebBody body) {
    auto t = std::make_shared<WebRequest::Transfer>();
    t->body = body;
    t->reply.url = std::string(url);
    // The byte limit is fixed when the transfer starts, so a later setLimits() does not move it.
    // The picture limits are read only when the body is decoded.
    t->maxBytes = body == WebBody::Text ? limits_.maxTextBytes : limits_.maxPictureBytes;
    std::string why;
    if (!isFetchableUrl(url, &why)) {
        // The request is already done when the caller gets it, and it never enters transfers_.
        finish(*t, WebStatus::BadAddress, "not fetched: " + why);
        return WebRequest(std::move(t));
    }
    CURL* easy = curl_easy_init();
    if (!multi_->handle || !easy) {
        if (easy) curl_easy_cleanup(easy);
        finish(*t, WebStatus::Network, "cannot start a transfer");
        return WebRequest(std::move(t));
    }
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, t->reply.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With no redirects allowed, a 3xx reply is not followed and ends as HttpError.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, limits_.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(limits_.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.totalTimeoutMs));
    // A body's declared length is refused before it arrives; the write callback holds the
    // limit for bodies that do not declare one. Bodies are taken as sent, never decompressed,
    // so what is counted is what is kept.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBytes));
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->curlError);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "ridgefire");
    // The machine itself is never reached through a proxy.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    if (curl_multi_add_handle(multi_->handle, easy) != CURLM_OK) {
        // The multi handle did not take it, so there is nothing to remove first.
        curl_easy_cleanup(easy);
        t->easy = nullptr;
        finish(*t, WebStatus::Network, "cannot start a transfer");
        return WebRequest(std::move(t));
    }
    // Counted once libcurl has accepted the handle; the transfer itself moves on in poll().
    ++sent_;
    transfers_.push_back(t);
    return WebRequest(std::move(t));
}

void WebRequests::poll() {
    // Runs first, so a request dropped since the last poll is cut off before it can complete.
    dropAbandoned();
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_->handle, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_->handle, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [&](const auto& t) { return t->easy == msg->easy_handle; });
        if (it == transfers_.end()) continue;
        // The index is looked up anew for each message because complete() erases from the list.
        // The result is passed by value, since the message does not survive the removal of its
        // handle.
        complete(static_cast<size_t>(it - transfers_.begin()), msg->data.result);
    }
}

// Whoever asked no longer holds the request: the transfer stops and nothing is delivered.
void WebRequests::dropAbandoned() {
    std::erase_if(transfers_, [&](const std::shared_ptr<WebRequest::Transfer>& t) {
        // A count of one means only this list still holds the transfer. Any extra long-lived
        // shared_ptr to it would keep abandoned transfers running.
        if (t.use_count() > 1) return false;
        curl_multi_remove_handle(multi_->handle, t->easy);
        curl_easy_cleanup(t->easy);
        t->easy = nullptr;
        return true;
    });
}

void WebRequests::complete(size_t index, int curlCode) {
    // This copy keeps the transfer alive once it is erased from the list.
    std::shared_ptr<WebRequest::Transfer> t = transfers_[index];
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
    long http = 0;
    // The status has to be read, and the error text copied, before the easy handle is freed.
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &http);
    t->reply.httpStatus = static_cast<int32_t>(http);
    const std::string detail = t->curlError[0]
                                   ? std::string(t->curlError)
                                   : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    curl_multi_remove_handle(multi_->handle, t->easy);
    curl_easy_cleanup(t->easy);
    t->easy = nullptr;

    const auto code = static_cast<CURLcode>(curlCode);
    // Tested before the other codes: when receive() refuses a piece, libcurl reports a write
    // error, which would otherwise end up as Network.
    if (t->overflowed || code == CURLE_FILESIZE_EXCEEDED) {
        finish(*t, WebStatus::TooLarge, "the body is larger than " + bytesText(t->maxBytes));
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        finish(*t, WebStatus::Timeout, "timed out (" + detail + ")");
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
        finish(*t, WebStatus::BadRedirect,
               "more than " + std::to_string(limits_.maxRedirects) + " redirects");
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        finish(*t, WebStatus::BadRedirect, "redirected to a scheme other than http or https");
    } else if (code != CURLE_OK) {
        finish(*t, WebStatus::Network, detail);
    } else if (http < 200 || http > 299) {
        finish(*t, WebStatus::HttpError, "HTTP status " + std::to_string(http));
    } else if (t->body == WebBody::Picture) {
        auto picture = std::make_shared<ImageData>();
        std::string why;
        const auto* bytes = reinterpret_cast<const uint8_t*>(t->received.data());
        if (decodeImage(std::span<const uint8_t>(bytes, t->received.size()), "the body",
                        picture.get(), &why, limits_.picture)) {
            // Every download is a new picture: the renderer must never take it for an older
            // one that happened to sit at the same address.
            static uint32_t downloads = 0;
            // The top bit marks a download and the count fills the rest: the first gets
            // 0x80000001, the second 0x80000002. The counter is shared by all services in the
            // process.
            picture->version = 0x8000'0000u | ++downloads;
            picture->name = t->reply.url;
            t->reply.picture = std::move(picture);
            finish(*t, WebStatus::Ok, {});
        } else {
            finish(*t, WebStatus::NotAPicture, why);
        }
    } else {
        // The text must be in place before finish() marks the request done.
        t->reply.text = std::move(t->received);
        finish(*t, WebStatus::Ok, {});
    }
    // The caller may keep the request for long; clear() alone would leave the raw body's memory
    // allocated.
    t->received.clear();
    t->received.shrink_to_fit();
}

// Fills the reply before setting done, so whoever sees done finds a complete reply. Progress
// reaches 1 for failures too.
void WebRequests::finish(WebRequest::Transfer& t, WebStatus status, std::string error) {
    t.reply.status = status;
    t.reply.error = std::move(error);
    t.state->progress = 1.0f;
    t.state->done = true;
    t.state->failed = status != WebStatus::Ok;
    if (status != WebStatus::Ok) {
        log_.warning("web: GET " + printableForLog(t.reply.url) + " failed (" +
                     webStatusName(status) + "): " + t.reply.error);
    }
}

}  // namespace rf
