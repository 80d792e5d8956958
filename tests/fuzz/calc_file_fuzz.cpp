// Fuzz target: any bytes as a calculation file, read by both editions, and
// as a text for the number-reading rule. Nothing may crash, hang, trip a
// sanitizer, or let a value that is not finite reach the sheet, a file or
// the results.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/calc_record.h"
#include "core/number_text.h"
#include "files/calc_file.h"
#include "platform/files.h"

namespace {

using namespace lora;

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
  }
}

bool HasNoNonFinite(std::string_view text) {
  return text.find("nan") == std::string_view::npos && text.find("inf") == std::string_view::npos &&
         text.find("NaN") == std::string_view::npos && text.find("INF") == std::string_view::npos;
}

// A directory of its own for the file the bytes are written to (in memory
// where the system has /dev/shm).
const std::filesystem::path& WorkDir() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "lora-fuzz-XXXXXX").string();
    Require(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(WorkDir(), ec);
    });
    return std::filesystem::path(pattern);
  }();
  return dir;
}

void CheckNumberRule(std::string_view text) {
  const double x = core::ReadNumber(text);
  Require(std::isfinite(x), "ReadNumber gives a finite value");
  const std::string written = core::FormatNumber(x);
  Require(written.size() <= 24, "the free format is short");
  const double back = core::ReadNumber(written);
  Require(std::fabs(back - x) <= std::fabs(x) * 1e-14, "a written number reads back within 15 digits");
}

void CheckCalcFile(core::Edition edition, platform::FileSystem& files, bool empty) {
  core::CalcRecord r = core::MakeCalcRecord(edition);
  const bool isCalcFile = files::ReadCalcFile(r, files, "F.DAT").isCalcFile;
  Require(isCalcFile == (!empty && r.titleLine.size() == core::TitleLength), "the title check");
  for (int j = 1; j <= core::DetailCount; ++j)
    Require(r.detailLabels[j].size() == r.defaultDetailLabels[j].size(), "labels keep their length");
  for (double v : r.inputs) Require(std::isfinite(v), "inputs are finite");
  for (double v : r.details) Require(std::isfinite(v), "details are finite");

  core::ResultTable t = core::MakeResultTable(edition);
  core::Calculate(r, t);
  core::DivideByCopiesSold(r, t);
  for (double v : t.values) {
    const std::string shown = core::FormatResultPicture(core::ResultRange(v));
    Require(shown.size() == 17 && HasNoNonFinite(shown), "results show as numbers");
  }
  for (double v : r.inputs) {
    const std::string shown = core::FormatInputPicture(core::InputRange(v));
    Require(shown.size() == 9 && HasNoNonFinite(shown), "inputs show as numbers");
  }
  if (!isCalcFile) return;
  // The number lines of the file the calculation would be saved as.
  const std::vector<std::string> lines = files::CalcFileLines(r);
  Require(lines.size() == files::CalcFileLineCount, "67 lines");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    Require(lines[i].find_first_of("\r\n") == std::string::npos, "no line holds a line end");
    const bool label = i >= 27 && (i - 27) % 2 == 0;
    // The general edition writes line 27 back as the file held it.
    const bool reserved = i == 26 && core::HasConstants(edition);
    if (!label && !reserved)
      Require(HasNoNonFinite(lines[i]) && std::isfinite(core::ReadNumber(lines[i])), "saved lines hold numbers");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckNumberRule(bytes);

  {
    std::ofstream out(WorkDir() / "F.DAT", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  platform::FileSystem files(WorkDir());
  const bool empty = bytes.empty() || bytes[0] == '\x1a';  // a Ctrl-Z ends a text file
  CheckCalcFile(core::Edition::General, files, empty);
  CheckCalcFile(core::Edition::Vga, files, empty);
  return 0;
}
