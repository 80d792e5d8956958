// Shared libraries loaded on first use (dlopen) rather than linked, so that
// a program which never needs one neither pays for it at start-up nor fails
// to start without it. One loader for all of them, driven by tables: which
// library, which functions, and the pointer each function's address goes
// into.
#pragma once

#include <span>
#include <type_traits>

namespace lora::platform {

// One row of a library's table: a function's name and the pointer that
// receives its address.
class LibraryFunction {
 public:
  template <typename F>
    requires std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>
  LibraryFunction(const char* name, F& slot) : name_(name), slot_(&slot), assign_(&AssignTo<F>) {}

  const char* Name() const { return name_; }
  void Assign(void* address) const { assign_(slot_, address); }

 private:
  template <typename F>
  static void AssignTo(void* slot, void* address) {
    *static_cast<F*>(slot) = reinterpret_cast<F>(address);
  }

  const char* name_;
  void* slot_;
  void (*assign_)(void* slot, void* address);
};

// A library's file name (its soname, as the dynamic loader finds it) and
// the functions taken from it.
struct LibraryTable {
  const char* file;
  std::span<const LibraryFunction> functions;
};

// What loading found.
struct LibraryLoad {
  // The file of the first library that could not be opened or lacks a
  // function of its table; nullptr when every library was loaded.
  const char* missing = nullptr;
  bool Loaded() const { return missing == nullptr; }
};

// Opens the libraries in the order given and stores the address of every
// function of their tables. All or nothing: where one library cannot be
// opened or lacks a function, the libraries opened here are closed again,
// every pointer of the tables is null, and the result names that library.
// Loaded libraries stay loaded for the rest of the run. Callers load once
// and keep what they got.
LibraryLoad LoadLibraries(std::span<const LibraryTable> libraries);

}  // namespace lora::platform
