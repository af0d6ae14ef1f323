// Dimensions of 2D documents: their collections in a symbols container,
// their texts, the value they show, and what kinds of drawing objects they
// are. Their values are kept, like every drawing object's, by name.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/zrapi/drawing2d/Drawing2DImpl.h"

namespace zrapi::detail {

// Gives the drawing objects of a container their dimension side: type tests, one collection per
// kind, prefix and suffix texts, and the value shown. A collection keeps no list of its own; it
// asks its container's `Of` afresh at each call and makes new dimensions through `Make2D`. The
// dimension itself is an `Object2D` whose numbers and texts lie in `num_` and `txt_` under string
// keys, so setters, text objects and `DimensionValue` meet only through those keys, which must be
// spelled alike everywhere.
bool IsDimensionType(int type) {
  return type == zrDrLDimension || type == zrDrDDimension || type == zrDrRDimension || type == zrDrADimension;
}

// A type that is no dimension falls back to the general drawing object's name, so the answer is
// never null.
const char* DimensionKindName(DrawingObjectTypeEnum type) {
  if (type == zrDrLDimension) return ILineDimension::Name;
  if (type == zrDrDDimension) return IDiametralDimension::Name;
  if (type == zrDrRDimension) return IRadialDimension::Name;
  if (type == zrDrADimension) return IAngleDimension::Name;
  return IDrawingObject::Name;
}

// The kind's own interface goes with its exact type, the three shared ones with every dimension: a
// radial dimension offers `IRadialDimension` and `IDimensionText` but not `IDiametralDimension`.
bool DimensionOffers(DrawingObjectTypeEnum type, IID id) {
  switch (id) {
    case iid::ILineDimension: return type == zrDrLDimension;
    case iid::IDiametralDimension: return type == zrDrDDimension;
    case iid::IRadialDimension: return type == zrDrRDimension;
    case iid::IAngleDimension: return type == zrDrADimension;
    case iid::IDimensionText:
    case iid::IDimensionParams:
    case iid::IDimension2D: return IsDimensionType(type);
    default: return false;
  }
}

namespace {

/// The prefix or suffix of a dimension: one text kept with the dimension's
/// values by name. It is set and read as a whole.
class DimTextObject final : public Object<IText> {
 public:
  DimTextObject(std::shared_ptr<HostState> host, Object2D* owner, const char* key)
      : Object(std::move(host)), owner_(owner), key_(key) {}
  int GetCount() override {
    Rec(Kind, "GetCount");
    std::wstring s = owner_->Txt(key_);
    // Lines are the line breaks plus one, with empty text as the exception: "a\nb" gives 2, "a\n"
    // also 2, "" gives 0.
    return s.empty() ? 0 : 1 + static_cast<int>(std::count(s.begin(), s.end(), L'\n'));
  }
  // Answers null for every index, even one below `GetCount`; the text is read through `GetStr`.
  ITextLinePtr GetLine(int index) override {
    Result(Rec(Kind, "GetLine", {JournalNumber(index)}), "none (a dimension's text is set as a whole)");
    return nullptr;
  }
  ITextLinePtr Add() override {
    Result(Rec(Kind, "Add"), "none (a dimension's text is set as a whole)");
    return nullptr;
  }
  std::wstring GetStr() override {
    Rec(Kind, "GetStr");
    return owner_->Txt(key_);
  }
  void SetStr(const std::wstring& v) override {
    std::size_t e = Rec(Kind, "SetStr", {JournalText(v)});
    // Must stand before the write and before the document is touched: a call refused here changes
    // neither the text nor the document's modified mark.
    if (!owner_->Live(e) || Injected(e, Kind, "SetStr") != FailMode::Pass) return;
    owner_->txt_[key_] = v;
    owner_->OwnerDocument()->Touch();
  }
  DocumentObject* OwnerDocument() override { return owner_->OwnerDocument(); }

 private:
  Ref<Object2D> owner_;
  // Only the pointer is kept, so the key must outlive this object; the callers in this file pass
  // string literals.
  const char* key_;
};

/// The dimensions of one kind of a container, listed in the order made.
template <class C>
class DimensionsBase : public Object<C> {
 public:
  DimensionsBase(std::shared_ptr<HostState> host, ContainerObject* box) : Object<C>(std::move(host)), box_(box) {}
  DocumentObject* OwnerDocument() override { return box_->OwnerDocument(); }

 protected:
  // `iface` is a parameter because one object may serve two interfaces, and each call has to be
  // journalled under the one it came through.
  int Count(const char* iface, DrawingObjectTypeEnum type) {
    this->Rec(iface, "GetCount");
    return static_cast<int>(box_->Of(type).size());
  }
  template <class Item>
  SmartPtr<Item> Item_(const char* iface, const char* member, DrawingObjectTypeEnum type, int index) {
    std::size_t e = this->Rec(iface, member, {JournalNumber(index)});
    auto all = box_->Of(type);
    // Indexes run from 0: with three dimensions 0 to 2 are answered, while -1 and 3 are journalled
    // as "none" and give null.
    if (index < 0 || index >= static_cast<int>(all.size())) {
      this->Result(e, "none");
      return nullptr;
    }
    return SmartPtr<Item>(static_cast<Item*>(all[index]));
  }
  // Takes the journal entry `e` from the caller, who has already recorded the call with its own
  // arguments. Null when the container makes no object. `Item` must fit `type`, as in `Item_`: the
  // cast does not check it.
  template <class Item>
  SmartPtr<Item> New(const char* iface, DrawingObjectTypeEnum type, std::size_t e) {
    Ref<Object2D> o = box_->Make2D(type, iface, e);
    return o ? SmartPtr<Item>(static_cast<Item*>(o.Get())) : nullptr;
  }
  ContainerObject* box_;
};

class LineDimensionsObject final : public DimensionsBase<ILineDimensions> {
 public:
  using DimensionsBase::DimensionsBase;
  int GetCount() override { return Count(Kind, zrDrLDimension); }
  ILineDimensionPtr GetItem(int index) override {
    return Item_<ILineDimension>(Kind, "GetItem", zrDrLDimension, index);
  }
  ILineDimensionPtr Add() override { return New<ILineDimension>(Kind, zrDrLDimension, Rec(Kind, "Add")); }
};

// Radial members carry names of their own (`GetRadialCount`, `AddRadial`), so both collections can
// live in one object without one overriding the other.
class CircleDimensionsObject final : public DimensionsBase<IDiametralDimensions>, public IRadialDimensions {
 public:
  using DimensionsBase::DimensionsBase;
  int GetCount() override { return Count(Kind, zrDrDDimension); }
  IDiametralDimensionPtr GetItem(int index) override {
    return Item_<IDiametralDimension>(Kind, "GetItem", zrDrDDimension, index);
  }
  IDiametralDimensionPtr Add() override {
    return New<IDiametralDimension>(Kind, zrDrDDimension, Rec(Kind, "Add"));
  }
  int GetRadialCount() override { return Count(IRadialDimensions::Name, zrDrRDimension); }
  IRadialDimensionPtr GetRadialItem(int index) override {
    return Item_<IRadialDimension>(IRadialDimensions::Name, "GetRadialItem", zrDrRDimension, index);
  }
  IRadialDimensionPtr AddRadial() override {
    const char* iface = IRadialDimensions::Name;
    return New<IRadialDimension>(iface, zrDrRDimension, Rec(iface, "AddRadial"));
  }
  // The two collections are one object; the radial one is reached by a query.
  unsigned long AddRef() override { return DimensionsBase::AddRef(); }
  // Both bases declare the counting calls; forwarding them to one place keeps a single count,
  // whichever interface pointer is released.
  unsigned long Release() override { return DimensionsBase::Release(); }
  void* QueryInterface(IID id) override {
    if (id != IRadialDimensions::Iid) return DimensionsBase::QueryInterface(id);
    if (!OwnerDocument()) return nullptr;
    FailMode m = Host().Fail.Check(IRadialDimensions::Name, "QueryInterface");
    if (m == FailMode::Throw) throw HostFailure("IRadialDimensions query failed (injected)");
    if (m != FailMode::Pass) return nullptr;
    // The pointer handed out carries a reference, counted only once the query can no longer fail.
    DimensionsBase::AddRef();
    // The cast matters because the result leaves as `void*`: it has to be the address of the
    // radial base, which is not that of the whole object.
    return static_cast<IRadialDimensions*>(this);
  }
};

class AngleDimensionsObject final : public DimensionsBase<IAngleDimensions> {
 public:
  using DimensionsBase::DimensionsBase;
  int GetCount() override { return Count(Kind, zrDrADimension); }
  IAngleDimensionPtr GetItem(int index) override {
    return Item_<IAngleDimension>(Kind, "GetItem", zrDrADimension, index);
  }
  IAngleDimensionPtr Add(int type) override {
    // Recorded before the type is tested, so a refused call is in the journal too, with the type
    // it asked for.
    std::size_t e = Rec(Kind, "Add", {JournalNumber(type)});
    if (type == zrDrADimension) return New<IAngleDimension>(Kind, zrDrADimension, e);
    Result(e, "none (not an angular dimension type)");
    return nullptr;
  }
};

}  // namespace

// Each use defines one container getter. `#Getter` supplies the name for both the journal and the
// injected failure, so the two cannot drift apart. Every call makes a new collection object over
// the same container.
#define ZR_DIMENSIONS(Getter, C, Impl)                                                                      \
  C##Ptr ContainerObject::Getter() {                                                                        \
    std::size_t e = Rec(ISymbols2DContainer::Name, #Getter);                                                \
    if (!OwnerDocument() || Injected(e, ISymbols2DContainer::Name, #Getter) != FailMode::Pass) return nullptr; \
    return C##Ptr(static_cast<C*>(Make<Impl>(HostPtr(), this).Get()));                                     \
  }
// Radial dimensions get no getter here: they are reached by querying the diametral collection for
// `IRadialDimensions`.
ZR_DIMENSIONS(GetLineDimensions, ILineDimensions, LineDimensionsObject)
ZR_DIMENSIONS(GetDiametralDimensions, IDiametralDimensions, CircleDimensionsObject)
ZR_DIMENSIONS(GetAngleDimensions, IAngleDimensions, AngleDimensionsObject)
#undef ZR_DIMENSIONS

// ------------------------------------------------------------ a dimension

bool Object2D::GetAutoNominalValue() {
  Rec(IDimensionText::Name, "GetAutoNominalValue");
  // A missing key means automatic; the `count` test tells "never set" from a stored 0.
  return !num_.count("AutoNominalValue") || Num("AutoNominalValue") != 0;
}

void Object2D::SetAutoNominalValue(bool v) {
  std::size_t e = Rec(IDimensionText::Name, "SetAutoNominalValue", {JournalBool(v)});
  // `NominalValue` is left alone, so a number kept there shows again when automatic is switched
  // off.
  if (Live(e)) num_["AutoNominalValue"] = v ? 1 : 0;
}

ITextPtr Object2D::GetPrefix() {
  std::size_t e = Rec(IDimensionText::Name, "GetPrefix");
  if (!Live(e) || Injected(e, IDimensionText::Name, "GetPrefix") != FailMode::Pass) return nullptr;
  // A new text object each time, but all of them work on the dimension's one "Prefix" entry.
  return ITextPtr(Make<DimTextObject>(HostPtr(), this, "Prefix").Get());
}

ITextPtr Object2D::GetSuffix() {
  std::size_t e = Rec(IDimensionText::Name, "GetSuffix");
  if (!Live(e) || Injected(e, IDimensionText::Name, "GetSuffix") != FailMode::Pass) return nullptr;
  return ITextPtr(Make<DimTextObject>(HostPtr(), this, "Suffix").Get());
}

bool Object2D::PrepareConstraints() {
  std::size_t e = Rec(IDimension2D::Name, "PrepareConstraints");
  if (!Live(e) || Injected(e, IDimension2D::Name, "PrepareConstraints") != FailMode::Pass) return false;
  // Only sets the mark that `GetPrepared` reads; nothing is computed here.
  num_["Prepared"] = 1;
  return true;
}

bool Object2D::GetPrepared() {
  Rec(IDimension2D::Name, "GetPrepared");
  return Num("Prepared") != 0;
}

// Journals the call, then leaves the work to `DimensionValue`, which records nothing.
double Object2D::GetValue() {
  Rec(IDimension2D::Name, "GetValue");
  return DimensionValue();
}

double Object2D::DimensionValue() const {
  // A manual value wins over the geometry for every kind. The test has to agree with
  // `GetAutoNominalValue`, where a missing key also counts as automatic.
  if (num_.count("AutoNominalValue") && Num("AutoNominalValue") == 0) return Num("NominalValue");
  const double dx = Num("X2") - Num("X1"), dy = Num("Y2") - Num("Y1");
  switch (static_cast<int>(Type())) {
    case zrDrLDimension: {
      // A parallel dimension measures the distance of its points; a
      // horizontal or vertical one the distance across the direction of its
      // offset when it has one, else along the sheet's x or y axis.
      const int orientation = static_cast<int>(Num("Orientation"));
      // Points (0,0) and (3,4) give 5.
      if (orientation == zrLinDParallel) return std::hypot(dx, dy);
      if (num_.count("Angle")) {
        const double a = Num("Angle");
        // Projects the points' offset on the normal (-sin a, cos a), `a` in radians. For dx = 3,
        // dy = 4, a = 0 gives 4 and a = pi/2 gives 3. `fabs` makes the order of the points
        // irrelevant.
        return std::fabs(-dx * std::sin(a) + dy * std::cos(a));
      }
      return orientation == zrLinDHorizontal ? std::fabs(dx) : std::fabs(dy);
    }
    // Both circular kinds keep a radius: 5 shows as 10 here and as 5 for a radial dimension.
    case zrDrDDimension: return 2 * Num("Radius");
    case zrDrRDimension: return Num("Radius");
    // In the unit the angles are stored in, whichever comes first: 30 and 75 give 45.
    case zrDrADimension: return std::fabs(Num("Angle2") - Num("Angle1"));
    default: return 0;
  }
}

}  // namespace zrapi::detail
