/*
 * Drives the table of drawn objects against a test host and checks it from three sides: the
 * table's own entries, the records in the document's tessellation store, and the journal of host
 * calls. The id ties them together: a test takes it from an entry and looks up the record the host
 * keeps for it. Mesh supplies small face and edge meshes as input, and differences between journal
 * counts show how many host calls an operation cost. The last test goes the other way and fills a
 * list of bodies from the owners noted in the entries.
 */
#include "Events/TMeshDraw.h"

#include "Service/P7K/drP7K.h"
#include "Service/Z3D/drZ3D.h"
#include "platform/p7k/PkSolid.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/zrapi/Host.h"
#include "platform/zrapi/Journal.h"

using namespace zrapi;

namespace {

// The member order matters: the manager is made from the document, the document from the host, and
// D keeps a reference to TM. Destruction runs in reverse, so D goes while the manager is still
// there. D starts with two blank entries.
class MeshDraw : public ::testing::Test
{
protected:
  Host host;
  IZelmarDocumentPtr doc = host.App().GetDocuments()->Add(zrDocumentPart, true);
  IExternalTessellationManagerPtr TM{doc};
  TMeshDraw D{TM, 2};

  std::vector<TessellationRecord> Store() const { return TessellationStore(doc.Get()); }
  // Gives a copy taken at the time of the call, so a later change needs a new lookup; nullopt
  // means the store holds no object with that id.
  std::optional<TessellationRecord> Record(long id) const
  {
    for (const TessellationRecord& r : Store())
      if (r.Id == id)
        return r;
    return std::nullopt;
  }
  std::size_t Calls(const char* member) { return host.GetJournal().Count("IExternalTessellationManager", member); }

  // Two triangles over four points, or (Edge) the polyline 0-1-2-3.
  static TMeshApi Mesh(TMeshID::TType type)
  {
    TMeshData m;
    const double p[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const double n[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const int t[] = {0, 1, 2, 0, 2, 3};
    m.Init(p, n, 4, t, type == TMeshID::otEdge ? 0 : 6);
    // The edge list leads with its point count: 4, then the points 0 1 2 3. The store shows it as
    // the segments 0-1, 1-2 and 2-3.
    if (type == TMeshID::otEdge)
      for (int v : {4, 0, 1, 2, 3})
        m.EI.Add(v);
    m.Type = type;
    // Six different values, so a mix-up in their order would show: the face test expects the
    // fifth, 0.5, at Optical[4].
    m.AC = TAdvColor(clGreen, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6);
    TMeshApi api;
    api = m;
    return api;
  }
};

// Only the addresses matter. They serve as Object and Owner marks, and the pointers cast from them
// to PkFace and PkEdge are compared but not dereferenced.
int face = 0, edge = 0, ownerObj = 0;

}  // namespace

TEST_F(MeshDraw, ConstructionColoursAndMarker)
{
  EXPECT_EQ(D.Count(), 2);
  for (Integer i = 0; i < 2; ++i) {
    EXPECT_EQ(D.AObjectID[i].Id, 0);
    EXPECT_FALSE(D.AObjectID[i].AO);
  }
  EXPECT_EQ(D.CF.Color, 0x3F0000u);
  EXPECT_EQ(D.CF.Transparency, 0.2);
  EXPECT_EQ(D.CE2.Color, 0u);
  EXPECT_EQ(D.CE2.Emission, 1);
  EXPECT_EQ(D.V.AC.Color, 255u);
  // An address check: CF of the marker is the very same object as AC, so setting one sets the
  // other. CE is only compared by value.
  EXPECT_EQ(&D.V.CF, &D.V.AC);
  EXPECT_EQ(D.V.CE, D.V.AC);
  EXPECT_TRUE(D.V.NonScaleble && D.V.DisableDepthTest && !D.V.NonPickable);
  // A cube of edge 2: x from -1 to 1.
  float lo = 1e9f, hi = -1e9f;
  // Goes through the triangle indices rather than all points, so only points in use count; 3 * i
  // is the x of point i.
  for (int i : D.V.IP) {
    lo = std::min(lo, D.V.P[3 * i]);
    hi = std::max(hi, D.V.P[3 * i]);
  }
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 1);
  // Six sides of two triangles with three indices each: 6 * 2 * 3 = 36.
  EXPECT_EQ(D.V.IP.size(), 36u);

  // Without a manager the table stays empty: reserving, adding and clearing are accepted and do
  // nothing.
  IExternalTessellationManagerPtr none;
  TMeshDraw empty(none, 2);
  EXPECT_EQ(empty.Count(), 0);
  empty.ReserveCount(4);
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_FALSE(empty.Add(TMeshID::otFace));
  EXPECT_EQ(empty.Count(), 0);
  empty.Clear(0);

  // The table follows the manager the reference names at the time of the call.
  none = TM;
  empty.Add(TMeshID::otFace);
  EXPECT_EQ(empty.Count(), 1);
}

TEST_F(MeshDraw, ReserveItemAddAndRemove)
{
  // Asking for index 5 in a table of two grows it to six, and the new entries are blank.
  D.Item(5);
  EXPECT_EQ(D.Count(), 6);
  for (Integer i = 0; i < 6; ++i)
    EXPECT_EQ(D.AObjectID[i].Id, 0);
  D.Clear(0);
  EXPECT_EQ(D.Count(), 0);

  // Three objects with ids; Remove of an unknown id changes nothing.
  std::vector<long> ids;
  for (TMeshID::TType t : {TMeshID::otFace, TMeshID::otText, TMeshID::otEdge}) {
    D.Add(t);
    ids.push_back(D.AObjectID.Last().Id);
    EXPECT_NE(ids.back(), 0);
    EXPECT_EQ(D.AObjectID.Last().Type, t);
  }
  EXPECT_TRUE(IExternalTextObjectPtr(D.AObjectID[1].AO));
  EXPECT_EQ(D.IndexOf(std::int32_t(ids[2])), 2);
  D.Remove(123456);
  EXPECT_EQ(D.Count(), 3);
  const std::size_t deletes = Calls("Delete");
  D.Remove(std::int32_t(ids[1]));
  EXPECT_EQ(Calls("Delete"), deletes + 1);
  // Removal closes the gap and keeps the order: the third object moves to index 1.
  ASSERT_EQ(D.Count(), 2);
  EXPECT_EQ(D.AObjectID[0].Id, ids[0]);
  EXPECT_EQ(D.AObjectID[1].Id, ids[2]);
  EXPECT_EQ(Store().size(), 2u);
  EXPECT_FALSE(D.AObjectID.Array()[2].AO);  // the freed slot holds no reference

  // A reused slot starts as a new entry.
  D.AObjectID[1].Owner = &ownerObj;
  D.AObjectID[1].Object = &edge;
  // Index 1 is the last entry, so the next Add takes the same slot again; the Owner and Object set
  // above must not survive in it.
  D.Remove(std::int32_t(ids[2]));
  D.Add(TMeshID::otBody);
  EXPECT_EQ(D.AObjectID[1].Owner, nullptr);
  EXPECT_EQ(D.AObjectID[1].Object, nullptr);

  // Add into an entry replaces its object and keeps the count.
  D.Add(0, TMeshID::otText);
  EXPECT_EQ(D.Count(), 2);
  EXPECT_TRUE(IExternalTextObjectPtr(D.AObjectID[0].AO));
  EXPECT_NE(D.AObjectID[0].Id, ids[0]);

  // Clear (Count) changes nothing; Clear (0) deletes all in one call.
  D.Clear(D.Count());
  EXPECT_EQ(D.Count(), 2);
  const std::size_t before = Calls("Delete");
  D.Clear(0);
  EXPECT_EQ(Calls("Delete"), before + 1);
  EXPECT_EQ(D.Count(), 0);
  // Ids in the journalled value are separated by spaces, so a space proves that both went out in
  // the one call.
  EXPECT_EQ(host.GetJournal().Last("IExternalTessellationManager", "Delete")->Values[0].find(' ') != std::string::npos,
            true);
}

TEST_F(MeshDraw, SetFacesEdgesAndOtherKinds)
{
  // A face: triangles, the fill colour, the flags; the entry takes the mesh's identity.
  TMeshApi f = Mesh(TMeshID::otFace);
  f.Object = &face;
  f.Owner = &ownerObj;
  f.NonPickable = true;
  // The shift of 5 along x must arrive as element 12 of the matrix, where the translation begins.
  f.SetOrigin(TPoint3D(5, 0, 0));
  D.Set(0, f, TMeshID::otFace);
  const TMeshDrawObjectParam& e = D.AObjectID[0];
  ASSERT_NE(e.Id, 0);
  EXPECT_EQ(e.Object, &face);
  EXPECT_EQ(e.Owner, &ownerObj);
  EXPECT_EQ(e.AC.Color, clGreen);
  const std::optional<TessellationRecord> r = Record(e.Id);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Triangles, f.IP);
  // Four points with three components each.
  EXPECT_EQ(r->Normals.size(), 12u);
  EXPECT_EQ(r->TrianglesSetting, (std::array<int, 2>{1, 0}));
  EXPECT_EQ(r->Color, int(clGreen.Color));
  EXPECT_EQ(r->Optical[4], 0.5);
  EXPECT_EQ(r->Matrix[12], 5);
  EXPECT_TRUE(r->NonPickable && !r->NonScalable && !r->DisableDepthTest && r->Visible);
  EXPECT_EQ(D.GetFace(std::int32_t(e.Id)), reinterpret_cast<PkFace*>(&face));
  EXPECT_EQ(D.GetEdge(std::int32_t(e.Id)), nullptr);

  // A hot point is drawn exactly like a face.
  D.Set(1, f, TMeshID::othotPoint);
  const std::optional<TessellationRecord> h = Record(D.AObjectID[1].Id);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->Triangles, r->Triangles);
  EXPECT_EQ(h->Color, r->Color);

  // An edge of n = 4 points: 3n colours (CE) and 3n widths of 2.
  TMeshApi g = Mesh(TMeshID::otEdge);
  g.Object = &edge;
  g.CE = TAdvColor(clRed, 1, 1, 1, 1, 1, 1);
  // The table has held two entries so far; this makes the third, which Set then fills.
  D.Item(2);
  D.Set(2, g, TMeshID::otEdge);
  const TMeshDrawObjectParam& ee = D.AObjectID[2];
  // The entry of an edge takes its colour from CE, where the face above took it from AC.
  EXPECT_EQ(ee.AC.Color, clRed);
  const std::optional<TessellationRecord> l = Record(ee.Id);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Colors, std::vector<unsigned>(12, clRed.Color));
  EXPECT_EQ(l->Widths, std::vector<int>(12, 2));
  EXPECT_EQ(l->Segments, (std::vector<int>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(D.GetEdge(std::int32_t(ee.Id)), reinterpret_cast<PkEdge*>(&edge));

  // Other kinds and empty index lists only put a fresh tessellation object there.
  struct TCase {
    TMeshID::TType Type;
    TMeshApi Mesh;
  } cases[] = {{TMeshID::otBody, f}, {TMeshID::otUndefined, f}, {TMeshID::otFace, g}, {TMeshID::otEdge, f}};
  for (TCase& c : cases) {
    SCOPED_TRACE(int(c.Type));
    const Integer i = D.Count();
    D.Item(i);
    const std::size_t sets = host.GetJournal().Count("IExternalTessellationObject");
    D.Set(i, c.Mesh, c.Type);
    EXPECT_TRUE(IExternalTessellationObjectPtr(D.AObjectID[i].AO));
    EXPECT_NE(D.AObjectID[i].Id, 0);
    // The entry does not take over the mesh's identity either, although f and g both carry an
    // Object.
    EXPECT_EQ(D.AObjectID[i].Object, nullptr);
    EXPECT_EQ(host.GetJournal().Count("IExternalTessellationObject"), sets + 1);  // only its id was read
  }
  // otText puts a text object there and stops; a text entry set as a face gets a tessellation object.
  const Integer t = D.Count();
  D.Item(t);
  D.Set(t, f, TMeshID::otText);
  EXPECT_TRUE(IExternalTextObjectPtr(D.AObjectID[t].AO));
  EXPECT_EQ(D.AObjectID[t].Object, nullptr);
  // The kind of host object has to change here, so the text object in the entry is replaced, and
  // this time the identity is taken as well.
  D.Set(t, f, TMeshID::otFace);
  EXPECT_TRUE(IExternalTessellationObjectPtr(D.AObjectID[t].AO));
  EXPECT_EQ(D.AObjectID[t].Object, &face);
}

TEST_F(MeshDraw, LookupsVisibilityAndTexts)
{
  TMeshApi f = Mesh(TMeshID::otFace), g = Mesh(TMeshID::otEdge);
  g.Object = &edge;
  g.Owner = &ownerObj;
  D.Clear(0);
  D.Add(g, TMeshID::otEdge);
  const long id = D.AObjectID[0].Id;
  f.Object = &face;
  f.Owner = &ownerObj;
  D.Add(f, TMeshID::otFace);
  D.AObjectID[1].Id = id;  // a later face with the same id
  // The search stops at the first entry with the id. That one is the edge, so the answer is null
  // although a face with the same id follows.
  EXPECT_EQ(D.GetFace(std::int32_t(id)), nullptr);
  EXPECT_EQ(D.IndexOf(static_cast<void*>(&face)), 1);
  // This lookup goes by Object alone: ownerObj is the Owner of both entries and still is not
  // found.
  EXPECT_EQ(D.IndexOf(static_cast<void*>(&ownerObj)), -1);
  EXPECT_EQ(D.Get(std::int32_t(id)), &D.AObjectID[0]);
  EXPECT_EQ(D.Get(999999), nullptr);

  auto text = D.Add(TPoint3D(1, 2, 3), TString("Ось"), TMeshID::otText);
  ASSERT_TRUE(text);
  const std::optional<TessellationRecord> r = Record(D.AObjectID[2].Id);
  ASSERT_TRUE(r && r->Text);
  EXPECT_EQ(r->Texts, std::vector<std::wstring>{L"Ось"});
  EXPECT_EQ(r->TextPoints, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(r->TextMode, 1);
  EXPECT_EQ(r->TextSettings, (std::array<int, 3>{1, 2, 0}));

  D.HideAll();
  EXPECT_EQ(D.Count(), 3);
  for (const TessellationRecord& s : Store())
    EXPECT_FALSE(s.Visible);
  // Here the pointer is matched with Owner, unlike in IndexOf. The text was added without one and
  // stays hidden.
  D.SetVisible(static_cast<void*>(&ownerObj), true);
  EXPECT_TRUE(Record(D.AObjectID[0].Id)->Visible);
  EXPECT_FALSE(Record(D.AObjectID[2].Id)->Visible);
  D.SetVisible(std::int32_t(D.AObjectID[2].Id), true);
  EXPECT_TRUE(Record(D.AObjectID[2].Id)->Visible);
  // Indices just outside the table, -1 and Count, must be ignored without a single host call.
  const std::size_t calls = host.GetJournal().Size();
  D.Visible(-1, false);
  D.Visible(D.Count(), false);
  EXPECT_EQ(host.GetJournal().Size(), calls);
}

TEST_F(MeshDraw, BodiesOfTheDrawnMeshesFillABodyList)
{
  // Real solids are needed here, because the list reads the name attribute from the owner; without
  // a name the list's Name is empty.
  auto solid = [&](const char* name) {
    auto* s = new PkSolid(new PkFaceShell(), nullptr);
    if (name)
      P7K::SetAttrName(s, TString(name));
    return s;
  };
  PkSolid* a = solid("Пуансон");
  PkSolid* b = solid(nullptr);
  // entries: a, none, b, a again
  D.ReserveCount(4);
  D.AObjectID[0].Owner = a;
  D.AObjectID[2].Owner = b;
  D.AObjectID[3].Owner = a;
  Z3D::TASolidZ3D L(4, 4);
  Z3D::TSolidZ3D stale;
  // A value that Init does not give: if the old element survived, Tread would read 5 instead of
  // 0xFFFFFFFF.
  stale.Tread = 5;
  L.Add(stale);
  L.Init(D);
  // Four entries give two bodies: the one without an owner is skipped and the second a is not
  // repeated. The order is that of first appearance, a and then b.
  ASSERT_EQ(L.Count, 2);
  EXPECT_EQ(L[0].Solid, a);
  EXPECT_EQ(L[0].Name, TString("Пуансон"));
  EXPECT_TRUE(L[0].Visible);
  EXPECT_EQ(L[0].Tread, 0xFFFFFFFFu);
  EXPECT_EQ(L[0].Oryginal, nullptr);
  EXPECT_EQ(L[1].Solid, b);
  EXPECT_TRUE(L[1].Name.Empty());
  // an empty drawing empties the list
  TMeshDraw none{TM, 0};
  L.Init(none);
  EXPECT_EQ(L.Count, 0);
  // Gives up the references the test got from new, after the last use of the list.
  a->Release();
  b->Release();
}
