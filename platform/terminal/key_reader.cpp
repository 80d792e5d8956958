#include "platform/terminal/key_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/console.h"

namespace lora::platform::terminal {

using std::chrono::milliseconds;

namespace {

// Milliseconds from `now` to `until`, rounded up, for poll.
int PollTimeout(Waiting::Time now, Waiting::Time until) {
  if (until <= now) return 0;
  const auto ms = std::chrono::ceil<milliseconds>(until - now).count();
  return static_cast<int>(std::min<long long>(ms, 60'000));
}

}  // namespace

bool Waiting::Readable(int fd, Time until) const {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const Time t = now();
    const int r = poll(&p, 1, PollTimeout(t, until));
    if (r > 0) return true;
    if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (r < 0 || now() >= until) return false;
  }
}

KeyReader::KeyReader(int fd, SequenceTable table, InputCharset charset, int wakeFd, Waiting waiting)
    : fd_(fd), table_(std::move(table)), charset_(charset), wakeFd_(wakeFd), waiting_(std::move(waiting)) {}

KeyReader::Event KeyReader::Next(milliseconds wait) {
  const Time deadline = waiting_.now() + wait;
  bool polled = false;
  for (;;) {
    // What has been read already.
    Time decideAt = Time::max();
    while (!buffer_.empty()) {
      const auto quiet = std::chrono::duration_cast<milliseconds>(waiting_.now() - last_);
      const Decoded d = DecodeKey(buffer_, quiet, table_, charset_);
      if (d.kind == Decoded::Kind::Incomplete) {
        decideAt = last_ + d.wait;
        break;
      }
      if (d.kind == Decoded::Kind::Dropped && sequences_ && buffer_[0] == '\x1b')
        sequences_(std::string_view(buffer_).substr(0, d.length));
      std::string key = d.kind == Decoded::Kind::Key ? d.key : std::string();
      buffer_.erase(0, d.length);
      if (d.kind == Decoded::Kind::Key) return {Event::Kind::Key, std::move(key)};
    }

    // Once at least, so that a wait of 0 still finds a key already typed.
    const Time now = waiting_.now();
    if (now >= deadline && polled) return {};
    polled = true;
    const Time until = std::min(deadline, decideAt);
    // An unfinished sequence is decided just after its pause is over.
    const int timeout = PollTimeout(now, until) + (until == decideAt ? 1 : 0);

    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int r = waiting_.poll(fds, wakeFd_ >= 0 ? 2 : 1, timeout);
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
        last_ = waiting_.now();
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
