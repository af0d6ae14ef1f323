// The host model bridge and the base of the model-tree operations: host
// edges, faces and vertices, sets of model objects and the shortcuts onto the
// host-API modeler (drZelmar.h, maZelmar.h); the conversions between the
// host's API objects, its internal model and the kernel; the bodies of a
// component; the result list of an operation with stable body ids; the
// references of a feature; the lookup of features and bodies; the
// specification section of a body; and TPlugin3D, the operation the host
// rebuilds, with its parameter block in the host document.
#pragma once

#include <string>

#include "Service/Core/DString.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TDetailCode.h"
#include "Service/Core/Types.h"
#include "Service/ModelerApi/drZelmar.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/Z3D/drZ3DDim.h"
#include "Service/Z3D/drZelmar.h"
#include "Service/Z3D/maZelmar.h"

#include "platform/p7k/PkAttribute.h"
#include "platform/zrapi/Core.h"
#include "platform/zrapi/Model.h"
#include "platform/zrapi/Operations.h"

class PkCurve3D;
class PkCurveEdge;
class PkFace;
class PkName;
class PkSolid;
class PkVertex;
struct PkStepData;
class TMeshDraw;

namespace P7K {
class TADetailPart;
class TAMeshObj;
class TMeshCache;
}  // namespace P7K

namespace Z3D {

using zrapi::IfComponent;
using zrapi::WrapSomething;

// Host-kernel object transfer --------------------------------------------------------------

/// The host-core object of an API object; empty for none.
WrapSomething Transfer(const zrapi::IZelmarAPIObjectPtr& Obj);
/// The API object of a host-core object, looked up under the active document
/// of the host application the host-API modeler is bound to. Type does not
/// change the result: callers ask the answer for what they need.
zrapi::IZelmarAPIObjectPtr Transfer(const WrapSomething& Obj, zrapi::zrObj3dTypeEnum Type = zrapi::o3d_unknown);
/// The object of the kind Type with the kernel name Name in Component; the
/// wrapper's components are Component, its object null when there is none.
WrapSomething Transfer(zrapi::ObjectType Type, const PkName& Name, IfComponent* Component);
/// The host-core object behind an API-core base object; empty for none.
WrapSomething TransferBO(zrapi::api_core::IBaseObject* BO);
/// The kernel face of a host face in the space of the wrapper's edit
/// component: the host's own face when there is no edit component or it is
/// the face's own; otherwise a transformed duplicate that the caller owns
/// (untransformed when the host gives no matrix). Null for none.
PkFace* GetPkFace(const WrapSomething& Face);
/// The first kernel edge a host edge stands for; null for none.
PkCurveEdge* GetPkCurveEdge(const WrapSomething& Edge);
/// The kernel curve of a host curve (valid while the host object lives).
PkCurve3D* GetPkCurve3D(const WrapSomething& Curve);
/// The kernel vertex of a host vertex; null for none.
PkVertex* GetVertex(const WrapSomething& Vertex);
/// The kernel solid of the final thread of a body (a shell thread with its
/// component); FinalThread, when given, gets that thread's id once the
/// component's detail solid is found. Null for none.
PkSolid* GetSolidFrom(const WrapSomething& Body, UInteger* FinalThread = nullptr);

// Host-object wrappers ------------------------------------------------------------------------

/// A host API object of type N (held counted in Api7) paired with its
/// host-core object Obj.
template <std::int32_t N, class Ptr>
class TObject7Z3D : public drApi::TObject7<N, Ptr>
{
public:
  using drApi::TObject7<N, Ptr>::Api7;

  TObject7Z3D() = default;
  TObject7Z3D(const TObject7Z3D& O) : drApi::TObject7<N, Ptr>(O.Api7), Obj(O.Obj) {}
  ~TObject7Z3D() override = default;

  void Clear()
  {
    Obj.Clear();
    Api7 = nullptr;
  }
  /// Api7 made from Obj (its API object asked for Ptr); none when either
  /// step fails.
  void InitApi() { Api7 = Ptr(Transfer(Obj)); }
  /// Obj = W, then InitApi.
  void Init(const WrapSomething& W)
  {
    Obj = W;
    InitApi();
  }
  /// Takes iApi7 (kept when both denote the same host object), then Obj from it.
  void Init(const Ptr& iApi7)
  {
    if (!iApi7 || !zrapi::IsSameObject(Api7, iApi7))
      Api7 = iApi7;
    if (Api7)
      Obj = Transfer(zrapi::IZelmarAPIObjectPtr(Api7));
  }
  Boolean Valid() const { return Obj.Valid(); }
  /// Nothing for a wrapper of another type; otherwise Obj and Api7 (kept when
  /// both denote the same host object).
  template <std::int32_t M, class P>
  TObject7Z3D& Assign(const TObject7Z3D<M, P>& O)
  {
    if constexpr (M == N) {
      Obj = O.Obj;
      if (!O.Api7 || !zrapi::IsSameObject(Api7, O.Api7))
        Api7 = Ptr(O.Api7);
    }
    return *this;
  }
  TObject7Z3D& operator=(const TObject7Z3D& O) { return Assign(O); }
  TObject7Z3D& operator=(const WrapSomething& W)
  {
    Obj = W;
    return *this;
  }
  operator WrapSomething() const { return Obj; }
  explicit operator bool() const { return Valid(); }

  WrapSomething Obj;
};

/// The same layout, for the user object of an operation.
template <std::int32_t N, class Ptr>
class TObjectZ3D : public TObject7Z3D<N, Ptr>
{
public:
  using TObject7Z3D<N, Ptr>::TObject7Z3D;
  using TObject7Z3D<N, Ptr>::operator=;
};

using TBodyZ3D = TObject7Z3D<zrapi::o3d_body, zrapi::IBodyPtr>;
using TEntityZ3D = TObject7Z3D<zrapi::o3d_entity, zrapi::IModelObjectPtr>;

// Bodies of a component -----------------------------------------------------------------------

/// One body of a component: its kernel solid as read and as now, thread id,
/// detail code, names and display state. Owns nothing but its strings (and
/// Solid while Modify, until it is handed to the results).
class TSolidZ3D : public TBodyZ3D
{
public:
  static constexpr UInteger NoThread = 0xFFFFFFFF;

  TSolidZ3D() = default;
  TSolidZ3D(const TSolidZ3D&) = default;
  TSolidZ3D& operator=(const TSolidZ3D&) = default;
  ~TSolidZ3D() override = default;

  operator PkSolid*() const { return Solid; }
  operator zrapi::ShellThread*() const { return shellTread; }
  operator WrapSomething() const { return Obj; }
  operator UInteger() const { return Tread; }
  operator TString() const { return Name; }
  /// Both host-core objects answer the reference-object interface, with the
  /// same kind and equal kernel names (count and hash).
  Boolean operator==(const WrapSomething& W) const;
  Boolean IsModify() const { return Modify; }
  Boolean IsExclude() const { return Excluded; }
  /// S becomes the body's modified solid, with the attributes of the solid
  /// it replaces.
  void Set(PkSolid* S);
  /// Shows or hides the body (a standard part's body: its whole part); true
  /// when something was switched.
  Boolean SetVisible(Boolean iVisible);

  TDetailCode Detail;
  zrapi::PartItemHolder* PS = nullptr;
  zrapi::ShellThread* shellTread = nullptr;
  UInteger Tread = NoThread;
  PkSolid* Oryginal = nullptr;
  PkSolid* Solid = nullptr;
  TString Name;
  TString ComponentName;
  Boolean Modify = false;
  Boolean Excluded = false;
  Boolean Visible = true;
  Boolean Standart = false;
  Boolean prVisible = true;
  Boolean VisibleComp = false;
};

/// The bodies of a component and of its sub-components, in the order found.
class TASolidZ3D : public TArrayOf<TSolidZ3D>
{
public:
  TASolidZ3D(Integer MaxCount, Integer Delta) : TArrayOf<TSolidZ3D>(MaxCount, Delta) {}
  ~TASolidZ3D() override = default;

  /// The bodies of Component, its sub-components' first (depth first);
  /// without Update the list is emptied first. Threads taken into others
  /// and threads without a solid give no entry.
  void Init(IfComponent* Component, Boolean Update);
  /// The owners (kernel solids) of the meshes a mesh drawing shows, each
  /// once, visible and named from its name attribute. Built with the
  /// meshes in the view (Events).
  void Init(TMeshDraw& MeshDraw);
  /// Every entry's Solid back to Oryginal, Modify cleared.
  void ReInit();

  TSolidZ3D* Exist(const PkSolid* S);
  TSolidZ3D* Exist(UInteger Thread);
  TSolidZ3D* Exist(const TString& Name);
  /// The first entry with that detail number (copy index and suffix are
  /// not compared).
  TSolidZ3D* Exist(const TDetailCode& Code);
  /// The solid of the first entry with that thread; null for none.
  PkSolid* GetThread(UInteger Thread);
  /// A solid the caller may change: the stored one of a modified entry,
  /// otherwise a new duplicate (the entry unchanged). Entries without a
  /// solid are passed over.
  PkSolid* GetThreadForModify(UInteger Thread);
  /// The first entry of that thread takes S as its modified solid.
  void ModifyThread(UInteger Thread, PkSolid* S);
};

// Operation results ---------------------------------------------------------------------------

/// The operation's handle on the host's result list of its feature: a
/// snapshot of the previous results, by which new bodies keep the ids of the
/// bodies they continue.
class TOperationResult
{
public:
  /// One previous result.
  struct TThreadSolid {
    Integer DC = -1;
    Integer Suffics = 0;
    UInteger Thread = 0xFFFFFFFF;
    Boolean Excluded = false;
    Integer Copy = 0;
    SimpleName ItemName = 0;
  };

  /// The id that asks the host for a new body.
  static constexpr UInteger ThreadAddResult = 0xFFFFFFFF;

  TOperationResult() = default;
  explicit TOperationResult(zrapi::TAResult& R) { Init(R); }
  TOperationResult(const TOperationResult&) = delete;
  TOperationResult& operator=(const TOperationResult&) = delete;
  virtual ~TOperationResult() = default;

  /// Binds to the list and takes the snapshot of its solids.
  void Init(zrapi::TAResult& R);
  /// Forgets the list (the snapshot stays).
  void Unbind() { pAResult = nullptr; }
  /// Empties the host's list; the snapshot forgets its matches.
  void Clear();
  /// Unbound, or the host's list is empty.
  Boolean Empty() const { return !pAResult || pAResult->empty(); }
  Integer CountLast() const { return LastResult.Count; }
  const TThreadSolid& GetResult(Integer Index) const { return LastResult[Index]; }

  /// The thread of the previous body S continues (marked matched), or
  /// ThreadAddResult.
  UInteger GetThread(PkSolid* S);
  /// The thread of the first previous body of exactly that detail and
  /// suffix, or ThreadAddResult; marks nothing.
  UInteger GetThread(Integer DC, Integer Suffics) const;
  /// The solid of the first entry of the host's list with that thread.
  PkSolid* GetSolid(UInteger Thread) const;

  /// Pushes S under the id of the previous body it continues, or as new.
  void Add(PkSolid* S);
  /// Pushes S under Thread.
  void Modify(PkSolid* S, UInteger Thread);
  /// Removes the body Thread: an empty solid under its id.
  void Remove(UInteger Thread);
  /// Add of every placed part's body, in order.
  void Add(const P7K::TADetailPart& A);
  /// Modify of every modified body with its solid and thread.
  void Add(const TASolidZ3D& A);
  /// Remove of every body not modified.
  void Remove(const TASolidZ3D& A);
  /// An id the host's list already carries becomes ThreadAddResult (with a
  /// debug trace line).
  void CheckThread2(PkSolid* S, UInteger& Thread);
  /// Puts S into the host's list (into a leading empty placeholder when
  /// there is one). The list's entry holds the one reference; nothing for id
  /// 0, no solid or no list.
  void Push(PkSolid* S, UInteger Thread);
  /// Shows the ids of the list in two messages.
  void DebugView() const;

  zrapi::TAResult* pAResult = nullptr;
  TArrayOf<TThreadSolid> LastResult{128, 128};

protected:
  /// Writes one debug trace line.
  virtual void Trace(const TString& Text);
};

// Operation references ------------------------------------------------------------------------

/// The operation's handle on its feature's reference container. Indices
/// beyond the count are taken as the count (append).
class TReferences
{
public:
  TReferences() = default;
  TReferences(const TReferences&) = delete;
  TReferences& operator=(const TReferences&) = delete;

  /// Binds to Obj's user object.
  void Init(const WrapSomething& Obj);
  /// Forgets the user object.
  void Unbind() { userObject = TUserObjectIf(); }
  Integer Count() const;
  Boolean Clear();
  Boolean Add(const WrapSomething& WS);
  void Insert(Integer Index, const WrapSomething& WS);
  void Set(Integer Index, const WrapSomething& WS);
  void Set(Integer Index, const zrapi::IModelObjectPtr& Entity);
  /// The reference with its component; empty when unbound or out of range.
  WrapSomething GetWS(Integer Index) const;
  /// The references from Index on, as GetWS gives each, with the container
  /// asked for once (a feature of many references reads them all at once).
  std::vector<WrapSomething> GetAllWS(Integer Index) const;
  /// The reference as a model object; none when missing.
  zrapi::IModelObjectPtr GetApi7(Integer Index) const;
  /// AEntity = the references from Index on, as model objects (none kept).
  void GetFrom(Integer Index, drApi::TAOfComEntity& AEntity) const;
  /// Keeps references 0 to Index - 1 and puts AEntity's objects after them.
  void SetFrom(Integer Index, const drApi::TAOfComEntity& AEntity);

  const WrapSomething* Object = nullptr;
  TUserObjectIf userObject;

private:
  zrapi::ReferenceContainer* Container() const;
};

// Finding plug-in objects and features --------------------------------------------------------

/// The first plug-in object of the type in Component's rebuild history
/// (excluded ones passed over; with CheckIsRollBacked only those up to the
/// current rebuild position and not rolled back). A type the host reports
/// without braces gets them before comparing.
WrapSomething FindPluginObj(IfComponent* Component, const TString& Type, Boolean CheckIsRollBacked);
/// The shell thread of the body Id in Component (object null for none).
WrapSomething FindShellThreadByID(IfComponent& Component, UInteger Id);
/// The last feature of Component of that kind and name.
WrapSomething FindByTypeName(IfComponent* Component, zrapi::ObjectType Type, const TString& Name);
/// The first user-object operation of Component of that type (exact text),
/// neither excluded nor rolled back.
WrapSomething FindPluginZ3D(IfComponent* Component, const TString& Type);
/// The first user object of the part of that type (exact text), neither
/// excluded nor rolled back.
zrapi::IUserObject3DPtr FindPluginZ3D(const zrapi::IPartPtr& Part, const TString& Type);
/// A new user object of the type in the host-API modeler's current part,
/// made its current 3D object; empty when none could be made.
WrapSomething drPluginZ3D(const std::wstring& Type, Integer CommandId);

// Specification sections ----------------------------------------------------------------------

namespace Spc {
enum SpcSectionType : Integer {
  spSecUnknown = 0,
  spSecAssemUnits = 1,
  spSecDetail = 2,
  spSecStandartProducts = 3,
  spSecOtherProducts = 4,
  spSecMaterials = 5,
};
/// Kinds 1 to 5 give 15, 20, 25, 30, 35; anything else 65535.
unsigned short GetSectionByType(SpcSectionType Type);
unsigned short GetSectionByType(Integer Type);
/// The inverse; unknown numbers give spSecUnknown.
SpcSectionType GetTypeBySection(unsigned short Section);
/// The body takes part in the specification in every style, in the section
/// TS (named "Стандартные изделия"), with the note and the position DC.
void Set(const WrapSomething& Body, Integer DC, zrapi::PredefinedSectionNumberEnum TS, const TString& Note);
}  // namespace Spc

// The model-tree operation --------------------------------------------------------------------

/// The host interfaces of the feature an operation is bound to.
class TPluginHolders
{
public:
  WrapSomething Object;
  zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> userOperation;
  TUserObjectIf userObject;
  zrapi::IfPtr<zrapi::IfLibraryObject, zrapi::IfLibraryObjectId> libraryObject;
  zrapi::IfPtr<zrapi::IfPartObject, zrapi::IfPartObjectId> partObject;
  zrapi::IfPtr<zrapi::IfPartOperation, zrapi::IfPartOperationId> partOperation;
  zrapi::IfPtr<zrapi::IfFeature, zrapi::IfFeatureId> FeatureObject;
  zrapi::IfPtr<zrapi::IfBasePluginObject, zrapi::IfBasePluginObjectId> PluginObject;
  TDimOwnerIf dimOwner;
};

/// The base of every model-tree operation: one instance serves every feature
/// of its type, one at a time (not re-entrant). The host rebuilds a feature
/// through RebuildOperation; the operation binds to it (Begin ... End),
/// builds its bodies on its own kernel modeler (MakeSolid) and pushes them
/// into Results. No exception reaches the host: it becomes an error text
/// of the feature.
class TPlugin3D : public zrapi::BaseOperation3DPlugin,
                  public P7K::TModelerP7K,
                  public TPluginHolders,
                  public TPluginDimensions
{
public:
  using ERelationType = zrapi::ERelationType;
  using TPluginHolders::dimOwner;
  using TPluginHolders::Object;
  using TPluginHolders::userObject;

  /// iType: the type GUID in braces; iName: the display name (translated
  /// here); iIcon, iFontIcon: the icon glyph and its font.
  TPlugin3D(const TString& iType, const TString& iName, Integer iIcon, const TString& iFontIcon, ERelationType iRT);
  TPlugin3D(const TPlugin3D&) = delete;
  TPlugin3D& operator=(const TPlugin3D&) = delete;
  ~TPlugin3D() override;

  // The host's calls.
  bool RebuildOperation(WrapSomething obj) override;
  void PostRebuildOperation(WrapSomething obj) override;
  void PostAddFeature(WrapSomething obj) override;
  void PostUpdateFeature(WrapSomething obj) override;
  void SetOperationResult(WrapSomething obj) override;

  // The operation's own, overridden by the operations.
  /// Writes the parameters into the feature's block; false here.
  virtual Boolean Store(WrapSomething obj) { return false; }
  /// Reads the parameters from the feature's block; false here.
  virtual Boolean Load(WrapSomething obj) { return false; }
  virtual zrapi::IUserParametersPtr GetUserParameters(WrapSomething obj) { return nullptr; }
  virtual void Reset() {}
  /// Version = 97, then Begin.
  virtual Boolean Init(WrapSomething obj);
  /// Builds the bodies and pushes them into Results (Phantom: for a
  /// command's phantom rather than a host rebuild).
  virtual void MakeSolid(WrapSomething obj, Boolean Phantom) {}
  /// Moves the bodies of the feature's result list for the coefficient.
  virtual void MoveSolid(WrapSomething obj, const Real& K_LenMove);

  const TString& Type() const { return UserObjectType; }
  const PkUuid& Uuid() const { return typeUuid; }
  zrapi::BaseOperation3DPlugin* PInstance() { return this; }
  /// The operation's parameter version (not the kernel modeler's).
  Integer GetVersion() const { return Version; }

  /// Binds to obj's feature; true when it has a user-object operation and a
  /// user object.
  Boolean Begin(const WrapSomething& obj);
  /// Unbinds (the holders and the identification stay); the kernel
  /// modeler's version becomes 0.
  void End();
  /// The text, translated, as an error of the bound feature.
  void AddError(const TString& MessageError);
  /// Name, marking, colours and specification section of the result bodies
  /// from their attributes; true when some face got a face colour.
  Boolean UpdateProperties(IfComponent* comp, zrapi::TAResult& solResArr);
  /// Meshes of the bodies of the feature's component (not excluded).
  void GetInputMesh(const WrapSomething& obj, P7K::TAMeshObj& AMeshObj2, const PkStepData& StepData);
  /// Meshes of the solids of obj's result list; with a cache, a solid of a
  /// shape the cache holds at that step takes its meshes from there, and the
  /// cache then holds the meshes of these solids only.
  void GetResultMesh(const WrapSomething& obj, P7K::TAMeshObj& AMeshObj2, const PkStepData& StepData,
                     P7K::TMeshCache* Cache = nullptr);

  /// The stream's memory form becomes obj's block (an empty registry of announced parameters is filled first);
  /// false without a library object, and for a stream marked damaged (Error): its block stays, with an error text.
  Boolean Store(const WrapSomething& obj, const TKmfData& stream);
  /// The stream from obj's block, Version from the stream; false without a
  /// library object, for an empty block and for one too big for the stream
  /// (that one with an error text on the feature).
  Boolean Load(const WrapSomething& obj, TKmfData& stream);

  const TString UserObjectType;
  Integer Version = 0;
  const PkUuid typeUuid;
  const Integer Icon;
  const TString FontIcon;
  const ERelationType RelationType;
  const TString Name;
  TReferences RC;
  TASolidZ3D Solids{256, 256};
  TOperationResult Results;
  /// Set by the last Store with a stream that was marked damaged: nothing
  /// was stored, the block stored before stays.
  Boolean StoreRefused = false;
  Real* PChangeKLenMove = nullptr;
  Real* KLenMove = nullptr;

private:
  /// Runs a host call: an exception becomes an error text, the assembly
  /// body list is cleared and a binding made by the call is ended.
  template <class F>
  void Guarded(const char* Call, Boolean& Bound, F&& Body);
};

/// The host's version is one this library accepts (25.0, build 0 or 2693).
Boolean checkCurrentZelmarFileVersion();

/// The single instance of the operation class T (derived from TPlugin3D and
/// from this): a function-local static, made on first use, once whatever
/// threads ask first, made again on the next call when its constructor
/// threw, and destroyed when the library is unloaded. A class brings
/// PInstance into its own scope (using) over the base's member.
template <class T>
class TOperationSingleton
{
public:
  static T& Instance()
  {
    static T Result;
    return Result;
  }
  /// The factory the host is given: the instance as the host's plug-in
  /// base; null when it cannot be made. Nothing escapes to the host.
  static zrapi::BaseOperation3DPlugin* PInstance() noexcept
  {
    try {
      return &Instance();
    } catch (...) {
      return nullptr;
    }
  }
};

}  // namespace Z3D
