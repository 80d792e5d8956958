/*
 * Checks the way of a report to a printer: status registers and queue attributes turned into
 * status bits, text made ready for the queue, bytes written to a device, and the choice of the
 * device that serves a port. The conversions are pure functions run over tables. The device writer
 * works against a named pipe whose read end the fixture holds, and the system port against a
 * temporary directory in place of the real device directory, with CUPS_SERVER naming a socket in
 * it so that the host's own queues play no part. The last two tests drive a Machine through a
 * scripted console.
 */
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/headless/scripted_console.h"
#include "platform/machine.h"
#include "platform/printers/cups_printer.h"
#include "platform/printers/device_printer.h"
#include "platform/printers/system_printer.h"
#include "tests/temp_dir.h"

namespace lora::platform {
namespace {

namespace bits = printer_status;

TEST(DeviceStatus, TheRegisterBecomesTheBitsOfThePrinterService) {
  struct Case {
    int device;
    bool usb;
    std::uint8_t status;
    const char* what;
  };
  // LP_PBUSY and LP_PERRORP are high when all is well, so a register of 0 means busy and in error,
  // not idle. For a USB device the busy line is not asked: LP_PERRORP alone still gives NotBusy,
  // and LP_PACK is dropped where the parallel port keeps it as Acknowledge.
  const Case cases[] = {
      {LP_PBUSY | LP_PSELECD | LP_PERRORP, false, bits::Ready, "ready"},
      {LP_PBUSY | LP_PSELECD | LP_PERRORP | LP_PACK, false, bits::Ready | bits::Acknowledge, "acknowledge kept"},
      {LP_PSELECD | LP_PERRORP, false, bits::Selected, "busy"},
      {LP_PBUSY | LP_PSELECD, false, bits::Ready | bits::IoError, "error line low: I/O error"},
      {LP_PBUSY | LP_POUTPA | LP_PSELECD | LP_PERRORP, false, bits::Ready | bits::OutOfPaper, "out of paper"},
      {LP_PBUSY | LP_PERRORP, false, bits::NotBusy, "not selected"},
      {0, false, bits::IoError, "switched off: every line low"},
      // A USB printer's port status holds only paper empty, selected and
      // not error; the other bits are reserved.
      {LP_PSELECD | LP_PERRORP, true, bits::Ready, "USB: ready without a busy bit"},
      {LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP, true, bits::Ready, "USB: reserved bits play no part"},
      {LP_POUTPA | LP_PSELECD | LP_PERRORP, true, bits::Ready | bits::OutOfPaper, "USB: paper empty"},
      {LP_PERRORP, true, bits::NotBusy, "USB: not selected"},
      {LP_PSELECD, true, bits::Ready | bits::IoError, "USB: error"},
  };
  // The casts to int make a failure print numbers, since gtest shows a std::uint8_t as a
  // character.
  for (const Case& c : cases) EXPECT_EQ(int(StatusFromDevice(c.device, c.usb)), int(c.status)) << c.what;
}

// A named pipe stands in for the printer device: it takes writes without
// blocking until it is full, as a device whose printer is busy.
class DeviceWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The read end has to be open before a port sends: a non-blocking open for writing fails on a
    // pipe without a reader. O_NONBLOCK here lets this open succeed before there is a writer.
    reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ::fcntl(reader, F_SETPIPE_SZ, 4096);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when reader may still be -1.
    if (reader >= 0) ::close(reader);
  }
  // What the device has received so far; -1 once no writer holds it open.
  std::string Drain(bool* closed = nullptr) {
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(reader, buf, sizeof buf)) > 0) got.append(buf, n);
    // The last read tells the two cases apart: 0 is the end of the pipe, with no writer left,
    // while -1 means it is empty but a writer still has it open.
    if (closed) *closed = n == 0;
    return got;
  }

  // Declared before fifo, whose initialiser uses its path.
  testing::TempDir dir;
  std::filesystem::path fifo = dir.Path() / "lp0";
  int reader = -1;
};

TEST_F(DeviceWrites, AByteWaitsForADeviceThatTakesItAMomentLater) {
  DevicePrinter port(fifo.string(), true);
  ASSERT_TRUE(port.Send('a'));
  // The device fills up: another writer takes the rest of its room.
  int other = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // Single bytes fill the pipe to the last place; the write that finds no room fails at once and
  // ends the loop. With a pipe of 4096 bytes that is 4095 of these after the 'a'.
  while (::write(other, "f", 1) == 1) {
  }
  ::close(other);
  std::thread device([&] {
    // The pause lets Send meet the full pipe first; if the read came earlier, the byte would find
    // room and no waiting would be tested.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // One read takes all that is there, and nothing written after it.
    std::vector<char> buf(1 << 20);
    EXPECT_GT(::read(reader, buf.data(), buf.size()), 4000);
  });
  EXPECT_TRUE(port.Send('b')) << "the byte waits for the device instead of coming back at once";
  device.join();
  // Only 'b' is left, because the thread's single read took the 'a' and the filling before there
  // was room for it.
  EXPECT_EQ(Drain(), "b");
}

TEST_F(DeviceWrites, TheDeviceIsHeldOnlyDuringATransfer) {
  DevicePrinter port(fifo.string(), false);
  ASSERT_TRUE(port.Send('x'));
  ASSERT_TRUE(port.Send('y'));
  bool closed = true;
  EXPECT_EQ(Drain(&closed), "xy");
  EXPECT_FALSE(closed) << "open while the transfer is under way";
  EXPECT_EQ(port.EndTransfer(true), PrintEnd::Printed);
  Drain(&closed);
  EXPECT_TRUE(closed) << "other programs may print between two reports";
  ASSERT_TRUE(port.Send('z')) << "the next transfer opens it again";
  EXPECT_EQ(Drain(), "z");
}

TEST(QueueStatus, ReadyOnlyWhileTheQueueAcceptsJobsAndIsNotStopped) {
  struct Case {
    const char* state;
    const char* accepting;
    const char* reasons;
    std::uint8_t status;
  };
  // A missing state counts as Absent, but a missing accepting or reasons value does no harm.
  // Reasons are a comma-separated list in which one entry is enough:
  // "toner-low-warning,media-needed" gives OutOfPaper for its second entry, and the toner warning
  // changes nothing.
  const Case cases[] = {
      {"3", "true", "none", bits::Ready},
      {"4", "true", "none", bits::Ready},
      {"3", nullptr, nullptr, bits::Ready},
      {"5", "true", "none", bits::Absent},
      {"3", "false", "none", bits::Absent},
      {nullptr, "true", "none", bits::Absent},
      {"3", "true", "media-empty-error", bits::Ready | bits::OutOfPaper},
      {"4", "true", "toner-low-warning,media-needed", bits::Ready | bits::OutOfPaper},
      {"3", "true", "paused", bits::Absent},
      {"3", "true", "toner-low-report", bits::Ready},
  };
  for (const Case& c : cases)
    EXPECT_EQ(int(StatusFromQueue(c.state, c.accepting, c.reasons)), int(c.status))
        << (c.state ? c.state : "-") << " " << (c.accepting ? c.accepting : "-") << " "
        << (c.reasons ? c.reasons : "-");
}

TEST(QueueText, CodePage437BecomesUtf8AndControlCodesStay) {
  EXPECT_EQ(QueueText("  Sonstige Erl\x94se\r\n"), "  Sonstige Erlöse\r\n");
  EXPECT_EQ(QueueText("\x81\x84\xE1\xC4\xFF"), "üäß─\u00A0");
  // These bytes also have glyphs in code page 437, but they must reach the queue as control codes,
  // unconverted.
  EXPECT_EQ(QueueText(std::string("\f\x01\x1B\x7F", 4)), std::string("\f\x01\x1B\x7F", 4));
}

TEST(QueueText, BlanksAndLineEndsAtTheEndWaitAndThoseAfterTheLastFormFeedAreLeftOut) {
  struct Case {
    std::string text;
    bool final;
    std::size_t end;
  };
  // The end is an offset into the text. In "  a\r\n  b\r\n" the 'b' ends at 8 and the line end at
  // 10, so 8 may go now and 10 once the text is final. In "  a\r\n  \f\r\n" even the form feed
  // waits, leaving 3; when final, the text ends just after it, at 8.
  const Case cases[] = {
      {"  a\r\n  b\r\n", false, 8},
      {"  a\r\n  b\r\n", true, 10},
      {"  a\r\n  \f\r\n", false, 3},
      {"  a\r\n  \f\r\n", true, 8},
      {"  a\r\n\f", true, 6},
      {"  a\r\n\f  b\r\n", true, 11},
      {"\r\n", false, 0},
      {"", true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(QueueTextEnd(c.text, c.final), c.end) << ::testing::PrintToString(c.text) << c.final;
}

TEST(QueueOptions, AReportLineFitsAcrossAndFiftyEightLinesDownAnA4Page) {
  std::map<std::string, double> o;
  // "media" holds a name, on which std::stod would throw, so it is entered as 0.
  for (const auto& [name, value] : QueueJobOptions()) o[name] = name == "media" ? 0 : std::stod(value);
  const double widthPt = 595.0, heightPt = 842.0;
  EXPECT_EQ(QueueJobOptions().front(), (std::pair<std::string, std::string>{"media", "A4"}));
  // Points become inches by 72, then characters by cpi. At 10 cpi, for instance, 79 characters
  // take 568.8 of the 595 points, which leaves 26.2 for both side margins together.
  EXPECT_GE((widthPt - o["page-left"] - o["page-right"]) / 72.0 * o["cpi"], 79.0);
  EXPECT_GE((heightPt - o["page-top"] - o["page-bottom"]) / 72.0 * o["lpi"], 58.0);
}

class SystemPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No scheduler: the queue cannot answer.
    setenv("CUPS_SERVER", (devices.Path() / "no-cupsd.sock").c_str(), 1);
  }
  void LinkDevice(const std::string& name) {
    std::filesystem::create_directories((devices.Path() / name).parent_path());
    // A link to /dev/null passes for a device because it leads to a character device that can be
    // written to, which a regular file is not.
    std::filesystem::create_symlink("/dev/null", devices.Path() / name);
  }
  testing::TempDir devices;
};

TEST_F(SystemPrinterTest, APortIsItsParallelDeviceThenItsUsbDevice) {
  LinkDevice("usb/lp0");
  LinkDevice("lp1");
  LinkDevice("usb/lp1");
  devices.Write("lp2", "not a device");
  // Port n looks for lp(n-1): port 1 has only the USB device, port 2 has both and takes the
  // parallel one, and port 3 finds a regular file, which does not count.
  EXPECT_EQ(SystemPrinter(1, "T", devices.Path()).DevicePath(), devices.Path() / "usb/lp0");
  EXPECT_EQ(SystemPrinter(2, "T", devices.Path()).DevicePath(), devices.Path() / "lp1");
  EXPECT_EQ(SystemPrinter(3, "T", devices.Path()).DevicePath(), std::filesystem::path());
}

TEST_F(SystemPrinterTest, ADeviceClosedToTheUserLeavesThePortToTheQueue) {
  // A device only root may write to, as /dev/usb/lp0 is for users outside
  // the group lp.
  std::filesystem::create_directories(devices.Path() / "usb");
  // Both directories must be open to other users, so that it is the device's own mode 0600 that
  // keeps the child out.
  std::filesystem::permissions(devices.Path(), std::filesystem::perms(0755));
  std::filesystem::permissions(devices.Path() / "usb", std::filesystem::perms(0755));
  const auto device = devices.Path() / "usb" / "lp0";
  // mknod is tried only as root. The node gets the numbers of /dev/null, so no real printer is
  // touched.
  if (::geteuid() != 0 || ::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
    GTEST_SKIP() << "SKIPPED: making a device file needs root";
  EXPECT_EQ(SystemPrinter(1, "T", devices.Path()).DevicePath(), device) << "root may write to it";
  // Giving up root cannot be undone in a process, so a child does it and the test keeps its
  // rights.
  pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, since after setuid the process may no longer change it. Exit code 2
    // marks a failed change, apart from 1 for a device wrongly found; _exit leaves without running
    // the fixture's destructors in the child.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(SystemPrinter(1, "T", devices.Path()).DevicePath().empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code has a meaning only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "another user does not get the device";
}

TEST_F(SystemPrinterTest, ADeviceThatIsNoPrinterAndAMissingQueueAreNotSelected) {
  LinkDevice("lp0");
  SystemPrinter device(1, "T", devices.Path());
  EXPECT_EQ(int(device.Status()), int(bits::Absent)) << "/dev/null has no printer status";

  SystemPrinter queue(1, "T", devices.Path());
  EXPECT_EQ(int(queue.Status()), int(bits::Absent));
  SystemPrinter nothing(2, "T", devices.Path());
  EXPECT_EQ(int(nothing.Status()), int(bits::Absent));
  EXPECT_FALSE(nothing.Send('x'));
}

TEST(MachinePrinters, PortsWithoutAPrinterAndAConnectedOne) {
  ScriptedConsole console;
  TestClock clock;
  FileSystem files{"."};
  Machine machine{console, clock, files};
  struct Fixed final : PrinterPort {
    std::uint8_t Status() override { return bits::Ready; }
    bool Send(std::uint8_t) override { return true; }
  } lpt1, lpt2, lpt3, beyond;
  for (int n : {0, 1, 2, 3, 4}) EXPECT_EQ(int(machine.Printer(n).Status()), int(bits::Absent)) << n;
  machine.ConnectPrinter(2, lpt2);
  // Comparing addresses shows that the machine hands out the connected object itself, so a port
  // has to outlive its use by the machine.
  EXPECT_EQ(&machine.Printer(2), &lpt2);
  EXPECT_EQ(int(machine.Printer(1).Status()), int(bits::Absent));
  // Each of LPT1 to LPT3 is its own port; there is no fourth.
  machine.ConnectPrinter(3, lpt3);
  machine.ConnectPrinter(1, lpt1);
  machine.ConnectPrinter(4, beyond);
  machine.ConnectPrinter(0, beyond);
  // Connecting numbers 4 and 0 must neither fail nor displace one of the three ports.
  EXPECT_EQ(&machine.Printer(1), &lpt1);
  EXPECT_EQ(&machine.Printer(2), &lpt2);
  EXPECT_EQ(&machine.Printer(3), &lpt3);
  for (int n : {0, 4}) EXPECT_EQ(int(machine.Printer(n).Status()), int(bits::Absent)) << n;
}

TEST(MachinePollKey, ShowsTheScreenAndNeverTicks) {
  TestClock clock;
  ScriptedConsole console{&clock};
  FileSystem files{"."};
  Machine machine{console, clock, files};
  int ticks = 0;
  machine.SetTicker([&](const LocalTime&) { ++ticks; });
  machine.StartTicker();
  console.Tick(1).Key("k");
  machine.Screen().Print("P");
  // The first poll uses up the scripted tick and returns empty, the second gets the key. The
  // ticker is running and a second has passed, yet the count stays 0, unlike with WaitKey.
  EXPECT_EQ(machine.PollKey(std::chrono::milliseconds(10)), "");
  EXPECT_EQ(machine.PollKey(std::chrono::milliseconds(10)), "k");
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(console.Shown().RowText(1)[0], 'P');
}

}  // namespace
}  // namespace lora::platform
