// The per-thread reason of the last failed kernel operation.
#include "platform/p7k/PkFailureImpl.h"

#include <Standard_Failure.hxx>

#include <cctype>
#include <exception>

namespace {

thread_local std::string lastFailure;
// Doubles as the flag that an operation is running. Only the pointer is kept, so the name must
// outlive the operation.
thread_local const char* running = nullptr;  // the outermost operation

}  // namespace

const char* PkResultMeaning(PkResultType res) {
  switch (res) {
    case rt_Success: return "succeeded";
    case rt_Empty: return "nothing to work on, or nothing came out";
    case rt_ParameterError: return "impossible or missing parameters";
    case rt_SolidError: return "an operand is not a valid body";
    case rt_ShellError: return "a shell could not be built or closed";
    case rt_FaceError: return "a face could not be built";
    case rt_ContourError: return "a contour is open, self-touching or misplaced";
    case rt_SelfIntersection: return "the result would intersect itself";
    case rt_NoIntersect: return "the operands do not meet";
    case rt_NotSupported: return "not available for these inputs";
    case rt_FileOpenError: return "a file cannot be opened, read or written";
    case rt_FileFormatError: return "a file holds no usable data";
    case rt_PartialRead: return "a file was read in part: some of its entities failed";
    case rt_Error: return "the operation failed";
  }
  return "unknown result";
}

// The reference is to this thread's own string, which the next outermost operation clears; copy it
// to keep it.
const std::string& PkLastFailure() { return lastFailure; }

PkOperation::PkOperation(const char* name) : outer_(running == nullptr) {
  if (!outer_) return;
  running = name;
  lastFailure.clear();
}

// The reason stays behind, so the caller can read it once the operation is over.
PkOperation::~PkOperation() {
  if (outer_) running = nullptr;
}

// Only rt_Success counts as success, so rt_PartialRead also leaves a reason.
PkResultType PkOperation::Done(PkResultType res) {
  Finish(res == rt_Success, std::string(PkResultMeaning(res)) + " (code " + std::to_string(static_cast<int>(res)) + ")");
  return res;
}

void PkOperation::Finish(bool ok, const std::string& meaning) {
  if (!outer_) {
    // A nested success clears nothing, and a nested failure does not replace a more specific
    // reason already kept.
    if (!ok && lastFailure.empty()) PkFail(meaning);
    return;
  }
  if (ok)
    lastFailure.clear();
  else if (lastFailure.empty())
    PkFail(meaning);
}

void PkFail(const std::string& reason) {
  if (!running) return;
  // The loop below trims trailing white space: "no result\n" inside "Cut" is kept as "Cut: no
  // result".
  lastFailure = std::string(running) + ": " + reason;
  while (!lastFailure.empty() && std::isspace(static_cast<unsigned char>(lastFailure.back()))) lastFailure.pop_back();
}

void PkFailOnException() noexcept {
  // Building the strings can itself throw, which would end the program in a noexcept function.
  try {
    try {
      // Rethrows the exception being handled to sort it by type; with none in flight this calls
      // std::terminate.
      throw;
    } catch (const Standard_Failure& f) {
      const char* text = f.GetMessageString();
      PkFail(std::string(f.DynamicType()->Name()) + (text && *text ? std::string(": ") + text : std::string()));
    } catch (const std::exception& e) {
      PkFail(std::string("exception: ") + e.what());
    } catch (...) {
      PkFail("unknown exception");
    }
  } catch (...) {
    // Keeping the reason must not throw out of a catch block.
  }
}
