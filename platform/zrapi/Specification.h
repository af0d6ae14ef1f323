// Specifications: the descriptions of a document (a style library and style
// each) with their base objects, the columns of an object, the documents
// attached to it, and the specification document's own setting. Every
// document answers `ISpecificationDescriptions` to a query; a specification
// document (".spw") also answers `ISpecificationDocument`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/InterfaceMacros.h"

namespace zrapi {

namespace iid {
enum : IID {
  ISpecificationDocument = 650,
  ISpecificationDescriptions,
  ISpecificationDescription,
  ISpecificationBaseObjects,
  ISpecificationBaseObject,
  ISpecificationColumns,
  ISpecificationColumn,
  IAttachedDocuments,
};
}  // namespace iid

#define ZRAPI_SPECIFICATION_FORWARD(Name) \
  class Name;                             \
  using Name##Ptr = SmartPtr<Name, iid::Name>;
ZRAPI_SPECIFICATION_FORWARD(ISpecificationDocument)
ZRAPI_SPECIFICATION_FORWARD(ISpecificationDescriptions)
ZRAPI_SPECIFICATION_FORWARD(ISpecificationDescription)
ZRAPI_SPECIFICATION_FORWARD(ISpecificationBaseObjects)
ZRAPI_SPECIFICATION_FORWARD(ISpecificationBaseObject)
ZRAPI_SPECIFICATION_FORWARD(ISpecificationColumns)
ZRAPI_SPECIFICATION_FORWARD(ISpecificationColumn)
ZRAPI_SPECIFICATION_FORWARD(IAttachedDocuments)
#undef ZRAPI_SPECIFICATION_FORWARD

/// The columns of a specification line.
enum zrSpecificationColumnTypeEnum : int {
  zrSColumnFormat = 1,
  zrSColumnZone = 2,
  zrSColumnPosition = 3,
  zrSColumnMark = 4,   ///< designation
  zrSColumnName = 5,
  zrSColumnCount = 6,  ///< quantity
  zrSColumnNote = 7,
};

/// The sections of a specification, in the order they are listed.
enum zrSpecificationSectionEnum : int {
  zrSSectionDocumentation = 1,
  zrSSectionAssembly = 5,
  zrSSectionDetails = 20,
  zrSSectionStandard = 25,
};

/// A specification document's own setting.
class ISpecificationDocument : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISpecificationDocument)
  /// The text shown with the specification; saved with it.
  ZRAPI_TEXT(Comment)
};

/// The descriptions of a document.
class ISpecificationDescriptions : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISpecificationDescriptions)
  virtual int GetCount() = 0;
  /// The description at `index`; none out of range.
  virtual ISpecificationDescriptionPtr GetItem(int index) = 0;
  /// The description of the style `style` of the style library `library`;
  /// none when the document has none.
  virtual ISpecificationDescriptionPtr Find(const std::wstring& library, int style) = 0;
  /// A new description; none for an empty library, a style below 1 or one
  /// the document has already.
  virtual ISpecificationDescriptionPtr Add(const std::wstring& library, int style, const std::wstring& name) = 0;
};

class ISpecificationDescription : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISpecificationDescription)
  virtual std::wstring GetLibraryName() = 0;
  virtual int GetStyle() = 0;
  virtual std::wstring GetName() = 0;
  virtual ISpecificationBaseObjectsPtr GetBaseObjects() = 0;
};

/// The base objects of a description. A new object is pending until its
/// first `Update`: it is neither saved nor exported before.
class ISpecificationBaseObjects : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISpecificationBaseObjects)
  virtual int GetCount() = 0;
  virtual ISpecificationBaseObjectPtr GetItem(int index) = 0;
  /// A new object of the section (`zrSpecificationSectionEnum`) carrying the
  /// attribute type `attributeType`; none for another section.
  virtual ISpecificationBaseObjectPtr Add(int section, std::uint64_t attributeType) = 0;
};

class ISpecificationBaseObject : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISpecificationBaseObject)
  virtual int GetSection() = 0;
  virtual std::uint64_t GetAttributeType() = 0;
  virtual ISpecificationColumnsPtr GetColumns() = 0;
  virtual IAttachedDocumentsPtr GetAttachedDocuments() = 0;
  /// The objects of the document the line stands for; `flag` is kept with them.
  virtual bool SetGeometry(const TVOfKAO& objects, bool flag) = 0;
  virtual TVOfKAO GetGeometry() = 0;
  /// Commits the object; false once its document is closed.
  virtual bool Update() = 0;
};

class ISpecificationColumns : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISpecificationColumns)
  /// The column of the type (`zrSpecificationColumnTypeEnum`) in `block`
  /// (from 1), sub-column `number` (from 0); none for another type.
  virtual ISpecificationColumnPtr GetColumn(int type, int block, int number) = 0;
};

class ISpecificationColumn : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISpecificationColumn)
  virtual int GetColumnType() = 0;
  virtual int GetBlockNumber() = 0;
  virtual int GetNumber() = 0;
  virtual ITextPtr GetText() = 0;
};

/// The documents attached to a specification object, by path.
class IAttachedDocuments : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IAttachedDocuments)
  virtual int GetCount() = 0;
  /// The path of the attachment at `index`; empty out of range.
  virtual std::wstring GetPath(int index) = 0;
  virtual int GetFlag(int index) = 0;
  /// Attaches the document `path` (kept as given); false for an empty path.
  virtual bool Add(const std::wstring& path, int flag) = 0;
};

/// The committed specification objects of a document (`IZelmarDocument`) as
/// text for people: a heading per section, in the order documentation,
/// assembly units, details, standard products, then a line per object
/// (position, designation, name, quantity, note, tab-separated) and a line
/// per attached file. Empty for none or a closed document. An attached file
/// inside the saved document's own folder is written relative to it.
std::string SpecificationText(IZrUnknown* document);
/// The same objects as CSV in UTF-8: ";" between fields, a header row, then
/// a row per object: section, position, designation, name, quantity, note,
/// the attached files joined by "|". A field holding ";", a quote or a line
/// break is quoted (quotes doubled). Rows end with CR LF.
std::string SpecificationCsv(IZrUnknown* document);

}  // namespace zrapi
