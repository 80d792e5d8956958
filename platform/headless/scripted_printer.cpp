/*
 * Plays a printer whose status follows the count of bytes accepted over all transfers: Send
 * records a byte and then applies the changes now due, while Status counts down the reads until a
 * change gives way to its follow-up.
 */
#include "platform/headless/scripted_printer.h"

namespace lora::platform {

void ScriptedPrinter::ChangeAt(std::size_t bytes, std::uint8_t status, int polls, std::uint8_t afterwards) {
  changes_.push_back({bytes, status, polls, afterwards});
  ApplyChanges();
}

void ScriptedPrinter::ApplyChanges() {
  // Only the front change is tested, so a later one with a smaller count waits its turn; where
  // several are due at once, the last one stands.
  while (!changes_.empty() && received_.size() >= changes_.front().bytes) {
    const Change& c = changes_.front();
    status_ = c.status;
    pollsLeft_ = c.polls;
    afterwards_ = c.afterwards;
    changes_.pop_front();
  }
}

std::uint8_t ScriptedPrinter::Status() {
  ++statusReads_;
  std::uint8_t status = status_;
  // The read that uses up the count still returns the old status: with `polls` 2, the third read
  // is the first to see `afterwards`.
  if (pollsLeft_ > 0 && --pollsLeft_ == 0) status_ = afterwards_;
  return status;
}

bool ScriptedPrinter::Send(std::uint8_t byte) {
  // A printer that is not ready takes nothing, as the wire would.
  if (!printer_status::IsReady(status_)) {
    ++offeredWhileNotReady_;
    return false;
  }
  received_ += static_cast<char>(byte);
  current_ += static_cast<char>(byte);
  ApplyChanges();
  return true;
}

PrintEnd ScriptedPrinter::EndTransfer(bool complete) {
  transfers_.push_back({current_, complete});
  current_.clear();
  return complete ? end_ : PrintEnd::GivenUp;
}

PrintEnd ScriptedPrinter::PrintPdf(std::string_view pdf) {
  documents_.emplace_back(pdf);
  return end_;
}

}  // namespace lora::platform
