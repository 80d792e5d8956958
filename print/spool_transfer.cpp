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

// Sends every line; false as soon as a send does not give -1. The clock
// stands still while one text waits for the printer and catches up between
// two.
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

}  // namespace

void SendSpoolToPrinter(sheet::Program& p, const std::string& pdf) {
  bool printed = false;
  platform::PrinterPort& port = p.machine.Printer(PrinterNumber);
  if (support::BASPRNSTATUS(p.machine, PrinterNumber) == PrinterOk) {
    if (!pdf.empty() && port.TakesPdf()) {
      // Paper and file alike: the queue prints the PDF.
      printed = port.PrintPdf(pdf);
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
        return;
      }
      const bool allSent = SendLines(p, lines);
      // One transfer is one print-out; a print queue withdraws a given-up one
      // and may still refuse a finished one.
      printed = port.EndTransfer(allSent) && allSent;
    }
  }
  if (!printed) {
    // A print queue whose library is not installed is named, so that the
    // user knows that switching a printer on will not help.
    const std::string_view missing = port.MissingLibrary();
    sheet::ShowKeyLineMessage(p, PrinterMessage,
                       missing.empty() ? std::string() : "F\x81r die Druckerwarteschlange fehlt " + std::string(missing) + ".");
  }
  if (p.ed.whatIfReport) {
    sheet::Calculate(p);
    core::ApplyShownRanges(p.record, p.results);
    sheet::ShowSheet(p);
  }
}

}  // namespace lora::print
