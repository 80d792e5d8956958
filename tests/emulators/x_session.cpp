/*
 * Runs a private X server and a terminal emulator as child processes and turns what the emulator
 * draws into pixels that can be compared. XServer learns the display number from Xvfb through a
 * pipe; EmulatorWindow copies that display string, starts its command there and asks xdotool for
 * the window id. Keys and Shot work on that id through Run, which sets DISPLAY for one shell
 * command. ReadXwd and ReadPng both give 0xRRGGBB rows, so a shot and a stored picture compare
 * with ==. The XServer must outlive the windows on it.
 */
#include "tests/emulators/x_session.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace lora::testing {
namespace {

using namespace std::chrono_literals;

// Takes the byte at the lowest index as the highest: 00 00 01 2C gives 300. The step through
// unsigned char keeps bytes from 0x80 up from being sign-extended over the other bits.
std::uint32_t Big32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// The value under `mask` scaled to 8 bits.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  // The loop below looks for the lowest set bit and would find none.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  // The mask's bits have to be adjacent. For 0xF800 shift is 11 and max 31, so a field of 31 gives
  // 255 and one of 16 gives 4080 / 31 = 131.
  const std::uint32_t max = mask >> shift;
  return ((pixel & mask) >> shift) * 255 / max;
}

// Called in the forked child before exec, which keeps descriptors 0 to 2, so the started program
// neither reads the test's input nor writes into its output.
void Silence() {
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
  }
}

}  // namespace

std::optional<Image> ReadXwd(const std::string& b) {
  if (b.size() < 100) return std::nullopt;
  const std::uint32_t headerSize = Big32(b, 0), format = Big32(b, 8), width = Big32(b, 16), height = Big32(b, 20),
                      byteOrder = Big32(b, 28), bpp = Big32(b, 44), stride = Big32(b, 48), red = Big32(b, 56),
                      green = Big32(b, 60), blue = Big32(b, 64), colours = Big32(b, 76);
  if (Big32(b, 4) != 7 || format != 2 || (bpp != 24 && bpp != 32) || width == 0 || height == 0 || width > 8192 ||
      height > 8192)
    return std::nullopt;
  // The dump states its own header size; the colour table follows with 12 bytes an entry. A header
  // of 104 bytes and 256 colours put the pixels at 104 + 3072 = 3176.
  const std::size_t data = headerSize + static_cast<std::size_t>(colours) * 12;
  if (b.size() < data + static_cast<std::size_t>(stride) * height) return std::nullopt;
  Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  const std::size_t bytes = bpp / 8;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = data + static_cast<std::size_t>(y) * stride + x * bytes;
      std::uint32_t v = 0;
      for (std::size_t i = 0; i < bytes; ++i) {
        const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i]));
        // Byte order 0 has the low byte first: 56 34 12 gives 0x123456, and so does 12 34 56 in
        // the other order.
        v |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (bytes - 1 - i));
      }
      image.pixels[static_cast<std::size_t>(y) * width + x] =
          Channel(v, red) << 16 | Channel(v, green) << 8 | Channel(v, blue);
    }
  return image;
}

std::optional<Image> ReadPng(const std::filesystem::path& file) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.c_str())) return std::nullopt;
  // Has to stand between the two calls: the begin call fills in the file's own format, and
  // PNG_IMAGE_SIZE computes the buffer size from the one set here.
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    image.pixels.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
  return image;
}

void WritePng(const Image& image, const std::filesystem::path& file) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (std::uint32_t p : image.pixels) {
    rgb.push_back(static_cast<std::uint8_t>(p >> 16));
    rgb.push_back(static_cast<std::uint8_t>(p >> 8));
    rgb.push_back(static_cast<std::uint8_t>(p));
  }
  png_image_write_to_file(&png, file.c_str(), 0, rgb.data(), 0, nullptr);
}

XServer::XServer() {
  if (!HasProgram("Xvfb")) {
    error_ = "Xvfb is not installed (package xvfb)";
    return;
  }
  int fds[2];
  if (::pipe(fds) != 0) {
    error_ = "no pipe";
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives the test
    ::close(fds[0]);
    Silence();
    const std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // Xvfb writes the number of the display it took once it accepts clients.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    char c;
    // The parent's write end is closed by now, so if Xvfb ends without a number, read returns 0
    // and the wait is over before the 15 seconds are.
    if (::read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not start";
    return;
  }
  display_ = ":" + number;
}

XServer::~XServer() {
  // pid_ is still -1 when nothing was forked, and kill with -1 would signal every process it may
  // reach.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

EmulatorWindow::EmulatorWindow(const XServer& x, const std::string& command, const std::string& windowClass)
    : display_(x.Display()) {
  pid_ = ::fork();
  if (pid_ == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    Silence();
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Parent and child both set the group, so it exists whichever of them runs first, and the
  // destructor can signal it by -pid_.
  if (pid_ > 0) ::setpgid(pid_, pid_);
  // A first start may build font and shader caches.
  const auto deadline = std::chrono::steady_clock::now() + 40s;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const std::string& search : {"--pid " + std::to_string(pid_), "--class " + windowClass}) {
      std::string ids = Run("xdotool search --onlyvisible " + search);
      while (!ids.empty() && ids.back() == '\n') ids.pop_back();
      if (ids.empty() || ids.find_first_not_of("0123456789\n") != std::string::npos) continue;
      window_ = ids.substr(ids.rfind('\n') == std::string::npos ? 0 : ids.rfind('\n') + 1);
      return;
    }
    std::this_thread::sleep_for(100ms);
  }
  // Collecting the child here frees its process id, so pid_ goes back to -1 to keep the destructor
  // from signalling a number that may belong to another process by then.
  if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;  // it ended by itself
}

EmulatorWindow::~EmulatorWindow() {
  if (pid_ > 0) {
    ::kill(-pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string EmulatorWindow::Run(const std::string& command) const {
  return RunCommand("DISPLAY=" + display_ + " " + command + " 2>/dev/null").out;
}

void EmulatorWindow::Keys(const std::string& names) {
  // The key command goes to the focused window, hence the wait for the focus in the same call.
  Run("xdotool windowfocus --sync " + window_ + " key --delay 120 " + names);
}

std::optional<Image> EmulatorWindow::Shot() const { return ReadXwd(Run("xwd -silent -id " + window_)); }

}  // namespace lora::testing
