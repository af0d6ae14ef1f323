// Documents: the collection of open documents, a document, and its 3D and
// 2D faces.
#pragma once

#include <string>
#include <vector>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Enums.h"

namespace zrapi {

/// The documents open in the application.
class IDocuments : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IDocuments;
  static constexpr const char* Name = "IDocuments";
  virtual int GetCount() = 0;
  /// The document at `index` (from 0, in the order of opening); none out of
  /// range.
  virtual IZelmarDocumentPtr GetItem(int index) = 0;
  /// A new, empty, unnamed document of `type`; it becomes the active
  /// document. None for `zrDocumentUnknown`.
  virtual IZelmarDocumentPtr Add(DocumentTypeEnum type, bool visible) = 0;
  /// Opens the document saved in `path` (or a part from a model file: STEP
  /// ".step" ".stp", IGES ".iges" ".igs", BREP ".brep" ".brp"); it becomes
  /// the active document. A document already open
  /// under `path` is activated and answered. None when the file cannot be
  /// read; the error object then says why.
  virtual IZelmarDocumentPtr Open(const std::wstring& path, bool visible, bool readOnly) = 0;
};

/// An open document of any type.
class IZelmarDocument : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IZelmarDocument;
  static constexpr const char* Name = "IZelmarDocument";
  virtual DocumentTypeEnum GetDocumentType() = 0;
  /// Full path of the document's file; empty until it is saved.
  virtual std::wstring GetPathName() = 0;
  virtual bool GetVisible() = 0;
  /// True when the document has changes that are not saved.
  virtual bool GetModified() = 0;
  /// Makes the document the active document.
  virtual bool Activate() = 0;
  /// Saves the document to its file; false for a document never saved.
  virtual bool Save() = 0;
  /// Saves the document to `path`, which becomes its file.
  virtual bool SaveAs(const std::wstring& path) = 0;
  /// Closes the document, saving it first when `save` is true. Unsaved
  /// changes are lost otherwise. Objects of a closed document stay valid to
  /// call but do nothing.
  virtual bool Close(bool save) = 0;
  /// The manager of the document's user-data storages.
  virtual IUserDataStoragesMngPtr GetUserDataStoragesMng() = 0;
  /// Deletes the objects of `objects` (none entries are skipped) from the
  /// document; true when at least one was deleted.
  virtual bool Delete(const TVOfKAO& objects) = 0;
  /// Shows the toolbar set `name` with the document.
  virtual void SetToolbarSet(const std::wstring& name) = 0;
  /// The window of the document's view.
  virtual IDocumentFramePtr GetDocumentFrame() = 0;
  /// The document's event source.
  virtual IZelmarDocumentEventsPtr GetDocumentEvents() = 0;
};

/// A 3D document: part, assembly or technology assembly.
class IZelmarDocument3D : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IZelmarDocument3D;
  static constexpr const char* Name = "IZelmarDocument3D";
  /// The document's top part (for an assembly, the assembly itself).
  virtual IPartPtr GetTopPart() = 0;
  /// The object edited in place in this document; none when none is.
  virtual IFeaturePtr GetEditInPlaceObject() = 0;
  /// Display settings of the model, saved with it.
  virtual void SetAxesHidden(bool hidden) = 0;
  virtual void SetPlanesHidden(bool hidden) = 0;
  virtual void SetSketchesHidden(bool hidden) = 0;
  virtual void SetDimensionsHidden(bool hidden) = 0;
  virtual bool GetAxesHidden() = 0;
  virtual bool GetPlanesHidden() = 0;
  virtual bool GetSketchesHidden() = 0;
  virtual bool GetDimensionsHidden() = 0;
  /// Rebuilds the model; `full` rebuilds every feature, not only changed
  /// ones. True when the model rebuilt without errors.
  virtual bool RebuildDocument(bool full) = 0;
  /// Fits the model into the view.
  virtual void ZoomToFit() = 0;
  virtual ISelectionManagerPtr GetSelectionManager() = 0;
  virtual IChooseManagerPtr GetChooseManager() = 0;
  /// A new 3D process of the type (`zrProcess3DTypeEnum`) in this document;
  /// none for another type. The document also answers the external
  /// tessellation manager (`IExternalTessellationManager`) to a query.
  virtual IProcess3DPtr NewProcess3D(int type) = 0;
  /// Local coordinate systems are placed in the part's own coordinates
  /// (default true); false: in the current local system's.
  virtual bool GetLocalCSInPart() = 0;
  virtual void SetLocalCSInPart(bool on) = 0;
  /// The editing state: true while a feature is being edited.
  virtual bool GetEditMode() = 0;
  /// The object being edited; none when none is.
  virtual IModelObjectPtr GetEditObject() = 0;
  /// Makes `feature` (a feature of this document; none to end) the feature
  /// being edited. False for an object of another document.
  virtual bool SetEditFeature(IFeature* feature) = 0;
  /// True while a component is edited in place.
  virtual bool IsEditInPlace() = 0;
};

/// A 2D document: drawing or fragment (and the 2D document of a sketch being
/// edited).
class IZelmarDocument2D : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IZelmarDocument2D;
  static constexpr const char* Name = "IZelmarDocument2D";
  /// Pushes a 2D placement (shift, angle in degrees, scales along x and y)
  /// composed with the current one; later objects are placed through it.
  virtual void PushMatrix(double x, double y, double angle, double scaleX, double scaleY) = 0;
  /// Pops the innermost placement; false when the stack is empty.
  virtual bool PopMatrix() = 0;
  /// Number of placements on the stack.
  virtual int GetMatrixDepth() = 0;
  /// Maps a point through the placements on the stack.
  virtual void TransformPoint(double& x, double& y) = 0;
  virtual ISelectionManagerPtr GetSelectionManager() = 0;
  virtual IChooseManagerPtr GetChooseManager() = 0;
  /// A new 2D process of the type (`zrProcess2DTypeEnum`); none for another.
  virtual IProcess2DPtr NewProcess2D(int type) = 0;
  /// A new, open drawing group (a temporary one is not saved).
  virtual IDrawingGroupPtr NewDrawingGroup(bool temporary) = 0;
  /// The drawing object nearest to the point (x, y) of the sheet, when it
  /// passes within `radius` of it; none otherwise.
  virtual IDrawingObjectPtr FindObject(double x, double y, double radius) = 0;
};

/// The file ending of the documents of a type (".m3d" ...); empty for a type
/// without files.
std::wstring DocumentExtension(DocumentTypeEnum type);

}  // namespace zrapi
