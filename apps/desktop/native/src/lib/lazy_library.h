#pragma once

// Linux only. A system library that the program opens the first time one of
// its functions is called, instead of at exec. Printing, HTTP and the update
// archive pull in some twenty libraries (TLS stacks, LDAP, SSH, Avahi) whose
// loading, relocation and constructors would otherwise sit in front of the
// window on every start, although most runs need them late or never.
//
// A module declares the library once, and each function it calls under the
// function's own name, in the namespace its code lives in:
//
//   LazyLibrary libcups{ULMORA_SONAME_CUPS};
//   ULMORA_LAZY_FUNCTION(libcups, cupsGetDests2);
//
// Calls in that namespace then find the declaration before the library's own
// (which is never linked), so the code reads as before. The first call opens
// the library and binds every function declared with it; a library or
// function that cannot be found makes that call, and every later one, throw
// CommandError with the loader's reason, which the page sees as the
// command's failure instead of the program not starting at all.

#include "lib/errors.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <vector>

namespace ulmora {

class LazyLibrary {
 public:
  // `soname` as the linker would have recorded it (the build takes it from
  // the library it compiled against, so the two cannot disagree).
  explicit LazyLibrary(const char* soname) : soname_(soname) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // One function of the library; declare it with ULMORA_LAZY_FUNCTION.
  class Symbol {
   protected:
    Symbol(LazyLibrary& library, const char* name) : library_(library), name_(name) {
      library.symbols_.push_back(this);
    }
    Symbol(const Symbol&) = delete;
    Symbol& operator=(const Symbol&) = delete;

    // Written once inside the library's call_once and read only after it
    // returns, which orders the two.
    void* address() const {
      library_.load();
      return address_;
    }

   private:
    friend class LazyLibrary;
    LazyLibrary& library_;
    const char* name_;
    mutable void* address_ = nullptr;  // declarations are const objects
  };

  void load() {
    std::call_once(once_, [this] { open(); });
    if (!error_.empty()) throw CommandError(error_);
  }

 private:
  void open() {
    // Local: the library's names must not take the place of anyone else's.
    void* handle = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error_ = std::string(soname_) + " could not be loaded: " + (why ? why : "unknown reason");
      return;
    }
    for (Symbol* symbol : symbols_) {
      symbol->address_ = dlsym(handle, symbol->name_);
      if (!symbol->address_) {
        error_ = std::string(soname_) + " has no function " + symbol->name_;
        return;
      }
    }
    // Never closed: the bound addresses stay valid until the process ends.
  }

  const char* soname_;
  std::vector<Symbol*> symbols_;
  std::once_flag once_;
  std::string error_;
};

template <class Signature>
class LazyFunction;

template <class R, class... Args>
class LazyFunction<R(Args...)> final : public LazyLibrary::Symbol {
 public:
  LazyFunction(LazyLibrary& library, const char* name) : Symbol(library, name) {}
  R operator()(Args... args) const { return reinterpret_cast<R (*)(Args...)>(address())(args...); }
};

// C functions with a variable argument list (curl_easy_setopt): the extra
// arguments are passed on as given, with the usual promotions.
template <class R, class... Args>
class LazyFunction<R(Args..., ...)> final : public LazyLibrary::Symbol {
 public:
  LazyFunction(LazyLibrary& library, const char* name) : Symbol(library, name) {}
  template <class... More>
  R operator()(Args... args, More... more) const {
    return reinterpret_cast<R (*)(Args..., ...)>(address())(args..., more...);
  }
};

// The C library's own functions are declared noexcept in C++.
template <class R, class... Args>
class LazyFunction<R(Args...) noexcept> final : public LazyLibrary::Symbol {
 public:
  LazyFunction(LazyLibrary& library, const char* name) : Symbol(library, name) {}
  R operator()(Args... args) const { return reinterpret_cast<R (*)(Args...) noexcept>(address())(args...); }
};

template <class R, class... Args>
class LazyFunction<R(Args..., ...) noexcept> final : public LazyLibrary::Symbol {
 public:
  LazyFunction(LazyLibrary& library, const char* name) : Symbol(library, name) {}
  template <class... More>
  R operator()(Args... args, More... more) const {
    return reinterpret_cast<R (*)(Args..., ...) noexcept>(address())(args..., more...);
  }
};

}  // namespace ulmora

// Declares `name` as a function of `library` with the signature of the
// library's own declaration, so a changed header cannot go unnoticed. The
// declaration's attributes (printf-style format checks) do not carry over to
// the signature, which the compiler would otherwise point out each time.
#define ULMORA_LAZY_FUNCTION(library, name)                                                 \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wignored-attributes\"") \
      const ::ulmora::LazyFunction<decltype(::name)>                                        \
          name{library, #name};                                                             \
  _Pragma("GCC diagnostic pop") static_assert(true)
