#include "print/spool_transfer.h"

#include <string>
#include <vector>

#include "core/number_text.h"
#include "platform/error.h"
#include "print/report.h"
#include "sheet/sheet.h"
#include "support/error_text.h"
#include "support/printer_services.h"

namespace lora::print {
namespace {

using support::PrinterOk;

const std::string PrinterMessage = "Drucker das n\x84" "chste Mal einschalten! ";
const std::string FormFeed = "\f";

// The spool file's lines, read before anything is sent, so that a file that
// cannot be read sends nothing.
std::vector<std::string> ReadSpool(sheet::Program& p) {
  std::vector<std::string> lines;
  auto in = p.machine.Files().Open(SpoolFileName);
  while (!in->AtEnd()) lines.push_back(in->ReadLine());
  in->Close();
  return lines;
}

// Sends every line; false as soon as a send does not give -1 (Esc while
// the printer was not ready). The clock stands still while one text waits
// for the printer and catches up between two.
bool SendLines(sheet::Program& p, const std::vector<std::string>& lines) {
  const bool pages = p.ed.pagedReport;
  int lineCounter = 0;
  for (const std::string& line : lines) {
    if (support::BASPRNWRITE(p.machine, PrinterNumber, PrinterMargin + line + p.keys.LineEnd) != PrinterOk) return false;
    p.machine.CatchUpClock();
    if (pages && ++lineCounter == PageLines) {
      lineCounter = 0;
      if (support::BASPRNWRITE(p.machine, PrinterNumber, FormFeed) != PrinterOk) return false;
      p.machine.CatchUpClock();
    }
  }
  return true;
}

// Why a printer whose status is not ready cannot print, from the status
// service's code.
PrintOutcome NotReady(int status) {
  switch (status) {
    case 5: return PrintOutcome::OutOfPaper;
    case 3: return PrintOutcome::IoError;
    case 7: return PrintOutcome::Busy;
    default: return PrintOutcome::NotSelected;
  }
}

PrintOutcome FromEnd(platform::PrintEnd end) {
  switch (end) {
    case platform::PrintEnd::Printed: return PrintOutcome::Printed;
    case platform::PrintEnd::GivenUp: return PrintOutcome::EscPressed;  // the wait hook listens for Esc
    case platform::PrintEnd::Refused: return PrintOutcome::Refused;
    case platform::PrintEnd::Gone: return PrintOutcome::Gone;
  }
  return PrintOutcome::Gone;
}

}  // namespace

PrintResult SendSpoolToPrinter(sheet::Program& p, const std::string& pdf, const std::string& note) {
  PrintOutcome outcome;
  platform::PrinterPort& port = p.machine.Printer(PrinterNumber);
  if (const int status = support::BASPRNSTATUS(p.machine, PrinterNumber); status != PrinterOk) {
    outcome = !port.MissingLibrary().empty() ? PrintOutcome::LibraryMissing : NotReady(status);
  } else if (!pdf.empty() && port.TakesPdf()) {
    // Paper and file alike: the queue prints the PDF.
    outcome = FromEnd(port.PrintPdf(pdf));
  } else {
    std::vector<std::string> lines;
    try {
      lines = ReadSpool(p);
    } catch (const platform::PlatformError& e) {
      // The calculation stays on the sheet; nothing is sent.
      sheet::ShowKeyLineMessage(p, support::ErrorText(e.Number(), support::ErrorWording::Printed));
      if (p.ed.whatIfReport) {
        sheet::Calculate(p);
        core::ApplyShownRanges(p.record, p.results);
        sheet::ShowSheet(p);
      }
      return {PrintOutcome::SpoolFailed, e.Number()};
    }
    const bool allSent = SendLines(p, lines);
    // One transfer is one print-out; a print queue withdraws a given-up one
    // and may still refuse a finished one.
    const platform::PrintEnd end = port.EndTransfer(allSent);
    outcome = allSent ? FromEnd(end) : PrintOutcome::EscPressed;
  }
  if (outcome != PrintOutcome::Printed) {
    // A print queue whose library is not installed is named, so that the
    // user knows that switching a printer on will not help.
    const std::string_view missing = port.MissingLibrary();
    std::string line2 = missing.empty() ? std::string() : "F\x81r die Druckerwarteschlange fehlt " + std::string(missing) + ".";
    if (!note.empty()) line2 += (line2.empty() ? "" : " ") + note;
    sheet::ShowKeyLineMessage(p, PrinterMessage, line2);
  }
  if (p.ed.whatIfReport) {
    sheet::Calculate(p);
    core::ApplyShownRanges(p.record, p.results);
    sheet::ShowSheet(p);
  }
  return {outcome};
}

}  // namespace lora::print
