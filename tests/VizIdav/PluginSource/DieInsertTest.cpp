// The die's technological insert: the common operation under the type GUID
// of every insert, one instance for the process.
#include <gtest/gtest.h>

#include "VizIdav/PluginSource/plCommon.h"

namespace {

TEST(DieInsert, OneInstanceUnderTheInsertTypeGuid)
{
  TDieInsert& E = TDieInsert::Instance();
  EXPECT_EQ(E.UserObjectType.toUtf8(), "{E095E4D6-EF1F-4324-9B76-E0BC5B13CD0C}");
  EXPECT_EQ(E.Name.toUtf8(), "Вставка");
  EXPECT_EQ(E.Icon, 57348);
  EXPECT_EQ(E.RelationType, zrapi::Strong);
  EXPECT_EQ(TDieInsert::PInstance(), static_cast<zrapi::BaseOperation3DPlugin*>(&E));
  EXPECT_EQ(&TDieInsert::Instance(), &E);
  EXPECT_EQ(E.ABody.Count, 0);
}

}  // namespace
