// The test programs' main: GoogleTest's, except that a run whose tests
// were all skipped (a real sheet part missing, no OpenGL) exits with 77,
// which CTest counts as skipped, not passed.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (result == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0)
    return 77;
  return result;
}
