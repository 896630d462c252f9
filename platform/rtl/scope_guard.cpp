#include "platform/rtl/scope_guard.h"

#include <atomic>
#include <cstdio>

namespace orv {
namespace {

void WriteCleanupError(std::exception_ptr AError) {
  const char* message = "unknown error";
  try {
    std::rethrow_exception(AError);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  std::fprintf(stderr, "Error during clean-up after another error: %s\n", message);
}

std::atomic<TCleanupErrorHandler> GCleanupErrorHandler{WriteCleanupError};

}  // namespace

TCleanupErrorHandler SetCleanupErrorHandler(TCleanupErrorHandler AHandler) {
  return GCleanupErrorHandler.exchange(AHandler ? AHandler : WriteCleanupError);
}

void ReportCleanupError(std::exception_ptr AError) noexcept {
  try {
    GCleanupErrorHandler.load()(AError);
  } catch (...) {
    // The handler failed too; the error on its way to the caller is still told.
  }
}

}  // namespace orv
