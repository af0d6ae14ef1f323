// The user object of an operation: finding, creating, editing and refusing
// features in a part of the headless host.
#include "Service/Z3D/TUserObject.h"

#include <gtest/gtest.h>

#include "Service/Core/TDebug.h"
#include "Service/Z3D/TSelectorZ3D.h"
#include "tests/zoverorado/Service/Z3D/ToyOperation.h"

#include "platform/zrapi/Documents.h"

namespace {

inline constexpr const char* kOtherGuid = "{0B8E7C3A-1D2F-4A5B-8C9D-0E1F2A3B4C5D}";

/// A second operation that counts its loads.
class TOtherOperation : public Z3D::TPlugin3D
{
public:
  TOtherOperation() : TPlugin3D(kOtherGuid, "Другая", 13, "#Stamp", zrapi::Strong) {}
  Boolean Load(zrapi::WrapSomething) override
  {
    ++Loads;
    return true;
  }
  int Loads = 0;
};

class UserObjectTest : public ToyDocTest
{
protected:
  TOtherOperation other;

  zrapi::IUserObject3DPtr AddOther()
  {
    std::wstring w(kOtherGuid, kOtherGuid + std::strlen(kOtherGuid));
    return AddFeature(w);
  }
  std::vector<std::string> BoxTexts()
  {
    std::vector<std::string> r;
    for (const zrapi::MessageBoxRecord& b : host.User().Boxes())
      r.push_back(b.Text);
    return r;
  }
};

TEST_F(UserObjectTest, CreateSetsUserParametersInOrderAndInitialises)
{
  Z3D::TUserObject u(op);
  op.Version = 0;
  J().Clear();
  ASSERT_TRUE(u.Create(201));
  EXPECT_TRUE(u.Valid());
  EXPECT_EQ(op.Version, TKmfData::StreamVersion);  // Init ran on the new feature
  zrapi::IUserParametersPtr p = u.Api7->GetUserParameters();
  EXPECT_EQ(p->GetIdentifier(), kToyGuidW);
  EXPECT_EQ(drApi::ToStr(p->GetLibraryFileName()), R().FileName);
  EXPECT_EQ(p->GetText(), L"");
  EXPECT_EQ(p->GetCommandId(), 201);
  // The order of the four settings.
  std::vector<std::string> sets;
  for (const zrapi::JournalEntry& e : J().Entries())
    if (e.Interface == "IUserParameters" && e.Member.rfind("Set", 0) == 0)
      sets.push_back(e.Member);
  EXPECT_EQ(sets, (std::vector<std::string>{"SetIdentifier", "SetLibraryFileName", "SetText", "SetCommandId"}));
}

TEST_F(UserObjectTest, FindTakesTheFirstFeatureAndReadsItsFlags)
{
  AddOther();
  zrapi::IUserObject3DPtr first = AddFeature();
  AddFeature();
  Z3D::TUserObject u(op);
  ASSERT_TRUE(u.Find(false));
  EXPECT_TRUE(zrapi::IsSameObject(u.Api7, first));
  EXPECT_FALSE(u.EditMode);
  EXPECT_FALSE(u.Excluded);
  EXPECT_FALSE(u.RollBacked);
  EXPECT_TRUE(u.Find(true));
  EXPECT_TRUE(u.EditMode);

  // An excluded feature is found, with Excluded set; CanIf takes it as absent.
  zrapi::IFeaturePtr(first)->SetExcluded(true);
  Z3D::TUserObject x(op);
  EXPECT_TRUE(x.Find(false));
  EXPECT_TRUE(x.Excluded);
  Z3D::TUserObject o(other);
  EXPECT_TRUE(o.CanIf(false, op, false));  // "must not exist": absent is fine
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(UserObjectTest, FindWithoutMatchLeavesNothingBehind)
{
  zrapi::IUserObject3DPtr o = AddOther();
  zrapi::IFeaturePtr(o)->SetExcluded(true);
  Z3D::TUserObject u(op);
  EXPECT_FALSE(u.Find(true));
  EXPECT_FALSE(u.Valid());
  EXPECT_FALSE(u.Api7);
  EXPECT_FALSE(u.Obj.object);
  EXPECT_FALSE(u.Excluded);
  EXPECT_FALSE(u.RollBacked);
  EXPECT_FALSE(u.EditMode);
  // Update and Delete of the cleared user object touch nothing.
  EXPECT_FALSE(u.Update());
  u.Delete();
  EXPECT_EQ(Objects()->GetCount(), 1);

  // Without a current document nothing is searched.
  R().IDoc3D = nullptr;
  AddFeature();
  EXPECT_FALSE(u.Find(false));
}

TEST_F(UserObjectTest, CanIfRefusesInTheWrongOrder)
{
  Z3D::TUserObject u(op);  // N1 "Игрушка" asks about N2 "Другая"
  struct Case {
    bool present, rolledBack, exist, load;
    bool answer;
    const char* text;
    int loads;
  } cases[] = {
      {false, false, true, false, false, "Команда Игрушка невозможна до команды Другая !", 0},
      {true, true, true, false, false, "Команда Игрушка невозможна до команды Другая !", 0},
      {true, false, false, false, false, "Команда Игрушка невозможна после команды Другая !", 0},
      {true, false, true, true, true, nullptr, 1},
      {true, false, true, false, true, nullptr, 0},
      {true, true, false, false, true, nullptr, 0},
      {false, false, false, false, true, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.present << c.rolledBack << c.exist << c.load);
    zrapi::IUserObject3DPtr f;
    if (c.present) {
      AddFeature();  // a toy before it
      f = AddOther();
    }
    if (c.rolledBack) {
      ASSERT_TRUE(host.SetRollbackPoint(part.Get(), 1));
    }
    other.Loads = 0;
    host.User().ClearBoxes();
    EXPECT_EQ(u.CanIf(c.exist, other, c.load), c.answer);
    EXPECT_EQ(other.Loads, c.loads);
    std::vector<std::string> boxes = BoxTexts();
    if (c.text) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], c.text);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    ASSERT_TRUE(host.SetRollbackPoint(part.Get(), -1));
    while (Objects()->GetCount() > 0)
      zrapi::IFeaturePtr(Objects()->GetItem(0))->Delete();
  }
}

TEST_F(UserObjectTest, EditTemporaryObjectAndUpdate)
{
  zrapi::IUserObject3DPtr f = Built(10);
  zrapi::IZelmarDocument3DPtr d(doc);

  // Not editing: GetEditObject answers false and EditMode stays false.
  Z3D::TUserObject u(op);
  EXPECT_FALSE(u.GetEditObject());
  EXPECT_FALSE(u.EditMode);

  ASSERT_TRUE(u.Find(true));
  ASSERT_TRUE(u.BeginEdit());
  EXPECT_TRUE(d->GetEditMode());
  ASSERT_TRUE(u.IsTmpObj());
  EXPECT_EQ(u.Get().object, u.TmpObj.object);
  EXPECT_NE(u.TmpObj.object, u.Obj.object);
  EXPECT_EQ(u.TmpObj.component, u.Obj.component);

  // The host's edited object is taken back by a fresh user object.
  Z3D::TUserObject e(op);
  EXPECT_TRUE(e.GetEditObject());
  EXPECT_TRUE(e.EditMode);
  EXPECT_TRUE(zrapi::IsSameObject(e.Api7, f));

  // A change stored into the temporary object is dropped by DeleteTmpObj.
  op.H = 25;
  ASSERT_TRUE(op.Store(u.Get()));
  EXPECT_TRUE(u.DeleteTmpObj());
  EXPECT_FALSE(u.IsTmpObj());
  op.H = 0;
  ASSERT_TRUE(op.Load(u.Get()));
  EXPECT_DOUBLE_EQ(op.H, 10);

  // ... and committed by Update.
  ASSERT_TRUE(u.CreateTmpObj());
  op.H = 30;
  ASSERT_TRUE(op.Store(u.Get()));
  EXPECT_TRUE(u.Update());
  EXPECT_FALSE(u.IsTmpObj());
  op.H = 0;
  ASSERT_TRUE(op.Load(u.Obj));
  EXPECT_DOUBLE_EQ(op.H, 30);

  EXPECT_TRUE(u.EndEdit());
  EXPECT_FALSE(u.EditMode);
  EXPECT_FALSE(d->GetEditMode());

  // Delete in edit mode deletes all the same.
  u.EditMode = true;
  u.Delete();
  EXPECT_FALSE(u.EditMode);
  EXPECT_EQ(Objects()->GetCount(), 0);
}

TEST_F(UserObjectTest, DebugSelectOnlyWhileDebugging)
{
  zrapi::IBodyPtr b = Add(BoxAt(0, 0, 1, 1, 1));
  zrapi::WrapSomething w = Core(b.Get());
  drApi::Selector.UnSelectAll();
  EXPECT_TRUE(Z3D::Selector.DebugSelect(w, "Тело?", true));  // debugging off: the question back
  EXPECT_FALSE(Z3D::Selector.DebugSelect(w, w, "Тело?", false));
  EXPECT_EQ(drApi::Selector.GetCount(), 0);

  TDebug::Instance().Data->Level = 1;
  host.User().QueueAnswer(zrapi::zrAnswerNo);
  EXPECT_FALSE(Z3D::Selector.DebugSelect(w, "Тело?", true));
  EXPECT_EQ(drApi::Selector.GetCount(), 1);
  host.User().QueueAnswer(zrapi::zrAnswerYes);
  EXPECT_TRUE(Z3D::Selector.DebugSelect(w, w, "Тело?", true));
  TDebug::Instance().Data->Level = 0;
  ASSERT_FALSE(host.User().Boxes().empty());
  EXPECT_EQ(host.User().Boxes().back().Text, "Тело?");
}

}  // namespace
