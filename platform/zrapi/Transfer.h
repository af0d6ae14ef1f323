// The transfer service: host objects by reference number.
#pragma once

#include <cstdint>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Core.h"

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
};

/// The transfer service of the running host; none when no host runs.
ITransferServicePtr GetTransferService();

}  // namespace zrapi
