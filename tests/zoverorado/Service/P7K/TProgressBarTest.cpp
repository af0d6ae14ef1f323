// The progress bar over the host's progress indicator.
#include "Service/P7K/TProgressBar.h"

#include "platform/zrapi/Host.h"

#include <gtest/gtest.h>

using P7K::TProgressBar;

namespace {

/// Binds the host's application to the progress bars for one test.
class TBoundHost
{
public:
  TBoundHost() { P7K::SetHostApplication(host.Application()); }
  ~TBoundHost() { P7K::SetHostApplication(nullptr); }
  std::size_t Calls(const char* member) { return host.GetJournal().Count("IProgressBar", member); }

  zrapi::Host host;
};

/// Uses the process-wide bar while the program's static objects are still
/// being made, as start-up objects of other files may.
struct TEarlyUser {
  TEarlyUser() { P7K::ProgressBar.Count += 3; }
};
TEarlyUser EarlyUser;

}  // namespace

TEST(TProgressBar, ProcessWideBarIsUsableDuringStaticInitialisation)
{
  EXPECT_EQ(P7K::ProgressBar.Count, 3);
  EXPECT_FALSE(P7K::ProgressBar.IsActive());
  EXPECT_FALSE(P7K::ProgressBar.ProgressIndicator);
}

TEST(TProgressBar, SilentUntilActivatedAndAgainAfterStop)
{
  TBoundHost bound;
  TProgressBar bar;  // takes the host's indicator, but is not active
  EXPECT_TRUE(bar.ProgressIndicator);
  bar.Count = 5;
  bar.Start(0, 100, "Генерация 2D", true);
  bar.Stop(100, "", true);
  EXPECT_EQ(bar.Count, 5);
  EXPECT_EQ(bound.Calls("Start") + bound.Calls("Stop"), 0u);

  bar.SetActive(true);
  bar.Set(50, "ignored", false);
  bar.Start(0, 100, "Генерация 2D", true);
  EXPECT_EQ(bar.Count, 0);
  auto start = bound.host.GetJournal().Last("IProgressBar", "Start");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->Values, (std::vector<std::string>{"0", "100", "Генерация 2D", "true"}));
  EXPECT_EQ(bound.Calls("SetProgress") + bound.Calls("SetPosition"), 0u);

  bar.Count = 9;
  bar.Stop(100, "", true);
  EXPECT_FALSE(bar.IsActive());
  EXPECT_EQ(bound.Calls("Stop"), 1u);
  bar.Start(0, 10, "again", true);
  EXPECT_EQ(bound.Calls("Start"), 1u);
  EXPECT_EQ(bar.Count, 9);

  bar.SetActive(true);
  bar.Start(0, 10, "again", true);
  EXPECT_EQ(bound.Calls("Start"), 2u);
}

TEST(TProgressBar, WithoutTheHostEverythingIsSilent)
{
  TProgressBar bar;
  bar.SetActive(true);
  EXPECT_TRUE(bar.IsActive());
  EXPECT_FALSE(bar.ProgressIndicator);
  bar.Count = 4;
  bar.Start(0, 100, "x", true);
  bar.Stop(100, "", true);
  EXPECT_EQ(bar.Count, 4);
  EXPECT_TRUE(bar.IsActive());

  // Bound later: activating takes the indicator then.
  TBoundHost bound;
  bar.SetActive(true);
  EXPECT_TRUE(bar.ProgressIndicator);
  bar.Start(0, 100, "x", true);
  EXPECT_EQ(bound.Calls("Start"), 1u);
}
