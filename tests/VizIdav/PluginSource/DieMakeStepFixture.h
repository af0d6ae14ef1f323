// The transformation-step feature on the die part of the analysis tests (the
// plate [0, 80] x [0, 60] x [0, 2] as a billet): analysis features read by
// the steps, bodies at a forming step, step features made as the command
// makes them, their references and the vertices of their results.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "tests/VizIdav/PluginSource/DieAnalysisFixture.h"

inline constexpr const char* StepName = "Шаг трансформации";

class DieMakeStepTest : public DieAnalysisTest
{
protected:
  TDieMakeStep& S = TDieMakeStep::Instance();

  /// An analysis feature whose block holds the step; it is never rebuilt
  /// itself, only read by the step features after it.
  zrapi::IUserObject3DPtr AddAnalysis(Real Step)
  {
    SheetDetailAnalyzer.StepTransformation = Step;
    zrapi::IUserObject3DPtr a = AddFeature(A);
    EXPECT_TRUE(A.Store(Core(a)));
    return a;
  }
  /// Every face of the solid with a name of its own, as the faces of the
  /// bodies of one part have, so that the host finds each by its name.
  static PkSolid* Unique(PkSolid* s)
  {
    static SimpleName Next = 0;
    for (std::size_t i = 0; i < s->GetFacesCount(); ++i)
      s->GetFace(i)->SetName(PkName({88, ++Next}));
    return s;
  }
  /// The analysis feature of the plate, built with the step 150: its marked
  /// body, the plate's top face, lies on [150, 230] x [0, 60] at z = 2.
  Z3D::TUserObject Analysed()
  {
    Z3D::TUserObject a = Created();
    SheetDetailAnalyzer.StepTransformation = 150;
    Rebuild(a);
    return a;
  }
  /// A body of the part with every face and itself at that step.
  zrapi::IBodyPtr AddAtStep(PkSolid* s, Integer Step)
  {
    SheetDetailAnalyzer.SetAttrStep(s, Step);
    return Add(Unique(s));
  }
  /// A new step feature made as command 302 makes it (Init ran).
  Z3D::TUserObject CreatedStep()
  {
    Z3D::TUserObject u(S);
    EXPECT_TRUE(u.Create(302));
    return u;
  }
  /// Stores the instance's tilts into the feature and lets the host rebuild it.
  void RebuildStep(const Z3D::TUserObject& u)
  {
    ASSERT_TRUE(S.Store(u.Obj));
    ASSERT_TRUE(u.Api7->Update());
  }
  /// The feature's references, as the host holds them.
  std::vector<zrapi::IModelObjectPtr> Refs(const zrapi::WrapSomething& w)
  {
    Z3D::TReferences R;
    R.Init(w);
    std::vector<zrapi::IModelObjectPtr> V;
    for (Integer i = 0; i < R.Count(); ++i)
      V.push_back(R.GetApi7(i));
    R.Unbind();
    return V;
  }
  /// Some vertex of the body lies at p (within 1e-9).
  static bool HasVertex(const PkSolid* s, double x, double y, double z)
  {
    RPArray<PkVertex> vs;
    s->GetShell()->GetVertices(vs);
    for (PkVertex* v : vs) {
      const PkCartPoint3D p = v->GetCartPoint();
      if (std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9 && std::fabs(p.z - z) < 1e-9)
        return true;
    }
    return false;
  }
};
