#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/image/ImageData.h"
#include "platform/image/ImageDecode.h"

namespace rf {

class Log;

// What a web request may cost. Every reply comes from a stranger, so each limit is a refusal,
// not a hint: past it the request fails and says which limit it hit.
struct WebLimits {
    static constexpr size_t kMaxTextBytes = 256u << 10;
    static constexpr size_t kMaxPictureBytes = 4u << 20;
    static constexpr int32_t kMaxPictureSide = 2048;
    static constexpr int64_t kMaxPicturePixels = int64_t{2048} * 2048;

    int32_t connectTimeoutMs = 10'000;
    int32_t totalTimeoutMs = 30'000;
    int32_t maxRedirects = 3;  // each to http or https only
    size_t maxTextBytes = kMaxTextBytes;
    size_t maxPictureBytes = kMaxPictureBytes;
    ImageLimits picture{kMaxPictureSide, kMaxPictureSide, kMaxPicturePixels, kMaxPictureBytes};
};

enum class WebBody : uint8_t { Text, Picture };

enum class WebStatus : uint8_t {
    Pending,
    Ok,
    BadAddress,  // not an absolute http or https address; nothing was sent
    Network,     // no connection, a reset, a broken reply
    Timeout,
    TooLarge,     // the body passed its limit
    HttpError,    // a status outside 200..299
    BadRedirect,  // too many redirects, or one to another scheme
    NotAPicture,  // the body does not decode within the picture limits
    Cancelled,
};

const char* webStatusName(WebStatus status);

// What a finished request brought. `text` for a text request; `picture` for a picture request
// that decoded (its pixels within WebLimits::picture); `error` says why a request failed.
struct WebReply {
    WebStatus status = WebStatus::Pending;
    int32_t httpStatus = 0;
    std::string url;
    std::string text;
    std::shared_ptr<const ImageData> picture;
    std::string error;

    bool ok() const { return status == WebStatus::Ok; }
};

class WebRequests;

// One request in flight, owned by whoever waits for it. Dropping it (its routine ending with
// its component, say) cancels the transfer: nothing of it is delivered afterwards.
class WebRequest {
public:
    WebRequest() = default;
    WebRequest(WebRequest&&) noexcept = default;
    WebRequest& operator=(WebRequest&&) noexcept = default;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest() = default;

    bool valid() const { return transfer_ != nullptr; }
    bool done() const;
    // What a routine waits on: co_await rf::done(request.operation()).
    AsyncOperation operation() const;
    // The reply; status Pending until done().
    const WebReply& reply() const;

    struct Transfer;

private:
    friend class WebRequests;
    explicit WebRequest(std::shared_ptr<Transfer> t) : transfer_(std::move(t)) {}
    std::shared_ptr<Transfer> transfer_;
};

// Asynchronous GET requests of one world, over libcurl's multi interface, driven from the main
// loop: once a frame (after routines and scheduled operations) the transfers move on and those
// that finished are completed, so replies arrive on the main thread between frames and no
// thread of ours touches the world. Nothing is cached, on disk or in memory. Failures are
// logged with their cause and the address.
class WebRequests : public WorldService {
public:
    explicit WebRequests(World& world);
    ~WebRequests() override;
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    void setLimits(const WebLimits& limits) { limits_ = limits; }
    const WebLimits& limits() const { return limits_; }

    // Starts a GET. A bad address fails at once (the request is done, BadAddress) and sends
    // nothing.
    WebRequest get(std::string_view url, WebBody body);
    // Moves every transfer on and completes the finished ones; the frame hook calls it, and a
    // test waiting for a reply outside a frame may too.
    void poll();
    size_t inFlight() const { return transfers_.size(); }
    // Requests sent so far (bad addresses are not sent).
    uint64_t sent() const { return sent_; }

private:
    struct Multi;

    void finish(WebRequest::Transfer& t, WebStatus status, std::string error);
    void complete(size_t index, int curlCode);
    void dropAbandoned();

    Log& log_;
    WebLimits limits_;
    std::unique_ptr<Multi> multi_;
    std::vector<std::shared_ptr<WebRequest::Transfer>> transfers_;
    uint64_t sent_ = 0;
};

}  // namespace rf
