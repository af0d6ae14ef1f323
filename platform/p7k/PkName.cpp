// Names of topology items and name makers.
#include "platform/p7k/PkName.h"

#include <algorithm>
#include <string>

// Only the elements of `tail` are appended; its copy index is dropped and this name keeps its own.
void PkName::Add(const PkName& tail) { names_.insert(names_.end(), tail.names_.begin(), tail.names_.end()); }

void PkName::SetMainName(SimpleName n) {
  if (names_.empty())
    names_.push_back(n);
  else
    names_.front() = n;
}

SimpleName PkName::Hash() const {
  if (names_.empty() && copyIndex_ == 0) return 0;
  // FNV-1a over the little-endian bytes of every element, then the count and
  // the copy index; folded to 32 bits.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      // Shifting the bytes out makes the hash independent of the machine's byte order.
      h ^= (v >> (8 * i)) & 0xFFu;
      h *= 1099511628211ull;
    }
  };
  for (SimpleName n : names_) mix(n);
  mix(static_cast<std::uint32_t>(names_.size()));
  mix(copyIndex_);
  // Xors the high half into the low one, so that the cast doesn't simply discard the upper bits.
  return static_cast<SimpleName>(h ^ (h >> 32));
}

std::string PkName::ToAsciiString() const {
  // A copy index alone gives no text; [7, 0, 2] with copy index 1 gives "7.0.2#1".
  if (names_.empty()) return {};
  std::string s;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (i) s += '.';
    s += std::to_string(names_[i]);
  }
  s += '#';
  s += std::to_string(copyIndex_);
  return s;
}

PkWideString PkName::ToString() const {
  const std::string a = ToAsciiString();
  // Widening char by char is enough, as the text holds only digits, '.' and '#'.
  return PkWideString(a.begin(), a.end());
}

bool PkName::operator<(const PkName& o) const {
  // Lexicographic: [3] sorts before [3, 0], whatever their copy indices.
  if (names_ != o.names_) return names_ < o.names_;
  return copyIndex_ < o.copyIndex_;
}

PkName PkNameMaker::MakeName(std::initializer_list<SimpleName> parts) const {
  return MakeName(std::vector<SimpleName>(parts));
}

PkName PkNameMaker::MakeName(const std::vector<SimpleName>& parts) const {
  PkName name;
  name.Add(mainName_);
  // An unset side takes no slot, so later elements move up by one; butt is added even when 0.
  if (sideAdd_ != i_SideNone) name.Add(static_cast<SimpleName>(sideAdd_));
  name.Add(buttAdd_);
  for (SimpleName p : parts) name.Add(p);
  AddExtra(name);
  return name;
}

// Called last by MakeName, so the extras follow the operation's parts.
void PkSNameMaker::AddExtra(PkName& name) const {
  for (SimpleName n : Names()) name.Add(n);
}
