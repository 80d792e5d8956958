/*
 * Checks a handout request, has the PDF made in memory and then puts it on disk in a single
 * replacement. RunPdfOption loads the calculations, compares the requested runs with their free
 * copies and builds the handout before it touches the target, so a refusal up to there leaves the
 * folder as it was. Errors of the platform layer while writing come out as Failure with a German
 * sentence. CheckCurrency stands apart: RunPdfOption takes request.currency as it comes.
 */
#include "cli/pdf_option.h"

#include <memory>

#include "core/german_figures.h"
#include "platform/clock.h"
#include "platform/pdf_document.h"
#include "platform/cp437.h"
#include "platform/error.h"
#include "sheet/sheet.h"

namespace lora::cli {
namespace {

// What stands in the place of the PDF, for the message that leaves it be.
std::string WhatStandsThere(platform::EntryKind kind) {
  switch (kind) {
    case platform::EntryKind::Regular: return "kein PDF";
    case platform::EntryKind::Directory: return "ein Verzeichnis";
    case platform::EntryKind::Link: return "ein symbolischer Link";
    case platform::EntryKind::Pipe: return "eine benannte Pipe";
    case platform::EntryKind::Device: return "eine Ger\u00e4tedatei";
    case platform::EntryKind::Other: break;
  }
  return "keine gew\u00f6hnliche Datei";
}

std::string Today() {
  const platform::LocalTime now = platform::SystemClock().Now();
  char text[16];
  // The remainders hold day and month to two digits and the year to four: ten characters and the
  // closing zero in a buffer of 16.
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", now.day % 100, now.month % 100, now.year % 10000);
  return text;
}

// The characters of a UTF-8 text; -1 where it is no UTF-8.
int Characters(const std::string& text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The upper bits of the first byte give the length: 0xE2 >> 4 is 14, so the three bytes of "€"
    // count as one character. A continuation byte in first place, such as 0x82, fits no case and
    // gives 0.
    const int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // Tested before the loop reads text[i + k], so a sequence cut off at the end gives -1 instead
    // of a read past the text.
    if (length == 0 || i + length > text.size()) return -1;
    for (int k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return -1;
    i += length;
    ++n;
  }
  return n;
}

}  // namespace

std::string CheckCurrency(const std::string& text) {
  std::string trimmed = text;
  // For blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole text goes and n
  // is 0 below.
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  trimmed.erase(0, std::min(trimmed.find_first_not_of(' '), trimmed.size()));
  const int n = Characters(trimmed);
  bool control = false;
  for (unsigned char c : trimmed) control = control || c < 0x20 || c == 0x7F;
  // Characters gives -1 for a text that is no UTF-8, so n < 1 refuses it together with the empty
  // one.
  if (n < 1 || n > 8 || control)
    throw Failure("--waehrung: Die W\u00e4hrung ist ein kurzer Text von 1 bis 8 Zeichen (CHF, USD, \u20ac).");
  return trimmed;
}

std::string RunPdfOption(const sheet::EditionSettings& ed, const std::filesystem::path& directory,
                         const PdfRequest& request, const Warn& warn) {
  if (!request.target.empty()) CheckFileName(request.target);
  // `titles` keeps pointers obtained from these objects: unique_ptr holds each at its address
  // while the vector grows, and `loaded` must live until MakeHandout is done.
  std::vector<std::unique_ptr<NamedCalculation>> loaded;
  std::vector<HandoutTitle> titles;
  const bool several = request.names.size() > 1;
  for (const std::string& name : request.names) {
    loaded.push_back(std::make_unique<NamedCalculation>(ed, directory, name, warn));
    const NamedCalculation& c = *loaded.back();
    const double free = c.Calc().record.inputs[core::FreeCopiesField];
    for (double r : request.runs)
      if (r < free)
        throw Failure("--druckauflagen: " + core::GermanNumber(r, 0) + " ist kleiner als die " +
                      core::GermanNumber(free, 0) + " Freiexemplare von " + c.FileName() + ".");
    titles.push_back({c.FileName(), &c.Calc(), c.EndedEarly()});
  }
  HandoutOptions options;
  options.currency = request.currency;
  options.runs = request.runs;
  options.date = Today();
  options.timeOfDay = TimeOfDayNow();
  const Handout handout = MakeHandout(titles, options);

  // DATEI as given, else NAME with ".PDF" for its extension, beside it.
  std::filesystem::path path(request.target);
  if (request.target.empty()) {
    // Needs at least one name. An extension already there is exchanged, not added to: "BUCH.DAT"
    // and "BUCH" both give "BUCH.PDF".
    path = std::filesystem::path(request.names.front());
    path.replace_extension(".PDF");
  }
  const std::filesystem::path folder = directory / path.parent_path();
  const std::string file = path.filename().string();
  try {
    // Under its name as typed, and only in the place of an earlier PDF:
    // never over a calculation, a device, a pipe, a folder or a link.
    platform::FileSystem files(folder);
    files.Replace(platform::Utf8ToCp437(file), [&](platform::OutFile& out) { out.Write(handout.pdf); },
                  {.exactName = true, .requiredHead = platform::PdfSignature});
  } catch (const platform::TargetRefused& e) {
    throw Failure("Datei " + path.string() + " wird nicht \u00fcberschrieben: " + WhatStandsThere(e.Kind()) + ".");
  } catch (const platform::PlatformError& e) {
    throw Failure("Datei " + path.string() + " kann nicht geschrieben werden: " + NamedError(e.Number()));
  }
  for (const HandoutChart& chart : handout.charts)
    if (!chart.leftOut.empty()) warn((several ? chart.file + ": " : std::string()) + chart.leftOut + ".");
  return path.string() + ": " + std::to_string(handout.pages) + (handout.pages == 1 ? " Seite\n" : " Seiten\n");
}

}  // namespace lora::cli
