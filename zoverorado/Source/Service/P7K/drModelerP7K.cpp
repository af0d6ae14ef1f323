// The kernel modeler: construction, the kernel registry, the kernel
// operations it goes through, face naming and the result checks.
#include "Service/P7K/drModelerP7K.h"

#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"
#include "Service/P7K/DebugSaveP7K.h"

#include "platform/p7k/PkTopology.h"

namespace P7K {

// Kernel operations ----------------------------------------------------------------------------

TKernelP7K& TKernelP7K::Default()
{
  // One instance serves every modeler that has no kernel of its own. The class has no fields, so
  // modelers building in parallel share no state through it.
  static TKernelP7K kernel;
  return kernel;
}

PkResultType TKernelP7K::Extrusion(const PkSweptData& data, const PkVector3D& direction,
                                   const ExtrusionValues& values, const PkSNameMaker& operNames,
                                   const PArray<PkSNameMaker>& contourNames, PkSolid*& result)
{
  return ExtrusionSolid(data, direction, nullptr, nullptr, false, values, operNames, contourNames, result);
}

PkResultType TKernelP7K::Revolution(const PkSweptData& data, const PkAxis3D& axis, const RevolutionValues& values,
                                    const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                                    PkSolid*& result)
{
  return RevolutionSolid(data, axis, values, operNames, contourNames, result);
}

PkResultType TKernelP7K::Boolean(PkSolid& solid1, PkeCopyMode mode1, PkSolid& solid2, PkeCopyMode mode2,
                                 const PkBooleanOperationParams& params, PkSolid*& result)
{
  return BooleanResult(solid1, mode1, solid2, mode2, params, result);
}

PkResultType TKernelP7K::Evolution(const PkEvolutionShellParams& params, PkSolid*& result)
{
  return EvolutionShell(params, result);
}

PkeStitchResType TKernelP7K::Stitch(const RPArray<PkSolid>& bodies, const PkShellStitchParams& params,
                                    PkSolid*& result)
{
  return StitchShells(bodies, params, result);
}

PkResultType TKernelP7K::ExtrusionShell(const PkSweptData& data, const PkVector3D& direction,
                                        const ExtrusionValues& values, const PkSNameMaker& operNames,
                                        const PArray<PkSNameMaker>& contourNames, PkFaceShell*& result)
{
  // The leading :: selects the kernel's free function. Without it the name would resolve to this
  // member, which takes the same arguments, and the call would recurse without end.
  return ::ExtrusionShell(data, direction, values, operNames, contourNames, result);
}

PkResultType TKernelP7K::RevolutionShell(const PkSweptData& data, const PkAxis3D& axis,
                                         const RevolutionValues& values, const PkSNameMaker& operNames,
                                         const PArray<PkSNameMaker>& contourNames, PkFaceShell*& result)
{
  return ::RevolutionShell(data, axis, values, operNames, contourNames, result);
}

// Registry and construction ----------------------------------------------------------------------

TRegistryP7K::TRegistryP7K() : Count(NextModelerCount())
{
  // The plane is engaged from the start, so IPlane holds a value even before ResetPlane first
  // derives it from IPlacement3D.
  IPlane.emplace();
  IAxis3D.Init(PkCartPoint3D(0, 0, 0), PkVector3D(1, 0, 0));
}

TRegistryP7K::~TRegistryP7K()
{
  ClearSketchContours();
  ClearSketchItems();
  PkRefItem::DropRef(ISketch);
  // Each kept tool carries one reference of the batch, given back here if the registry goes before
  // the tools were cut. ISolid, ILastSolid and ICutSolid carry no reference of the registry and
  // are left alone.
  for (PkSolid* tool : ICutTools)
    PkRefItem::DropRef(tool);
}

void TRegistryP7K::AddSketchItem(PkCurve* Curve)
{
  if (!Curve)
    return;
  // This reference pairs with the DropRef in ClearSketchItems. A curve added twice is listed twice
  // and holds two references, so the counts still balance.
  Curve->AddRef();
  ISketchItems.Add(Curve);
}

void TRegistryP7K::ClearSketchItems()
{
  for (PkCurve* item : ISketchItems)
    PkRefItem::DropRef(item);
  // The array must be emptied along with the references: the destructor clears once more and would
  // otherwise drop them a second time.
  ISketchItems.Flush();
}

void TRegistryP7K::AddSketchContour(PkContour* Contour)
{
  if (!Contour)
    return;
  Contour->AddRef();
  ISketchs.Add(Contour);
}

void TRegistryP7K::BuildSketchContours(double Accuracy)
{
  // New contours are appended to those already in ISketchs, so a caller that wants only the new
  // ones calls ClearSketchContours first. With no curves the existing contours stay as they are.
  if (ISketchItems.empty())
    return;
  // The builder hands over new contours nobody holds yet.
  RPArray<PkContour> built;
  OuterContoursBuilder(ISketchItems, built, Accuracy, false, Math::DefaultMathVersion(), nullptr);
  for (PkContour* contour : built)
    AddSketchContour(contour);
}

void TRegistryP7K::ClearSketchContours()
{
  for (PkContour* contour : ISketchs)
    PkRefItem::DropRef(contour);
  ISketchs.Flush();
}

TModelerP7K::TModelerP7K()
  : TModeler3D(iConstraint2D), R3(new TRegistryP7K, true), Kernel(&TKernelP7K::Default())
{
}

// Names ------------------------------------------------------------------------------------------

PkSNameMaker TModelerP7K::NameMaker()
{
  return PkSNameMaker(GetMainName(), i_SideNone, GetAdditionalName(), true, false);
}

// One maker is added however many contours the sketch has, and Names is not emptied first.
void TModelerP7K::ContourNames(PArray<PkSNameMaker>& Names) { Names.Add(new PkSNameMaker(NameMaker())); }

PkBooleanFlags TModelerP7K::CombineFlags()
{
  PkBooleanFlags flags;
  flags.mergeFaces = flags.mergeEdges = flags.closed = flags.enclosureCheck = true;
  flags.allowNonIntersecting = flags.cutting = flags.repairShellEdges = false;
  return flags;
}

void TModelerP7K::drMainName(PkSolid* Solid, SimpleName iMainName, SimpleName AdditionalName)
{
  if (!Solid || !Solid->GetShell())
    return;
  // From version 87 on, main name 0 with additional name 5 keeps the main names and sets copy
  // index 5. In version 86 the same call also renames the faces to main name 0. An additional name
  // of 0 leaves the copy index untouched in either case.
  PkFaceShell* shell = Solid->GetShell();
  // Models before version 87 renamed every body, even to main name 0.
  if (GetVersion() < 87 || iMainName != 0)
    shell->SetItemsMainName(PkSNameMaker(iMainName, i_SideNone, 0, true), true);
  if (AdditionalName != 0)
    shell->SetNamesCopyIndex(AdditionalName);
}

PkSolid* TModelerP7K::Duplicate(PkSolid* Source, SimpleName iMainName, SimpleName AdditionalName)
{
  if (!Source)
    return nullptr;
  PkSolid* copy = Source->Duplicate(nullptr);
  copy->AttributesAssign(*Source, false);
  // Naming comes last and is applied to the copy. From version 87 on, two zero names make this
  // call change nothing.
  drMainName(copy, iMainName, AdditionalName);
  return copy;
}

void TModelerP7K::DeleteItem(PkSolid*& S)
{
  if (!S)
    return;
  // A body somebody still references is only reported: it stays alive, the registry keeps naming
  // it, and just the caller's pointer is cleared below.
  if (S->GetUseCount() > 0)
    TDebug::Instance().AOutput(" Попытка удалить используэмое тело !");
  else {
    // The registry forgets a body it still names.
    for (PkSolid** held : {&R3->ISolid, &R3->ILastSolid, &R3->ICutSolid})
      if (*held == S)
        *held = nullptr;
    S->Release();
  }
  S = nullptr;
}

void TModelerP7K::ReleaseUnused(PkSolid* S)
{
  // Checking the use count here keeps DeleteItem from reporting a body still in use. S is passed
  // by value, so the caller's own pointer is not cleared and must not be used once the body is
  // released.
  if (S && S != R3->ISolid && S != R3->ILastSolid && S != R3->ICutSolid && S->GetUseCount() == 0)
    DeleteItem(S);
}

void TModelerP7K::CheckSolid(PkSolid* Solid, const Boolean Condition, const Str& S)
{
  // A missing body is reported to the debug output and to the user, but nothing is thrown: the
  // caller carries on and must handle the missing solid itself.
  if (Solid && Solid->GetShell())
    return;
  TDebug::Instance().AOutput(S);
  Messager.LiftBox(S, TMessager::toAlways);
}

void TModelerP7K::NoIntersectMessage(const char* Operation)
{
  Messager.LiftBox(TString("Тело не пересекается с деталью ") + TString(Operation), TMessager::toAlways);
}

namespace {
// The diagnostic walk of the name checks: the text of every face whose name
// is not the one the first maker gives, composed and dropped.
void CheckNames(PkSolid* Solid, PArray<PkSNameMaker>& NameArr)
{
  // The empty check also guards NameArr[0] below. Further makers in the array are not consulted.
  if (!Solid || NameArr.Count() == 0)
    return;
  const PkName expected = NameArr[0]->MakeName({});
  for (std::size_t i = 0; i < Solid->GetFacesCount(); ++i) {
    const PkFace* face = Solid->GetFace(i);
    TString text;
    // A plane has the same normal everywhere, so evaluating it at parameters (0, 0) is enough;
    // curved faces get no normal in the text.
    if (face->IsPlanar()) {
      PkVector3D n;
      face->Normal(0, 0, n);
      text = TString(n.x, 6) + " " + TString(n.y, 6) + " " + TString(n.z, 6);
    }
    if (face->GetName() != expected)
      text = text + " " + TString(face->GetName().ToAsciiString().c_str());
  }
}
}  // namespace

// The walk reads the current solid, so it has to run after the sweep has stored its body in
// ISolid.
void TModelerP7K::CheckNameExtrusionSolid(PArray<PkSNameMaker>& NameArr) { CheckNames(R3->ISolid, NameArr); }

void TModelerP7K::CheckNameRotateSolid(PArray<PkSNameMaker>& NameArr) { CheckNames(R3->ISolid, NameArr); }

void ReleaseProducts(TModelerP7K& M)
{
  PkSolid* solid = M.getSolid();
  PkSolid* tool = M.getCutSolid();
  // Both pointers are read first and then cleared, so the modeler never names a freed body. The
  // current solid is detached even when it survives because it is the saved one or is still
  // referenced.
  M.setSolid(nullptr);
  M.R3->ICutSolid = nullptr;
  // When the tool and the current solid are the same body, the second entry becomes null, so that
  // body is deleted once and not twice.
  for (PkSolid* s : {solid, tool == solid ? nullptr : tool})
    if (s && s != M.getLastSolid() && s->GetUseCount() == 0)
      delete s;
}

}  // namespace P7K
