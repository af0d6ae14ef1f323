// Names of topology items and the name makers that operations name new
// faces from.
//
// A name is a list of simple names (the first is the main name) and a copy
// index. Operations build the names of new faces from the name maker passed
// to them: [main, side (when set), butt, the operation's own parts..., the
// maker's extra simple names...]. The operation's parts come from the
// operation's own structure (the contour and segment a face was swept from,
// the operand and face it was split from), never from the internal order of
// the geometry library, so the same build gives the same names.
#pragma once

#include "platform/p7k/PkDefs.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

/// A list of simple names.
class SimpleNameArray {
 public:
  SimpleNameArray() = default;
  SimpleNameArray(std::initializer_list<SimpleName> names) : names_(names) {}
  void Add(SimpleName n) { names_.push_back(n); }
  std::size_t Count() const { return names_.size(); }
  SimpleName operator[](std::size_t i) const { return names_[i]; }
  void Flush() { names_.clear(); }
  const std::vector<SimpleName>& Names() const { return names_; }

 private:
  std::vector<SimpleName> names_;
};

/// The name of a topology item. Equal names have equal contents.
class PkName {
 public:
  PkName() = default;
  explicit PkName(std::initializer_list<SimpleName> names, SimpleName copyIndex = 0)
      : names_(names), copyIndex_(copyIndex) {}
  /// The name [main, butt, index] with a copy index.
  PkName(SimpleName mainName, SimpleName butt, SimpleName index, SimpleName copyIndex = 0)
      : names_{mainName, butt, index}, copyIndex_(copyIndex) {}

  bool IsEmpty() const { return names_.empty(); }
  std::size_t Count() const { return names_.size(); }
  SimpleName operator[](std::size_t i) const { return names_[i]; }
  const std::vector<SimpleName>& Names() const { return names_; }
  void Add(SimpleName n) { names_.push_back(n); }
  void Add(const PkName& tail);
  /// The first simple name, 0 for an empty name.
  SimpleName GetMainName() const { return names_.empty() ? 0 : names_.front(); }
  /// Replaces the first simple name (or sets it, for an empty name).
  void SetMainName(SimpleName n);
  SimpleName GetCopyIndex() const { return copyIndex_; }
  void SetCopyIndex(SimpleName c) { copyIndex_ = c; }
  /// A 32-bit hash of the whole name (elements and copy index); the hash of an
  /// empty name is 0.
  SimpleName Hash() const;
  /// Text form "m.b.i#c": the simple names in decimal joined by '.', then
  /// '#' and the copy index; an empty name gives an empty text.
  PkWideString ToString() const;
  /// The text form as bytes (ASCII).
  std::string ToAsciiString() const;

  bool operator==(const PkName& o) const { return names_ == o.names_ && copyIndex_ == o.copyIndex_; }
  bool operator!=(const PkName& o) const { return !(*this == o); }
  /// Orders by elements, then copy index.
  bool operator<(const PkName& o) const;

 private:
  std::vector<SimpleName> names_;
  SimpleName copyIndex_ = 0;
};

/// The names an operation gives to what it creates.
class PkNameMaker {
 public:
  PkNameMaker() = default;
  explicit PkNameMaker(SimpleName mainName, int sideAdd = i_SideNone, SimpleName buttAdd = 0,
                       bool cpyHist = true)
      : mainName_(mainName), sideAdd_(sideAdd), buttAdd_(buttAdd), cpyHist_(cpyHist) {}
  virtual ~PkNameMaker() = default;

  SimpleName GetMainName() const { return mainName_; }
  void SetMainName(SimpleName n) { mainName_ = n; }
  int GetSideAdd() const { return sideAdd_; }
  SimpleName GetButtAdd() const { return buttAdd_; }
  void SetButtAdd(SimpleName b) { buttAdd_ = b; }
  /// Items that come from an operand keep the operand's names.
  bool IsCopyHistory() const { return cpyHist_; }
  /// The name [main, side (when not `i_SideNone`), butt, parts..., extra names...].
  virtual PkName MakeName(std::initializer_list<SimpleName> parts) const;
  PkName MakeName(const std::vector<SimpleName>& parts) const;
  virtual PkNameMaker* Duplicate() const { return new PkNameMaker(*this); }

 protected:
  virtual void AddExtra(PkName&) const {}

 private:
  SimpleName mainName_ = 0;
  int sideAdd_ = i_SideNone;
  SimpleName buttAdd_ = 0;
  bool cpyHist_ = true;
};

/// A name maker with a list of extra simple names appended to every name it
/// makes.
class PkSNameMaker : public PkNameMaker, public SimpleNameArray {
 public:
  PkSNameMaker() = default;
  explicit PkSNameMaker(SimpleName mainName, int sideAdd = i_SideNone, SimpleName buttAdd = 0,
                        bool cpyHist = true, bool addParentNamesAttributes = false)
      : PkNameMaker(mainName, sideAdd, buttAdd, cpyHist),
        addParentNamesAttributes_(addParentNamesAttributes) {}
  bool IsAddParentNamesAttributes() const { return addParentNamesAttributes_; }
  PkNameMaker* Duplicate() const override { return new PkSNameMaker(*this); }

 protected:
  void AddExtra(PkName& name) const override;

 private:
  bool addParentNamesAttributes_ = false;
};
