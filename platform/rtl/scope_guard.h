#pragma once
// Clean-up that must run however a block ends, normally or by an exception: the one place for
// the "restore on the way out" pattern, so a block says what it undoes once, next to what it
// changed. Heap objects that are freed on failure belong in std::unique_ptr instead.

#include <exception>
#include <utility>

namespace orv {

// A clean-up that fails while another exception is already on its way cannot raise in turn
// (the program would end): the first exception is the one the caller is told about, and the
// clean-up's own error goes to this handler, which writes it to standard error unless a host
// routes it elsewhere. Returns the handler in force before.
using TCleanupErrorHandler = void (*)(std::exception_ptr AError);
TCleanupErrorHandler SetCleanupErrorHandler(TCleanupErrorHandler AHandler);
void ReportCleanupError(std::exception_ptr AError) noexcept;

template <class F>
class TScopeGuard {
public:
  explicit TScopeGuard(F AOnExit) : FOnExit(std::move(AOnExit)) {}
  TScopeGuard(TScopeGuard&& AOther) noexcept
      : FOnExit(std::move(AOther.FOnExit)), FActive(std::exchange(AOther.FActive, false)) {}
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;
  TScopeGuard& operator=(TScopeGuard&&) = delete;
  // A clean-up that raises on a normal way out raises to the caller; one that raises while
  // the block is left by an exception is reported instead (see ReportCleanupError).
  ~TScopeGuard() noexcept(noexcept(std::declval<F&>()())) {
    if (!FActive) return;
    if constexpr (noexcept(std::declval<F&>()())) {
      FOnExit();
    } else {
      // Whether another exception is on its way is asked only when the clean-up raised: the
      // question costs a thread-local look-up, and guards sit on hot paths.
      try {
        FOnExit();
      } catch (...) {
        if (std::uncaught_exceptions() == 0) throw;
        ReportCleanupError(std::current_exception());
      }
    }
  }
  // Keeps the change: the block succeeded and nothing is to be undone.
  void Dismiss() noexcept { FActive = false; }

private:
  F FOnExit;
  bool FActive = true;
};

// auto restore = ScopeExit([&] { FUpdating = false; });
template <class F>
[[nodiscard]] TScopeGuard<F> ScopeExit(F AOnExit) {
  return TScopeGuard<F>(std::move(AOnExit));
}

// Sets AField to AValue for the rest of the scope and gives the old value back on the way out.
template <class T, class U>
[[nodiscard]] auto ScopedValue(T& AField, U&& AValue) {
  T old = std::move(AField);
  AField = std::forward<U>(AValue);
  return ScopeExit([&AField, old = std::move(old)]() mutable { AField = std::move(old); });
}

// Raises ACounter for the rest of the scope and lowers it again on the way out.
template <class T>
[[nodiscard]] auto ScopedIncrement(T& ACounter) {
  ++ACounter;
  return ScopeExit([&ACounter] { --ACounter; });
}

// Gives AField the value it has now back on the way out, whatever the scope sets it to.
template <class T>
[[nodiscard]] auto RestoreOnExit(T& AField) {
  return ScopeExit([&AField, old = AField]() mutable { AField = std::move(old); });
}

}  // namespace orv
