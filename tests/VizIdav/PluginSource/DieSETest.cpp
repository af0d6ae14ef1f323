// The die's standard element: the common operation under the die's type
// GUID, one instance for the process.
#include <gtest/gtest.h>

#include "VizIdav/PluginSource/plCommon.h"

namespace {

TEST(DieSE, OneInstanceUnderTheDiesTypeGuid)
{
  TDieSE& E = TDieSE::Instance();
  EXPECT_EQ(E.UserObjectType.toUtf8(), "{50BD4CBE-A1A8-48E1-B307-6E8DCAE950CD}");
  EXPECT_EQ(E.Name.toUtf8(), "Элемент");
  EXPECT_EQ(E.Icon, 57359);
  EXPECT_EQ(E.FontIcon.toUtf8(), "#Stamp");
  EXPECT_EQ(E.RelationType, zrapi::Strong);
  EXPECT_EQ(TDieSE::PInstance(), static_cast<zrapi::BaseOperation3DPlugin*>(&E));
  EXPECT_EQ(&TDieSE::Instance(), &E);
  // A new instance's fields.
  EXPECT_EQ(E.IdDetail, 0);
  EXPECT_EQ(E.IA.Count, 0);
  EXPECT_EQ(E.SketchPlace.AZ.z, 1);
}

}  // namespace
