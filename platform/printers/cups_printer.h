// A printer port on the system's default print queue (CUPS). The library is
// loaded when the port is first asked for its status, so that a program that
// never prints does not pay for it; without the library, a running
// scheduler or a default queue the port reports no printer selected.
//
// A PDF document becomes one job of its own (PrintPdf); a transfer of
// bytes becomes one job of plain text. A job that cannot be created
// (also one the server wants a password for: none is asked on the terminal)
// or that breaks off is not waited for: the port takes the rest of the
// transfer and drops it, and the end of the transfer reports why it was
// not printed: Refused where the server answered no, Gone where it went
// away or gave no answer in time. The bytes are code page 437;
// the queue gets them as UTF-8, with carriage returns, line feeds and form
// feeds kept (a form feed starts a new page). The page is laid out for A4:
// 12 characters and 6 lines per inch inside margins of 3/4 inch, so that a
// 79-character line does not wrap and 58 lines fit on a page. Where the
// queue has a setting of its own for one of these, the queue's holds. Line
// ends after the last form feed of a job are left out: the queue would make
// an empty page of them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/printer.h"

namespace lora::platform {

// The status byte for a queue's state: "printer-state" (3 idle, 4
// processing, 5 stopped), "printer-is-accepting-jobs" and
// "printer-state-reasons"; null for an attribute the queue did not give.
// Ready while the queue accepts jobs and is not stopped; out of paper when
// a reason says the media is empty or needed; not selected otherwise.
std::uint8_t StatusFromQueue(const char* state, const char* accepting, const char* reasons);

// Code page 437 to UTF-8 for the queue; control codes stay as they are.
std::string QueueText(std::string_view cp437);

// How much of the queue text may go to the queue now: all but the blanks and
// line ends at its end, which wait for what follows; at the end of a job
// (`final`) all of it, except blanks and line ends after a last form feed,
// which would only start an empty page.
std::size_t QueueTextEnd(std::string_view text, bool final);

// The job options of the page layout, as name and value.
const std::vector<std::pair<std::string, std::string>>& QueueJobOptions();

class CupsPrinter final : public PrinterPort {
 public:
  // `jobTitle` names the jobs in the queue.
  explicit CupsPrinter(std::string jobTitle);
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  // Whether the library could be loaded (it is, on first use).
  static bool LibraryAvailable();

  std::uint8_t Status() override;
  bool Send(std::uint8_t byte) override;
  PrintEnd EndTransfer(bool complete) override;
  bool TakesPdf() override { return LibraryAvailable(); }
  PrintEnd PrintPdf(std::string_view pdf) override;
  std::string_view MissingLibrary() override;
  void SetWaitHook(std::function<bool()> keepWaiting) override { hook_ = std::move(keepWaiting); }

  // The last job's number in the queue, 0 before any.
  int LastJob() const { return lastJob_; }

 private:
  struct Job;
  PrintEnd StartJob(const char* format, const std::vector<std::pair<std::string, std::string>>& jobOptions);
  PrintEnd Flush(bool final);
  // Why an exchange of the job failed, from the library's answer: given up
  // where the hook ended the wait.
  PrintEnd FromIpp(int ippStatus) const;
  PrintEnd FromHttp(int httpStatus) const;
  void DropJob(bool cancel);
  void ForgetDestination();
  // A connection to the server with the time limit, or null.
  void* Connect();
  void CloseControl();
  // One exchange with the server begins: its time starts.
  void BeginExchange();
  // Called by the library while it waits for the server: false ends the
  // wait (the time is up, or the hook said so).
  bool KeepWaiting();

  std::string title_;
  void* dest_ = nullptr;     // cups_dest_t of the last status query
  void* control_ = nullptr;  // http_t of the status query, kept to withdraw a job
  std::function<bool()> hook_;
  std::chrono::steady_clock::time_point exchangeStart_{};
  bool givenUp_ = false;     // the hook ended the last wait
  std::unique_ptr<Job> job_;
  // Why the job under way cannot go on; Printed while it can.
  PrintEnd failure_ = PrintEnd::Printed;
  std::string pending_;   // UTF-8 not yet handed to the queue
  int lastJob_ = 0;
};

}  // namespace lora::platform
