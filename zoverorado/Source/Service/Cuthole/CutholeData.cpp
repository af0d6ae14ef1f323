// The placed hole, the hole records of a part and their list, and the
// process-wide hole builder.
#include "Service/Cuthole/Cuthole.h"

#include <cmath>

#include "Service/Core/KmfData.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drModelerP7K.h"

namespace {

// Cuts a placed hole out of the kernel modeler's body, streams holes and hole records, and
// searches and edits the record list. dr3DfromType builds a tool at the origin through dr3DHole,
// moves it into place and subtracts it from the body. In the stream functions the base class goes
// first and the derived fields follow, so reading must keep the order of writing. The searches are
// linear and give the first match. The shared builder and its configuration texts are set up
// during static initialization.
void WritePoint(TKmfData& S, const TPoint3D& P)
{
  S.Write(P.x);
  S.Write(P.y);
  S.Write(P.z);
}

void ReadPoint(TKmfData& S, TPoint3D& P)
{
  S.Read(P.x);
  S.Read(P.y);
  S.Read(P.z);
}

}  // namespace

// THole3D ----------------------------------------------------------------------------------------

THole3D::THole3D(const THole3D& H) : THole3DParam(H), Axle(H.Axle), Origin(H.Origin), Quality(H.Quality) {}

THole3D& THole3D::operator=(const THole3D& H)
{
  // The base call copies the Quality of THole3DParam; the Quality declared in THole3D hides that
  // one and keeps its value here.
  THole3DParam::operator=(H);
  Axle = H.Axle;
  Origin = H.Origin;
  return *this;
}

void THole3D::dr3DfromType(const TVector3D& dV)
{
  // Works on the object itself, so sizes its configuration does not use are lost for good.
  Prepare();
  // dr3DHole stores its arguments and switches to configuration 3; building through a copy keeps
  // this hole's own configuration.
  THole3D H(*this);
  H.Prepare();
  auto* kernel = Modeler().Is() == mP7K ? dynamic_cast<P7K::TModelerP7K*>(&Modeler()) : nullptr;
  if (!kernel)
    return;
  // The body is set aside and ICutSolid cleared so that the tool is built apart from both. The
  // body goes back before the first return that follows.
  PkSolid* body = kernel->getSolid();
  kernel->setSolid(nullptr);
  kernel->R3->ICutSolid = nullptr;
  H.dr3DHole(0, 0, 0, 0, H.lF, H.lL, H.lR, H.F1, H.L, H.R, H.F2, H.rL, H.rR, H.rF);
  PkSolid* tool = kernel->getCutSolid();
  kernel->setSolid(body);
  if (!tool)
    return;
  // A local copy is moved, so Origin itself stays and repeated calls do not add up dV.
  TPoint3D origin = Origin;
  origin.Move(dV, 1);
  PkMatrix3D place;
  TMtr3D(TPlacement3D(origin, Axle)).toPkMatrix3D(place);
  tool->Transform(place);
  // With no body there is nothing to subtract from, and the function ends after placing the tool.
  if (!body)
    return;
  PkBooleanFlags flags;
  flags.mergeFaces = flags.mergeEdges = flags.closed = flags.enclosureCheck = true;
  flags.allowNonIntersecting = flags.cutting = flags.repairShellEdges = false;
  PkSolid* result = kernel->drBoolean(bo_Difference, body, tool, cm_Same, cm_Same, flags);
  // The body cut from is given up unless someone else holds it.
  if (kernel->getResult() == rt_Success && result && result != body)
    kernel->DeleteItem(body);
}

void THole3D::toStream(TKmfData& S) const
{
  THole3DParam::toStream(S);
  // Axle goes out as three coordinates like a point. Neither Quality is streamed.
  WritePoint(S, Axle);
  WritePoint(S, Origin);
}

void THole3D::fromStream(TKmfData& S)
{
  THole3DParam::fromStream(S);
  ReadPoint(S, Axle);
  ReadPoint(S, Origin);
}

// THoleData --------------------------------------------------------------------------------------

THoleData::THoleData() : THole3D(nullptr, false) {}

// The base constructor brings the second Quality and the initializer dV, both of which assignment
// skips; the assignment then fills the record fields.
THoleData::THoleData(const THoleData& D) : THole3D(D), dV(D.dV) { *this = D; }

THoleData& THoleData::operator=(const THoleData& D)
{
  if (this == &D)
    return *this;
  THole3D::operator=(D);
  IndexInsertionPoint = D.IndexInsertionPoint;
  IndexSolid = D.IndexSolid;
  IndexInRC = D.IndexInRC;
  DH = D.DH;
  Depth = D.Depth;
  DepthSE = D.DepthSE;
  Source = D.Source;
  Name = D.Name;
  return *this;
}

void THoleData::toStream(TKmfData& S) const
{
  THole3D::toStream(S);
  S.Write(IndexInsertionPoint);
  S.Write(IndexSolid);
  S.Write(IndexInRC);
  S.Write(DH);
  S.Write(Depth);
  S.Write(DepthSE);
  WritePoint(S, Source);
  S.Write(Name);
}

void THoleData::fromStream(TKmfData& S)
{
  THole3D::fromStream(S);
  S.Read(IndexInsertionPoint);
  S.Read(IndexSolid);
  S.Read(IndexInRC);
  S.Read(DH);
  S.Read(Depth);
  S.Read(DepthSE);
  ReadPoint(S, Source);
  S.Read(Name);
}

// TAHoleData -------------------------------------------------------------------------------------

Integer TAHoleData::IndexOf(Integer iIndexSolid, Integer iIndexInsertionPoint) const
{
  // New records hold -1 in both indices, so without this test a search for -1 would match records
  // that were never assigned.
  if (iIndexSolid < 0 || iIndexInsertionPoint < 0)
    return -1;
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].IndexSolid == iIndexSolid && (*this)[i].IndexInsertionPoint == iIndexInsertionPoint)
      return i;
  return -1;
}

Integer TAHoleData::IndexOf(Integer iIndexSolid) const
{
  if (iIndexSolid < 0)
    return -1;
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].IndexSolid == iIndexSolid)
      return i;
  return -1;
}

Integer TAHoleData::IndexOf(Integer iIndexSolid, const TPoint3D& P) const
{
  if (iIndexSolid < 0)
    return -1;
  for (Integer i = 0; i < Count; ++i) {
    const THoleData& h = (*this)[i];
    // The tolerance applies to each coordinate separately and includes its limit: 10 matches
    // 10.000005 but not 10.00002.
    if (h.IndexSolid == iIndexSolid && std::fabs(h.Source.x - P.x) <= 1e-5 && std::fabs(h.Source.y - P.y) <= 1e-5 &&
        std::fabs(h.Source.z - P.z) <= 1e-5)
      return i;
  }
  return -1;
}

void TAHoleData::SortByDH()
{
  // Positions before i are final. DH values 3, 1, 2 become 1, 3, 2 and then 1, 2, 3. Equal records
  // can still change their relative order, because an exchange may carry one past another: 2a, 2b,
  // 1 ends as 1, 2b, 2a.
  for (Integer i = 0; i < Count; ++i) {
    Integer least = i;
    for (Integer j = i + 1; j < Count; ++j)
      if ((*this)[j].DH < (*this)[least].DH)
        least = j;
    if (least != i) {
      // Exchanged through the records' assignment: each dV keeps its position.
      THoleData t;
      // Assignment also leaves the modeler and the second Quality in place, so those stay with the
      // position as dV does.
      t = (*this)[i];
      (*this)[i] = (*this)[least];
      (*this)[least] = t;
    }
  }
}

Integer TAHoleData::FindFirstWithSolid(const Str& Text) const
{
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Name == Text)
      return i;
  return -1;
}

void TAHoleData::CopyFromToAllHoleSolid(Integer I)
{
  if (I < 0 || I >= Count)
    return;
  // The qualified assignment below copies only the builder part; position, DH, depth and name
  // remain each record's own. Records with IndexSolid -1 count as one body here.
  const THoleData& from = (*this)[I];
  for (Integer i = 0; i < Count; ++i)
    if (i != I && (*this)[i].IndexSolid == from.IndexSolid)
      (*this)[i].THole3DParam::operator=(from);
}

void TAHoleData::GetHoleNameSolid(TAStr& Names) const
{
  // An unnamed record contributes its empty Name, so the substitute text appears only for a list
  // without records.
  Names.Clear();
  for (Integer i = 0; i < Count; ++i)
    if (Names.IndexOf((*this)[i].Name) < 0)
      Names.Add((*this)[i].Name);
  if (Names.Count == 0)
    Names.Add(Str("Нет отвестий"));
}

// Process-wide objects ---------------------------------------------------------------------------
// The builder only keeps the address of the host-API modeler, so it may be
// made before the modeler itself.

THole3DParam HH(drApi::MA);
// Must be defined before the filler below, since objects in one source file are initialized in
// order of definition.
TAStr eHole3DType(4);
namespace {
// The value only serves to run the lambda once at start-up. The order of the texts has to match
// the numbers 0 to 3 of TCfg.
const bool eHole3DTypeFilled = [] {
  for (const char* t : {"Отсутствует", "Простое", "Двуступенчатое", "Сложное"})
    eHole3DType.Add(Str(t));
  return true;
}();
}  // namespace

namespace drApi {
// A second name for the same object: sizes set through one are seen through the other.
THole3DParam& H = HH;
}  // namespace drApi
