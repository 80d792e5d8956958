// What the programs' main() decides before the sheet starts: where the
// installed data lives and which chart protocol the user named.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "apps/chart_protocol.h"
#include "apps/data_dir.h"
#include "tests/temp_dir.h"

namespace lora {
namespace {

using platform::terminal::PixelProtocol;

// Only directories are created, never the program file, so the lookup must work from the path
// alone. The same call is made before and after share/lorandix exists: first it returns the
// fallback, then usr/share/lorandix under the temporary root, reached from usr/bin.
TEST(InstalledData, TheDataBesideTheProgramsRootWinsOverTheBuildsPrefix) {
  testing::TempDir root;
  std::filesystem::create_directories(root.Path() / "usr/bin");
  const std::filesystem::path program = root.Path() / "usr/bin/lorandix";
  EXPECT_EQ(apps::InstalledDataDir(program, "/usr/share/lorandix"), "/usr/share/lorandix")
      << "no share/lorandix beside the program";
  std::filesystem::create_directories(root.Path() / "usr/share/lorandix");
  EXPECT_EQ(apps::InstalledDataDir(program, "/usr/share/lorandix"), root.Path() / "usr/share/lorandix");
  // An empty program path gives no place to look beside, so the fallback comes back unchanged.
  EXPECT_EQ(apps::InstalledDataDir("", "/opt/share/lorandix"), "/opt/share/lorandix");
}

TEST(ChartProtocol, TheWordsOfLorandixGrafik) {
  struct Case {
    const char* word;
    std::optional<PixelProtocol> named;
  };
  // None is a valid choice, named by "zeichen", while nullopt means the word is not known; "none"
  // itself is therefore nullopt.
  const std::vector<Case> words = {
      {"sixel", PixelProtocol::Sixel}, {"KITTY", PixelProtocol::Kitty}, {"iterm", PixelProtocol::Iterm2},
      {"iTerm2", PixelProtocol::Iterm2}, {"zeichen", PixelProtocol::None}, {"Zeichen", PixelProtocol::None},
      {"", std::nullopt}, {"sixels", std::nullopt}, {"none", std::nullopt},
  };
  for (const Case& c : words) EXPECT_EQ(apps::ChartProtocolNamed(c.word), c.named) << c.word;
}

}  // namespace
}  // namespace lora
