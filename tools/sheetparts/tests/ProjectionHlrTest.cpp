// The projected curves of the kernel layer against OpenCASCADE's own
// hidden-line removal: the drawn tray M12 seen in the isometric view, where
// the rim of its cavity is made of smooth edges.
#include <BRepAdaptor_Curve.hxx>
#include <BRepLib.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/p7k/PkProjection.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"

namespace {

double Length(TopoDS_Shape s) {
  if (s.IsNull()) return 0;
  BRepLib::BuildCurves3d(s);
  double l = 0;
  for (TopExp_Explorer ex(s, TopAbs_EDGE); ex.More(); ex.Next())
    l += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(TopoDS::Edge(ex.Current())));
  return l;
}

TEST(ProjectionHlrTest, IsometricOfTheDrawnTrayHoldsItsSmoothEdges) {
  const std::string file = std::string(ZV_SAMPLE_PARTS) + "/M12.step";
  // The view of the drawings' isometric: towards the viewer (1, -1, 1).
  const gp_Dir dx(1, 1, 0), dz(1, -1, 1);
  const gp_Dir dy = dz.Crossed(dx);

  // The layer reads first: it sets up the kernel library's STEP reading once
  // per process, which the reference reader below then shares.
  RPArray<PkSolid> bodies;
  ASSERT_EQ(PkReadStepFile(file.c_str(), bodies), rt_Success);

  STEPControl_Reader reader;
  ASSERT_EQ(reader.ReadFile(file.c_str()), IFSelect_RetDone);
  reader.TransferRoots();
  Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
  algo->Add(reader.OneShape());
  algo->Projector(HLRAlgo_Projector(gp_Ax2(gp::Origin(), dz, dx)));
  algo->Update();
  algo->Hide();
  HLRBRep_HLRToShape shapes(algo);
  const double sharp = Length(shapes.VCompound()) + Length(shapes.OutLineVCompound());
  const double smooth = Length(shapes.Rg1LineVCompound());
  ASSERT_GT(smooth, 100);  // the rim and the fillets

  std::vector<PkProjectionBody> in;
  for (std::size_t i = 0; i < bodies.Count(); ++i) in.push_back({bodies[i], PkMatrix3D()});
  std::vector<PkProjectedLine> lines;
  ASSERT_EQ(ProjectBodies(in, PkVector3D(dx.X(), dx.Y(), dx.Z()), PkVector3D(dy.X(), dy.Y(), dy.Z()), nullptr, 0.05, lines),
            rt_Success);
  double seen = 0, seenSmooth = 0;
  for (const PkProjectedLine& l : lines) {
    if (l.hidden) continue;
    double len = 0;
    for (std::size_t i = 1; i < l.points.size(); ++i)
      len += std::hypot(l.points[i].x - l.points[i - 1].x, l.points[i].y - l.points[i - 1].y);
    seen += len;
    if (l.smooth) seenSmooth += len;
  }
  EXPECT_NEAR(seen, sharp + smooth, 0.001 * (sharp + smooth));
  EXPECT_NEAR(seenSmooth, smooth, 0.001 * smooth);
  for (PkSolid* b : bodies)
    if (b) b->Release();
}

}  // namespace
