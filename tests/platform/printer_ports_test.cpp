// Printer devices that are not ready, and the devices of a port that come
// and go between two reports: a device of the test's own answers the status
// question, and pseudo-terminals stand in for printer devices (character
// devices whose bytes the test can read).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/printers/device_printer.h"
#include "platform/printers/system_printer.h"
#include "tests/temp_dir.h"

namespace lora::platform {
namespace {

namespace bits = printer_status;
using namespace std::chrono_literals;

// A named pipe takes the bytes; the status register is the test's.
class NotReadyDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
  }
  void TearDown() override { ::close(reader); }
  // What the device received; `held` whether the port still holds it open.
  std::string Drain(bool* held = nullptr) {
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(reader, buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
    if (held) *held = n < 0;  // no writer: the end of the pipe
    return got;
  }
  DevicePrinter Port() {
    return DevicePrinter(fifo.string(), false, [this](int, int* status) {
      *status = reg;
      return true;
    });
  }

  testing::TempDir dir;
  std::filesystem::path fifo = dir.Path() / "lp0";
  int reader = -1;
  int reg = LP_PBUSY | LP_PSELECD | LP_PERRORP;  // ready
};

// Off, out of paper, busy or off-line before a report: not ready, and the
// device is not held meanwhile, also by a port that printed a report
// before; once ready the report goes to it.
TEST_F(NotReadyDevice, IsReportedAndNotHeld) {
  struct Case {
    const char* what;
    int reg;
  };
  const Case cases[] = {
      {"switched off", 0},
      {"out of paper", LP_PBUSY | LP_POUTPA | LP_PSELECD | LP_PERRORP},
      {"busy", LP_PSELECD | LP_PERRORP},
      {"off-line", LP_PBUSY | LP_PERRORP},
      {"error", LP_PBUSY | LP_PSELECD},
  };
  const int ready = reg;
  for (const Case& c : cases) {
    for (const bool printedBefore : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (printedBefore ? ", after a report" : ""));
      DevicePrinter port = Port();
      if (printedBefore) {
        reg = ready;
        ASSERT_TRUE(bits::IsReady(port.Status()));
        ASSERT_TRUE(port.Send('r'));
        EXPECT_EQ(port.EndTransfer(true), PrintEnd::Printed);
        EXPECT_EQ(Drain(), "r");
      }
      reg = c.reg;
      const std::uint8_t status = port.Status();
      EXPECT_EQ(int(status), int(StatusFromDevice(c.reg, false)));
      EXPECT_FALSE(bits::IsReady(status));
      bool held = true;
      Drain(&held);
      EXPECT_FALSE(held) << "not held while not ready";
      reg = ready;
      EXPECT_TRUE(bits::IsReady(port.Status())) << "read afresh";
      ASSERT_TRUE(port.Send('a'));
      EXPECT_EQ(Drain(), "a");
      port.EndTransfer(true);
    }
  }
}

// A printer that goes off-line in the middle of a report is held and waited
// for; a ready status is read again after a moment.
TEST_F(NotReadyDevice, AMidReportOutageKeepsTheDevice) {
  DevicePrinter port = Port();
  ASSERT_TRUE(bits::IsReady(port.Status()));
  ASSERT_TRUE(port.Send('x'));
  reg = LP_PBUSY | LP_POUTPA | LP_PSELECD | LP_PERRORP;
  std::this_thread::sleep_for(60ms);
  EXPECT_TRUE(port.Status() & bits::OutOfPaper) << "seen within a moment";
  bool held = false;
  EXPECT_EQ(Drain(&held), "x");
  EXPECT_TRUE(held) << "the device stays with the report";
  reg = LP_PBUSY | LP_PSELECD | LP_PERRORP;
  EXPECT_TRUE(bits::IsReady(port.Status()));
  ASSERT_TRUE(port.Send('y'));
  EXPECT_EQ(Drain(), "y");
}

// A pseudo-terminal as a printer device: what the port writes to it.
class FakeDevice {
 public:
  FakeDevice() {
    char name[256];
    termios raw{};
    ::cfmakeraw(&raw);
    ok_ = ::openpty(&master_, &slave_, name, &raw, nullptr) == 0;
    if (ok_) path_ = name;
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~FakeDevice() {
    ::close(master_);
    ::close(slave_);
  }
  bool Ok() const { return ok_; }
  const std::string& Path() const { return path_; }
  std::string Received() {
    std::string got;
    char buf[256];
    std::this_thread::sleep_for(5ms);
    ssize_t n;
    while ((n = ::read(master_, buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
    return got;
  }

 private:
  int master_ = -1, slave_ = -1;
  bool ok_ = false;
  std::string path_;
};

class PortDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("CUPS_SERVER", (devices.Path() / "no-cupsd.sock").c_str(), 1);  // no queue
    if (!a.Ok() || !b.Ok()) GTEST_SKIP() << "SKIPPED: no pseudo-terminals";
  }
  void Link(const std::string& name, const FakeDevice& to) {
    std::filesystem::create_directories((devices.Path() / name).parent_path());
    std::filesystem::create_symlink(to.Path(), devices.Path() / name);
  }
  void Unlink(const std::string& name) { std::filesystem::remove(devices.Path() / name); }
  // One report of one byte; whether it was printed.
  static bool Print(SystemPrinter& port, char c) {
    const bool sent = port.Send(static_cast<std::uint8_t>(c));
    return port.EndTransfer(sent) == PrintEnd::Printed && sent;
  }

  testing::TempDir devices;
  FakeDevice a, b;
};

// The device serving a port is looked up for every report: one plugged in,
// pulled out or replaced by another since the last report is seen.
TEST_F(PortDevices, ADeviceThatComesOrGoesBetweenTwoReportsOnTheSamePort) {
  for (int number : {1, 2, 3}) {
    SCOPED_TRACE("port " + std::to_string(number));
    const std::string lp = "lp" + std::to_string(number - 1);
    SystemPrinter port(number, "T", devices.Path());
    EXPECT_FALSE(Print(port, '0')) << "no device (port 1: the queue, which has no scheduler)";
    Link(lp, a);
    EXPECT_TRUE(Print(port, '1'));
    EXPECT_EQ(a.Received(), "1");
    Unlink(lp);
    EXPECT_FALSE(Print(port, '2')) << "gone";
    EXPECT_EQ(a.Received(), "");
    Link("usb/" + lp, b);
    EXPECT_TRUE(Print(port, '3'));
    EXPECT_EQ(b.Received(), "3") << "another device";
    Link(lp, a);
    EXPECT_TRUE(Print(port, '4'));
    EXPECT_EQ(a.Received(), "4") << "the parallel device before the USB one";
    EXPECT_EQ(b.Received(), "");
    Unlink(lp);
    Unlink("usb/" + lp);
  }
}

// Within one report the port keeps its device, whatever happens to the
// device files meanwhile.
TEST_F(PortDevices, AReportStaysWithItsDevice) {
  Link("lp1", a);
  SystemPrinter port(2, "T", devices.Path());
  ASSERT_TRUE(port.Send('x'));
  Unlink("lp1");
  Link("usb/lp1", b);
  ASSERT_TRUE(port.Send('y'));
  port.EndTransfer(true);
  EXPECT_EQ(a.Received(), "xy");
  EXPECT_TRUE(Print(port, 'z'));
  EXPECT_EQ(b.Received(), "z");
}

// Port 3 is lp2 (parallel) or usb/lp2, never another port's device.
TEST_F(PortDevices, PortThreeIsTheThirdDevice) {
  Link("lp0", a);
  Link("lp1", a);
  Link("lp3", a);
  SystemPrinter port(3, "T", devices.Path());
  EXPECT_EQ(port.DevicePath(), std::filesystem::path());
  EXPECT_FALSE(Print(port, 'n'));
  Link("usb/lp2", b);
  EXPECT_EQ(port.DevicePath(), devices.Path() / "usb/lp2");
  EXPECT_TRUE(Print(port, 'u'));
  EXPECT_EQ(b.Received(), "u");
  Link("lp2", b);
  EXPECT_EQ(port.DevicePath(), devices.Path() / "lp2");
  EXPECT_EQ(a.Received(), "");
}

}  // namespace
}  // namespace lora::platform
