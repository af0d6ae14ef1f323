// Feature variables and generative dimensions of a model-tree operation, on a
// feature of the headless host.
#include "Service/Z3D/drZ3DDim.h"

#include "tests/zoverorado/Service/ModelerApi/ModelerApiFixture.h"

#include "platform/zrapi/Transfer.h"

#include <gtest/gtest.h>

using namespace Z3D;

namespace {

/// Keeps the trace lines it is given.
class TTracedDimensions : public TPluginDimensions
{
public:
  using TPluginDimensions::TPluginDimensions;
  // Grows by one entry per traced text and is never emptied here, so a test can check both how
  // many messages came and what they said.
  std::vector<Str> Traces;

protected:
  void Trace(const Str& Text) override { Traces.push_back(Text); }
};

// Fixture with a single new part and one user-object feature in it. Nothing updates the feature,
// so a test starts from what it puts in itself through AddVar and AddDescriptor.
class PluginDimensions : public ModelerApiTest
{
protected:
  zrapi::IUserObject3DPtr feature;
  zrapi::WrapSomething Object;
  TUserObjectIf userObject;
  TDimOwnerIf dimOwner;
  // Constructed while the three members above are still empty; SetUp assigns them later and the
  // tests then expect Dims to work on the filled ones. Keep it declared after them, because
  // members are initialised in declaration order.
  TTracedDimensions Dims{userObject, dimOwner, Object};

  void SetUp() override
  {
    ModelerApiTest::SetUp();
    zrapi::IPartPtr part = Top(NewPart());
    feature = zrapi::IModelContainerPtr(part)->GetUserObjects3D()->Add(zrapi::o3d_UserObjectOperation);
    Object = zrapi::GetTransferService()->GetCoreObject(feature.Get());
    // Both interfaces are taken from the same core object, so variables written through one and
    // dimensions read through the other belong to one feature.
    userObject = TUserObjectIf(Object.object);
    dimOwner = TDimOwnerIf(Object.object);
    ASSERT_TRUE(userObject);
    ASSERT_TRUE(dimOwner);
  }
  zrapi::VarContainer& Vars() { return userObject->GetVariables(); }
  /// A real variable of the feature, set by the user when ByHost.
  void AddVar(Integer id, Real value, bool byHost = false)
  {
    // The upper limit 100 and the name "v" differ from what drVariables gives a variable it makes,
    // which lets a test tell the two apart.
    auto v = std::make_unique<zrapi::VarDouble>(value, 0, nullptr, L"v", nullptr, 0.0, 100.0);
    v->MarkSetByHost(byHost);
    // Assigning by key replaces a variable that already has this id.
    Vars()[id] = std::move(v);
  }
  // Returns a snapshot by value; ask again after a change, as an earlier result does not follow
  // it.
  std::vector<zrapi::GnrDimensionRecord> Records() { return host.GnrDimensions(feature.Get()); }
  /// The descriptor array's variable ids in order.
  std::vector<int> Ids()
  {
    std::vector<int> r;
    for (const auto& d : Records())
      r.push_back(d.VarId);
    return r;
  }
  void AddDescriptor(int id)
  {
    zrapi::GenerativeDimensionDescriptor* d = zrapi::CreateGenerativeLinearDimensionDescriptor(id, nullptr);
    zrapi::AddGenerativeDimensionDescriptorToSortedArray(dimOwner->GetGnrDimensions(), d);
    // Drops the creator's reference once the array has the descriptor; the tests still find it
    // there afterwards.
    d->Release();
  }
};

// The third axis is computed from x and y, so parallel or zero axes leave no usable normal.
// BuildersOfEachKind relies on this to get degenerate planes.
PkPlacement3D Plane(PkCartPoint3D o, PkVector3D x, PkVector3D y)
{
  PkPlacement3D p;
  p.SetAll(o, x, y, x | y);
  return p;
}

// The record's own plane starts at p1 with the global X and Y axes, and p1 and p2 are the measured
// points. The code is what FindAssemblyPart is later asked about.
TDimension3D Record(Integer vid, TDimension3D::TType type, TDetailCode code, TPoint3D p1, TPoint3D p2)
{
  TDimension3D d;
  d.Type = type;
  d.VId = vid;
  d.Detail2 = code;
  d.O = p1;
  d.AX.Set(1, 0, 0);
  d.AY.Set(0, 1, 0);
  d.P11 = p1;
  d.P12 = p2;
  return d;
}

}  // namespace

TEST_F(PluginDimensions, RealParametersBecomeVariablesAndEditedValuesFlowBack)
{
  TRegistrator parameters;
  // The variables themselves are announced, not just their values: drVariables later writes the
  // user's 7 into kept.
  static Real width = 40, kept = 1, untouched = 2;
  static Integer count = 3;
  parameters.Announcement(11, width, "Ширина", "");
  parameters.Announcement(12, count, "Число", "");
  parameters.Announcement(13, kept, "b", "");
  parameters.Announcement(14, untouched, "c", "");
  AddVar(12, 99, true);  // the integer parameter is never written
  AddVar(13, 7, true);   // set by the user: flows back
  AddVar(14, 8, false);  // not set by the user: stays
  // Gives drVariables a record to empty, so that the zero count checked below means something.
  ADimension3D.AddLDim(width, TPoint3D(), TVector3D(1, 0, 0), TVector3D(0, 1, 0), 0);

  Dims.drVariables(parameters);
  // Three variables were added by hand and only id 11 was absent, so one is made: 3 + 1 = 4.
  ASSERT_EQ(Vars().size(), 4u);
  const auto* made = dynamic_cast<const zrapi::VarDouble*>(Vars().at(11).get());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetValue(), 40);
  EXPECT_EQ(made->GetName(), L"Ширина");
  EXPECT_EQ(made->GetParameterName(), L"Ширина");
  EXPECT_EQ(made->GetMin(), 0.0);
  EXPECT_EQ(made->GetMax(), 50000000.0);
  EXPECT_EQ(made->GetFlags(), 0);
  EXPECT_EQ(dynamic_cast<const zrapi::VarDouble*>(Vars().at(13).get())->GetMax(), 100.0);  // not made again
  EXPECT_EQ(kept, 7);
  EXPECT_EQ(untouched, 2);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ADimension3D.Count, 0);

  // a second run makes no second variable
  Dims.drVariables(parameters);
  EXPECT_EQ(Vars().size(), 4u);

  // unbound: only the records are emptied
  TUserObjectIf noUser;
  TDimOwnerIf noOwner;
  TPluginDimensions unbound(noUser, noOwner, Object);
  ADimension3D.AddLDim(width, TPoint3D(), TVector3D(1, 0, 0), TVector3D(0, 1, 0), 0);
  unbound.drVariables(parameters);
  EXPECT_EQ(ADimension3D.Count, 0);
}

TEST_F(PluginDimensions, RecordsWithVariablesBecomeLinearDimensions)
{
  AddVar(21, 30);
  AddVar(22, 45);
  AddDescriptor(10);
  AddDescriptor(23);  // its variable is gone: detached and removed
  AddDescriptor(40);
  // The records below cover four cases: no variable id (0), a plain one (21), an angular one in a
  // known part (22), and one whose variable does not exist (23).
  TADimension3D records(Registrator, nullptr, AVariable);
  records.Add(Record(0, TDimension3D::tdLinear, TDetailCode(99, 0), TPoint3D(), TPoint3D(1, 0, 0)));
  records.Add(Record(21, TDimension3D::tdLinear, TDetailCode(12, 0), TPoint3D(0, 0, 0), TPoint3D(30, 0, 0)));
  records.Add(Record(22, TDimension3D::tdAngleL, TDetailCode(5, 1), TPoint3D(1, 2, 0), TPoint3D(1, 47, 0)));
  records.Add(Record(23, TDimension3D::tdLinear, TDetailCode(5, 1), TPoint3D(), TPoint3D(5, 0, 0)));
  // Only part 5 is found, and its matrix shifts by (100, 0, 10). Returning false for the others
  // leads to the trace and to unmoved coordinates.
  Dims.FindAssemblyPart = [](const TDetailCode& code, TMtr3D& M) {
    if (code.DC() != 5)
      return false;
    M.IdentityMove(100, 0, 10);
    return true;
  };
  Dims.drDimensions(records);

  // Starting from 10, 23, 40, the run drops 23 and adds 21 and 22 in id order. The record with id
  // 0 adds nothing, and its part 99 leaves no trace line either.
  EXPECT_EQ(Ids(), (std::vector<int>{10, 21, 22, 40}));
  EXPECT_EQ(J().Count("IfPermanentDimensionsOwner", "DetachDimension"), 1u);
  const auto r = Records();
  // part 12 is not in the assembly: its own coordinates, after the trace
  EXPECT_EQ(r[1].Kind, zrapi::gdLinear);
  EXPECT_TRUE(r[1].Placed);
  EXPECT_EQ(r[1].P2.p[0], 30);
  EXPECT_EQ(r[1].Plane.origin[0], 0);
  ASSERT_EQ(Dims.Traces.size(), 1u);
  EXPECT_EQ(Dims.Traces[0], Str("Не нашли деталь сборки 12"));
  // an angular record makes a linear dimension, moved by its part's matrix
  EXPECT_EQ(r[2].Kind, zrapi::gdLinear);
  // Point (1, 2, 0) moved by (100, 0, 10) gives x = 101; the second point (1, 47, 0) becomes (101,
  // 47, 10).
  EXPECT_EQ(r[2].P1.p[0], 101);
  EXPECT_EQ(r[2].P2.p[1], 47);
  EXPECT_EQ(r[2].P2.p[2], 10);
  EXPECT_EQ(r[2].Plane.origin[0], 101);
  EXPECT_EQ(r[2].Plane.y[1], 1);
}

TEST_F(PluginDimensions, BuildersOfEachKind)
{
  AddVar(31, 20);
  AddVar(32, 20);
  AddVar(33, 120);
  AddVar(34, 5);
  const PkPlacement3D plane = Plane({0, 0, 4}, {1, 0, 0}, {0, 1, 0});
  Dims.MakeRDim(31, plane);
  Dims.MakeDDim(32, plane);
  // The centre comes first, then a point on each arm. These arms are at 90 degrees while the
  // variable holds 120.
  Dims.MakeADim(33, {1, 2, 3}, {2, 2, 3}, {1, 3, 3});
  Dims.MakeLDim(34, plane, {0, 0, 4}, {5, 0, 4});
  // Descriptors are ordered by variable id, so indexes 0 to 3 stand for 31 to 34.
  auto r = Records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].Kind, zrapi::gdRadial);
  EXPECT_NEAR(r[0].Radius1, 20, 1e-9);
  EXPECT_EQ(r[0].Plane.origin[2], 4);
  EXPECT_EQ(r[1].Kind, zrapi::gdDiametric);
  EXPECT_NEAR(r[1].Radius1, 10, 1e-9);  // half the value
  EXPECT_NEAR(r[1].Radius2, 10, 1e-9);
  EXPECT_EQ(r[2].Kind, zrapi::gdAngular);
  EXPECT_EQ(r[2].AngularType, 1);  // 120 degrees
  EXPECT_EQ(r[2].Center.p[1], 2);
  EXPECT_EQ(r[2].P2.p[1], 3);
  EXPECT_TRUE(r[3].Placed);

  // a degenerate plane resets the placement
  Dims.MakeLDim(34, Plane({0, 0, 4}, {1, 0, 0}, {2, 0, 0}), {0, 0, 4}, {5, 0, 4});
  EXPECT_FALSE(Records()[3].Placed);
  Dims.MakeLDim(34, Plane({0, 0, 4}, {0, 0, 0}, {0, 1, 0}), {0, 0, 4}, {5, 0, 4});
  EXPECT_FALSE(Records()[3].Placed);

  // a variable the feature does not have makes nothing
  Dims.MakeRDim(35, plane);
  EXPECT_EQ(Records().size(), 4u);
}

TEST_F(PluginDimensions, FindShowAndHideDimensions)
{
  AddVar(21, 30);
  Dims.MakeLDim(21, Plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {0, 0, 0}, {30, 0, 0});
  zrapi::IfSomething* dim = Dims.GetDim(21);
  ASSERT_TRUE(dim);
  EXPECT_EQ(dim, zrapi::FindGnrDimension(dimOwner->GetGnrDimensions(), 21));
  EXPECT_FALSE(Dims.GetDim(22));
  zrapi::WrapSomething w = Dims.GetDimWrapSomething(21);
  EXPECT_EQ(w.object, dim);
  EXPECT_EQ(w.component, Object.component);
  EXPECT_EQ(w.editComponent, Object.editComponent);

  // Starts the selection afresh, so the count of 1 below comes from SetDimVisible, which leaves
  // the dimension selected.
  drApi::Selector.Begin();
  Dims.SetDimVisible(21, false);
  EXPECT_EQ(drApi::Selector.GetCount(), 1);
  EXPECT_EQ(drApi::Selector.GetObjectType(0), zrapi::o3d_baselineDimension3D);
  EXPECT_FALSE(Records()[0].Visible);
  Dims.SetDimVisible(21, true);
  EXPECT_TRUE(Records()[0].Visible);

  Dims.UpdateGnrDimensions();
  EXPECT_EQ(J().Count("IfPermanentDimensionsOwner", "GnrDimensionsEditingEndWithSubFeatures"), 1u);

  // unbound: nothing found, a wrapper without an object
  TUserObjectIf noUser;
  // Only the user object is missing here; the owner is the real one. That alone must stop each
  // call below, so the dimension stays visible, its end stays at 30 rather than 1, and the journal
  // count stays at 1.
  TPluginDimensions unbound(noUser, dimOwner, Object);
  EXPECT_FALSE(unbound.GetDim(21));
  zrapi::WrapSomething empty = unbound.GetDimWrapSomething(21);
  EXPECT_FALSE(empty.Valid());
  EXPECT_EQ(empty.component, Object.component);
  unbound.SetDimVisible(21, false);
  unbound.UpdateGnrDimensions();
  unbound.MakeLDim(21, Plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {0, 0, 0}, {1, 0, 0});
  EXPECT_TRUE(Records()[0].Visible);
  EXPECT_EQ(Records()[0].P2.p[0], 30);
  EXPECT_EQ(J().Count("IfPermanentDimensionsOwner", "GnrDimensionsEditingEndWithSubFeatures"), 1u);
}
