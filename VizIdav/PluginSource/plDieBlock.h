// The common shape of the die operations' parameter blocks and builds.
// Each operation lists its stored fields once, in their order, in a member
// template `Fields (io)`; the same list writes the block (`TBlockWriter`)
// and reads it back (`TBlockReader`). A reader never touches a field
// before the whole block has been read: the values go into a scratch list
// and are committed only when the stream reports no over-read and no bad
// stored count, every field listed with a rule holds a value the rule
// allows, and the fields use the block's data exactly, so a damaged or
// cut-short block leaves the operation as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Core/Types.h"
#include "Service/Core/ValueRule.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/Z3D/drZ3D.h"

namespace DieBlock {

/// The rules of the stored numbers (Service/Core/ValueRule.h).
using ValueRule::TRule;
using ValueRule::MaxLength;
using ValueRule::Length;
using ValueRule::PositiveLength;
using ValueRule::NonNegativeLength;
using ValueRule::Angle;
using ValueRule::Share;
using ValueRule::Whole;
using ValueRule::Finite;

/// Why a block whose record was read whole is refused for data its fields
/// left unread (a block of another layout, or of another version than its
/// header says); empty when the record used the data exactly.
inline TString Leftover(TKmfData& S)
{
  const std::int64_t Left = S.BytesLeft();
  if (Left <= 0)
    return TString();
  return TString("лишние данные после полей блока: ") + TString(static_cast<Integer>(Left)) + TString(" байт с байта ") +
         TString(static_cast<Integer>(S.CurrentPos));
}

/// Writes every field raw: a Real 8 bytes, an Integer 4, a Boolean 1, a
/// point or vector three Reals x, y, z.
class TBlockWriter
{
public:
  explicit TBlockWriter(TKmfData& S) : S(S) {}

  void operator()(Real& V) { S.Write(V); }
  void operator()(Integer& V) { S.Write(V); }
  void operator()(Boolean& V) { S << V; }
  void operator()(TPoint3D& V) { S << V; }
  /// A field with its rule: written like any other.
  template <class T>
  void operator()(T& V, const TRule&)
  {
    (*this)(V);
  }
  /// A field added at stream version Gate: written like any other.
  template <class T>
  void Since(Integer /*Gate*/, T& V, const T& /*Default*/)
  {
    (*this)(V);
  }
  template <class T>
  void Since(Integer /*Gate*/, T& V, const T& /*Default*/, const TRule&)
  {
    (*this)(V);
  }
  template <class T>
  void Since(Integer /*Gate*/, T& V)
  {
    (*this)(V);
  }
  /// A field appended after the block's last one without a version of its
  /// own: written like any other.
  template <class T>
  void IfHeld(T& V)
  {
    (*this)(V);
  }
  template <class T>
  void IfHeld(T& V, const TRule&)
  {
    (*this)(V);
  }

  TKmfData& S;
};

/// Reads the fields in the same order into a scratch list; Commit applies
/// them only when the whole block was there.
class TBlockReader
{
public:
  explicit TBlockReader(TKmfData& S) : S(S) {}

  void operator()(Real& V) { Take(V, S.ReadReal()); }
  void operator()(Integer& V) { Take(V, S.ReadInteger()); }
  void operator()(Boolean& V) { Take(V, S.ReadBoolean()); }
  void operator()(TPoint3D& V)
  {
    TPoint3D P;
    S >> P;
    Take(V, P);
  }
  /// A number with its rule: a value the rule does not allow refuses the
  /// block, naming the field (the first such field of the block).
  void operator()(Real& V, const TRule& Rule)
  {
    const UInteger At = S.CurrentPos;
    const Real Value = S.ReadReal();
    if (!Rule.Allows(Value))
      Check(Rule, ValueRule::Shown(Value), At);
    Take(V, Value);
  }
  void operator()(Integer& V, const TRule& Rule)
  {
    const UInteger At = S.CurrentPos;
    const Integer Value = S.ReadInteger();
    if (!Rule.Allows(Value))
      Check(Rule, ValueRule::Shown(Value), At);
    Take(V, Value);
  }
  /// A field added at stream version Gate: read from a block of that
  /// version or later, set to Default for an older one.
  template <class T>
  void Since(Integer Gate, T& V, const T& Default)
  {
    if (S.Version() >= Gate)
      (*this)(V);
    else
      Take(V, Default);
  }
  template <class T>
  void Since(Integer Gate, T& V, const T& Default, const TRule& Rule)
  {
    if (S.Version() >= Gate)
      (*this)(V, Rule);
    else
      Take(V, Default);
  }
  /// The same, an older block leaving the field as it is.
  template <class T>
  void Since(Integer Gate, T& V)
  {
    if (S.Version() >= Gate)
      (*this)(V);
  }
  /// A field appended after the block's last one without a version of its
  /// own: read when the block still holds its bytes, else left as it is.
  template <class T>
  void IfHeld(T& V)
  {
    if (S.BytesLeft() >= static_cast<std::int64_t>(sizeof(T)))
      (*this)(V);
  }
  template <class T>
  void IfHeld(T& V, const TRule& Rule)
  {
    if (S.BytesLeft() >= static_cast<std::int64_t>(sizeof(T)))
      (*this)(V, Rule);
  }
  /// Applies the values read; false, applying nothing, when the stream ran
  /// out of data or held a bad count, a field broke its rule, or the fields
  /// left data of the block unread (a block of another layout, or of
  /// another version than its header says).
  Boolean Commit()
  {
    if (S.Error() || !Bad.Empty())
      return false;
    Bad = Leftover(S);
    if (!Bad.Empty())
      return false;
    for (auto& Apply : Pending)
      Apply();
    Pending.clear();
    return true;
  }
  /// Why Commit refused a block the stream itself read whole: the field
  /// whose value its rule does not allow, or the data left unread.
  const TString& Refusal() const { return Bad; }

  TKmfData& S;

private:
  /// Keeps the refusal of a value Rule does not allow, shown as Value,
  /// unless the block is refused already.
  void Check(const TRule& Rule, const TString& Value, UInteger At)
  {
    if (S.Error() || !Bad.Empty())
      return;
    Bad = TString("недопустимое значение поля \"") + TString(Rule.Name) + TString("\" на байте ") +
          TString(static_cast<Integer>(At)) + TString(": ") + Value;
  }

  TString Bad;
  template <class T, class V>
  void Take(T& Field, V Value)
  {
    Pending.push_back([&Field, Value = std::move(Value)] { Field = static_cast<T>(Value); });
  }

  std::vector<std::function<void()>> Pending;
};

/// Why a die operation's last Load refused its feature's block, in the
/// user's words; empty after a block that was read.
class TBlockFault
{
public:
  TString BlockFault;
  /// The fault of a block the stream S (opened by ReadBlock) could not
  /// read: where its data ran out, or the place of the bad count or value.
  void Damaged(const TKmfData& S);
  /// A block read: no fault.
  void NoFault() { BlockFault.Clear(); }
  /// The check of the feature's block at the start of a rebuild: the
  /// operation's Load here, which the build then computes with.
  virtual Boolean ReadForBuild(Z3D::TPlugin3D& Op, const zrapi::WrapSomething& obj) { return Op.Load(obj); }
  virtual ~TBlockFault() = default;

private:
  friend Boolean ReadBlock(Z3D::TPlugin3D&, const zrapi::WrapSomething&, TKmfData&, TBlockFault&);
  UInteger BlockSize = 0;  ///< data bytes of the block being read
};

/// The feature's block into S through the base's reader, with the
/// operation's version from it; false, with the version as it was and the
/// fault saying why, when there is no block, it is too big, or its version
/// is one this library does not know (newer than its own, or a header of a
/// version before headers were written).
Boolean ReadBlock(Z3D::TPlugin3D& Op, const zrapi::WrapSomething& obj, TKmfData& S, TBlockFault& Fault);

/// Store of an operation: its fields into a fresh memory stream (version
/// 97), handed to the base's block writer.
template <class Op>
Boolean Store(Op& O, const zrapi::WrapSomething& obj)
{
  TKmfData S;
  TBlockWriter W(S);
  O.Fields(W);
  return O.Z3D::TPlugin3D::Store(obj, S);
}

/// Load of an operation: the feature's block through the base's reader,
/// then the fields; false, with every field and the version as they were,
/// when there is no block or it is damaged or cut short.
template <class Op>
Boolean Load(Op& O, const zrapi::WrapSomething& obj)
{
  const Integer Was = O.Version;
  TKmfData S;
  if (!ReadBlock(O, obj, S, O))
    return false;
  TBlockReader R(S);
  O.Fields(R);
  if (!R.Commit()) {
    if (R.Refusal().Empty())
      O.Damaged(S);
    else
      O.BlockFault = R.Refusal();
    O.Version = Was;
    return false;
  }
  O.NoFault();
  return true;
}

/// The base of the die operations that store their fields through the
/// routines above: T is the operation class, with its single instance, a
/// member template Fields (io) listing its stored fields in block order (an
/// operation without stored fields of its own keeps the empty list here).
template <class T>
class TDieOperation : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<T>, public TBlockFault
{
public:
  using Z3D::TOperationSingleton<T>::PInstance;
  using WrapSomething = zrapi::WrapSomething;
  using Z3D::TPlugin3D::TPlugin3D;

  Boolean Store(WrapSomething obj) override { return DieBlock::Store(static_cast<T&>(*this), obj); }
  Boolean Load(WrapSomething obj) override { return DieBlock::Load(static_cast<T&>(*this), obj); }

  template <class IO>
  void Fields(IO&)
  {
  }
};

/// The start of every build: the method's name as a debug trace, the
/// binding to the feature and the previous results cleared. False, with
/// nothing cleared, when the feature cannot be bound. A rebuild (not a
/// phantom) first reads the feature's own block and the blocks of the die
/// features before it that it builds on (Reads: their operations): one
/// that cannot be read stops it with the feature's error "<operation>:
/// блок параметров повреждён: <why>" (its own also shown in a message
/// box), and its results stay as its last rebuild left them.
Boolean BeginBuild(Z3D::TPlugin3D& Op, const char* Method, const zrapi::WrapSomething& obj, Boolean Phantom,
                   std::initializer_list<Z3D::TPlugin3D*> Reads = {});

/// The one boolean result option on the bound feature's user operation;
/// nothing when the feature has none.
void SetResultOption(Z3D::TPlugin3D& Op, Boolean On);

}  // namespace DieBlock
