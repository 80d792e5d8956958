#include "cli/command_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "cli/offscreen.h"
#include "cli/overview.h"
#include "cli/sheet_text.h"
#include "platform/cp437.h"
#include "platform/error.h"
#include "print/report.h"

namespace lora::cli {
namespace {

constexpr int UsageError = 2;

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

int TerminalWidth(std::FILE* out) {
  winsize ws{};
  if (::isatty(::fileno(out)) && ::ioctl(::fileno(out), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  if (const char* columns = std::getenv("COLUMNS")) {
    int value = 0;
    std::string_view text(columns);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size() && value >= 20 && value <= 1000) return value;
  }
  return 80;
}

void Write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

std::string Usage(const sheet::EditionSettings& ed) {
  const std::string program = Lower(ed.programName);
  const std::string f3 = ed.f3 == sheet::F3Function::ConstantsEditor ? "Konstanten" : "DB-Grafik";
  return ed.programName + " " LORA_VERSION " \u2013 Verlagskalkulation f\u00fcr Buchtitel\n"
         "\n"
         "Aufruf: " + program + " [OPTION]\n"
         "Ohne Option zeigt " + program + " das Kalkulationsblatt im Terminal; die Dateien liegen im\n"
         "aktuellen Verzeichnis.\n"
         "Tasten: F1 Hilfe, F2 Titel, F3 " + f3 + ", F4 Rechnen, F5 Sichern, F6 Laden, F7 Grafik,\n"
         "F8 Drucken, F9 St\u00fcck-R, F10 Ende, Tab Einzelposten; Alt+1 \u2026 Alt+0 = F1 \u2026 F10\n"
         "\n"
         "Optionen:\n"
         "  --liste          alle Kalkulationen des Verzeichnisses als Tabelle\n"
         "  --liste --csv    dieselbe Tabelle als CSV f\u00fcr die Tabellenkalkulation\n"
         "  --rechnen NAME   das Kalkulationsblatt der Datei NAME als Text\n"
         "  --bericht NAME   den Druckbericht der Datei NAME als Text\n"
         "  --help           diese Hilfe\n"
         "  --version        die Versionsnummer\n";
}

// The report's bytes as the spool file would hold them: each line ended by
// carriage return and line feed.
class ReportText final : public platform::OutFile {
 public:
  void WriteLine(std::string_view cp437) override {
    bytes_.append(cp437);
    bytes_ += "\r\n";
  }
  void Write(std::string_view bytes) override { bytes_.append(bytes); }
  void Close() override {}

  // In UTF-8; line ends and form feeds stay as they are.
  std::string Utf8() const {
    std::string out;
    std::size_t start = 0;
    while (start < bytes_.size()) {
      const std::size_t end = std::min(bytes_.find_first_of("\r\n\f", start), bytes_.size());
      out += platform::Cp437ToUtf8(std::string_view(bytes_).substr(start, end - start));
      if (end < bytes_.size()) out += bytes_[end];
      start = end + 1;
    }
    return out;
  }

 private:
  std::string bytes_;
};

class Failure {
 public:
  explicit Failure(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// The calculation file NAME (with or without ".DAT", in any case, possibly
// with a directory), loaded into an offscreen sheet.
class NamedCalculation {
 public:
  NamedCalculation(const sheet::EditionSettings& ed, const std::filesystem::path& directory, const std::string& name)
      : files_(Split(directory, name).first), sheet_(ed, files_) {
    std::string base = Split(directory, name).second;
    if (base.find('.') == std::string::npos) base += ".DAT";
    const std::string cp437 = platform::Utf8ToCp437(base);
    try {
      if (!files_.Exists(cp437)) throw Failure("Datei " + name + " nicht gefunden.");
      if (!sheet_.Load(cp437)) throw Failure(name + " ist keine Kalkulationsdatei.");
    } catch (const platform::PlatformError& e) {
      throw Failure("Datei " + name + " kann nicht gelesen werden: Fehler-Nr. " + std::to_string(e.Number()) + ", " +
                    platform::Cp437ToUtf8(platform::ErrorDescription(e.Number())));
    }
  }

  sheet::Program& P() { return sheet_.P(); }

 private:
  static std::pair<std::filesystem::path, std::string> Split(const std::filesystem::path& directory,
                                                              const std::string& name) {
    const std::filesystem::path path(name);
    std::filesystem::path parent = path.parent_path();
    // An absolute directory replaces the folder, a relative one goes below it.
    return {directory / parent, path.filename().string()};
  }

  platform::FileSystem files_;
  Offscreen sheet_;
};

}  // namespace

int RunCommandLine(const sheet::EditionSettings& ed, const std::vector<std::string>& args,
                   const std::filesystem::path& directory, const Output& output) {
  const std::string program = Lower(ed.programName);
  auto fail = [&](const std::string& message) {
    Write(output.err, program + ": " + message + "\n");
    return UsageError;
  };
  try {
    bool list = false, csv = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (a == "--help" || a == "-h") {
        Write(output.out, Usage(ed));
        return 0;
      }
      if (a == "--version") {
        Write(output.out, program + " " LORA_VERSION "\n");
        return 0;
      }
      if (a == "--liste") {
        list = true;
      } else if (a == "--csv") {
        csv = true;
      } else if (a == "--rechnen" || a == "--bericht") {
        if (i + 1 >= args.size()) return fail("Bei " + a + " fehlt der Dateiname.");
        if (args.size() != 2) return fail("Zu " + a + " NAME geh\u00f6rt keine weitere Option.");
        NamedCalculation calculation(ed, directory, args[i + 1]);
        if (a == "--rechnen") {
          Write(output.out, SheetText(calculation.P()));
        } else {
          ReportText report;
          print::WriteReportTo(calculation.P(), report);
          Write(output.out, report.Utf8());
        }
        return 0;
      } else {
        return fail("Unbekannte Option " + a + " (" + program + " --help zeigt die Optionen).");
      }
    }
    if (csv && !list) list = true;
    if (list) {
      platform::FileSystem files(directory);
      const std::vector<OverviewRow> rows = ReadOverview(ed.edition, files);
      Write(output.out, csv ? OverviewCsv(rows) : OverviewTable(rows, output.width ? output.width : TerminalWidth(output.out)));
    }
    return 0;
  } catch (const Failure& f) {
    return fail(f.Message());
  } catch (const platform::PlatformError& e) {
    return fail("Das Verzeichnis kann nicht gelesen werden: Fehler-Nr. " + std::to_string(e.Number()) + ", " +
                platform::Cp437ToUtf8(platform::ErrorDescription(e.Number())));
  }
}

}  // namespace lora::cli
