#include "platform/terminal/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/console.h"

namespace lora::platform::terminal {

using std::chrono::milliseconds;

KeyReader::KeyReader(int fd, SequenceTable table, InputCharset charset, int wakeFd, Now now)
    : fd_(fd), table_(std::move(table)), charset_(charset), wakeFd_(wakeFd), now_(std::move(now)) {}

KeyReader::Event KeyReader::Next(milliseconds wait) {
  const Time deadline = now_() + wait;
  for (;;) {
    // What has been read already.
    Time decideAt = Time::max();
    while (!buffer_.empty()) {
      const auto quiet = std::chrono::duration_cast<milliseconds>(now_() - last_);
      const Decoded d = DecodeKey(buffer_, quiet, table_, charset_);
      if (d.kind == Decoded::Kind::Incomplete) {
        decideAt = last_ + d.wait;
        break;
      }
      buffer_.erase(0, d.length);
      if (d.kind == Decoded::Kind::Key) return {Event::Kind::Key, d.key};
    }

    const Time now = now_();
    if (now >= deadline) return {};
    const Time until = std::min(deadline, decideAt);
    const auto timeout = std::chrono::duration_cast<milliseconds>(until - now).count() + (until == decideAt ? 1 : 0);

    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int r = ::poll(fds, wakeFd_ >= 0 ? 2 : 1, static_cast<int>(std::clamp<long long>(timeout, 0, 60'000)));
    if (r < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      throw SessionEnded(SessionEnded::Reason::TerminalGone);
    }
    if ((fds[0].revents & POLLNVAL) != 0) throw SessionEnded(SessionEnded::Reason::TerminalGone);
    // Keys typed before the wake-up come first: they were meant for what
    // was shown then.
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char buf[4096];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        buffer_.append(buf, static_cast<std::size_t>(n));
        last_ = now_();
        continue;
      }
      if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The reading side is at its end or gone (the window or pane was
        // closed): nobody is there to type any more.
        throw SessionEnded(SessionEnded::Reason::TerminalGone);
      }
    }
    if (wakeFd_ >= 0 && (fds[1].revents & POLLIN) != 0) return {Event::Kind::Wake, {}};
  }
}

}  // namespace lora::platform::terminal
