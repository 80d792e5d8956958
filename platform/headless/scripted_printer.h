// A printer for tests: its status is scripted (ready, switched off, out of
// paper, busy, going off-line in the middle of a transfer and back) and it
// records every byte it is sent and how each transfer ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace lora::platform {

class ScriptedPrinter final : public PrinterPort {
 public:
  // Status bytes of typical situations.
  static constexpr std::uint8_t Ready = printer_status::Ready;
  static constexpr std::uint8_t OffLine = printer_status::NotBusy;  // on, but not selected
  static constexpr std::uint8_t SwitchedOff = printer_status::OutOfPaper | printer_status::IoError;
  static constexpr std::uint8_t PaperOut = printer_status::Ready | printer_status::OutOfPaper;
  static constexpr std::uint8_t Busy = printer_status::Selected;

  explicit ScriptedPrinter(std::uint8_t status = Ready) : status_(status) {}

  void SetStatus(std::uint8_t status) { status_ = status; }

  // Once `bytes` bytes in all have been received, the status becomes
  // `status`; after `polls` reads of it (0: until set otherwise) it becomes
  // `afterwards`. Changes run in the order they were given.
  void ChangeAt(std::size_t bytes, std::uint8_t status, int polls = 0, std::uint8_t afterwards = Ready);

  struct Transfer {
    std::string bytes;
    bool complete;
  };

  // Every byte received, in order, over all transfers.
  const std::string& Received() const { return received_; }
  // Transfers that have ended, and the bytes of the one under way.
  const std::vector<Transfer>& Transfers() const { return transfers_; }
  const std::string& Current() const { return current_; }
  int StatusReads() const { return statusReads_; }
  // Bytes offered while the status said not ready (refused).
  int OfferedWhileNotReady() const { return offeredWhileNotReady_; }

  // What EndTransfer reports for a complete transfer (a given-up one is
  // GivenUp), and what PrintPdf reports.
  void SetTransferEnd(PrintEnd end) { end_ = end; }
  // Whether EndTransfer reports the print-out as gone on its way (Printed)
  // or refused.
  void SetAcceptTransfers(bool accept) { end_ = accept ? PrintEnd::Printed : PrintEnd::Refused; }
  // Whether the port prints documents, as a print queue does: PrintPdf
  // keeps each document.
  void SetTakesPdf(bool takes) { takesPdf_ = takes; }
  const std::vector<std::string>& Documents() const { return documents_; }
  // The library the port reports missing (empty: none).
  void SetMissingLibrary(std::string library) { missing_ = std::move(library); }

  // PrinterPort
  std::uint8_t Status() override;
  bool Send(std::uint8_t byte) override;
  PrintEnd EndTransfer(bool complete) override;
  bool TakesPdf() override { return takesPdf_; }
  PrintEnd PrintPdf(std::string_view pdf) override;
  std::string_view MissingLibrary() override { return missing_; }

 private:
  std::string missing_;
  struct Change {
    std::size_t bytes;
    std::uint8_t status;
    int polls;
    std::uint8_t afterwards;
  };

  void ApplyChanges();

  std::uint8_t status_;
  std::deque<Change> changes_;
  int pollsLeft_ = 0;  // reads until `afterwards_` takes over
  std::uint8_t afterwards_ = Ready;
  std::string received_;
  std::string current_;
  std::vector<Transfer> transfers_;
  int statusReads_ = 0;
  int offeredWhileNotReady_ = 0;
  PrintEnd end_ = PrintEnd::Printed;
  bool takesPdf_ = false;
  std::vector<std::string> documents_;
};

}  // namespace lora::platform
