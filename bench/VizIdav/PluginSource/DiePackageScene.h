// The die package of the sample flat blank M2 (100 x 50 x 1.5 with a hole, a
// slot and a notch) on the headless host, made the way a designer makes it:
// the analysis of the blank (1.5 mm of "ст3"), the strip of one blank per
// step with 5 mm of bridge and its body, one punch from the blank's top
// face, and the package feature designed as its command's phantom does,
// then stored. The benchmarks of the package and of what is made from it
// share it.
#pragma once

#include "Service/Core/TRegistrator.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "bench/VizIdav/PluginSource/DieOperationsScene.h"
#include "tests/zoverorado/Service/Z3D/Z3DFixture.h"

/// The package's chain on M2 in a new part document; Ok false when the
/// sample cannot be read. The die model and the operations are put back at
/// the end.
class TDiePackageScene : public TDieOperationsScene
{
public:
  TDiePackageScene()
  {
    PkSolid* Solid = SamplePart("M2");
    if (!Solid)
      return;
    Install();
    Blank = host.AddBody(part.Get(), Solid);
    PkCube Box;
    Solid->GetGabarit(Box);

    // The analysed blank: 1.5 mm of "ст3".
    TPkSheetDetailAnalyzer& SDA = SheetDetailAnalyzer;
    SDA.DetailThickness = Box.pmax.z - Box.pmin.z;
    TString grade("ст3");
    while (grade.Length() < 15)
      grade.Add(TChar(' '));
    SDA.IMaterial = Materials.Index(grade);
    A.Store(Core(AddFeature(A)));

    // One blank per step along the strip, 5 mm of bridge, and the strip body.
    TPlaceDetails& PD = SDA.PlaceDetails;
    PD.DieStep = Box.pmax.x - Box.pmin.x + 5;
    PD.CountViewStep = 3;
    PD.MinX = Box.pmin.x;
    PD.MinY = Box.pmin.y - 5;
    PD.MaxY = Box.pmax.y + 5;
    PD.StepKnifeCut = 2;
    {
      zrapi::IUserObject3DPtr Strip = AddFeature(S);
      TKmfData St;
      PD.Store(St);
      St << Boolean(true);
      TKmfData Block;
      Block.Write(St.Data(), St.CountDataBufer);
      Block.SetVersion(97);
      S.Z3D::TPlugin3D::Store(Core(Strip), Block);
    }
    PkSolid* StripBody =
        BoxAt(Box.pmin.x - 5, Box.pmin.y - 5, 3 * PD.DieStep, PD.MaxY - PD.MinY, SDA.DetailThickness);
    P7K::SetAttrInteger(StripBody, SDA.NameAttr_Step, -2);
    host.AddBody(part.Get(), StripBody);

    // The punch from the top face, built once so that its record holds its outline.
    drApi::Selector.Selection7->Select(
        std::vector<zrapi::IZelmarAPIObjectPtr>{zrapi::IZelmarAPIObjectPtr(OuterPlane(Blank, true))});
    zrapi::IUserObject3DPtr Punch = AddFeature(P);
    P.Init(Core(Punch));
    P.Store(Core(Punch));
    P.End();
    Punch->Update();

    // The package designed as its command's phantom does, then stored.
    Package = AddFeature(K);
    const zrapi::WrapSomething W = Core(Package);
    K.Init(W);
    K.MakeSolid(W, true);
    K.End();
    K.Store(W);
    P7K::ADP.Clear(true);
    Ok = true;
  }
  TDiePackageScene(const TDiePackageScene&) = delete;
  TDiePackageScene& operator=(const TDiePackageScene&) = delete;

  /// The bodies of the package's last rebuild.
  zrapi::TAResult& Result() const
  {
    zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> R(Core(Package).object);
    static zrapi::TAResult None;
    return R ? R->GetResult() : None;
  }

  zrapi::IBodyPtr Blank;
  zrapi::IUserObject3DPtr Package;  ///< the package feature, not yet rebuilt
  bool Ok = false;
};
