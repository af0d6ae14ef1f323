// Attributes of kernel objects: prompted integer, double, string and
// geometric values held in an attribute container, and the UUID value type.
#pragma once

#include "platform/p7k/PkBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class PkSpaceItem;

/// Base of every attribute. An attribute belongs to one container; the
/// container holds one reference.
class PkAttribute : public PkRefItem {
 public:
  PkeRefType RefType() const override { return rt_Attribute; }
  /// Family of the attribute (`at_CommonAttribute` for the prompted ones).
  virtual PkeAttributeType AttributeFamily() const = 0;
  /// Kind of the attribute (`at_IntAttribute` ...).
  virtual PkeAttributeType AttributeType() const = 0;
  /// A new attribute equal to this one.
  virtual PkAttribute* Duplicate() const = 0;
};

/// An attribute told apart by its prompt text.
class PkCommonAttribute : public PkAttribute {
 public:
  PkCommonAttribute(const PkWideString& prompt, bool changeable)
      : prompt_(prompt), changeable_(changeable) {}
  PkeAttributeType AttributeFamily() const override { return at_CommonAttribute; }
  const PkWideString& GetPrompt() const { return prompt_; }
  void SetPrompt(const PkWideString& prompt) { prompt_ = prompt; }
  /// The flag given at construction: the value may be changed by the user.
  bool IsChangeable() const { return changeable_; }

 private:
  PkWideString prompt_;
  bool changeable_;
};

class PkIntAttribute : public PkCommonAttribute {
 public:
  PkIntAttribute(const PkWideString& prompt, bool changeable, int value)
      : PkCommonAttribute(prompt, changeable), value_(value) {}
  PkeAttributeType AttributeType() const override { return at_IntAttribute; }
  PkAttribute* Duplicate() const override { return new PkIntAttribute(*this); }
  int GetValue() const { return value_; }
  void SetValue(int value) { value_ = value; }

 private:
  int value_;
};

/// A Boolean value, stored as 0 or 1 under the kind `at_BoolAttribute`.
class PkBoolAttribute : public PkIntAttribute {
 public:
  PkBoolAttribute(const PkWideString& prompt, bool changeable, bool value)
      : PkIntAttribute(prompt, changeable, value ? 1 : 0) {}
  PkeAttributeType AttributeType() const override { return at_BoolAttribute; }
  PkAttribute* Duplicate() const override { return new PkBoolAttribute(*this); }
};

class PkDoubleAttribute : public PkCommonAttribute {
 public:
  PkDoubleAttribute(const PkWideString& prompt, bool changeable, double value)
      : PkCommonAttribute(prompt, changeable), value_(value) {}
  PkeAttributeType AttributeType() const override { return at_DoubleAttribute; }
  PkAttribute* Duplicate() const override { return new PkDoubleAttribute(*this); }
  double GetValue() const { return value_; }
  void SetValue(double value) { value_ = value; }

 private:
  double value_;
};

class PkStringAttribute : public PkCommonAttribute {
 public:
  PkStringAttribute(const PkWideString& prompt, bool changeable, const PkWideString& value)
      : PkCommonAttribute(prompt, changeable), value_(value) {}
  PkeAttributeType AttributeType() const override { return at_StringAttribute; }
  PkAttribute* Duplicate() const override { return new PkStringAttribute(*this); }
  const PkWideString& GetValue() const { return value_; }
  void SetValue(const PkWideString& value) { value_ = value; }

 private:
  PkWideString value_;
};

/// A geometric value (a copy of a curve, surface or point object) under a
/// prompt. Kind `at_GeomAttribute`.
class PkGeomAttribute : public PkCommonAttribute {
 public:
  /// Keeps a copy of `geometry`.
  PkGeomAttribute(const PkSpaceItem& geometry, PkeCreatorType creator, bool changeable,
                  const PkWideString& prompt);
  PkGeomAttribute(const PkGeomAttribute& other);
  PkGeomAttribute& operator=(const PkGeomAttribute&) = delete;
  ~PkGeomAttribute() override;
  PkeAttributeType AttributeType() const override { return at_GeomAttribute; }
  PkAttribute* Duplicate() const override { return new PkGeomAttribute(*this); }
  const PkSpaceItem* GetSpaceItem() const { return item_; }
  PkeCreatorType GetCreatorType() const { return creator_; }

 private:
  friend class PkStreamReaderAccess;
  PkGeomAttribute(PkSpaceItem* adopted, PkeCreatorType creator, bool changeable,
                  const PkWideString& prompt, int);
  PkSpaceItem* item_ = nullptr;
  PkeCreatorType creator_ = ct_Undefined;
};

/// The attributes of one kernel object, in the order they were added. Not
/// locked: an object is used by one thread at a time.
class PkAttributeContainer {
 public:
  PkAttributeContainer() = default;
  /// Copies the other container's attributes.
  PkAttributeContainer(const PkAttributeContainer& other);
  PkAttributeContainer& operator=(const PkAttributeContainer& other);
  virtual ~PkAttributeContainer();

  /// Adds an attribute and takes one reference to it. With `checkSame` an
  /// attribute of the same family, kind and prompt is replaced by the new
  /// one. `unique` is kept for the callers' form and has no effect. Returns
  /// the attribute as held, or null for a null argument.
  PkAttribute* AddAttribute(PkAttribute* attr, bool checkSame = true, bool unique = false);
  /// The attributes of the family `type` and kind `kind` (`at_Undefined`:
  /// any kind; `type` `at_Undefined`: any family), in container order.
  void GetAttributes(RPArray<PkAttribute>& result, PkeAttributeType type,
                     PkeAttributeType kind = at_Undefined) const;
  /// First common attribute of the kind with that prompt, or null.
  PkCommonAttribute* FindCommonAttribute(const PkWideString& prompt,
                                         PkeAttributeType kind = at_Undefined) const;
  /// Replaces the attributes by copies of `other`'s; with `keepOwn` the
  /// copies are appended to the attributes held.
  void AttributesAssign(const PkAttributeContainer& other, bool keepOwn = false);
  /// Removes one attribute (its reference is dropped); false when absent.
  bool RemoveAttribute(const PkAttribute* attr);
  /// Removes every attribute.
  void RemoveAttributes();
  std::size_t AttributesCount() const { return attrs_.size(); }
  PkAttribute* GetAttribute(std::size_t i) const { return i < attrs_.size() ? attrs_[i] : nullptr; }

 private:
  std::vector<PkAttribute*> attrs_;
};

/// A 16-byte universally unique identifier.
struct PkUuid {
  std::array<std::uint8_t, 16> data{};

  /// Parses the usual text form "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx",
  /// with or without braces, hexadecimal digits in either case. False (and the
  /// value unchanged) for any other text.
  bool FromString(const char* text);
  bool FromString(const PkWideChar* text);
  /// The text form, lower case, without braces.
  std::string ToString() const;
  bool IsNull() const;
  bool operator==(const PkUuid& o) const { return data == o.data; }
  bool operator!=(const PkUuid& o) const { return data != o.data; }
  bool operator<(const PkUuid& o) const { return data < o.data; }
};
