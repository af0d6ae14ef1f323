// A host session for the tests, with helpers to make documents.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkShell.h"
#include "platform/p7k/PkSweep.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/Text.h"
#include "platform/zrapi/zrapi.h"

/// A solid or sheet extruded by `depth` along +z from plane contours at the
/// origin (`closed` false: the side faces only); the caller hands it on.
inline PkSolid* Extruded(RPArray<PkContour>& cs, double depth, bool closed = true) {
  PkPlacement3D place;
  PkSweptData data(place, cs, true);
  ExtrusionValues v;
  v.side1.scalarValue = depth;
  v.shellClosed = closed;
  PkSNameMaker oper(1, i_SideNone, 7);
  PArray<PkSNameMaker> names;
  names.Add(new PkSNameMaker(1, i_SideNone, 7));
  PkSolid* s = nullptr;
  ExtrusionSolid(data, place.GetAxisZ(), nullptr, nullptr, false, v, oper, names, s);
  return s;
}

/// A box [0, dx] x [0, dy] x [0, dz]; the caller hands it on.
inline PkSolid* Box(double dx, double dy, double dz) {
  auto* c = new PkContour;
  PkCartPoint p[] = {{0, 0}, {dx, 0}, {dx, dy}, {0, dy}};
  for (int i = 0; i < 4; ++i) c->AddSegment(new PkLineSegment(p[i], p[(i + 1) % 4]));
  RPArray<PkContour> cs;
  cs.Add(c);
  return Extruded(cs, dz);
}

/// A cylinder of radius r and height h on the axis x = cx, y = cy from z = 0.
inline PkSolid* Cylinder(double r, double h, double cx = 0, double cy = 0) {
  auto* c = new PkContour;
  c->AddSegment(new PkArc(PkCartPoint(cx, cy), r));
  RPArray<PkContour> cs;
  cs.Add(c);
  return Extruded(cs, h);
}

/// The ruled sheet between a space curve and its copy moved by `offset`;
/// the curve is one of the sheet's edges. The caller hands it on.
inline PkSolid* RuledSheet(const PkCurve3D& curve, const PkVector3D& offset) {
  PkCurve3D* moved = curve.Duplicate();
  moved->Move(offset);
  RuledSurfaceValues v;
  v.Init(curve, *moved, SArray<double>(), SArray<double>(), false, false);
  delete moved;
  PkSolid* s = nullptr;
  RuledShell(PkRuledShellParams(v, PkSNameMaker(5)), s);
  return s;
}

class HostTest : public ::testing::Test {
 protected:
  zrapi::Host host;
  zrapi::IApplication& app = host.App();

  std::filesystem::path Projects() const { return host.Options().ProjectsDir; }
  std::wstring InProjects(const std::string& name) const {
    return zrapi::FromUtf8((Projects() / name).string());
  }
  zrapi::IZelmarDocumentPtr NewPart() { return app.GetDocuments()->Add(zrapi::zrDocumentPart, true); }
  static zrapi::IPartPtr Top(const zrapi::IZelmarDocumentPtr& doc) {
    zrapi::IZelmarDocument3DPtr d3(doc);
    return d3 ? d3->GetTopPart() : nullptr;
  }
  static std::vector<std::uint8_t> Bytes(std::initializer_list<int> b) {
    std::vector<std::uint8_t> r;
    for (int v : b) r.push_back(static_cast<std::uint8_t>(v));
    return r;
  }
  /// A segment of the style in the container, updated.
  static zrapi::ILineSegmentPtr AddLine(zrapi::IDrawingContainerPtr box, double x1, double y1, double x2, double y2,
                                        int style = 1) {
    zrapi::ILineSegmentPtr l = box->GetLineSegments()->Add();
    l->SetX1(x1);
    l->SetY1(y1);
    l->SetX2(x2);
    l->SetY2(y2);
    l->SetStyle(style);
    l->Update();
    return l;
  }
  /// A circle of main lines in the container, updated.
  static zrapi::ICirclePtr AddCircle(zrapi::IDrawingContainerPtr box, double xc, double yc, double r) {
    zrapi::ICirclePtr c = box->GetCircles()->Add();
    c->SetXc(xc);
    c->SetYc(yc);
    c->SetRadius(r);
    c->SetStyle(1);
    c->Update();
    return c;
  }
  /// A part file in the project folder holding the bodies (handed on); then
  /// `active` is made the active document again.
  std::wstring SavedPart(const std::string& name, std::initializer_list<PkSolid*> solids,
                         const zrapi::IZelmarDocumentPtr& active) {
    zrapi::IZelmarDocumentPtr part = NewPart();
    for (PkSolid* s : solids) host.AddBody(Top(part).Get(), s);
    std::wstring path = InProjects(name);
    EXPECT_TRUE(part->SaveAs(path));
    EXPECT_TRUE(part->Close(false));
    active->Activate();
    return path;
  }
  std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& dir) const {
    std::vector<std::filesystem::path> r;
    for (const auto& e : std::filesystem::directory_iterator(dir)) r.push_back(e.path());
    return r;
  }
};
