/*
 * Drives the printer calls BASPRNSTATUS and BASPRNWRITE with a scripted printer on port 1 and a
 * scripted console. The write call reads the status before it sends a byte, and while the printer
 * is not ready it looks at the keyboard, where Esc gives up and other keys are dropped. The tests
 * time a change of status by the bytes already received, then let the console script bring the
 * printer back or press Esc. A result of -1 means ready or completely sent.
 */
#include "support/printer_services.h"

#include <gtest/gtest.h>

#include "platform/headless/scripted_console.h"
#include "platform/headless/scripted_printer.h"
#include "platform/keys.h"

namespace lora::support {
namespace {

namespace keys = platform::keys;
using platform::ScriptedPrinter;

class PrinterServices : public ::testing::Test {
 protected:
  // The connection is made here because printer is declared after machine and does not exist yet
  // while machine is being built.
  void SetUp() override { machine.ConnectPrinter(1, printer); }

  platform::TestClock clock;
  platform::ScriptedConsole console{&clock};
  platform::FileSystem files{"."};
  platform::Machine machine{console, clock, files};
  ScriptedPrinter printer;
};

// The tests run in the order selected (0x10), paper-out (0x20), error (0x08), not busy (0x80), and
// the first that fails gives the code. For 0xB8 the printer is selected, then paper-out is set, so
// the result is 5 although the error bit is set too.
TEST_F(PrinterServices, StatusBitsAreTestedInTheirOrder) {
  struct Case {
    std::uint8_t status;
    int code;
    const char* what;
  };
  const Case cases[] = {
      {0x90, -1, "not busy, selected"},
      {0xD0, -1, "acknowledge and time-out play no part"},
      {0x80, 4, "off-line"},
      {0x28, 4, "switched off, also out of paper and in error"},
      {0xA8, 4, "not selected wins over paper-out and error"},
      {0x30, 5, "selected, out of paper, busy"},
      {0xB8, 5, "paper-out wins over the I/O error"},
      {0x98, 3, "I/O error"},
      {0x18, 3, "I/O error wins over busy"},
      {0x10, 7, "busy"},
      {0x11, 7, "busy with time-out"},
  };
  for (const Case& c : cases) {
    printer.SetStatus(c.status);
    // The cast makes the status print as a number; a std::uint8_t would be written as a character.
    EXPECT_EQ(BASPRNSTATUS(machine, 1), c.code) << c.what << " (status " << int(c.status) << ")";
  }
}

TEST_F(PrinterServices, PrinterNumbersOutsideOneToThreeGive99WithoutTouchingThePort) {
  for (int number : {0, 4, -1}) {
    EXPECT_EQ(BASPRNSTATUS(machine, number), 99) << number;
    EXPECT_EQ(BASPRNWRITE(machine, number, "x"), 99) << number;
  }
  EXPECT_EQ(printer.StatusReads(), 0);
  EXPECT_EQ(printer.Received(), "");
  // Ports 2 and 3 exist but have no printer here.
  EXPECT_EQ(BASPRNSTATUS(machine, 2), 4);
  EXPECT_EQ(BASPRNSTATUS(machine, 3), 4);
}

TEST_F(PrinterServices, AnEmptyTextGivesZeroAndSendsNothing) {
  // Zero is a result of its own, apart from the -1 for a text that was sent.
  EXPECT_EQ(BASPRNWRITE(machine, 1, ""), 0);
  EXPECT_EQ(printer.StatusReads(), 0);
}

TEST_F(PrinterServices, EveryByteGoesUnchanged) {
  // The length is given because the text holds a zero byte, at which a string built from the bare
  // literal would end after 24 characters.
  const std::string text("  Verkaufsauflage \x81\x84\xE1\r\n\f\x00\xFF", 26);
  EXPECT_EQ(BASPRNWRITE(machine, 1, text), -1);
  EXPECT_EQ(printer.Received(), text);
  EXPECT_EQ(printer.StatusReads(), static_cast<int>(text.size())) << "the status is read before every byte";
}

TEST_F(PrinterServices, APrinterThatGoesOffLineIsWaitedForAndOtherKeysAreThrownAway) {
  printer.ChangeAt(3, ScriptedPrinter::OffLine);
  console.Key("a").Key(keys::F(1)).Then([&] {
    EXPECT_EQ(printer.Received(), "abc");
    printer.SetStatus(ScriptedPrinter::Ready);
  });
  // Tick(0) lets the look at the keyboard that readies the printer find no key, so "z" stays
  // queued for the WaitKey below.
  console.Tick(0).Key("z");
  EXPECT_EQ(BASPRNWRITE(machine, 1, "abcdef"), -1);
  EXPECT_EQ(printer.Received(), "abcdef");
  EXPECT_EQ(printer.OfferedWhileNotReady(), 0);
  EXPECT_EQ(machine.WaitKey(), "z") << "the keys pressed during the wait are gone";
}

TEST_F(PrinterServices, APrinterOutOfPaperOrBusyForAWhileIsWaitedFor) {
  // The last argument is the number of status reads the trouble lasts: 2 and 3 make the five ticks
  // queued below.
  printer.ChangeAt(1, ScriptedPrinter::PaperOut, 2);
  printer.ChangeAt(2, ScriptedPrinter::Busy, 3);
  console.Tick(0).Tick(0).Tick(0).Tick(0).Tick(0);
  EXPECT_EQ(BASPRNWRITE(machine, 1, "xyz"), -1);
  EXPECT_EQ(printer.Received(), "xyz");
  EXPECT_EQ(printer.OfferedWhileNotReady(), 0);
  EXPECT_TRUE(console.ScriptDone()) << "one look at the keyboard per status read that was not ready";
}

TEST_F(PrinterServices, EscWhileThePrinterIsNotReadyEndsWithOneAndKeepsWhatWasSent) {
  printer.ChangeAt(4, ScriptedPrinter::SwitchedOff);
  console.Key("q").Key(keys::Esc).Key("after");
  EXPECT_EQ(BASPRNWRITE(machine, 1, "abcdefgh"), 1);
  EXPECT_EQ(printer.Received(), "abcd");
  EXPECT_EQ(machine.WaitKey(), "after");
}

// The keyboard is looked at just when the printer is not ready, so an Esc pressed earlier neither
// stops the output nor is lost.
TEST_F(PrinterServices, EscWhileThePrinterIsReadyIsNotLookedAt) {
  console.Key(keys::Esc);
  EXPECT_EQ(BASPRNWRITE(machine, 1, "abc"), -1);
  EXPECT_EQ(machine.WaitKey(), keys::Esc);
}

TEST_F(PrinterServices, TheClockIsNotServicedWhileThePrinterIsAwaited) {
  int ticks = 0;
  machine.SetTicker([&](const platform::LocalTime&) { ++ticks; });
  machine.StartTicker();
  printer.SetStatus(ScriptedPrinter::OffLine);
  // The clock moves on twice during the wait, yet the ticker runs once afterwards: missed ticks
  // are not made up one by one.
  console.Tick(1).Tick(1).Then([&] { printer.SetStatus(ScriptedPrinter::Ready); }).Tick(0);
  EXPECT_EQ(BASPRNWRITE(machine, 1, "a"), -1);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(console.ScriptDone());
  console.Key("k");
  machine.WaitKey();
  EXPECT_EQ(ticks, 1) << "the clock catches up at the next wait for a key";
}

// With the script used up, the next look at the keyboard throws, which ends the otherwise endless
// wait.
TEST_F(PrinterServices, AWaitWithoutEndFailsTheTestInsteadOfHanging) {
  printer.SetStatus(ScriptedPrinter::OffLine);
  EXPECT_THROW(BASPRNWRITE(machine, 1, "a"), platform::ScriptExhausted);
}

}  // namespace
}  // namespace lora::support
