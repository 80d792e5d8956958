/*
 * Answers one call of the program with options and returns its exit status. RunCommandLine wraps
 * the two streams in Sinks, lets Parse fill an Invocation and pick a Command from the table, and
 * then calls that command's function. The functions turn the option texts into numbers, read the
 * files they need and write the answer to run.out, while warnings go to run.err. Arguments that do
 * not fit are thrown as Failure and reported in one place. The output is judged twice, by Closed
 * before the command runs and by Finish after it, since stdio may hold back a failed write until
 * the flush.
 */
#include "cli/command_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string_view>

#include "cli/comparison.h"
#include "cli/goal_seek.h"
#include "cli/grid.h"
#include "cli/named_calculation.h"
#include "cli/number_args.h"
#include "cli/overview.h"
#include "cli/pdf_option.h"
#include "cli/print_run_table.h"
#include "cli/sheet_text.h"
#include "platform/cp437.h"
#include "platform/error.h"
#include "print/report.h"
#include "sheet/print_run.h"

namespace lora::cli {
namespace {

// Exit statuses: 2 for a Failure or a PlatformError that ends the command, 1 when the answer
// cannot be written; success is 0.
constexpr int UsageError = 2;
constexpr int OutputError = 1;

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 umlaut pass through
// untouched.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The width where the program's caller knows no window: $COLUMNS, else 80.
int DefaultWidth() {
  if (const char* columns = std::getenv("COLUMNS")) {
    int value = 0;
    std::string_view text(columns);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number from 20 to 1000: "120" is taken, while "120x", "10" and an
    // empty text fall back to 80.
    if (ec == std::errc() && end == text.data() + text.size() && value >= 20 && value <= 1000) return value;
  }
  return 80;
}

// A stream that remembers the first write that failed: a full disk or a
// closed output must not pass for success.
class Sink {
 public:
  explicit Sink(std::FILE* stream) : stream_(stream) {}

  void Write(std::string_view text) {
    // After the first failure nothing more is written, so error_ keeps the cause that came first.
    if (error_ != 0 || text.empty()) return;
    errno = 0;
    // A short write need not set errno. It is cleared beforehand so that an old value is not
    // mistaken for the cause, and EIO stands in where none is given.
    if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) error_ = errno != 0 ? errno : EIO;
  }

  // Why nothing at all can be written to the stream, before anything is
  // tried: its descriptor closed or open for reading only (EBADF, a program
  // started with its output closed), or a pipe that nobody reads any more
  // (EPIPE); 0 where it may be written.
  int Closed() const {
    const int fd = ::fileno(stream_);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY) return EBADF;
    struct stat st{};
    pollfd readers{fd, POLLOUT, 0};
    // With a timeout of 0 poll only looks and never waits. POLLERR on the writing end of a pipe
    // means that its reader is gone; files and terminals are not asked.
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && ::poll(&readers, 1, 0) == 1 && (readers.revents & POLLERR))
      return EPIPE;
    return 0;
  }

  // Flushes; 0, or the errno of the first write that failed.
  int Finish() {
    errno = 0;
    // Small answers may still lie wholly in the stdio buffer, so a full disk can show up only at
    // this flush.
    if (error_ == 0 && std::fflush(stream_) != 0) error_ = errno != 0 ? errno : EIO;
    // Catches a write made past Write, through Stream(): it leaves error_ at 0 but sets the
    // stream's own error flag.
    if (error_ == 0 && std::ferror(stream_)) error_ = EIO;
    return error_;
  }

  // For callers that need the FILE itself. Their failures are noticed in Finish, not at the write.
  std::FILE* Stream() const { return stream_; }

 private:
  std::FILE* stream_;
  int error_ = 0;
};

// Both ways an output can be closed get the same plain words; any other errno is first mapped to
// the program's own error numbers, which NamedError can put into words.
std::string OutputFailure(int err) {
  const std::string why =
      err == EBADF || err == EPIPE ? "sie ist geschlossen" : NamedError(platform::ErrorNumberFromErrno(err));
  return "Die Ausgabe kann nicht geschrieben werden: " + why + ".";
}

// The help is fixed text apart from the program name and the meaning of F3, which come from the
// edition. It is not built from Commands() or ValueOptions(), so a new or changed option has to be
// entered here as well.
std::string Usage(const sheet::EditionSettings& ed) {
  const std::string program = Lower(ed.programName);
  const std::string f3 = ed.f3 == sheet::F3Function::ConstantsEditor ? "Konstanten" : "DB-Grafik";
  return ed.programName + " " LORA_VERSION " \u2013 Verlagskalkulation f\u00fcr Buchtitel\n"
         "\n"
         "Aufruf: " + program + " [OPTION]\n"
         "Ohne Option zeigt " + program + " das Kalkulationsblatt im Terminal; die Dateien\n"
         "liegen im aktuellen Verzeichnis.\n"
         "Tasten: F1 Hilfe, F2 Titel, F3 " + f3 + ", F4 Rechnen, F5 Sichern, F6 Laden,\n"
         "F7 Grafik, F8 Drucken, F9 St\u00fcck-R, F10 Ende, Tab Einzelposten,\n"
         "Alt+A Druckauflagen (Gewinn je Druckauflage und Abverkauf);\n"
         "Alt+1 \u2026 Alt+0 = F1 \u2026 F10\n"
         "\n"
         "Optionen:\n"
         "  --liste          alle Kalkulationen des Verzeichnisses als Tabelle\n"
         "  --liste --nach gewinn | db | spanne | titel | name\n"
         "                   dieselbe Tabelle nach Gewinn, Deckungsbeitrag oder\n"
         "                   Gewinnspanne (das H\u00f6chste zuerst), Titel oder Dateiname\n"
         "  --liste --csv    dieselbe Tabelle als CSV f\u00fcr die Tabellenkalkulation\n"
         "  --rechnen NAME   das Kalkulationsblatt der Datei NAME als Text\n"
         "  --bericht NAME   den Druckbericht der Datei NAME als Text\n"
         "  --tabelle NAME [--preise LISTE] [--auflagen LISTE]\n"
         "                   Gewinn je Ladenpreis und Verkaufsauflage; ohne Listen\n"
         "                   80 bis 120 % des Preises und 50 bis 200 % der\n"
         "                   Verkaufsauflage der Datei (LISTE: Werte durch\n"
         "                   Leerzeichen getrennt, 0 bis 999999,99)\n"
         "  --tabelle NAME --druckauflagen LISTE [--abverkauf LISTE]\n"
         "        [--stueckkosten LISTE] [--fixkosten LISTE] [--erwartet PROZENT]\n"
         "                   Gewinn je Abverkauf (ohne Liste 40 bis 100 % der\n"
         "                   verk\u00e4uflichen Exemplare) und fester Druckauflage, die\n"
         "                   beste je Zeile, der n\u00f6tige Verkauf f\u00fcr Deckungsbeitrag\n"
         "                   und Gewinn 0; St\u00fcck- und Fixkosten je Druckauflage\n"
         "                   nach Angebot der Druckerei\n"
         "  --vergleich NAME NAME [NAME \u2026]\n"
         "                   Eingaben und Ergebnisse nebeneinander, bei zwei mit\n"
         "                   Differenz, ab drei mit Summe\n"
         "  --ziel NAME --gewinn BETRAG | --spanne PROZENT\n"
         "                   Ladenpreis und Verkaufsauflage f\u00fcr diesen Gewinn bzw.\n"
         "                   diese Gewinnspanne\n"
         "  --ziel NAME --gewinn BETRAG --druckauflage ZAHL\n"
         "                   wie viele Exemplare dieser Druckauflage sich daf\u00fcr\n"
         "                   verkaufen m\u00fcssen\n"
         "  --ziel NAME --garantie\n"
         "                   ab welcher Verkaufsauflage die Honorargarantie\n"
         "                   eingespielt ist\n"
         "  --pdf NAME [DATEI]\n"
         "                   die Tischvorlage der Datei NAME als PDF in DATEI (ohne\n"
         "                   DATEI: NAME.PDF): auf einen Blick, Einzelposten,\n"
         "                   Grafiken, Tabellen, Druckbericht\n"
         "  --pdf NAME NAME [NAME \u2026] --datei DATEI [--waehrung CHF]\n"
         "        [--druckauflagen LISTE]\n"
         "                   mehrere Kalkulationen in einer Tischvorlage, vorn der\n"
         "                   Vergleich; Betr\u00e4ge in der W\u00e4hrung (ohne: \u20ac)\n"
         "  --csv            zu --liste, --tabelle, --vergleich, --ziel: als CSV\n"
         "  --help           diese Hilfe\n"
         "  --version        die Versionsnummer\n"
         "\n"
         "Zahlen mit Dezimalkomma (22,50), Tausender ohne Punkt (3000) oder richtig\n"
         "gegliedert (3.000,50). Ein Punkt vor genau drei Ziffern wie in 2.500 ist\n"
         "mehrdeutig und wird abgelehnt; sonst gilt der Punkt als Dezimalpunkt (24.80).\n"
         "\n"
         "Beispiele:\n"
         "  " + program + " --tabelle LORANDIX --preise 22,50 24,90 --auflagen 3000 4000\n"
         "  " + program + " --vergleich ERSTAUFL NACHDRUCK\n"
         "  " + program + " --ziel LORANDIX --gewinn 5000\n"
         "  " + program + " --tabelle LORANDIX --druckauflagen 3000 4000 5000\n"
         "      --stueckkosten 2,10 1,85 1,70 --erwartet 70\n"
         "  " + program + " --ziel LORANDIX --gewinn 0 --druckauflage 4000\n"
         "  " + program + " --ziel LORANDIX --garantie\n"
         "  " + program + " --liste --nach gewinn\n"
         "  " + program + " --pdf GEBUNDEN TASCHENB EBOOK --datei WERK.PDF\n";
}

// Spool-file bytes in UTF-8; line ends and form feeds stay as they are.
std::string SpoolUtf8(std::string_view bytes) {
  std::string out;
  // Cuts the text at CR, LF and form feed and converts only the pieces between them. "A\r\nB"
  // gives "A", CR, an empty piece, LF and "B".
  std::size_t start = 0;
  while (start < bytes.size()) {
    // Without a further control byte find_first_of returns npos; the minimum turns that into the
    // end of the text, so the last piece is converted and nothing is appended after it.
    const std::size_t end = std::min(bytes.find_first_of("\r\n\f", start), bytes.size());
    out += platform::Cp437ToUtf8(bytes.substr(start, end - start));
    if (end < bytes.size()) out += bytes[end];
    start = end + 1;
  }
  return out;
}

// One run of the command line: the option chosen, the file names and the
// values that go with it, where the answer goes.
struct Invocation {
  // The edition, the folder and the two sinks are references, so they must outlive the Invocation;
  // RunCommandLine keeps them all until the command has returned.
  const sheet::EditionSettings& ed;
  const std::filesystem::path& directory;
  // In the order given, which RunPdf relies on when the second name is the target file.
  std::vector<std::string> names;
  // Each option appears once at most, because Parse refuses a repeated one. Several numbers typed
  // as separate arguments are already joined with spaces here.
  std::map<std::string, std::string> values;  // "--preise" -> "18 22,50"
  std::set<std::string> flags;                // "--garantie"
  bool csv = false;
  Sink& out;
  Sink& err;
  // 0 means that the caller knows no width; RunCommandLine replaces it before the command runs.
  int width;  // columns of the terminal
};

void RunHelp(Invocation& run) { run.out.Write(Usage(run.ed)); }

void RunVersion(Invocation& run) { run.out.Write(Lower(run.ed.programName) + " " LORA_VERSION "\n"); }

// The order of --nach, and what the table says of it.
struct Order {
  // Compared with the lowercased argument, so the words in the table must be in lower case.
  std::string_view word;
  OverviewOrder order;
  std::string_view said;
};
// The entry for the file name has to stay last: RunList takes the last one when --nach is not
// given. Its empty sentence keeps the usual table free of a remark.
constexpr Order Orders[] = {
    {"gewinn", OverviewOrder::Profit, "Nach Gewinn geordnet, der h\u00f6chste zuerst."},
    {"db", OverviewOrder::Margin, "Nach Deckungsbeitrag geordnet, der h\u00f6chste zuerst."},
    {"spanne", OverviewOrder::ProfitMargin, "Nach Gewinnspanne geordnet, die h\u00f6chste zuerst."},
    {"titel", OverviewOrder::Title, "Nach Titel geordnet."},
    {"name", OverviewOrder::Name, ""},
};

void RunList(Invocation& run) {
  const Order* order = &Orders[std::size(Orders) - 1];
  if (const auto given = run.values.find("--nach"); given != run.values.end()) {
    // Cleared so that an unknown word is told apart from the default order and refused.
    order = nullptr;
    for (const Order& o : Orders)
      if (o.word == Lower(given->second)) order = &o;
    if (order == nullptr)
      throw Failure("--nach: " + given->second + " ist keine Reihenfolge (gewinn, db, spanne, titel oder name).");
  }
  platform::FileSystem files(run.directory);
  std::vector<OverviewRow> rows = ReadOverview(run.ed, files);
  SortOverview(rows, order->order);
  // The writers of the table and the CSV hand over text piece by piece; it all passes through the
  // Sink, which remembers a failure.
  const Write write = [&run](std::string_view text) { run.out.Write(text); };
  if (run.csv) {
    WriteOverviewCsv(rows, write);
  } else {
    WriteOverviewTable(rows, run.width, write);
    // The remark on the order belongs to the table only. CSV stays pure data, and an empty table
    // has no order to speak of.
    if (!rows.empty() && !order->said.empty()) write(std::string(order->said) + "\n");
  }
}

// Warnings about the files an option uses, on the error stream.
Warn WarningsOf(Invocation& run) {
  // The function keeps a reference to `run` and must not be used after it is gone. Warnings go to
  // the error stream, so they do not mix with a table or CSV sent into a file.
  return [&run](const std::string& warning) { run.err.Write(Lower(run.ed.programName) + ": " + warning + "\n"); };
}

void RunSheetText(Invocation& run) {
  NamedCalculation calculation(run.ed, run.directory, run.names[0], WarningsOf(run));
  run.out.Write(SheetText(calculation.Calc()));
}

void RunReport(Invocation& run) {
  NamedCalculation calculation(run.ed, run.directory, run.names[0], WarningsOf(run));
  // The report is made as the bytes meant for the printer, in code page 437, and becomes UTF-8
  // only here.
  run.out.Write(SpoolUtf8(print::ReportBytes(calculation.Calc(), TimeOfDayNow())));
}

// A list of percentages: from 0 to 100.
std::vector<double> Percentages(const std::string& text, const std::string& option) {
  // Only the upper limit is checked below; whatever else makes a list invalid is left to
  // ParseValueList. Exactly 100 is accepted.
  std::vector<double> values = ParseValueList(text, option);
  for (double v : values)
    if (v > core::PercentBase) {
      std::string shown = PlainNumber(v);
      // The message shows the number with a decimal comma, the way the user types it.
      std::replace(shown.begin(), shown.end(), '.', ',');
      throw Failure(option + ": " + shown + " liegt \u00fcber 100 %.");
    }
  return values;
}

// The print runs named by `option` against the free copies of the file.
void CheckPrintRuns(const std::vector<double>& runs, const sheet::Calculation& c, const std::string& option) {
  // A print run equal to the free copies is still accepted: with 120 free copies, 120 passes and
  // 119 is refused.
  const double free = c.record.inputs[core::FreeCopiesField];
  for (double r : runs)
    if (r < free)
      throw Failure(option + ": " + PlainNumber(r) + " ist kleiner als die " + PlainNumber(free) +
                    " Freiexemplare der Datei.");
}

// --tabelle with --druckauflagen: the print runs stay fixed.
void RunPrintRunGrid(Invocation& run) {
  // Parse lets these through because both kinds of table share the option --tabelle; here they
  // would have no effect, so they are refused instead of ignored.
  for (const char* option : {"--preise", "--auflagen"})
    if (run.values.count(option)) throw Failure("Zu --druckauflagen geh\u00f6rt " + std::string(option) + " nicht.");
  // Null when the option was not given. The pointer leads into run.values, which does not change
  // while a command runs.
  auto given = [&](const char* option) -> const std::string* {
    const auto v = run.values.find(option);
    return v == run.values.end() ? nullptr : &v->second;
  };
  // Dereferenced without a check: RunGrid comes here only when --druckauflagen is given.
  const std::vector<double> runs = ParseValueList(*given("--druckauflagen"), "--druckauflagen");
  const std::vector<double> levels =
      given("--abverkauf") ? Percentages(*given("--abverkauf"), "--abverkauf") : sheet::DefaultSellThrough();
  sheet::PrintRunQuote quote;
  // Both lists follow the same rule, one value for each print run in the same order. Three print
  // runs with "2,10 1,85" end in a message about 2 values for 3 print runs; an option left out
  // leaves its list empty.
  for (auto [option, costs] : {std::pair{"--stueckkosten", &quote.perCopy}, std::pair{"--fixkosten", &quote.fixed}}) {
    if (!given(option)) continue;
    *costs = ParseValueList(*given(option), option);
    if (costs->size() != runs.size())
      throw Failure(std::string(option) + ": " + std::to_string(costs->size()) + (costs->size() == 1 ? " Wert" : " Werte") +
                    " f\u00fcr " + std::to_string(runs.size()) + (runs.size() == 1 ? " Druckauflage" : " Druckauflagen") +
                    " (je Druckauflage ein Wert).");
  }
  std::optional<double> expected;
  if (given("--erwartet")) {
    // ParseListValue reads the one number. Percentages is then called for its check against 100
    // alone, and its result is dropped.
    expected = ParseListValue(*given("--erwartet"), "--erwartet");
    Percentages(*given("--erwartet"), "--erwartet");
  }
  // The file is read only after all lists have been understood, so a mistyped option is reported
  // before any warning about the file.
  NamedCalculation calculation(run.ed, run.directory, run.names[0], WarningsOf(run));
  const sheet::Calculation& c = calculation.Calc();
  // This check needs the free copies of the file and so cannot come earlier.
  CheckPrintRuns(runs, c, "--druckauflagen");
  const sheet::PrintRunGrid grid = sheet::ComputePrintRunGrid(c, runs, levels, quote, expected);
  run.out.Write(run.csv ? PrintRunCsv(grid) : PrintRunTable(grid, calculation.FileName(), c.record.titleLine, run.width));
}

void RunGrid(Invocation& run) {
  if (run.values.count("--druckauflagen")) return RunPrintRunGrid(run);
  // The counterpart of the check in RunPrintRunGrid: these four options mean nothing without fixed
  // print runs.
  for (const char* option : {"--abverkauf", "--stueckkosten", "--fixkosten", "--erwartet"})
    if (run.values.count(option))
      throw Failure("Zu " + std::string(option) + " geh\u00f6rt --druckauflagen LISTE.");
  NamedCalculation calculation(run.ed, run.directory, run.names[0], WarningsOf(run));
  const sheet::Calculation& c = calculation.Calc();
  // Takes the list given or, failing that, one derived from the file's own input: field 0 for the
  // prices, field 1 for the copies sold. The calculation must therefore be loaded before this is
  // called.
  auto list = [&](const char* option, std::vector<double> (*byDefault)(double), int field) {
    const auto given = run.values.find(option);
    return given != run.values.end() ? ParseValueList(given->second, option) : byDefault(c.record.inputs[field]);
  };
  const std::vector<double> prices = list("--preise", DefaultPrices, 0);
  const std::vector<double> copies = list("--auflagen", DefaultCopies, 1);
  const Grid grid = ComputeGrid(c, prices, copies);
  run.out.Write(run.csv ? GridCsv(grid) : GridTable(grid, calculation.FileName(), c.record.titleLine, run.width));
}

void RunComparison(Invocation& run) {
  Comparison comparison;
  // Each calculation is closed at the end of its turn, so the table rests only on what
  // AddToComparison has put into `comparison`. The columns follow the order of the names, and the
  // same name may be given twice.
  for (const std::string& name : run.names) {
    NamedCalculation calculation(run.ed, run.directory, name, WarningsOf(run));
    AddToComparison(comparison, calculation.FileName(), calculation.Calc(), calculation.EndedEarly());
  }
  run.out.Write(run.csv ? ComparisonCsv(comparison) : ComparisonTable(comparison, run.width));
}

void RunGoal(Invocation& run) {
  const auto profit = run.values.find("--gewinn"), margin = run.values.find("--spanne");
  const auto printRun = run.values.find("--druckauflage");
  const bool guarantee = run.flags.count("--garantie") > 0;
  // Counts the targets given, each as 0 or 1. None at all gives 0 and --gewinn with --garantie
  // gives 2; both are refused, so exactly one target is left below.
  const int targets = (profit != run.values.end()) + (margin != run.values.end()) + guarantee;
  if (targets != 1)
    throw Failure("Zu --ziel geh\u00f6rt entweder --gewinn BETRAG, --spanne PROZENT oder --garantie.");
  // A fixed print run is solved for a profit only, so --druckauflage with --spanne or --garantie
  // ends here.
  if (printRun != run.values.end() && profit == run.values.end())
    throw Failure("Zu --druckauflage geh\u00f6rt --gewinn BETRAG.");
  if (guarantee) {
    NamedCalculation calculation(run.ed, run.directory, run.names[0], WarningsOf(run));
    const GuaranteeResult result = SolveGuarantee(calculation.Calc());
    run.out.Write(run.csv ? GuaranteeCsv(result)
                          : GuaranteeTable(result, calculation.FileName(), calculation.Calc().record.titleLine, run.width));
    return;
  }
  // The check above guarantees that `profit` is set when `printRun` is, so both may be
  // dereferenced.
  if (printRun != run.values.end()) {
    const double goal = ParseAmount(profit->second, profit->first);
    const double copies = ParseListValue(printRun->second, printRun->first);
    NamedCalculation calculation(run.ed, run.directory, run.names[0], WarningsOf(run));
    // The single print run goes through the same check as the lists of --tabelle and is refused
    // below the free copies before the solver starts.
    CheckPrintRuns({copies}, calculation.Calc(), printRun->first);
    const RunGoalResult result = SolveInPrintRun(calculation.Calc(), copies, goal);
    run.out.Write(run.csv ? RunGoalCsv(result)
                          : RunGoalTable(result, calculation.FileName(), calculation.Calc().record.titleLine, run.width));
    return;
  }
  const Target target = profit != run.values.end() ? Target::Profit : Target::Margin;
  // With --garantie dealt with above, either `profit` or `margin` is set, and the one chosen is a
  // valid entry. Its key serves as the option name in messages.
  const auto& [option, text] = *(target == Target::Profit ? profit : margin);
  const double goal = ParseAmount(text, option);
  NamedCalculation calculation(run.ed, run.directory, run.names[0], WarningsOf(run));
  const GoalResult result = SolveGoal(calculation.Calc(), target, goal);
  run.out.Write(run.csv ? GoalCsv(result)
                        : GoalTable(result, calculation.FileName(), calculation.Calc().record.titleLine, run.width));
}

// --pdf NAME [DATEI], or --pdf NAME [NAME …] --datei DATEI.
void RunPdf(Invocation& run) {
  PdfRequest request;
  // All names count as calculations at first; the branch for two names without --datei corrects
  // that.
  request.names = run.names;
  if (const auto file = run.values.find("--datei"); file != run.values.end()) {
    request.target = file->second;
  } else if (run.names.size() == 2) {
    // Without --datei a second name is the file to write, not a second calculation: "--pdf A B"
    // puts A into B. Two calculations in one PDF therefore need --datei, as three or more do.
    request.names = {run.names[0]};
    request.target = run.names[1];
  } else if (run.names.size() > 2) {
    throw Failure("Zu --pdf mit mehreren Kalkulationen geh\u00f6rt --datei DATEI (--pdf A B C --datei MAPPE.PDF).");
  }
  if (const auto currency = run.values.find("--waehrung"); currency != run.values.end())
    request.currency = CheckCurrency(currency->second);
  if (const auto runs = run.values.find("--druckauflagen"); runs != run.values.end())
    request.runs = ParseValueList(runs->second, "--druckauflagen");
  // The PDF goes into its own file; what is written here is only the text that RunPdfOption
  // returns.
  run.out.Write(RunPdfOption(run.ed, run.directory, request, WarningsOf(run)));
}

// How many file names an option takes.
enum class Names { None, One, OneOrTwo, OneOrMore, TwoOrMore };

// One row of the option table. Parse checks the names and extras against it, so a `run` function
// may rely on the number of names, but has to check for itself which extras go together.
struct Command {
  std::string_view option;
  Names names;
  // The further options it takes (`--csv`, or one with a value).
  std::vector<std::string_view> extras;
  // Also tells --help and --version apart: Parse compares this pointer with RunHelp and
  // RunVersion.
  void (*run)(Invocation&);
};

const std::vector<Command>& Commands() {
  // Built once and kept until the program ends, so the pointers from FindCommand and the reference
  // from Parse stay valid.
  static const std::vector<Command> commands = {
      {"--liste", Names::None, {"--csv", "--nach"}, RunList},
      {"--rechnen", Names::One, {}, RunSheetText},
      {"--bericht", Names::One, {}, RunReport},
      {"--tabelle",
       Names::One,
       {"--preise", "--auflagen", "--csv", "--druckauflagen", "--abverkauf", "--stueckkosten", "--fixkosten", "--erwartet"},
       RunGrid},
      {"--vergleich", Names::TwoOrMore, {"--csv"}, RunComparison},
      {"--ziel", Names::One, {"--gewinn", "--spanne", "--csv", "--druckauflage", "--garantie"}, RunGoal},
      {"--pdf", Names::OneOrMore, {"--datei", "--waehrung", "--druckauflagen"}, RunPdf},
      {"--help", Names::None, {}, RunHelp},
      {"--version", Names::None, {}, RunVersion},
  };
  return commands;
}

// The further options that take a value, and what the value is called.
const std::map<std::string_view, std::string_view>& ValueOptions() {
  // A new option with a value needs an entry here and one in the extras of its command. Without
  // the first it is unknown to Parse, without the second it is refused for every command. The text
  // on the right completes the message "Bei ... fehlt ...".
  static const std::map<std::string_view, std::string_view> options = {
      {"--preise", "die Liste"},
      {"--auflagen", "die Liste"},
      {"--gewinn", "der Betrag"},
      {"--spanne", "der Prozentsatz"},
      {"--druckauflagen", "die Liste"},
      {"--abverkauf", "die Liste"},
      {"--stueckkosten", "die Liste"},
      {"--fixkosten", "die Liste"},
      {"--erwartet", "der Prozentsatz"},
      {"--druckauflage", "die Druckauflage"},
      {"--nach", "die Reihenfolge"},
      {"--datei", "der Dateiname"},
      {"--waehrung", "die W\u00e4hrung"},
  };
  return options;
}

// The further options that stand alone.
const std::set<std::string_view>& FlagOptions() {
  static const std::set<std::string_view> options = {"--csv", "--garantie"};
  return options;
}

// Null for anything that is not a main option, file names included; Parse then tries the other
// kinds.
const Command* FindCommand(std::string_view option) {
  if (option == "-h") option = "--help";
  for (const Command& c : Commands())
    if (c.option == option) return &c;
  return nullptr;
}

// The short form for messages about one option, such as "--rechnen NAME"; the overload for an
// edition gives the whole help.
std::string Usage(const Command& c) {
  return std::string(c.option) + (c.names == Names::None              ? ""
                                  : c.names == Names::One           ? " NAME"
                                  : c.names == Names::OneOrTwo      ? " NAME [DATEI]"
                                  : c.names == Names::OneOrMore     ? " NAME [NAME \u2026]"
                                                                     : " NAME NAME");
}

// Reads the arguments into the invocation; returns the command or throws
// Failure. --help and --version answer at once, whatever follows them.
const Command& Parse(const std::vector<std::string>& args, Invocation& run, const std::string& program) {
  const Command* command = nullptr;
  std::vector<std::string> extras;  // further options in the order given
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (const Command* c = FindCommand(a)) {
      // Returns before the names and extras are checked, so what was collected so far does not
      // matter. An error in an argument further left has been thrown already and wins over --help.
      if (c->run == RunHelp || c->run == RunVersion) return *c;
      if (command == nullptr) {
        command = c;
      } else {
        // A second main option is kept as an extra. No command lists another one among its extras,
        // so the check below refuses it, even when the same option is repeated.
        extras.push_back(a);
      }
    } else if (FlagOptions().count(a)) {
      // A flag may be repeated without harm, unlike an option with a value.
      run.flags.insert(a);
      run.csv = run.csv || a == "--csv";
      extras.push_back(a);
    } else if (auto v = ValueOptions().find(a); v != ValueOptions().end()) {
      // The next argument, whatever it is (a minus sign begins an amount),
      // unless it is the next option; then every argument that begins like
      // a number: "--preise 22,50 24,90" is "--preise '22,50 24,90'".
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
        throw Failure("Bei " + a + " fehlt " + std::string(v->second) + ".");
      // `a` still refers to the option itself after i moves on. With "--preise 22,50 24,90 --csv"
      // the value becomes "22,50 24,90" and the loop goes on at --csv.
      std::string value = args[++i];
      while (i + 1 < args.size() && BeginsLikeNumber(args[i + 1])) value += " " + args[++i];
      // emplace leaves an existing entry alone and reports false, so a repeated option is an error
      // and does not quietly replace the first value.
      if (!run.values.emplace(a, value).second) throw Failure(a + " steht zweimal da.");
      extras.push_back(a);
    } else if (a.size() > 1 && a[0] == '-') {
      // A single "-" does not come here; it is taken as a name.
      throw Failure("Unbekannte Option " + a + " (" + program + " --help zeigt die Optionen).");
    } else {
      run.names.push_back(a);
    }
  }
  // --csv alone is the folder's table as CSV.
  if (command == nullptr && run.csv) command = FindCommand("--liste");
  if (command == nullptr) {
    // Names without an option most likely mean that the option was forgotten, so the message shows
    // the first of them.
    if (!run.names.empty()) throw Failure("Zu " + run.names[0] + " fehlt die Option (" + program + " --help zeigt die Optionen).");
    throw Failure("Keine Option angegeben (" + program + " --help zeigt die Optionen).");
  }
  // Checked only after the loop, because an extra may stand before its command: "--csv --liste" is
  // as good as "--liste --csv".
  for (const std::string& extra : extras)
    if (std::find(command->extras.begin(), command->extras.end(), extra) == command->extras.end())
      throw Failure(command->extras.empty() ? "Zu " + Usage(*command) + " geh\u00f6rt keine weitere Option."
                                            : "Zu " + std::string(command->option) + " geh\u00f6rt " + extra + " nicht.");
  const std::string option(command->option);
  // From here on the commands may use run.names[0] without looking, where their entry asks for at
  // least one name.
  switch (command->names) {
    case Names::None:
      if (!run.names.empty()) throw Failure("Zu " + option + " geh\u00f6rt kein Dateiname (" + run.names[0] + ").");
      break;
    case Names::One:
      if (run.names.empty()) throw Failure("Bei " + option + " fehlt der Dateiname.");
      if (run.names.size() > 1)
        throw Failure(command->extras.empty() ? "Zu " + Usage(*command) + " geh\u00f6rt keine weitere Option."
                                              : "Zu " + option + " geh\u00f6rt nur ein Dateiname.");
      break;
    case Names::OneOrTwo:
      if (run.names.empty()) throw Failure("Bei " + option + " fehlt der Dateiname.");
      if (run.names.size() > 2) throw Failure("Zu " + Usage(*command) + " geh\u00f6rt keine weitere Option.");
      break;
    case Names::OneOrMore:
      if (run.names.empty()) throw Failure("Bei " + option + " fehlt der Dateiname.");
      break;
    case Names::TwoOrMore:
      if (run.names.size() < 2) throw Failure("Zu " + option + " geh\u00f6ren mindestens zwei Dateinamen.");
      break;
  }
  return *command;
}

}  // namespace

int RunCommandLine(const sheet::EditionSettings& ed, const std::vector<std::string>& args,
                   const std::filesystem::path& directory, const Output& output) {
  const std::string program = Lower(ed.programName);
  Sink out(output.out), err(output.err);
  // Reports a message under the program's name and passes the status on, so that callers can
  // return it directly. A failure of the error stream itself is ignored, as there is nowhere left
  // to report it.
  auto fail = [&](const std::string& message, int status) {
    err.Write(program + ": " + message + "\n");
    err.Finish();
    return status;
  };
  Invocation run{ed, directory, {}, {}, {}, false, out, err, output.width};
  try {
    // Parse fills `run` and may throw; it stands inside the try so that its messages take the same
    // path as those of the commands.
    const Command& command = Parse(args, run, program);
    // Before any file is opened, which would take the closed descriptor's
    // number and receive the output, and before --pdf writes its file.
    if (const int closed = out.Closed()) return fail(OutputFailure(closed), OutputError);
    // $COLUMNS is consulted only when the caller gave no width.
    if (run.width == 0) run.width = DefaultWidth();
    command.run(run);
  } catch (const Failure& f) {
    // A Failure carries its finished message, while the PlatformError below brings only a number
    // that has to be put into words. Either way, text already written to `out` is not taken back.
    return fail(f.Message(), UsageError);
  } catch (const platform::PlatformError& e) {
    return fail("Das Verzeichnis kann nicht gelesen werden: " + NamedError(e.Number()), UsageError);
  }
  // The command has done its work, but the call counts as successful only once the last bytes are
  // out: a full disk found by this flush gives status 1.
  if (const int error = out.Finish(); error != 0) return fail(OutputFailure(error), OutputError);
  err.Finish();
  return 0;
}

}  // namespace lora::cli
