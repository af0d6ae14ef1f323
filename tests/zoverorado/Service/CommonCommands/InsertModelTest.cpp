// The model-insertion command: where it runs, the part's base entities, the
// preview mates of picks and of a template component, the component and the
// final mates made on OK, and Cancel.
#include <cmath>

#include "CommonCommandsFixture.h"
#include "Service/Core/Messager.h"

using namespace zrapi;
using drApi::ToStr;

namespace {

// The command that is running, which the tests' queued steps use to reach its process and
// selections. Keep stores it when cmInsertModel hands the command over, and SetUp clears it, so a
// value that is still null after a refused call shows that no command was handed over. It owns
// nothing, and the tests read it only inside queued steps, while Run has not yet returned.
TpmInsertModel* Command = nullptr;
void Keep(TpmInsertModel& C) { Command = &C; }

/// One mate as the tests compare it.
struct MateRecord {
  // Plain ints, so that one record can be compared with both the drApi mate types and the host's
  // alignment and fixing enumerators.
  int Type, Direction, Fixed;
  double Value;
  IModelObjectPtr First, Second;
};

MateRecord Read(const IModelObjectPtr& Item)
{
  IMateConstraint3DPtr m(Item);
  // The base objects are numbered from 1. First and Second keep the order in which the mate was
  // made, and the tests rely on that order.
  return {m->GetConstraintType(), m->GetDirection(), m->GetFixed(), m->GetValue(), m->GetBaseObject(1),
          m->GetBaseObject(2)};
}

}  // namespace

/// An assembly holding one component: a 40 x 40 x 10 block and, apart
/// from it, a cylinder of radius 3 standing on (50, 50). The part to insert
/// is a 10 mm cube.
class InsertModel : public CommonCommandsTest
{
protected:
  // The order matters: both part files are saved and closed before the assembly is created, so the
  // assembly is the active document when a test starts. Its one component then supplies the faces
  // and the vertex that the tests pick.
  void SetUp() override
  {
    CommonCommandsTest::SetUp();
    Command = nullptr;
    Inserted = SavedPart("cube.m3d", {Box(10, 10, 10)});
    const std::wstring basePath = SavedPart("base.m3d", {Box(40, 40, 10), Cylinder(3, 20, 50, 50)});
    assembly = app.GetDocuments()->Add(zrDocumentAssembly, true);
    base = Top(assembly)->GetParts()->AddFromFile(basePath, true, false);
    ASSERT_TRUE(base);
    // Saved after the base component is in, so the document starts unmodified. The Cancel test's
    // GetModified check depends on this.
    ASSERT_TRUE(assembly->SaveAs(InProjects("assembly.a3d")));
    std::vector<IBodyPtr> bodies = IFeaturePtr(base)->GetBodies();
    ASSERT_EQ(bodies.size(), 2u);
    // The bodies come in the order given to SavedPart: the box first, then the cylinder.
    block = bodies[0];
    cylinder = bodies[1];
    top = FaceByNormal(block, 0, 0, 1);
    side = FaceByNormal(block, 1, 0, 0);
    round = First(cylinder->GetFaces(), [](const IFacePtr& f) { return f->IsCylinder(); });
    // Whichever straight edge comes first will do, since the tests need only some vertex of the
    // block and never its coordinates.
    IEdgePtr edge(First(block->GetEdges(), [](const IEdgePtr& e) { return e->IsStraight(); }));
    corner = IModelObjectPtr(edge->GetVertex(true));
    ASSERT_TRUE(top && side && round && corner);
  }

  // Builds a part from the solids, saves it under the projects folder and closes it, so that only
  // the file remains. The returned path is what AddFromFile and cmInsertModel take.
  std::wstring SavedPart(const char* Name, std::initializer_list<PkSolid*> Solids)
  {
    IZelmarDocumentPtr part = NewPart();
    for (PkSolid* s : Solids)
      host.AddBody(Top(part).Get(), s);
    const std::wstring path = InProjects(Name);
    // EXPECT rather than ASSERT, because the fatal gtest assertions can only be used in functions
    // that return void.
    EXPECT_TRUE(part->SaveAs(path));
    EXPECT_TRUE(part->Close(false));
    return path;
  }
  // The mates stored in the assembly itself. They are separate from PreviewMates, which belong to
  // the running process and relate to the phantom, so a test can check that picks leave this
  // collection alone until OK.
  IMateConstraints3DPtr AssemblyMates() { return IMateConstraints3DPtr(assembly); }
  IMateConstraints3DPtr PreviewMates() { return Command->Process3D->GetMateConstraints(); }
  static IModelObjectPtr Default(const IPartPtr& Part, zrObj3dTypeEnum T)
  {
    return IModelContainerPtr(Part)->GetDefaultObject(T);
  }
  IPartPtr Phantom() { return IPartPtr(Command->Process3D->GetPhantomObject()); }
  /// The last message box's text.
  std::string LastBox()
  {
    // With no box shown, the result is an empty string, so a test fails on the comparison instead
    // of calling back() on an empty vector.
    std::vector<MessageBoxRecord> b = user.Boxes();
    return b.empty() ? std::string() : b.back().Text;
  }
  // Runs the whole command and returns the component made, or an empty pointer on Cancel. The
  // user's steps must be queued beforehand, since they are played during this call. Edit is the
  // template component whose mates are to be repeated; by default there is none.
  IPartPtr Run(IPartPtr Edit = nullptr) { return cmInsertModel(ToStr(Inserted), Edit, Keep); }

  std::wstring Inserted;
  IZelmarDocumentPtr assembly;
  IPartPtr base;
  IBodyPtr block, cylinder;
  IModelObjectPtr top, side, round, corner;
};

// Goes through three refusals, each of which must return no component, show its own message and
// never reach Keep. The part document is closed and the assembly activated before the second call,
// so that the missing file is the only reason left to refuse.
TEST_F(InsertModel, RunsOnlyInAnAssemblyWithAnExistingFile)
{
  IPartPtr none;
  // A part document is active.
  IZelmarDocumentPtr part = NewPart();
  EXPECT_FALSE(cmInsertModel(ToStr(Inserted), none, Keep));
  EXPECT_EQ(LastBox(), "Вставка возможна только в сборку");
  EXPECT_EQ(Command, nullptr);
  part->Close(false);
  // The assembly is active, the file is missing.
  assembly->Activate();
  const Str missing = ToStr(InProjects("missing.m3d"));
  EXPECT_FALSE(cmInsertModel(missing, none, Keep));
  EXPECT_EQ(LastBox(), "Отсутствует файл : " + missing.toUtf8());
  EXPECT_EQ(Command, nullptr);
  // Nothing is active: not an assembly either, so the same refusal.
  assembly->Close(false);
  // Clears the earlier boxes, so the text read below can only come from this call; the first
  // refusal showed the same words.
  user.ClearBoxes();
  EXPECT_FALSE(cmInsertModel(ToStr(Inserted), none, Keep));
  EXPECT_EQ(LastBox(), "Вставка возможна только в сборку");
  EXPECT_EQ(Command, nullptr);
}

TEST_F(InsertModel, ThePanelShowsTheDirectionAndTheReadOnlyPath)
{
  IPartPtr none;
  const Str path = ToStr(Inserted);
  // Constructed directly and not run, so only the state set up by the constructor is seen and no
  // process mates exist yet.
  TpmInsertModel cmd(path, none);
  EXPECT_EQ(cmd.ProcessParam->GetCaption(), L"Вставить модель");
  EXPECT_EQ(cmd.HelpContext, 38);
  EXPECT_EQ(cmd.tDoc, zrDocumentAssembly);
  EXPECT_TRUE(cmd.MakeMate);
  EXPECT_FALSE(cmd.Activate);
  ASSERT_TRUE(cmd.bDirect && cmd.eName);
  EXPECT_EQ(IPropertyControlPtr(cmd.bDirect)->GetCaption(), L"Направление ");
  EXPECT_TRUE(cmd.bDirect->GetButtonChecked(1));
  EXPECT_FALSE(cmd.bDirect->GetButtonChecked(2));
  IPropertyControlPtr name(cmd.eName);
  EXPECT_EQ(name->GetCaption(), L" Деталь");
  EXPECT_EQ(cmd.eName->GetText(), Inserted);
  // The field is sized at 7 units per character of the path, so a path of 30 characters gives a
  // width of 210.
  EXPECT_EQ(name->GetWidth(), 7 * static_cast<int>(Inserted.size()));
  EXPECT_TRUE(name->GetReadOnly());

  // Button 32 makes the application's final stop and leaves exit code 2.
  const std::size_t stops = J().Count("IApplication", "StopProcess");
  // The stops are compared with the count taken just before, so earlier journal entries do not
  // matter.
  EXPECT_TRUE(cmd.ButtonClick(32));
  EXPECT_EQ(cmd.ExitCode, 2);
  EXPECT_EQ(J().Count("IApplication", "StopProcess"), stops + 1);
  EXPECT_FALSE(cmd.ButtonClick(5));
  // The direction buttons do nothing before the process's mates are taken.
  EXPECT_TRUE(cmd.ControlCommand(IPropertyControlPtr(cmd.bDirect), 2));
  // The command is reported as handled, yet the direction keeps its starting value.
  EXPECT_EQ(cmd.Direction, zrMCAlignmentCooriented);
}

// Each case makes a fresh part with the listed named entities and checks what the command chooses.
// The axis name also decides the default plane: the second name alone leads to XOZ, while MateAxes
// or no name leads to XOY. A named MatePlane overrides either default.
TEST_F(InsertModel, BaseEntitiesByNameElseTheDefaultAxisAndPlane)
{
  IPartPtr none;
  TpmInsertModel cmd(ToStr(Inserted), none);
  struct Case {
    const char* what;
    const wchar_t *axis, *plane;
    // Read only when no plane is named, so the rows with MatePlane leave it as o3d_unknown.
    zrObj3dTypeEnum defaultPlane;
  } cases[] = {
      {"nothing named", nullptr, nullptr, o3d_planeXOY},
      {"second axis name", L"Ось базирования 1", nullptr, o3d_planeXOZ},
      {"MateAxes alone", L"MateAxes", nullptr, o3d_planeXOY},
      {"MateAxes and MatePlane", L"MateAxes", L"MatePlane", o3d_unknown},
      {"second axis name and MatePlane", L"Ось базирования 1", L"MatePlane", o3d_unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IPartPtr part = Top(NewPart());
    IModelObjectPtr axis = c.axis ? NamedAxis(part, c.axis) : Default(part, o3d_axisOZ);
    IModelObjectPtr plane = c.plane ? NamedPlane(part, c.plane) : Default(part, c.defaultPlane);
    // One command serves all the cases, so each call must replace the axis and plane left by the
    // part before.
    cmd.GetMateConstraintBaseEntity(part);
    EXPECT_TRUE(IsSameObject(cmd.Axes, axis));
    EXPECT_TRUE(IsSameObject(cmd.Plane, plane));
  }
  // MateAxes wins over the second name.
  IPartPtr both = Top(NewPart());
  // The second name is created first, so MateAxes cannot win merely by being the older axis.
  NamedAxis(both, L"Ось базирования 1");
  IModelObjectPtr mateAxes = NamedAxis(both, L"MateAxes");
  cmd.GetMateConstraintBaseEntity(both);
  EXPECT_TRUE(IsSameObject(cmd.Axes, mateAxes));
  EXPECT_TRUE(IsSameObject(cmd.Plane, Default(both, o3d_planeXOY)));
  // An empty part changes nothing.
  IPartPtr empty;
  cmd.GetMateConstraintBaseEntity(empty);
  EXPECT_TRUE(IsSameObject(cmd.Axes, mateAxes));
}

// Preview mates pile up with each pick, while OK makes mates only from the last pick of each sort.
// Two planar faces therefore give two preview mates but a single final one.
TEST_F(InsertModel, PicksAddPreviewMatesAndOkMakesTheComponentWithTheLastOnes)
{
  IModelObjectPtr axis = NamedAxis(Top(assembly), L"Ось");
  IModelObjectPtr point = Default(Top(assembly), o3d_pointCS);
  // Queued before the first pick in each test that picks.
  user.UpdateButton(1);
  user.Call([&] {
    ASSERT_TRUE(Command);
    EXPECT_TRUE(Command->Activate);
    EXPECT_EQ(PreviewMates()->GetCount(), 0);  // no template: no start mates
    EXPECT_TRUE(PickIn(*Command, top));
    EXPECT_TRUE(PickIn(*Command, side));
    IMateConstraints3DPtr preview = PreviewMates();
    ASSERT_EQ(preview->GetCount(), 2);
    const IModelObjectPtr plane = Default(Phantom(), o3d_planeXOY);
    for (int i = 0; i < 2; ++i) {
      MateRecord m = Read(preview->GetItem(i));
      EXPECT_EQ(m.Type, drApi::mc_Coincidence);
      EXPECT_TRUE(IsSameObject(m.First, plane));
      EXPECT_EQ(m.Direction, zrMCAlignmentCooriented);
      EXPECT_EQ(m.Fixed, zrMFixedPart2);
    }
    EXPECT_TRUE(IsSameObject(Read(preview->GetItem(1)).Second, side));
    // Slot 0 holds the latest planar face: side has taken the place of top.
    std::vector<IModelObjectPtr> taken = Command->Process3D->GetTakenObjects();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_TRUE(IsSameObject(taken[0], side) && !taken[1] && !taken[2]);
    // An axis and a coordinate-system point are accepted and make no mate.
    EXPECT_TRUE(PickIn(*Command, axis));
    EXPECT_TRUE(PickIn(*Command, point));
    EXPECT_EQ(PreviewMates()->GetCount(), 2);
    taken = Command->Process3D->GetTakenObjects();
    // These two picks empty the slots, yet the final mate below is still made with side. The taken
    // objects are therefore not the record that OK works from.
    EXPECT_TRUE(!taken[0] && !taken[1] && !taken[2]);
    // Refused: nothing, a body, the part's default axis.
    EXPECT_FALSE(Command->ECanSelect(nullptr));
    EXPECT_FALSE(Command->ECanSelect(IModelObjectPtr(block)));
    // The named axis was accepted above, so it is the default axis that is refused here, not axes
    // in general.
    EXPECT_FALSE(Command->ECanSelect(Default(Top(assembly), o3d_axisOZ)));
    // Where the user left the phantom.
    IPlacement3DPtr place = Command->Process3D->GetPhantomPlacement();
    place->SetOrigin(5, 0, 10);
    // The moved placement is set back on the process, and the component made on OK must appear
    // there.
    Command->Process3D->SetPhantomPlacement(place.Get());
  });
  PressOk();
  IPartPtr made = Run();
  ASSERT_TRUE(made);
  ASSERT_EQ(Top(assembly)->GetParts()->GetCount(), 2);
  EXPECT_TRUE(IsSameObject(made, Top(assembly)->GetParts()->GetItem(1)));
  EXPECT_EQ(made->GetFileName(), Inserted);
  EXPECT_TRUE(made->GetExternal());
  // The array holds the origin, then the X and Y directions: (5, 0, 10), (1, 0, 0), (0, 1, 0).
  EXPECT_EQ(made->GetPlacement()->GetArray(), (std::vector<double>{5, 0, 10, 1, 0, 0, 0, 1, 0}));
  // One final mate: the last planar face with the component's XY plane.
  ASSERT_EQ(AssemblyMates()->GetCount(), 1);
  MateRecord m = Read(AssemblyMates()->GetItem(0));
  EXPECT_EQ(m.Type, drApi::mc_Coincidence);
  // The final mates name the assembly's object first and the component's second, the reverse of
  // the preview mates, where the phantom's entity comes first.
  EXPECT_TRUE(IsSameObject(m.First, side));
  EXPECT_TRUE(IsSameObject(m.Second, Default(made, o3d_planeXOY)));
  EXPECT_EQ(m.Direction, zrMCAlignmentCooriented);
  EXPECT_EQ(m.Fixed, zrMFixedPart2);
  EXPECT_EQ(m.Value, 0);
}

// The direction button is pressed between two groups of picks, so the first preview mate keeps the
// old direction and the later ones take the new. The final mates are made afresh on OK and do not
// copy the preview directions.
TEST_F(InsertModel, TheReverseDirectionHoldsForLaterMatesButNotForTheConcentricOne)
{
  user.UpdateButton(1);
  user.Call([&] { EXPECT_TRUE(PickIn(*Command, top)); });
  user.Command(ControlRef::Named(L"Направление "), 2);
  user.Call([&] {
    EXPECT_EQ(Command->Direction, zrMCAlignmentOpposite);
    EXPECT_TRUE(PickIn(*Command, round));
    EXPECT_TRUE(PickIn(*Command, corner));
    IMateConstraints3DPtr preview = PreviewMates();
    ASSERT_EQ(preview->GetCount(), 3);
    const IPartPtr phantom = Phantom();
    const MateRecord plane = Read(preview->GetItem(0)), axis = Read(preview->GetItem(1)),
                     vertex = Read(preview->GetItem(2));
    EXPECT_EQ(plane.Direction, zrMCAlignmentCooriented);  // made before the change
    EXPECT_EQ(axis.Type, drApi::mc_Concentric);
    EXPECT_EQ(axis.Direction, zrMCAlignmentOpposite);
    EXPECT_TRUE(IsSameObject(axis.First, Default(phantom, o3d_axisOZ)));
    EXPECT_TRUE(IsSameObject(axis.Second, round));
    EXPECT_EQ(axis.Fixed, zrMFixedPart2);
    EXPECT_EQ(vertex.Type, drApi::mc_Coincidence);
    // A vertex is mated with the phantom's Z axis, not with its plane, although the mate type is
    // coincidence as for a face.
    EXPECT_TRUE(IsSameObject(vertex.First, Default(phantom, o3d_axisOZ)));
    EXPECT_EQ(vertex.Fixed, zrMFixedPart1);  // the point mate's fixed flag is 0
  });
  PressOk();
  IPartPtr made = Run();
  ASSERT_TRUE(made);
  ASSERT_EQ(AssemblyMates()->GetCount(), 3);
  // The final order is plane, point, axis, whatever the order of picking; here the cylinder was
  // picked before the vertex.
  const MateRecord plane = Read(AssemblyMates()->GetItem(0)), point = Read(AssemblyMates()->GetItem(1)),
                   axis = Read(AssemblyMates()->GetItem(2));
  EXPECT_TRUE(IsSameObject(plane.First, top) && IsSameObject(plane.Second, Default(made, o3d_planeXOY)));
  // The preview of this mate was cooriented. The final one takes the direction in force at OK.
  EXPECT_EQ(plane.Direction, zrMCAlignmentOpposite);
  EXPECT_TRUE(IsSameObject(point.First, corner) && IsSameObject(point.Second, Default(made, o3d_axisOZ)));
  EXPECT_EQ(point.Direction, zrMCAlignmentOpposite);
  EXPECT_EQ(axis.Type, drApi::mc_Concentric);
  EXPECT_TRUE(IsSameObject(axis.First, round) && IsSameObject(axis.Second, Default(made, o3d_axisOZ)));
  // The concentric mate ignores the chosen direction on OK, although its preview was made with
  // Opposite.
  EXPECT_EQ(axis.Direction, zrMCAlignmentClosest);
  for (const MateRecord& m : {plane, point, axis})
    EXPECT_EQ(m.Fixed, zrMFixedPart2);
}

// After Esc, neither the phantom nor its preview mate may leave a trace: no new component, no
// mate, and a document that still counts as unmodified since SetUp saved it.
TEST_F(InsertModel, CancelLeavesTheAssemblyAsItWas)
{
  user.UpdateButton(1);
  user.Call([&] { EXPECT_TRUE(PickIn(*Command, top)); });
  user.Press(pbEsc);
  EXPECT_FALSE(Run());
  EXPECT_EQ(Top(assembly)->GetParts()->GetCount(), 1);
  EXPECT_EQ(AssemblyMates()->GetCount(), 0);
  EXPECT_FALSE(assembly->GetModified());
}

// A component already mated in the assembly serves as the template, and the command takes the
// assembly's side of each of its three mates as if the user had picked it. No pick is made in this
// test, so the previews and the final mates come from the template alone.
TEST_F(InsertModel, TheTemplatesPlaneAndAxisPartnersArePreviewedAtTheStartAndItsPointOnlyOnOk)
{
  IPartPtr templ = Top(assembly)->GetParts()->AddFromFile(Inserted, true, false);
  ASSERT_TRUE(templ);
  const IModelObjectPtr tPlane = Default(templ, o3d_planeXOY), tAxis = Default(templ, o3d_axisOZ);
  drApi::MA.drGetPart(drApi::pTop_Part, zrDocumentAssembly);
  ASSERT_TRUE(drApi::MA.drMate(drApi::mc_Coincidence, tPlane, top, 1, 1, 0, Str()));
  // The template's entity stands second here and in the next mate but first in the one above, so
  // the command has to find the partner on either side.
  ASSERT_TRUE(drApi::MA.drMate(drApi::mc_Concentric, round, tAxis, 0, 1, 0, Str()));
  ASSERT_TRUE(drApi::MA.drMate(drApi::mc_Coincidence, corner, tAxis, 1, 1, 0, Str()));
  ASSERT_EQ(AssemblyMates()->GetCount(), 3);
  user.UpdateButton(1);
  user.UpdateButton(2);  // the start mates are made once
  user.Call([&] {
    EXPECT_TRUE(IsSameObject(Command->SelPlane, top));
    EXPECT_TRUE(IsSameObject(Command->SelAxes, round));
    EXPECT_TRUE(IsSameObject(Command->SelPoint, corner));
    IMateConstraints3DPtr preview = PreviewMates();
    // Three partners were found but only two are previewed. A second round of start mates from the
    // other update would make this 4.
    ASSERT_EQ(preview->GetCount(), 2);
    const MateRecord plane = Read(preview->GetItem(0)), axis = Read(preview->GetItem(1));
    EXPECT_EQ(plane.Type, drApi::mc_Coincidence);
    EXPECT_TRUE(IsSameObject(plane.First, Default(Phantom(), o3d_planeXOY)) && IsSameObject(plane.Second, top));
    EXPECT_EQ(axis.Type, drApi::mc_Concentric);
    EXPECT_TRUE(IsSameObject(axis.First, Default(Phantom(), o3d_axisOZ)) && IsSameObject(axis.Second, round));
    std::vector<IModelObjectPtr> taken = Command->Process3D->GetTakenObjects();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_TRUE(IsSameObject(taken[0], top) && IsSameObject(taken[1], round) && !taken[2]);
  });
  PressOk();
  IPartPtr made = Run(templ);
  ASSERT_TRUE(made);
  // The template's three mates stay at indexes 0 to 2, and the new component's follow at 3 to 5,
  // again as plane, point, axis.
  ASSERT_EQ(AssemblyMates()->GetCount(), 6);
  const MateRecord plane = Read(AssemblyMates()->GetItem(3)), point = Read(AssemblyMates()->GetItem(4)),
                   axis = Read(AssemblyMates()->GetItem(5));
  EXPECT_TRUE(IsSameObject(plane.First, top) && IsSameObject(plane.Second, Default(made, o3d_planeXOY)));
  EXPECT_TRUE(IsSameObject(point.First, corner) && IsSameObject(point.Second, Default(made, o3d_axisOZ)));
  EXPECT_TRUE(IsSameObject(axis.First, round) && IsSameObject(axis.Second, Default(made, o3d_axisOZ)));
  EXPECT_EQ(axis.Direction, zrMCAlignmentClosest);
}
