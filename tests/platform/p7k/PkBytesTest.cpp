// Plain-bytes records and whole writes of a descriptor.
#include "platform/p7k/PkBytes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>

namespace {

// Values and texts come back in the order written; a record cut anywhere
// short reads no further than its whole values, and a text whose length
// runs past the end is not read.
TEST(PkBytes, ARecordReadsBackWholeOrStopsAtWhatIsMissing) {
  std::string record;
  PkPutValue(record, std::uint64_t{7});
  PkPutText(record, "ab");
  PkPutValue(record, 2.5);
  PkPutText(record, std::string("x\0y", 3));
  ASSERT_EQ(record.size(), 8u + 8 + 2 + 8 + 8 + 3);
  {
    PkBytesReader r{record};
    std::uint64_t n = 0;
    std::string a, b;
    double d = 0;
    ASSERT_TRUE(r.Get(n) && r.GetText(a) && r.Get(d) && r.GetText(b));
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(a, "ab");
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(b, std::string("x\0y", 3));
    EXPECT_TRUE(r.AtEnd());
  }
  for (std::size_t cut = 0; cut < record.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::string part = record.substr(0, cut);
    PkBytesReader r{part};
    std::uint64_t n = 0;
    std::string a, b;
    double d = 0;
    EXPECT_FALSE(r.Get(n) && r.GetText(a) && r.Get(d) && r.GetText(b));
    EXPECT_LE(r.at, part.size());
  }
}

// A pipe takes a record larger than its buffer whole while its reader reads
// it in pieces; a read past what the gone writer wrote fails.
TEST(PkBytes, WholeWritesAndReadsThroughAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string sent(1 << 20, 'q');
  std::string got(sent.size(), '\0');
  bool read = false;
  std::thread reader([&] { read = PkReadAll(fds[0], got.data(), got.size()); });
  EXPECT_TRUE(PkWriteAll(fds[1], sent.data(), sent.size()));
  reader.join();
  EXPECT_TRUE(read);
  EXPECT_EQ(got, sent);
  close(fds[1]);
  char more = 0;
  EXPECT_FALSE(PkReadAll(fds[0], &more, 1)) << "the writer is gone";
  close(fds[0]);
}

}  // namespace
