// The standard-element page over the test operation's feature, with the
// test catalogue data/Details.tb loaded in place of the process's one.
#pragma once

#include "tests/TestPaths.h"
#include <string>
#include <vector>

#include "Service/CommonCommands/pmCommonSE.h"
#include "Service/Core/TextBase.h"
#include "tests/zoverorado/Service/Plugin/CommonSEFixture.h"

#include "platform/zrapi/Events.h"
#include "platform/zrapi/ScriptedUser.h"

inline Str U8(const char* Utf8)
{
  Str s;
  s.SetUtf8(Utf8);
  return s;
}

/// A pick of the view as the command base hands it on: the filter, then
/// the pick when the filter accepts it. Whether the filter accepted it.
template <class T>
bool PickIn(T& Command, const zrapi::IModelObjectPtr& O)
{
  if (!Command.ECanSelect(O))
    return false;
  Command.ESelect(O);
  return true;
}

/// The page counting its re-evaluations.
class TCountedSE : public TpmCommonSE
{
public:
  using TpmCommonSE::TpmCommonSE;
  void Evaluate() override
  {
    ++Evaluations;
    TpmCommonSE::Evaluate();
  }
  int Evaluations = 0;
};

/// Keys held during a click, as the host reports them (on the stack).
class TClickKeys : public zrapi::IPressedKeys
{
public:
  explicit TClickKeys(int Keys) : K(Keys) {}
  unsigned long AddRef() override { return 2; }
  unsigned long Release() override { return 1; }
  void* QueryInterface(zrapi::IID iid) override { return iid == Iid ? this : nullptr; }
  bool GetShift() override { return K & zrapi::keyShift; }
  bool GetCtrl() override { return K & zrapi::keyCtrl; }
  bool GetAlt() override { return K & zrapi::keyAlt; }
  bool GetLeftButton() override { return K & zrapi::keyLeftButton; }
  bool GetRightButton() override { return K & zrapi::keyRightButton; }
  bool GetMiddleButton() override { return K & zrapi::keyMiddleButton; }
  int K;
};

class CommonSEPageTest : public CommonSETest
{
protected:
  void SetUp() override
  {
    CommonSETest::SetUp();
    ForgetCatalogue();
    R().ProgressBar = app.GetProgressBar();
    user.ClearBoxes();
  }
  void TearDown() override
  {
    ForgetCatalogue();
    CommonSETest::TearDown();
  }
  static void ForgetCatalogue()
  {
    TextBase.Reset();
    ABaseDetail.Reset();
  }
  static Str Folder() { return Str(ZV_TEST_DATA); }

  /// A new feature on the face (placement at the foot of the origin), its
  /// points replaced by Points.
  Z3D::TUserObject OnFace(const zrapi::IFacePtr& Face, std::initializer_list<TPoint2D> Points)
  {
    drApi::Selector.UnSelectAll();
    if (Face)
      drApi::Selector.Select(zrapi::IZelmarAPIObjectPtr(Face));
    Z3D::TUserObject u = Created();
    E.IA.Clear();
    for (const TPoint2D& p : Points)
      E.IA.Add(Z3D::TMatePoint3D(p.x, p.y, 0));
    return u;
  }

  static std::vector<std::string> Rows(const zrapi::IPropertyEditListPtr& L)
  {
    std::vector<std::string> r;
    for (int i = 0; i < L->GetRowCount(); ++i)
      r.push_back(drApi::ToStr(L->GetRowText(i)).toUtf8());
    return r;
  }
  static std::vector<std::string> Items(const zrapi::IPropertyListPtr& L)
  {
    std::vector<std::string> r;
    for (int i = 0; i < L->GetItemCount(); ++i)
      r.push_back(drApi::ToStr(L->GetItem(i)).toUtf8());
    return r;
  }
  static std::string Current(const zrapi::IPropertyListPtr& L) { return drApi::ToStr(L->GetCurrentText()).toUtf8(); }
  static std::string Text(const zrapi::IPropertyEditCheckBoxPtr& B)
  {
    return drApi::ToStr(zrapi::IPropertyEditPtr(B)->GetText()).toUtf8();
  }
  static bool Visible(const zrapi::IPropertyTabPtr& T) { return T && T->GetVisible(); }
  template <class P>
  static bool Shown(const P& C)
  {
    return zrapi::IPropertyControlPtr(C)->GetVisible();
  }
  /// Picks the item with the text in the list, as the user does.
  template <class Page>
  static void PickItem(Page& P, const zrapi::IPropertyListPtr& L, const char* Text)
  {
    const int i = L->IndexOf(drApi::ToWide(U8(Text)));
    ASSERT_GE(i, 0) << Text;
    L->SetCurrentItem(i);
    P.ChangeControlValue(zrapi::IPropertyControlPtr(L));
  }
  /// What the user was told: the page's status-bar lines, then the boxes.
  std::vector<std::string> Said(const TBaseManager* P = nullptr)
  {
    std::vector<std::string> t;
    if (P)
      for (Integer i = 0; i < P->StatusBar.M.Count; ++i)
        t.push_back(P->StatusBar.M[i].T.toUtf8());
    for (const zrapi::MessageBoxRecord& b : user.Boxes())
      t.push_back(b.Text);
    return t;
  }

  zrapi::ScriptedUser& user = host.User();
};
