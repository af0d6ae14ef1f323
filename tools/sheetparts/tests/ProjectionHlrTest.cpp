// The projected curves of the kernel layer against OpenCASCADE's own
// hidden-line removal: the drawn tray M12 seen in the isometric view, where
// the rim of its cavity is made of smooth edges.
#include "tests/TestPaths.h"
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

namespace {

std::vector<PkProjectedLine> Project(const RPArray<PkSolid>& bodies, const PkMatrix3D& place, const gp_Dir& dx,
                                     const gp_Dir& dz, const PkSectionPlane* section = nullptr) {
  const gp_Dir dy = dz.Crossed(dx);
  std::vector<PkProjectionBody> in;
  for (std::size_t i = 0; i < bodies.Count(); ++i) in.push_back({bodies[i], place});
  std::vector<PkProjectedLine> lines;
  EXPECT_EQ(ProjectBodies(in, PkVector3D(dx.X(), dx.Y(), dx.Z()), PkVector3D(dy.X(), dy.Y(), dy.Z()), section, 0.05,
                          lines),
            rt_Success);
  return lines;
}

void ExpectSameLines(const std::vector<PkProjectedLine>& a, const std::vector<PkProjectedLine>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].hidden, b[i].hidden);
    EXPECT_EQ(a[i].section, b[i].section);
    EXPECT_EQ(a[i].smooth, b[i].smooth);
    ASSERT_EQ(a[i].points.size(), b[i].points.size()) << "line " << i;
    for (std::size_t k = 0; k < a[i].points.size(); ++k) {
      EXPECT_NEAR(a[i].points[k].x, b[i].points[k].x, 1e-6);
      EXPECT_NEAR(a[i].points[k].y, b[i].points[k].y, 1e-6);
    }
  }
}

}  // namespace

TEST(ProjectionHlrTest, APlacedBodyGivesTheCurvesOfItsMovedCopy) {
  // A body under a placement is projected where the placement puts it: the
  // same curves as a copy moved there and projected as it stands, for three
  // parts in four directions, a section included.
  PkMatrix3D place;
  place.InitRotate(PkAxis3D(PkCartPoint3D(10, -5, 3), PkVector3D(1, 2, 2)), 0.7);
  place.Move(PkVector3D(40, -25, 12));
  const std::pair<gp_Dir, gp_Dir> views[] = {{gp_Dir(1, 0, 0), gp_Dir(0, 0, 1)},
                                             {gp_Dir(1, 0, 0), gp_Dir(0, -1, 0)},
                                             {gp_Dir(0, 1, 0), gp_Dir(1, 0, 0)},
                                             {gp_Dir(1, 1, 0), gp_Dir(1, -1, 1)}};
  for (const char* part : {"M1", "M5", "M12"}) {
    SCOPED_TRACE(part);
    const std::string file = std::string(ZV_SAMPLE_PARTS) + "/" + part + ".step";
    RPArray<PkSolid> bodies, moved;
    ASSERT_EQ(PkReadStepFile(file.c_str(), bodies), rt_Success);
    ASSERT_EQ(PkReadStepFile(file.c_str(), moved), rt_Success);
    for (PkSolid* b : moved) b->Transform(place);
    for (const auto& [dx, dz] : views) {
      ExpectSameLines(Project(bodies, place, dx, dz), Project(moved, PkMatrix3D(), dx, dz));
      const PkSectionPlane cut{place.TransformPoint(PkCartPoint3D(0, 0, 0.5)), PkVector3D(dz.X(), dz.Y(), dz.Z())};
      ExpectSameLines(Project(bodies, place, dx, dz, &cut), Project(moved, PkMatrix3D(), dx, dz, &cut));
    }
    for (PkSolid* b : bodies)
      if (b) b->Release();
    for (PkSolid* b : moved)
      if (b) b->Release();
  }
}
