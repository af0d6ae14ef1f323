// Display meshes: TMeshData and TMeshApi.
#include "Service/MeshData/MeshData.h"

#include "Service/Core/KmfData.h"
#include "Service/Core/TDebug.h"

// TMeshData ------------------------------------------------------------------

TMeshData& TMeshData::operator=(const TMeshData& M)
{
  if (this == &M)
    return *this;
  SetID(M);
  Points = M.Points;
  Normals = M.Normals;
  TI = M.TI;
  EI = M.EI;
  return *this;
}

void TMeshData::Init(const double* points, const double* normals, Integer CountPoints, const int* ti, Integer CountTI)
{
  // The loops below append, so they rely on SetSize leaving the lists empty.
  Points.SetSize(CountPoints, true);
  Normals.SetSize(CountPoints, true);
  for (Integer i = 0; i < CountPoints; ++i) {
    Points.Add(TPoint3D(points[3 * i], points[3 * i + 1], points[3 * i + 2]));
    Normals.Add(TVector3D(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]));
  }
  TI.SetSize(CountTI, true);
  for (Integer i = 0; i < CountTI; ++i)
    TI.Add(ti[i]);
  // Old polylines would index vertices that have just been replaced.
  EI.Clear();
}

void TMeshData::Scale(double sX, double sY, double sZ)
{
  for (TPoint3D& p : Points) {
    p.x *= sX;
    p.y *= sY;
    p.z *= sZ;
  }
}

void TMeshData::Move(const TVector3D& V)
{
  for (TPoint3D& p : Points)
    p += V;
}

void TMeshData::AddLine(const TPoint3D& P1, const TPoint3D& P2)
{
  // Taken before the vertices are added, so it is the index P1 will get: with 5 points present, EI
  // receives 2, 5, 6.
  const int n = Points.Count;
  EI.Add(2);
  EI.Add(n);
  EI.Add(n + 1);
  Points.Add(P1);
  Points.Add(P2);
}

void TMeshData::Print(const TString& FileName) const
{
  TKmfData S;
  if (!S.MakeForWrite(FileName, true))
    return;
  // The generic parameter lets one lambda write both lists, whose element types differ.
  auto coordinates = [&](const char* title, auto& list) {
    S.WriteTextLn(TString(title));
    S.WriteTextLn(TString(" = {"));
    for (const TPoint3D& p : list) {
      TString line("  ");
      for (double v : {p.x, p.y, p.z})
        line = line + TString(v, 3, true, 7) + TString(",");
      S.WriteTextLn(line);
    }
    S.WriteTextLn(TString("   }; "));
  };
  coordinates("// Points", Points);
  coordinates("// Normals", Normals);
  S.WriteTextLn(TString("// TriAngles"));
  S.WriteTextLn(TString(" = {"));
  // An incomplete triple at the end is left out: 7 indices give two lines.
  for (Integer i = 0; i + 2 < TI.Count; i += 3) {
    TString line("  ");
    for (Integer k = 0; k < 3; ++k)
      line = line + TString(TI[i + k], 4) + TString(",");
    S.WriteTextLn(line);
  }
  S.WriteTextLn(TString("   }; "));
  S.Close();
}

// TMeshApi -------------------------------------------------------------------

namespace {

std::vector<double> IdentityMtr()
{
  const TMtr3D m;
  return std::vector<double>(m.V, m.V + 16);
}

}  // namespace

TMeshApi::TMeshApi() : Mtr(IdentityMtr()), CF(AC) {}

TMeshApi::TMeshApi(TAdvColor& Fill) : Mtr(IdentityMtr()), CF(Fill) {}

// CF is bound to this object's own AC, never to V's colour, so the copy does not depend on V's
// lifetime; the assignment then copies the values.
TMeshApi::TMeshApi(const TMeshApi& V) : TMeshID(), CF(AC) { *this = V; }

TMeshApi& TMeshApi::operator=(const TMeshData& V)
{
  Clear();
  // This also sets AC, so when CF is bound to AC the fill takes V's colour even for an edge mesh.
  SetID(V);
  Load(V);
  if (V.Type == otEdge)
    CE = V.AC;
  else
    CF = V.AC;
  return *this;
}

TMeshApi& TMeshApi::operator=(const TMeshApi& V)
{
  SetID(V);
  if (this != &V) {
    P = V.P;
    N = V.N;
    IP = V.IP;
    IE = V.IE;
    C = V.C;
    Mtr = V.Mtr;
  }
  // Must come after SetID, which overwrites AC: when CF is bound to AC, this restores V's fill,
  // which may differ from V.AC. When CF is bound elsewhere, the outside colour is changed.
  CF = V.CF;
  CE = V.CE;
  NonScaleble = V.NonScaleble;
  NonPickable = V.NonPickable;
  NonGeometry = V.NonGeometry;
  DisableDepthTest = V.DisableDepthTest;
  return *this;
}

void TMeshApi::Load(const TMeshData& M)
{
  // Counted before anything is appended: 12 floats in P give base 4, so index 2 of M becomes 6.
  const int base = static_cast<int>(P.size() / 3);
  for (Integer i = 0; i < M.Points.Count; ++i) {
    const TPoint3D& p = M.Points[i];
    P.insert(P.end(), {float(p.x), float(p.y), float(p.z)});
    // Vertices from AddLine have no normal; they are still stored, and each one is logged.
    if (i < M.Normals.Count) {
      const TVector3D& n = M.Normals[i];
      N.insert(N.end(), {float(n.x), float(n.y), float(n.z)});
    } else
      TDebug::Instance().Output(TString("I >= M.Normals.Count"));
  }
  for (int i : M.TI)
    IP.push_back(i + base);
  // Only the vertex indices are shifted, not the counts: 2, 0, 1 with base 4 becomes 2, 4, 5. The
  // inner bound stops at the end of a list shorter than its count promises.
  for (Integer i = 0; i < M.EI.Count;) {
    const int count = M.EI[i++];
    IE.push_back(count);
    for (int k = 0; k < count && i < M.EI.Count; ++k)
      IE.push_back(M.EI[i++] + base);
  }
}

void TMeshApi::Clear()
{
  P.clear();
  N.clear();
  C.clear();
  IP.clear();
  IE.clear();
}

void TMeshApi::SetPolyLine(const std::vector<float>& Points, const std::vector<int>& Index)
{
  // Points and Index must not be this mesh's own P and IE, which are emptied here before the copy.
  Clear();
  Mtr = IdentityMtr();
  P = Points;
  IE = Index;
}

void TMeshApi::SetOrigin(const TPoint3D& O)
{
  TMtr3D m;
  m.IdentityMove(O.x, O.y, O.z);
  // The whole matrix is replaced, so an earlier placement is lost rather than combined; the
  // vertices in P stay as they are.
  Mtr.assign(m.V, m.V + 16);
}
