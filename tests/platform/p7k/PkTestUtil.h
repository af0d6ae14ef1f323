// Bodies and contours the kernel tests build their cases from.
#pragma once

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkSweep.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace pktest {

/// Holds a kernel object for the length of a test (one reference).
template <class T>
struct Held {
  T* p = nullptr;
  Held() = default;
  explicit Held(T* obj) : p(obj) {
    if (p) p->AddRef();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  Held(Held&& o) noexcept : p(o.p) { o.p = nullptr; }
  ~Held() { PkRefItem::DropRef(p); }
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
  T* get() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

/// A closed polygon contour through the points.
inline PkContour* Polygon(std::initializer_list<PkCartPoint> pts) {
  auto* c = new PkContour;
  const PkCartPoint* prev = nullptr;
  const PkCartPoint* first = nullptr;
  for (const PkCartPoint& p : pts) {
    if (prev) c->AddSegment(new PkLineSegment(*prev, p));
    else first = &p;
    prev = &p;
  }
  c->AddSegment(new PkLineSegment(*prev, *first));
  return c;
}

inline PkContour* Rectangle(double x0, double y0, double x1, double y1) {
  return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

/// Extrudes the contours lying on `place` along its Z axis by d1 forward and
/// d2 backward (tapers in radians); null on failure.
inline PkSolid* Extrude(const PkPlacement3D& place, const RPArray<PkContour>& cs, double d1, double d2 = 0.0,
                        double rake1 = 0.0, double rake2 = 0.0, SimpleName mainName = 1, PkResultType* code = nullptr,
                        bool closed = true) {
  PkSweptData data(place, cs, true);
  ExtrusionValues v;
  v.shellClosed = closed;
  v.side1.scalarValue = d1;
  v.side1.rake = rake1;
  v.side2.scalarValue = d2;
  v.side2.rake = rake2;
  PkSNameMaker oper(mainName, i_SideNone, 7);
  PArray<PkSNameMaker> names;
  names.Add(new PkSNameMaker(mainName, i_SideNone, 7));
  PkSolid* s = nullptr;
  const PkResultType r = ExtrusionSolid(data, place.GetAxisZ(), nullptr, nullptr, false, v, oper, names, s);
  if (code) *code = r;
  return s;
}

inline PkSolid* Extrude(const PkPlacement3D& place, std::initializer_list<PkContour*> contours, double d1,
                        double d2 = 0.0, double rake1 = 0.0, double rake2 = 0.0, SimpleName mainName = 1,
                        PkResultType* code = nullptr, bool closed = true) {
  RPArray<PkContour> cs;
  for (PkContour* c : contours) cs.Add(c);
  return Extrude(place, cs, d1, d2, rake1, rake2, mainName, code, closed);
}

/// A (10k + 10)^2 x 5 plate with k x k holes d 4 at a pitch of 10, the first
/// centred at (10, 10): the outline is contour 0, hole (i, j) contour
/// 1 + k i + j.
inline PkSolid* PerforatedPlate(int k, PkResultType* code = nullptr) {
  RPArray<PkContour> cs;
  cs.Add(Rectangle(0, 0, 10.0 * k + 10, 10.0 * k + 10));
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      auto* c = new PkContour;
      c->AddSegment(new PkArc(PkCartPoint(10 + 10 * i, 10 + 10 * j), 2));
      cs.Add(c);
    }
  return Extrude(PkPlacement3D(), cs, 5, 0, 0, 0, 1, code);
}

/// A box [x0, x0+dx] x [y0, y0+dy] x [z0, z0+dz].
inline PkSolid* Box(double x0, double y0, double z0, double dx, double dy, double dz, SimpleName mainName = 1) {
  PkPlacement3D place(PkCartPoint3D(0, 0, z0), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0));
  return Extrude(place, {Rectangle(x0, y0, x0 + dx, y0 + dy)}, dz, 0.0, 0.0, 0.0, mainName);
}

/// The processes whose parent is this one, alive or not yet waited for.
inline std::set<int> Children() {
  std::set<int> r;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(e.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    int parent = 0;
    if (rest >> state >> parent && parent == ::getpid()) r.insert(std::stoi(name));
  }
  return r;
}

}  // namespace pktest
