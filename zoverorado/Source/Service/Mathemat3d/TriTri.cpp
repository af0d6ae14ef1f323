// Triangle-triangle overlap and intersection by orientation predicates
// (Guigue and Devillers, "Fast and robust triangle-triangle overlap test using
// orientation predicates", 2003).
//
// Key: a point in space is a pointer to x, y, z; in the plane to x, y. The
// first triangle is (p1, q1, r1), the second (p2, q2, r2); N1, N2 their
// normals; dp1, dq1, dr1 the sides of the first triangle's vertices against
// the second plane (and dp2, dq2, dr2 the reverse), signed distances times the
// normal's length. Every decision is the sign of a determinant compared with
// exact zero; there is no tolerance.
#include "Service/Mathemat3d/Mathemat3d.h"

#include <algorithm>

namespace {

struct V3 {
  double x, y, z;
};

V3 Sub(const double* a, const double* b)
{
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

V3 Cross(const V3& a, const V3& b)
{
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const V3& a, const V3& b)
{
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// The 2D orientation of a, b, c: positive counter-clockwise.
double Orient(const double* a, const double* b, const double* c)
{
  return (a[0] - c[0]) * (b[1] - c[1]) - (a[1] - c[1]) * (b[0] - c[0]);
}

/// p1 lies outside the two edges of the second triangle that meet at f.
int VertexTest(const double* a, const double* b, const double* c, const double* d, const double* e,
               const double* f)
{
  if (Orient(f, d, b) >= 0.0) {
    if (Orient(f, e, b) <= 0.0) {
      if (Orient(a, d, b) > 0.0)
        return Orient(a, e, b) <= 0.0 ? 1 : 0;
      return (Orient(a, d, c) >= 0.0 && Orient(b, c, d) >= 0.0) ? 1 : 0;
    }
    return (Orient(a, e, b) <= 0.0 && Orient(f, e, c) <= 0.0 && Orient(b, c, e) >= 0.0) ? 1 : 0;
  }
  if (Orient(f, d, c) >= 0.0) {
    if (Orient(b, c, f) >= 0.0)
      return Orient(a, d, c) >= 0.0 ? 1 : 0;
    return (Orient(b, c, e) >= 0.0 && Orient(f, c, e) >= 0.0) ? 1 : 0;
  }
  return 0;
}

/// p1 lies outside one edge line of the second triangle only (the edge f -> d).
int EdgeTest(const double* a, const double* b, const double* c, const double* d, const double* e,
             const double* f)
{
  (void)e;
  if (Orient(f, d, b) >= 0.0) {
    if (Orient(a, d, b) >= 0.0)
      return Orient(a, b, f) >= 0.0 ? 1 : 0;
    return (Orient(b, c, d) >= 0.0 && Orient(c, a, d) >= 0.0) ? 1 : 0;
  }
  if (Orient(f, d, c) >= 0.0 && Orient(a, d, c) >= 0.0)
    return (Orient(a, c, f) >= 0.0 || Orient(b, c, f) >= 0.0) ? 1 : 0;
  return 0;
}

/// The two triangles' vertices after the permutations (a, b, c of the first,
/// d, e, f of the second), or the six vertices for the coplanar test.
struct Arrangement {
  bool coplanar = false;
  const double* v[6] = {};
};

/// Tables A and B: brings to the front of each triangle the vertex whose side
/// of the other plane differs from the other two.
Arrangement Arrange(const double* p1, const double* q1, const double* r1, const double* p2, const double* q2,
                    const double* r2, double dp1, double dq1, double dr1, double dp2, double dq2, double dr2)
{
  Arrangement out;
  const double *a1, *b1, *c1, *a2, *b2, *c2;
  double da, db, dc;
  auto set1 = [&](const double* x, const double* y, const double* z) {
    a1 = x;
    b1 = y;
    c1 = z;
  };
  // Second triangle in order (p2, q2, r2), or with its last two exchanged.
  auto keep2 = [&] {
    a2 = p2;
    b2 = q2;
    c2 = r2;
    da = dp2;
    db = dq2;
    dc = dr2;
  };
  auto swap2 = [&] {
    a2 = p2;
    b2 = r2;
    c2 = q2;
    da = dp2;
    db = dr2;
    dc = dq2;
  };
  // Table A, by dp1, dq1, dr1.
  if (dp1 > 0.0) {
    if (dq1 > 0.0) {
      set1(r1, p1, q1);
      swap2();
    } else if (dr1 > 0.0) {
      set1(q1, r1, p1);
      swap2();
    } else {
      set1(p1, q1, r1);
      keep2();
    }
  } else if (dp1 < 0.0) {
    if (dq1 < 0.0) {
      set1(r1, p1, q1);
      keep2();
    } else if (dr1 < 0.0) {
      set1(q1, r1, p1);
      keep2();
    } else {
      set1(p1, q1, r1);
      swap2();
    }
  } else if (dq1 < 0.0) {
    if (dr1 >= 0.0) {
      set1(q1, r1, p1);
      swap2();
    } else {
      set1(p1, q1, r1);
      keep2();
    }
  } else if (dq1 > 0.0) {
    if (dr1 > 0.0) {
      set1(p1, q1, r1);
      swap2();
    } else {
      set1(q1, r1, p1);
      keep2();
    }
  } else if (dr1 > 0.0) {
    set1(r1, p1, q1);
    keep2();
  } else if (dr1 < 0.0) {
    set1(r1, p1, q1);
    swap2();
  } else {
    out.coplanar = true;
    const double* v[6] = {p1, q1, r1, p2, q2, r2};
    std::copy(v, v + 6, out.v);
    return out;
  }

  // Table B, by da, db, dc: (a, b, c) of the first triangle, (d, e, f) of the second.
  enum { ABC, ACB } first;
  enum { Cab, Bca, Abc } second;
  if (da > 0.0) {
    if (db > 0.0) {
      first = ACB;
      second = Cab;
    } else if (dc > 0.0) {
      first = ACB;
      second = Bca;
    } else {
      first = ABC;
      second = Abc;
    }
  } else if (da < 0.0) {
    if (db < 0.0) {
      first = ABC;
      second = Cab;
    } else if (dc < 0.0) {
      first = ABC;
      second = Bca;
    } else {
      first = ACB;
      second = Abc;
    }
  } else if (db < 0.0) {
    if (dc >= 0.0) {
      first = ACB;
      second = Bca;
    } else {
      first = ABC;
      second = Abc;
    }
  } else if (db > 0.0) {
    if (dc > 0.0) {
      first = ACB;
      second = Abc;
    } else {
      first = ABC;
      second = Bca;
    }
  } else if (dc > 0.0) {
    first = ABC;
    second = Cab;
  } else if (dc < 0.0) {
    first = ACB;
    second = Cab;
  } else {
    out.coplanar = true;
    const double* v[6] = {a1, b1, c1, a2, b2, c2};
    std::copy(v, v + 6, out.v);
    return out;
  }
  out.v[0] = a1;
  out.v[1] = first == ABC ? b1 : c1;
  out.v[2] = first == ABC ? c1 : b1;
  switch (second) {
  case Cab:
    out.v[3] = c2;
    out.v[4] = a2;
    out.v[5] = b2;
    break;
  case Bca:
    out.v[3] = b2;
    out.v[4] = c2;
    out.v[5] = a2;
    break;
  case Abc:
    out.v[3] = a2;
    out.v[4] = b2;
    out.v[5] = c2;
    break;
  }
  return out;
}

/// The planes and sides of both triangles; false when one triangle lies
/// strictly on one side of the other's plane.
struct Sides {
  V3 N1, N2;
  double dp1, dq1, dr1, dp2, dq2, dr2;
};

bool MeasureSides(const double* p1, const double* q1, const double* r1, const double* p2, const double* q2,
                  const double* r2, Sides& s)
{
  s.N2 = Cross(Sub(p2, r2), Sub(q2, r2));
  s.dp1 = Dot(Sub(p1, r2), s.N2);
  s.dq1 = Dot(Sub(q1, r2), s.N2);
  s.dr1 = Dot(Sub(r1, r2), s.N2);
  if (s.dp1 * s.dq1 > 0.0 && s.dp1 * s.dr1 > 0.0)
    return false;
  s.N1 = Cross(Sub(q1, p1), Sub(r1, p1));
  s.dp2 = Dot(Sub(p2, r1), s.N1);
  s.dq2 = Dot(Sub(q2, r1), s.N1);
  s.dr2 = Dot(Sub(r2, r1), s.N1);
  if (s.dp2 * s.dq2 > 0.0 && s.dp2 * s.dr2 > 0.0)
    return false;
  return true;
}

/// The orientation of a, x, y, d: (d - a) . ((x - a) x (y - a)).
double Orient3(const double* a, const double* x, const double* y, const double* d)
{
  return Dot(Sub(d, a), Cross(Sub(x, a), Sub(y, a)));
}

/// Where the line through o and t meets the plane through w with normal M.
void Crossing(const double* o, const double* w, const double* t, const V3& M, double* out)
{
  const V3 ot = Sub(o, t);
  const double alpha = Dot(Sub(o, w), M) / Dot(ot, M);
  out[0] = o[0] - alpha * ot.x;
  out[1] = o[1] - alpha * ot.y;
  out[2] = o[2] - alpha * ot.z;
}

}  // namespace

int tri_tri_overlap_test_3d(const double* p1, const double* q1, const double* r1, const double* p2,
                            const double* q2, const double* r2)
{
  Sides s;
  if (!MeasureSides(p1, q1, r1, p2, q2, r2, s))
    return 0;
  const Arrangement t = Arrange(p1, q1, r1, p2, q2, r2, s.dp1, s.dq1, s.dr1, s.dp2, s.dq2, s.dr2);
  const double n1[3] = {s.N1.x, s.N1.y, s.N1.z};
  const double n2[3] = {s.N2.x, s.N2.y, s.N2.z};
  if (t.coplanar)
    return coplanar_tri_tri3d(t.v[0], t.v[1], t.v[2], t.v[3], t.v[4], t.v[5], n1, n2);
  const double *a = t.v[0], *b = t.v[1], *c = t.v[2], *d = t.v[3], *e = t.v[4], *f = t.v[5];
  if (Dot(Sub(e, b), Cross(Sub(d, b), Sub(a, b))) > 0.0)
    return 0;
  if (Dot(Sub(f, a), Cross(Sub(d, a), Sub(c, a))) > 0.0)
    return 0;
  return 1;
}

int coplanar_tri_tri3d(const double* p1, const double* q1, const double* r1, const double* p2, const double* q2,
                       const double* r2, const double* normal_1, const double* normal_2)
{
  (void)normal_2;
  const double n_x = normal_1[0] < 0.0 ? -normal_1[0] : normal_1[0];
  const double n_y = normal_1[1] < 0.0 ? -normal_1[1] : normal_1[1];
  const double n_z = normal_1[2] < 0.0 ? -normal_1[2] : normal_1[2];
  double P1[2], Q1[2], R1[2], P2[2], Q2[2], R2[2];
  auto put = [](double* out, const double* v, int i, int j) {
    out[0] = v[i];
    out[1] = v[j];
  };
  if (n_x > n_z && n_x >= n_y) {  // (z, y), the first two vertices exchanged
    put(P1, q1, 2, 1), put(Q1, p1, 2, 1), put(R1, r1, 2, 1);
    put(P2, q2, 2, 1), put(Q2, p2, 2, 1), put(R2, r2, 2, 1);
  } else if (n_y > n_z && n_y >= n_x) {  // (x, z), the first two vertices exchanged
    put(P1, q1, 0, 2), put(Q1, p1, 0, 2), put(R1, r1, 0, 2);
    put(P2, q2, 0, 2), put(Q2, p2, 0, 2), put(R2, r2, 0, 2);
  } else {  // (x, y)
    put(P1, p1, 0, 1), put(Q1, q1, 0, 1), put(R1, r1, 0, 1);
    put(P2, p2, 0, 1), put(Q2, q2, 0, 1), put(R2, r2, 0, 1);
  }
  return tri_tri_overlap_test_2d(P1, Q1, R1, P2, Q2, R2);
}

int tri_tri_overlap_test_2d(const double* p1, const double* q1, const double* r1, const double* p2,
                            const double* q2, const double* r2)
{
  const bool flip1 = Orient(p1, q1, r1) < 0.0;
  const bool flip2 = Orient(p2, q2, r2) < 0.0;
  return ccw_tri_tri_intersection_2d(p1, flip1 ? r1 : q1, flip1 ? q1 : r1, p2, flip2 ? r2 : q2, flip2 ? q2 : r2);
}

int ccw_tri_tri_intersection_2d(const double* p1, const double* q1, const double* r1, const double* p2,
                                const double* q2, const double* r2)
{
  if (Orient(p2, q2, p1) >= 0.0) {
    if (Orient(q2, r2, p1) >= 0.0) {
      if (Orient(r2, p2, p1) >= 0.0)
        return 1;
      return EdgeTest(p1, q1, r1, p2, q2, r2);
    }
    if (Orient(r2, p2, p1) >= 0.0)
      return EdgeTest(p1, q1, r1, r2, p2, q2);
    return VertexTest(p1, q1, r1, p2, q2, r2);
  }
  if (Orient(q2, r2, p1) >= 0.0) {
    if (Orient(r2, p2, p1) >= 0.0)
      return EdgeTest(p1, q1, r1, q2, r2, p2);
    return VertexTest(p1, q1, r1, q2, r2, p2);
  }
  return VertexTest(p1, q1, r1, r2, p2, q2);
}

int tri_tri_intersection_test_3d(const double* p1, const double* q1, const double* r1, const double* p2,
                                 const double* q2, const double* r2, int* coplanar, double* source,
                                 double* target)
{
  Sides s;
  if (!MeasureSides(p1, q1, r1, p2, q2, r2, s))
    return 0;
  const Arrangement t = Arrange(p1, q1, r1, p2, q2, r2, s.dp1, s.dq1, s.dr1, s.dp2, s.dq2, s.dr2);
  if (t.coplanar) {
    *coplanar = 1;
    const double n1[3] = {s.N1.x, s.N1.y, s.N1.z};
    const double n2[3] = {s.N2.x, s.N2.y, s.N2.z};
    return coplanar_tri_tri3d(t.v[0], t.v[1], t.v[2], t.v[3], t.v[4], t.v[5], n1, n2);
  }
  const double *a = t.v[0], *b = t.v[1], *c = t.v[2], *d = t.v[3], *e = t.v[4], *f = t.v[5];
  if (Orient3(a, b, f, d) > 0.0) {
    if (Orient3(a, c, f, d) > 0.0)
      return 0;
    if (Orient3(a, c, e, d) > 0.0) {
      Crossing(a, d, c, s.N2, source);
      Crossing(d, a, f, s.N1, target);
    } else {
      Crossing(d, a, e, s.N1, source);
      Crossing(d, a, f, s.N1, target);
    }
    return 1;
  }
  if (Orient3(a, b, e, d) < 0.0)
    return 0;
  if (Orient3(a, c, e, d) >= 0.0) {
    Crossing(a, d, c, s.N2, source);
    Crossing(a, d, b, s.N2, target);
  } else {
    Crossing(d, a, e, s.N1, source);
    Crossing(a, d, b, s.N2, target);
  }
  return 1;
}
