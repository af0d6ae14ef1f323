// The transfer service: host objects by reference number.
#pragma once

#include <cstdint>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Core.h"

class PkSolid;
class PkFace;
class PkCurveEdge;

namespace zrapi {

/// Maps host objects to integer reference numbers and back. A reference
/// number names one object for the whole host session (it is the object's
/// `IAPIObject::GetReference`); 0 names none.
class ITransferService : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::ITransferService;
  static constexpr const char* Name = "ITransferService";
  /// The reference number of `object`; 0 for none.
  virtual std::int64_t GetReference(IZrUnknown* object) = 0;
  /// The object with the reference number `reference`, looked up among the
  /// objects of the document `document` (a document's reference number; 0
  /// looks everywhere). None when there is no such living object.
  virtual IZelmarAPIObjectPtr GetObjectByReference(std::int64_t reference,
                                                   std::int64_t document) = 0;
  /// The host-core face of an API object: the object within the component
  /// it lives in (a top part lives in itself), which is also the edit
  /// component. Empty for none and for objects without a host-core face.
  virtual WrapSomething GetCoreObject(IZrUnknown* object) = 0;
  /// The API face of a host-core object; none for an empty wrapper.
  virtual IZelmarAPIObjectPtr GetApiObject(const WrapSomething& object) = 0;
  /// The kernel solid of a body, its face of a face, its edge of an edge:
  /// the host's own object, valid while the host object lives; the caller
  /// takes a reference to keep it longer. Null for other objects.
  virtual PkSolid* GetSolid(IZrUnknown* body) = 0;
  virtual PkFace* GetFace(IZrUnknown* face) = 0;
  virtual PkCurveEdge* GetEdge(IZrUnknown* edge) = 0;
};

/// The transfer service of the running host; none when no host runs.
ITransferServicePtr GetTransferService();

}  // namespace zrapi
