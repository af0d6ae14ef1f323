// TRegistrator: the parameters announced under numeric ids, the ids the user
// edited and their stored values, replayed after the design rules ran;
// TAVariable: named variables and expressions that become host document
// variables and dimension links.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TMemory.h"
#include "Service/Core/TVariablePtr.h"

class TKmfData;
class TModeler3D;
class TAVariable;

/// Makes host document variables of a variable list; the modeler layer
/// registers it at start-up.
using TLinkedVariablesMaker = void (*)(TAVariable& variables, TModeler3D* modeler, Boolean parametric);

/// Named variables and expressions. Entries never move: references handed
/// out by AddExp stay valid until ClearVariable. Appends and lookups take the
/// list's lock, so the build jobs of several details may share one list.
class TAVariable
{
public:
  TAVariable() : ACountVariables(16, 16) {}
  virtual ~TAVariable() = default;

  /// Registers the maker of host variables (null: none). Returns the previous one.
  static TLinkedVariablesMaker SetLinkedVariablesMaker(TLinkedVariablesMaker maker);

  /// Creates one host variable per entry (name Comment, the pointed value,
  /// note Hint), linked to the same-named variable of LinkDocName when that is
  /// set. Nothing for a null modeler, a false flag or no registered maker.
  virtual void drAddLinkedVariables(TModeler3D* modeler, Boolean parametric);

  /// Appends a pvReal variable named name over p, its Value the present
  /// value; nothing for a null pointer.
  void AddVar(const Str& name, Real* p, const Str& note);
  /// Appends an expression of the text with the value; returns its Value,
  /// which dimension operations pass back to find the expression.
  Real& AddExp(Real value, const Str& text);
  /// The first variable (not expression) whose data pointer is &r; else the
  /// first expression with it; else null.
  TIdVariable* GetVariable(const Real& r);
  /// The Comment of GetVariable(r); with none, r with two decimals right-aligned to 7.
  Str GetExp(const Real& r);
  void ClearVariable()
  {
    std::lock_guard<std::mutex> hold(Lock);
    AVariables.clear();
  }
  Integer Count() const { return static_cast<Integer>(AVariables.size()); }
  TIdVariable& Item(Integer i) { return AVariables[static_cast<size_t>(i)]; }
  const TIdVariable& Item(Integer i) const { return AVariables[static_cast<size_t>(i)]; }

  TArrayOf<int> ACountVariables;
  /// The document whose variables the host variables are linked to (empty for none).
  Str LinkDocName;

  /// A build that appends to the list holds it for its duration (holds are
  /// counted and nest); the list is not rebuilt while any hold lasts.
  void Hold() { Holds.fetch_add(1); }
  void Unhold() { Holds.fetch_sub(1); }
  Boolean Held() const { return Holds.load() > 0; }

private:
  TIdVariable* FindVariable(const Real& r);

  std::mutex Lock;
  std::deque<TIdVariable> AVariables;
  std::atomic<Integer> Holds{0};
};

/// Holds a variable list for the life of the object.
class TAVariableHold
{
public:
  explicit TAVariableHold(TAVariable& iList) : List(iList) { List.Hold(); }
  ~TAVariableHold() { List.Unhold(); }
  TAVariableHold(const TAVariableHold&) = delete;
  TAVariableHold& operator=(const TAVariableHold&) = delete;

private:
  TAVariable& List;
};

/// The registry of announced parameters, in announcement order.
class TRegistrator : public TArrayOf<TIdVariable>
{
public:
  TRegistrator() : TArrayOf<TIdVariable>(256, 256), EditedId(256, 256) {}
  ~TRegistrator() override = default;

  /// Appends a pvReal (pvInteger) parameter over the value when CheckId
  /// accepts id; otherwise shows "Ошибка регистрации " and appends nothing.
  void Announcement(Integer id, Real& value, const Str& comment, const Str& hint);
  void Announcement(Integer id, Integer& value, const Str& comment, const Str& hint);
  /// The id is positive and not yet announced.
  Boolean CheckId(Integer id) const;
  /// The first parameter with the id; null for 0 or none.
  TIdVariable* Get(Integer id);
  /// The id of the first parameter over p; 0 for null or none.
  Integer GetId(const void* p) const;
  Str GetComment(const void* p) const;
  Str GetTitul(const void* p) const;
  /// The data pointer of the parameter with the id when it is a pvReal (pvInteger); else null.
  Real* GetPReal(Integer id);
  Integer* GetPInteger(Integer id);
  Integer GetCount() const { return Count; }
  void Init() {}

  /// Forgets the edits (the stored values stay until the next StoreEdit).
  void ClearEdit() { EditedId.Clear(); }
  /// Runs the dependences from p, then records the parameter over p as
  /// edited (once) and stores the edited values.
  void MarkEdit(void* p);
  /// Rewrites EditedStream: a memory stream with its header and, for every
  /// edited announced id in order, the parameter's record with its present value.
  void StoreEdit();
  /// Applies the stored values of all edited parameters in order, each
  /// followed by its dependences; then stores the edited values again.
  void MakeEdit();
  /// Applies the stored value of the parameter over p only (no dependences).
  void MakeEdit(void* p);

  /// EditedId (second array form), then StoreEdit, then EditedStream as a memory block.
  void toStream(TKmfData& S);
  /// Reads EditedId and EditedStream; values apply at the next MakeEdit.
  void fromStream(TKmfData& S);

  TMemory EditedStream;
  TArrayOf<int> EditedId;

private:
  TIdVariable* Find(const void* p);
  const TIdVariable* Find(const void* p) const;
  void Announce(Integer id, TVariablePtr::TypeVarianble kind, void* value, const Str& comment, const Str& hint);

  Integer Replaying = 0;        // MakeEdit is running: StoreEdit waits for its end
  Boolean StorePending = false;
};

/// The process-wide registry of announced parameters.
/// The process-wide registry of announced parameters (made on first use).
TRegistrator& GetRegistrator();
#define Registrator (GetRegistrator())
/// The process-wide list of named variables and expressions.
/// The process-wide named variables (made on first use).
TAVariable& GetAVariable();
#define AVariable (GetAVariable())
