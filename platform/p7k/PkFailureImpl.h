// Private to the kernel layer: keeping the reason of a failed operation for
// PkLastFailure.
#pragma once

#include "platform/p7k/PkDefs.h"
#include "platform/p7k/PkFailure.h"
#include "platform/p7k/PkThreadLoopsImpl.h"

#include <string>

/// Marks a public operation for as long as it runs. The outermost one clears
/// the last failure when it starts and names the reasons kept while it runs;
/// an operation run inside another keeps the outer one's name. The thread
/// counts as inside an operation meanwhile (PkCallerScope).
class PkOperation {
 public:
  explicit PkOperation(const char* name);
  ~PkOperation();
  PkOperation(const PkOperation&) = delete;
  PkOperation& operator=(const PkOperation&) = delete;

  /// Ends the operation with its result: success clears the reason (a failure
  /// inside that was got round is no reason); a failure with no reason kept
  /// yet gets one from its code.
  PkResultType Done(PkResultType res);
  /// The same for operations with codes of their own, or a plain answer.
  template <class T>
  T Done(T res, bool ok, const char* meaning) {
    Finish(ok, meaning);
    return res;
  }

 private:
  void Finish(bool ok, const std::string& meaning);
  PkCallerScope caller_;
  bool outer_;
};

/// Keeps the reason the running operation fails: the last one kept wins.
/// Outside any operation it does nothing.
void PkFail(const std::string& reason);
/// Inside a catch block: keeps the type and message of the exception being
/// handled (OpenCASCADE's `Standard_Failure` or any other).
void PkFailOnException() noexcept;
