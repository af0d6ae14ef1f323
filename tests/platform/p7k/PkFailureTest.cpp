// The reason the kernel layer keeps when an operation fails.
#include "PkTestUtil.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkFailure.h"
#include "platform/p7k/PkShell.h"
#include "platform/p7k/PkStep.h"
#include "platform/p7k/PkSweep.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using pktest::Held;

namespace {

// The failing and the succeeding union share these settings, so only the second body differs
// between them.
PkBooleanOperationParams Params(OperationType op) {
  PkBooleanFlags flags;
  flags.SetMerging(true, true);
  return PkBooleanOperationParams(op, flags, PkSNameMaker(9));
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(PkLastFailure, RefusedBooleanKeepsTheReasonUntilTheNextSuccess) {
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 10, 10, 1));
  Held<PkSolid> other(pktest::Box(5, 0, 0, 10, 10, 10, 2));
  // A sheet (one face, no volume) cannot be united with a solid.
  PkSolid* raw = nullptr;
  ASSERT_EQ(SurfaceShell(box->GetFace(0)->GetSurface(), PkSNameMaker(8), raw), rt_Success);
  // The holder takes the sheet before raw is passed on as the output of the next call, which
  // overwrites it with null on failure.
  Held<PkSolid> sheet(raw);
  EXPECT_EQ(PkLastFailure(), "");

  // Both operands are passed as copies because the box is used again in the union that succeeds.
  EXPECT_EQ(BooleanResult(*box, cm_Copy, *sheet, cm_Copy, Params(bo_Union), raw), rt_Error);
  EXPECT_EQ(raw, nullptr);
  const std::string reason = PkLastFailure();
  // The text names the called function, then the algorithm that failed and the alert it raised.
  EXPECT_EQ(reason, "BooleanResult: BRepAlgoAPI_Fuse failed: BOPAlgo_AlertBOPNotAllowed");

  // The reason belongs to this thread.
  std::string seen = "unset";
  // The initial "unset" proves that the other thread did read its own empty reason, and the join
  // makes seen readable here.
  std::thread([&] { seen = PkLastFailure(); }).join();
  EXPECT_EQ(seen, "");

  ASSERT_EQ(BooleanResult(*box, cm_Copy, *other, cm_Copy, Params(bo_Union), raw), rt_Success);
  Held<PkSolid> united(raw);
  EXPECT_EQ(PkLastFailure(), "");
}

TEST(PkLastFailure, FailuresWithoutAnAlgorithmStatusSayWhatTheCodeMeans) {
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 10, 10, 1));
  PkSolid* raw = nullptr;
  SweptValues thin;
  thin.thickness1 = 0;
  EXPECT_EQ(ThinSolid(box->GetFace(0)->GetSurface(), true, thin, PkSNameMaker(3), 0, raw), rt_ParameterError);
  // With no algorithm to quote, the text is made from the result code: its meaning, then its
  // number.
  EXPECT_EQ(PkLastFailure(), "ThinSolid: impossible or missing parameters (code 2)");

  RPArray<PkSolid> bodies;
  EXPECT_EQ(PkReadStepFile("/nonexistent/part.step", bodies), rt_FileOpenError);
  EXPECT_TRUE(Has(PkLastFailure(), "PkReadStepFile: \"/nonexistent/part.step\": no such file")) << PkLastFailure();
}

}  // namespace
