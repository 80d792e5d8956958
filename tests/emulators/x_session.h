// A private X server (Xvfb on a display of its own) with one terminal
// emulator window in it, for the tests that look at what the emulator
// shows: keys typed into the window (xdotool), the window as an RGB
// picture (xwd), saved as PNG for a look by eye.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/helpers.h"

namespace lora::testing {

// An RGB picture, row by row.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const Image&) const = default;
};

// Reads an X window dump (xwd, ZPixmap of 24 or 32 bits); nothing for
// anything else.
std::optional<Image> ReadXwd(const std::string& bytes);
// Reads a PNG file (any kind libpng reads) into RGB.
std::optional<Image> ReadPng(const std::filesystem::path& file);
void WritePng(const Image& image, const std::filesystem::path& file);

// Xvfb on a free display (it picks the number itself: tests may run side
// by side), ended with the object.
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // Empty where it could not start.
  const std::string& Display() const { return display_; }
  const std::string& Error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string display_, error_;
};

// One emulator window on a display: started with its command line through
// /bin/sh in a process group of its own, ended with the object.
class EmulatorWindow {
 public:
  // `command` is the emulator's command line; `windowClass` its WM class,
  // by which the window is found where its process id is not set on it.
  EmulatorWindow(const XServer& x, const std::string& command, const std::string& windowClass);
  ~EmulatorWindow();
  EmulatorWindow(const EmulatorWindow&) = delete;
  EmulatorWindow& operator=(const EmulatorWindow&) = delete;

  // Whether the window came up within the time given.
  bool Found() const { return !window_.empty(); }
  // Keys by X keysym name ("F6", "Return", "l"), blank-separated, typed into
  // the window.
  void Keys(const std::string& names);
  std::optional<Image> Shot() const;

 private:
  std::string Run(const std::string& command) const;

  std::string display_;
  pid_t pid_ = -1;
  std::string window_;
};

}  // namespace lora::testing
