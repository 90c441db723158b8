#pragma once

// COM objects made from C++ callables, for the WebView2 handlers: mingw-w64
// has WRL's ComPtr but not its Callback.

#include <unknwn.h>
#include <windows.h>
#include <wrl/client.h>

#include <atomic>
#include <utility>

namespace ulmora::shell::com {

using Microsoft::WRL::ComPtr;

template <class Interface, class Fn, class Method>
class CallbackObject;

template <class Interface, class Fn, class Owner, class... Args>
class CallbackObject<Interface, Fn, HRESULT (Owner::*)(Args...)> final : public Interface {
 public:
  CallbackObject(const IID& iid, Fn fn) : iid_(iid), fn_(std::move(fn)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, iid_) || IsEqualIID(riid, IID_IUnknown)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return fn_(args...); }

 private:
  const IID& iid_;
  Fn fn_;
  std::atomic<ULONG> refs_{1};
};

// A handler object of `Interface` (whose IID is `iid`) that calls `fn` with
// the arguments of its Invoke.
template <class Interface, class Fn>
ComPtr<Interface> callback(const IID& iid, Fn fn) {
  ComPtr<Interface> object;
  object.Attach(new CallbackObject<Interface, Fn, decltype(&Interface::Invoke)>(iid, std::move(fn)));
  return object;
}

// `from` as another of its interfaces, or null. (mingw-w64's ComPtr::As needs
// __uuidof, which the WebView2 header does not declare for it.)
template <class Interface>
ComPtr<Interface> query(IUnknown* from, const IID& iid) {
  ComPtr<Interface> to;
  if (from) from->QueryInterface(iid, reinterpret_cast<void**>(to.GetAddressOf()));
  return to;
}

}  // namespace ulmora::shell::com
