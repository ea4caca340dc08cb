// The Wayland host's clipboard, through the seat's data device: text as
// UTF-8. Reading is bounded as on X: at most the bytes asked for, a second
// for the owner to start answering, four for the whole transfer; a slow or
// silent owner costs a paste, never the program.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/host/wayland_host.h"

namespace host::wl {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kAnswerTimeout = std::chrono::milliseconds(1000);
constexpr auto kTransferTimeout = std::chrono::milliseconds(4000);

// Ours first: the most precise name for UTF-8 text, then the older ones.
constexpr const char* kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"};

WaylandHost* Of(void* data) { return static_cast<WaylandHost*>(data); }

const wl_data_offer_listener kOffer = {
    [](void* d, wl_data_offer* offer, const char* mime) { Of(d)->OnOfferMime(offer, mime); },
    [](void*, wl_data_offer*, std::uint32_t) {},
    [](void*, wl_data_offer*, std::uint32_t) {},
};

const wl_data_source_listener kSource = {
    [](void*, wl_data_source*, const char*) {},
    [](void* d, wl_data_source* source, const char* mime, std::int32_t fd) { Of(d)->OnSourceSend(source, mime, fd); },
    [](void* d, wl_data_source* source) { Of(d)->OnSourceCancelled(source); },
    [](void*, wl_data_source*) {},
    [](void*, wl_data_source*) {},
    [](void*, wl_data_source*, std::uint32_t) {},
};

int MillisecondsUntil(Clock::time_point t) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

void WaylandHost::OnDataOffer(wl_data_offer* offer) {
    m_offers[offer];
    wl_data_offer_add_listener(offer, &kOffer, this);
}

void WaylandHost::OnOfferMime(wl_data_offer* offer, const char* mime) { m_offers[offer].push_back(mime); }

void WaylandHost::OnSelection(wl_data_offer* offer) {
    if (m_selection && m_selection != offer) {
        m_offers.erase(m_selection);
        wl_data_offer_destroy(m_selection);
    }
    m_selection = offer;
}

bool WaylandHost::SetClipboardText(const std::string& text) {
    // The compositor hands the selection only to a client the user just used.
    if (!m_dataManager || !m_dataDevice || !m_inputSerial) return false;
    m_source = wl_data_device_manager_create_data_source(m_dataManager);
    wl_data_source_add_listener(m_source, &kSource, this);
    for (const char* type : kTextTypes) wl_data_source_offer(m_source, type);
    m_sourceText = text;
    wl_data_device_set_selection(m_dataDevice, m_source, m_inputSerial);
    Flush();
    return true;
}

void WaylandHost::OnSourceSend(wl_data_source* source, const char*, int fd) {
    // The reader may stall or go away: write what it takes within the
    // transfer time, and a closed pipe is its loss, not our end (SIGPIPE).
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    const auto deadline = Clock::now() + kTransferTimeout;
    const std::string text = source == m_source ? m_sourceText : std::string();
    std::size_t done = 0;
    while (done < text.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, MillisecondsUntil(deadline)) <= 0) break;
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    }
    ::sigaction(SIGPIPE, &old, nullptr);
    ::close(fd);
}

void WaylandHost::OnSourceCancelled(wl_data_source* source) {
    if (source == m_source) {
        m_source = nullptr;  // gives it back
        m_sourceText.clear();
    } else {
        wl_data_source_destroy(source);
    }
}

std::optional<std::string> WaylandHost::GetClipboardText(std::size_t maxBytes) {
    // Our own selection: the compositor would ask us to send it to ourselves,
    // and we would be waiting instead of answering.
    if (m_source) return m_sourceText.substr(0, maxBytes);
    if (!m_selection) return std::nullopt;
    const std::vector<std::string>& types = m_offers[m_selection];
    const char* type = nullptr;
    for (const char* t : kTextTypes)
        if (std::find(types.begin(), types.end(), t) != types.end()) {
            type = t;
            break;
        }
    if (!type) return std::nullopt;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return std::nullopt;
    wl_data_offer_receive(m_selection, type, fds[1]);
    ::close(fds[1]);
    Flush();
    std::string text;
    const auto start = Clock::now();
    const auto deadline = start + kTransferTimeout;
    bool ended = false;
    while (text.size() < maxBytes) {
        const auto limit = text.empty() ? std::min(deadline, start + kAnswerTimeout) : deadline;
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, MillisecondsUntil(limit)) <= 0) break;
        char buf[65536];
        const ssize_t n = ::read(fds[0], buf, std::min(sizeof buf, maxBytes - text.size()));
        if (n == 0) {
            ended = true;
            break;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            break;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // An owner that never answered gives no text; one that stopped midway,
    // or more than was asked for, gives what came.
    if (text.empty() && !ended) return std::nullopt;
    return text;
}

}  // namespace host::wl
