// Attributes and attribute containers.
#include "platform/p7k/PkAttribute.h"

#include "platform/p7k/PkGeometry.h"

#include <cctype>
#include <cstdio>

// The attribute holds one reference to its duplicate, taken here and given back by the destructor;
// a null duplicate is tolerated throughout.
PkGeomAttribute::PkGeomAttribute(const PkSpaceItem& geometry, PkeCreatorType creator, bool changeable,
                                 const PkWideString& prompt)
    : PkCommonAttribute(prompt, changeable), item_(geometry.DuplicateItem()), creator_(creator) {
  if (item_) item_->AddRef();
}

// Keeps the pointer itself instead of a copy, so the geometry is shared with whoever else holds
// it. An item arriving with count 0 goes to 1 here and is freed with the attribute.
PkGeomAttribute::PkGeomAttribute(PkSpaceItem* adopted, PkeCreatorType creator, bool changeable,
                                 const PkWideString& prompt, int)
    : PkCommonAttribute(prompt, changeable), item_(adopted), creator_(creator) {
  if (item_) item_->AddRef();
}

// Duplicates the geometry too, so `Duplicate` yields an attribute whose item has a lifetime of its
// own. The base copy starts the new attribute's use count at 0.
PkGeomAttribute::PkGeomAttribute(const PkGeomAttribute& other)
    : PkCommonAttribute(other),
      item_(other.item_ ? other.item_->DuplicateItem() : nullptr),
      creator_(other.creator_) {
  if (item_) item_->AddRef();
}

PkGeomAttribute::~PkGeomAttribute() { PkRefItem::DropRef(item_); }

// ---- PkAttributeContainer --------------------------------------------------------

PkAttributeContainer::PkAttributeContainer(const PkAttributeContainer& other) { AttributesAssign(other); }

PkAttributeContainer& PkAttributeContainer::operator=(const PkAttributeContainer& other) {
  if (this != &other) AttributesAssign(other);
  return *this;
}

PkAttributeContainer::~PkAttributeContainer() { RemoveAttributes(); }

// Without `checkSame` the attribute is appended unconditionally, even if already held, and each
// entry carries its own reference. With it, a match is replaced in its slot, so container order is
// kept.
PkAttribute* PkAttributeContainer::AddAttribute(PkAttribute* attr, bool checkSame, bool) {
  if (!attr) return nullptr;
  if (checkSame) {
    // Null for an attribute that is not a common one; such an attribute can then match only by
    // address.
    auto* common = dynamic_cast<PkCommonAttribute*>(attr);
    for (std::size_t i = 0; i < attrs_.size(); ++i) {
      PkAttribute* a = attrs_[i];
      // The existing entry already owns its reference, so none is added.
      if (a == attr) return attr;
      auto* ac = dynamic_cast<PkCommonAttribute*>(a);
      if (common && ac && a->AttributeFamily() == attr->AttributeFamily() &&
          a->AttributeType() == attr->AttributeType() && ac->GetPrompt() == common->GetPrompt()) {
        // The slot takes the new attribute before the old one is dropped, because the drop may
        // delete `a`.
        attr->AddRef();
        attrs_[i] = attr;
        PkRefItem::DropRef(a);
        return attr;
      }
    }
  }
  attr->AddRef();
  attrs_.push_back(attr);
  return attr;
}

// Appends to `result` without clearing it. The pointers are borrowed: no reference is added, so
// they last only while something holds the attributes.
void PkAttributeContainer::GetAttributes(RPArray<PkAttribute>& result, PkeAttributeType type,
                                         PkeAttributeType kind) const {
  for (PkAttribute* a : attrs_) {
    if (type != at_Undefined && a->AttributeFamily() != type) continue;
    if (kind != at_Undefined && a->AttributeType() != kind) continue;
    result.Add(a);
  }
}

// Kinds compare exactly: a `PkBoolAttribute` is not found under `at_IntAttribute`, though it
// derives from that class.
PkCommonAttribute* PkAttributeContainer::FindCommonAttribute(const PkWideString& prompt,
                                                             PkeAttributeType kind) const {
  for (PkAttribute* a : attrs_) {
    if (kind != at_Undefined && a->AttributeType() != kind) continue;
    auto* c = dynamic_cast<PkCommonAttribute*>(a);
    if (c && c->GetPrompt() == prompt) return c;
  }
  return nullptr;
}

void PkAttributeContainer::AttributesAssign(const PkAttributeContainer& other, bool keepOwn) {
  // Also keeps a self-assignment with `keepOwn` from doubling the list.
  if (&other == this) return;
  std::vector<PkAttribute*> copies;
  copies.reserve(other.attrs_.size());
  for (PkAttribute* a : other.attrs_) {
    PkAttribute* c = a->Duplicate();
    c->AddRef();
    copies.push_back(c);
  }
  // Removal waits until every copy exists, so a throwing `Duplicate` leaves the held attributes in
  // place. Appended copies are not matched by prompt: 2 held plus 3 copied gives 5.
  if (!keepOwn) RemoveAttributes();
  attrs_.insert(attrs_.end(), copies.begin(), copies.end());
}

bool PkAttributeContainer::RemoveAttribute(const PkAttribute* attr) {
  for (std::size_t i = 0; i < attrs_.size(); ++i)
    if (attrs_[i] == attr) {
      PkAttribute* a = attrs_[i];
      // The entry goes before its reference, so the list never holds a freed pointer.
      attrs_.erase(attrs_.begin() + static_cast<std::ptrdiff_t>(i));
      PkRefItem::DropRef(a);
      return true;
    }
  return false;
}

void PkAttributeContainer::RemoveAttributes() {
  std::vector<PkAttribute*> attrs;
  // The list is already empty while the attributes are being destroyed.
  attrs.swap(attrs_);
  for (PkAttribute* a : attrs) PkRefItem::DropRef(a);
}

// ---- PkUuid ----------------------------------------------------------------------

namespace {

template <class Ch>
bool ParseUuid(const Ch* text, std::array<std::uint8_t, 16>& out) {
  if (!text) return false;
  std::size_t n = 0;
  while (text[n]) ++n;
  std::size_t b = 0, e = n;
  if (n == 38 && text[0] == Ch('{') && text[37] == Ch('}')) { b = 1; e = 37; }
  if (e - b != 36) return false;
  // Digits gather in a local array, so failure at any character leaves `out` untouched.
  std::array<std::uint8_t, 16> v{};
  int nibble = 0;
  for (std::size_t i = b; i < e; ++i) {
    const std::size_t k = i - b;
    const auto c = static_cast<std::uint32_t>(text[i]);
    if (k == 8 || k == 13 || k == 18 || k == 23) {
      if (c != '-') return false;
      continue;
    }
    int d;
    if (c >= '0' && c <= '9') d = static_cast<int>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<int>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<int>(c - 'A' + 10);
    else return false;
    // The even digit fills the high half and the odd one the low half: "4f" gives 0x40, then 0x4f.
    // The 36 characters less 4 hyphens make 32 digits, so the index ends at 15.
    v[static_cast<std::size_t>(nibble / 2)] =
        static_cast<std::uint8_t>(v[static_cast<std::size_t>(nibble / 2)] | (nibble % 2 ? d : d << 4));
    ++nibble;
  }
  out = v;
  return true;
}

}  // namespace

bool PkUuid::FromString(const char* text) { return ParseUuid(text, data); }
bool PkUuid::FromString(const PkWideChar* text) { return ParseUuid(text, data); }

std::string PkUuid::ToString() const {
  // Room for 36 characters and the terminator.
  char buf[40];
  std::snprintf(buf, sizeof buf,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", data[0],
                data[1], data[2], data[3], data[4], data[5], data[6], data[7], data[8], data[9],
                data[10], data[11], data[12], data[13], data[14], data[15]);
  return buf;
}

bool PkUuid::IsNull() const {
  for (auto b : data)
    if (b) return false;
  return true;
}
