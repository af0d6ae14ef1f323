// The process-wide list of assembly bodies: every body a kernel modeler saves
// is recorded under its detail code; the assembly routines place duplicates
// of recorded bodies by matrices; the mover shifts the moving bodies with the
// press stroke by the expressions they carry as marks.
//
// Threads: the parallel build saves bodies from several worker threads at
// once. Every operation on the lists takes the list's lock, and records are
// handed out as copies or reached by index, never as pointers into the
// lists (which growth moves). Each thread has its own stack of open parents:
// a part is opened and saved on the thread that builds it.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TDetailCode.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/P7K/drP7K.h"

class PkSolid;
class TModeler3D;

namespace P7K {

/// One record of the list: a body under its code.
class TPart
{
public:
  /// The key of the placement matrix on a placed body.
  static constexpr const char* NameAttrMtr = "Mtr";

  operator PkSolid*() const { return Body; }
  /// Detail and suffix equal (the copy index is not looked at).
  Boolean IsDC(Integer detail, Integer suffics) const { return Id.Is(detail, suffics); }
  /// Stores the four fields; a body gets the matrix as its "Mtr" attribute
  /// (the matrix's 128 bytes in their text form).
  void Set(PkSolid* body, TDetailCode code, const TMtr3D& matrix, TDetailCode parent);

  PkSolid* Body = nullptr;  ///< null for an empty part
  TDetailCode Id;           ///< detail, copy index, suffix
  TMtr3D Mt;                ///< placement of a placed part; identity otherwise
  TDetailCode Pearent;      ///< code of the parent part; 0 for none
};

/// The marks of a moving body: the expressions of its displacement in the
/// stroke parameter K, their variables, and the K at which it stands. The
/// marks are shared: a caller sets them and then marks, moves or inserts on
/// the same thread; each operation takes the marks' lock.
class TMover
{
public:
  static constexpr Integer iFdX = 0, iFdY = 1, iFdZ = 2, iFV = 3, iK = 4;

  /// The five keys and the five marks at "0", "0", "0", "0" and K = 0.
  TMover();
  virtual ~TMover() = default;
  TMover(const TMover&) = delete;
  TMover& operator=(const TMover&) = delete;

  /// Writes every mark onto the solid; nothing for none.
  void Mark(PkSolid* solid);
  /// Reads every mark from the solid (a missing text becomes empty, a
  /// missing K 0); answers whether K was found. Nothing (false) for none.
  Boolean ReadMark(PkSolid* solid);
  /// Moves the solid from the stored K to K: by the change of the three
  /// expressions (a failing or empty one counts as 0). A change of length 0
  /// moves nothing and keeps the stored K; otherwise K is stored and its mark
  /// alone written onto the solid.
  void Move(PkSolid* solid, Real K);

  TAttr& AFdX() { return Marking[iFdX]; }
  TAttr& AFdY() { return Marking[iFdY]; }
  TAttr& AFdZ() { return Marking[iFdZ]; }
  TAttr& AFV() { return Marking[iFV]; }
  TAttr& AK() { return Marking[iK]; }

  void SetFdX(const Str& expression);
  void SetFdY(const Str& expression);
  void SetFdZ(const Str& expression);
  /// The expression and the variable list ("name, value, ...").
  void SetFdX(const Str& expression, const Str& variables);
  void SetFdY(const Str& expression, const Str& variables);
  void SetFdZ(const Str& expression, const Str& variables);
  void SetVars(const Str& variables);
  /// Empties the expression when it is a text.
  void ClearFdX();
  void ClearFdY();
  void ClearFdZ();

  TArrayOf<TAttr> Marking;
  Str NameAttr_FdX, NameAttr_FdY, NameAttr_FdZ, NameAttr_FV, NameAttr_K;

protected:
  /// Writes every mark onto the solid; the caller holds MarkLock.
  void WriteMarks(PkSolid* solid) const;
  void LetMark(Integer index, const Str& text);
  void ClearMark(Integer index);

  mutable std::recursive_mutex MarkLock;
};

/// The list of saved bodies, the placed parts and the open parents.
class TADetailPart : public TMover
{
public:
  TADetailPart();
  ~TADetailPart() override = default;

  /// Records a saved body: copy index = the number of records with a body
  /// of that detail and suffix (modulo 256). The list takes the body over;
  /// one without faces is recorded as none and released unless something
  /// holds it. Answers the new record's index in Storage.
  Integer Add(PkSolid* body, Integer detail, Integer suffics);
  /// Appends a stored record as it stands (a worker process's saved body:
  /// the list takes the body over) and answers its index.
  Integer AddStored(PkSolid* body, TDetailCode code, const TMtr3D& matrix, TDetailCode parent);
  /// Appends a placed part as it stands (a worker process's placed body).
  void AddPlaced(PkSolid* body, TDetailCode code, const TMtr3D& matrix, TDetailCode parent);
  /// Every record holding Old holds Now instead (Old is released when
  /// nothing else uses it); answers the number of records changed.
  Integer ReplaceBody(PkSolid* Old, PkSolid* Now);
  /// Places a duplicate of the first copy of the detail and suffix moved by
  /// the matrix, with the mover's marks; then places every stored child of
  /// that detail and suffix with its matrix times this one.
  void drInsert(Integer detail, Integer suffics, const TMtr3D& M);
  /// The body of the record with that detail, suffix and copy, or null.
  PkSolid* PfA(Integer detail, Integer suffics, Integer copy) const;
  /// Replaces the body of that record; the replaced body is released when
  /// nothing uses it. Nothing for a null body or no record.
  void Modify(PkSolid* body, Integer detail, Integer suffics, Integer copy);

  /// Sets the modeler's detail and suffix and opens them as the calling
  /// thread's current parent.
  void OpenPearent(TModeler3D& modeler, Integer detail, Integer suffics);
  /// Closes the calling thread's current parent; the modeler's detail and
  /// suffix become those of the parent below, when there is one. On an
  /// empty stack: "Error TADetailPart::ClosePearent".
  void ClosePearent(TModeler3D& modeler);
  /// The record's parent becomes the calling thread's current parent (0
  /// when there is none or it is the record's own detail and suffix).
  void SetPearent(TPart& record) const;
  /// The same for the stored record at the index.
  void SetPearent(Integer index);
  /// The calling thread has an open parent.
  Boolean IsCurrentPearent() const;
  /// The calling thread's open parents, top last.
  TArrayOf<TDetailCode> APearent() const;

  Integer AssemblyCount() const;
  /// The body of the placed part at the index.
  PkSolid* AssemblyItem(Integer index) const;
  /// The first placed part with exactly that code (copy included).
  std::optional<TPart> AssemblyGet(TDetailCode code) const;

  Integer StorageCount() const;
  /// A copy of the stored record at the index.
  TPart StorageItem(Integer index) const;
  /// The index of the last stored record (0 when there is none).
  Integer StorageLast() const;
  /// Sets the suffix of the stored record at the index (its slot is made
  /// when the list is empty).
  void SetStorageSuffics(Integer index, Integer suffics);

  /// Empties the lists and every thread's parents. With DeleteBodies the
  /// stored bodies and the placed duplicates that nothing uses are released.
  void Clear(Boolean DeleteBodies);
  /// Empties the placed parts.
  void ClearAssembly(Boolean Flag);
  /// Puts the stored records from the index From on in the order of detail,
  /// suffix and copy index (records equal in all three keep their order):
  /// bodies saved by several threads stand in an order that does not depend
  /// on the threads.
  void OrderStorage(Integer From);
  void drAllMates() {}

  TArrayOf<TPart> Assembly;  ///< the placed parts, in insertion order
  TArrayOf<TPart> Storage;   ///< every saved body, in saving order

private:
  TArrayOf<TDetailCode>& Pearents() const;

  mutable std::recursive_mutex Lock;
  mutable std::map<std::thread::id, TArrayOf<TDetailCode>> APearents;  // under Lock
};

/// The process-wide list of assembly bodies, made when the library loads.
extern TADetailPart ADP;

}  // namespace P7K
