// The host-API modeler: the modeler interface built on the host's
// programming interface, so that everything drawn or built becomes an object
// of a host document (part, assembly, drawing, fragment, specification). One
// such modeler lives in the process, drApi::MA, built at library load and
// bound to the host by the library's entry (Init). Its registry
// (TRegistryApi) holds every piece of host state: the current document,
// part, sketch, plane, view, containers and pending composite objects.
//
// Every host object is made the same way (CreateHostObject): the container
// of the place, the collection of the kind, a new object, its properties,
// its update, then the registry's last-object field; a missing container,
// collection or object ends the operation silently.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>

#include "Service/Core/DString.h"
#include "Service/Core/TMemory.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TPointer.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Contour.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/Modeler/drLeafSelector.h"
#include "Service/Modeler/drModeler.h"
#include "Service/ModelerApi/drModelerApiHost.h"

#include "platform/zrapi/Application.h"
#include "platform/zrapi/Documents.h"
#include "platform/zrapi/Model.h"
#include "platform/zrapi/Selection.h"
#include "platform/zrapi/Storage.h"
#include "platform/zrapi/Model3DAux.h"
#include "platform/zrapi/Specification.h"

class IMessageStatusBar;
class TIdVariable;

namespace drApi {

using zrapi::IAPIObjectPtr;
using zrapi::IApplication;
using zrapi::IBodyPtr;
using zrapi::IChooseManagerPtr;
using zrapi::IExternalTessellationManagerPtr;
using zrapi::IFeaturePtr;
using zrapi::IModelObjectPtr;
using zrapi::IPartPtr;
using zrapi::IProceduresLibraryPtr;
using zrapi::IProgressBarPtr;
using zrapi::IResourcesModule;
using zrapi::ISelectionManagerPtr;
using zrapi::ISystemSettingsPtr;
using zrapi::IVariablePtr;
using zrapi::IZelmarAPIObjectPtr;
using zrapi::IZelmarDocument2DPtr;
using zrapi::IZelmarDocument3DPtr;
using zrapi::IZelmarDocumentPtr;
using zrapi::IZelmarErrorPtr;
using zrapi::zrOperationResultEnum;

/// A growable vector.
template <class T>
using TVOf = std::vector<T>;
using TVOfMO = TVOf<IModelObjectPtr>;   ///< host model objects
using TVOfDO = TVOf<IDrawingObjectPtr>; ///< host drawing objects
using TVOfKAO = zrapi::TVOfKAO;         ///< host API objects
using TVUI8 = std::vector<std::uint8_t>; ///< a byte block

/// Which part a command asks drGetPart for.
enum Part_Type : Integer {
  pMainTop_Part = -5,
  pInPlace_Part = -4,
  pNew_Part = -3,
  pEdit_Part = -2,
  pTop_Part = -1
};

/// The host's kinds of mate constraints.
enum MateConstraintType : Integer {
  mc_Unknown = -1,
  mc_Coincidence = 0,
  mc_Parallel = 1,
  mc_Perpendicular = 2,
  mc_Tangency = 3,
  mc_Concentric = 4,
  mc_Distance = 5,
  mc_Angle = 6,
  mc_InPlace = 7,
  mc_Transmission = 9,
  mc_CamGear = 10,
  mc_Symmetric = 11,
  mc_Dependent = 14
};

/// Assigns a host object to a registry field, aware of identity: the same
/// host object (compared through its IAPIObject) is not stored again, a
/// different one replaces the old, which is released.
template <class I, zrapi::IID Id, class Src>
void Assign(zrapi::SmartPtr<I, Id>& Field, const Src& Value)
{
  zrapi::SmartPtr<I, Id> v(Value);
  if (zrapi::IsSameObject(Field, v))
    return;
  Field = std::move(v);
}

/// The stack of open host macros with the objects created inside each. The
/// array itself is the stack (innermost last); its depth is the count.
class TNestedArrayOf : public TArrayOf<IZelmarAPIObjectPtr>
{
public:
  /// One object made inside a macro, with the depth it was made at.
  struct TLevelObject {
    Integer Level = 0;
    IZelmarAPIObjectPtr Object;
  };

  /// Room for 8 macros and 64 objects.
  TNestedArrayOf();
  ~TNestedArrayOf() override = default;

  /// Opens a macro.
  void Begin(const IZelmarAPIObjectPtr& Macro);
  /// Closes the innermost macro and gives it (none on an empty stack).
  IZelmarAPIObjectPtr End();
  /// The innermost macro object; none when no macro is open.
  operator IZelmarAPIObjectPtr() const;
  /// Records Obj as made at the current depth; nothing for none or with no
  /// macro open.
  void Add(const IZelmarAPIObjectPtr& Obj);
  /// The objects of the innermost level as model objects, in order of
  /// addition, taken out of the list; empty with no macro open.
  TVOfMO Objects();
  /// Forgets every macro and object, releasing them.
  void Release();

  TArrayOf<TLevelObject> AObjects;
};

/// All host state of the host-API modeler: current documents, part, sketch,
/// plane, view, containers, pending composite objects, open macros, library
/// paths and the host's version.
class TRegistryApi
{
public:
  TRegistryApi();
  TRegistryApi(const TRegistryApi&) = delete;
  TRegistryApi& operator=(const TRegistryApi&) = delete;
  /// Releases every host pointer except Zelmar7.
  virtual ~TRegistryApi();

  /// Releases every host pointer and forgets the application.
  void Release();

  Str ModuleName;    ///< library file name without its first three characters and extension
  Str PathFileName;  ///< full path and file name of the library
  Str FileName;      ///< file name without extension; caption of the message boxes
  Str Path;          ///< directory of the library, with its trailing separator
  Str LibFont;       ///< glyph font of the library's buttons
  IProceduresLibraryPtr Library;
  IApplication* Zelmar7 = nullptr;  ///< the host application (not owned)
  ISystemSettingsPtr SystemSettings;
  IZelmarErrorPtr ZelmarError;
  IProgressBarPtr ProgressBar;
  IZelmarDocumentPtr IDoc;
  IExternalTessellationManagerPtr ITessellationMng;
  IZelmarDocument3DPtr IDoc3D;
  IPartPtr Part;
  IZelmarAPIObjectPtr Obj;
  IDrawingObjectPtr Entity2D;
  IModelObjectPtr Obj3D;
  ISketchPtr Sketch;
  IModelObjectPtr Plane;
  TNestedArrayOf AMacroObject3D;
  IZelmarDocument2DPtr IDoc2D;
  IViewPtr View;
  IDrawingContainerPtr DrawingContainer;
  ISymbols2DContainerPtr Symbols2DContainer;
  /// Host attribute type number of the material attribute.
  const Real MATERIAL_ATTR_ID = 232089080430.0;
  std::int32_t ZelmarIMajor = 0, ZelmarIMinor = 0, ZelmarIRelease = 0, ZelmarIBuild = 0;
  Integer CountDrawing = 0;  ///< documents and sheets created so far
  TNestedArrayOf AMacroObj;
  IMacroObjectPtr MacroObj;
  IZelmarAPIObjectPtr LastObj;
  IPolyLinePtr Polyline3D;
  ILeaderPtr Leader;
  ICutLinePtr CutLine;
  TArrayOf<TPoint2D> APoints;
  ITolerancePtr Tolerance;
  IHatchPtr Hatch;
  IColouringPtr Colouring;
  IBoundariesObjectPtr BoundariesObject;
  IStampPtr Stamp;
  ITextPtr Text;
  ITechnicalDemandPtr TechnicalDemand;
};

class TModelerApi;

/// The modeler's constraint recorder; it records nothing until a caller sets
/// Active. Then each line starts a chain (its first point fixed when FixFirst,
/// vertical or horizontal when its ends line up exactly), and an arc is merged
/// with the object before it (and tangent to it inside a fillet).
class TConstraintApi : public TConstraint2D
{
public:
  explicit TConstraintApi(TModelerApi& iM) : M(iM) {}
  TModelerApi& M;

  void DoLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr) override;
  void DoArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1, const Real& x2,
             const Real& y2, Integer Napr, Integer Attr) override;
  void DoCircle(const Real& Xc, const Real& Yc, const Real& R, Integer Attr) override;
  void DoEllipse(const Real& Xc, const Real& Yc, const Real& A, const Real& B, const Real& Angle,
                 Integer Attr) override;

private:
  /// A constraint of the type on the current drawing object.
  void MakeConstraint(zrConstraintTypeEnum Type, Integer Index, const IDrawingObjectPtr& Partner,
                      Integer PartnerIndex);
};

/// A contour whose elements are drawn through the global host-API modeler.
class TContourAPI : public TContour
{
public:
  TContourAPI() = default;
  /// Draws element I through drApi::MA whatever modeler is given; the style
  /// is OutAtribute, or the element's own when OutAtribute is 0.
  void drItem(TDrawer2D& M, Integer I, Integer OutAtribute) const override;
};

/// A placement record of a macro object: its first three numbers are the
/// origin and the angle.
using TMt = std::array<Real, 16>;

/// One component inserted into the assembly by detail number.
class TDetailPart
{
public:
  IPartPtr Part;
  Integer Detail = -1;
  UInteger Suffics = 0;
  UInteger Copy = 0;  ///< components of the same detail and suffix before it
  Boolean ActiveMate = false;
  TPoint3D Origin;
  TIdVariable* VX = nullptr;
  TIdVariable* VY = nullptr;
  TIdVariable* VZ = nullptr;
  TVector3D AX, AY;

  /// Origin, axes, and the announced variables stored at x, y and z.
  void SetPosition(const Real& x, const Real& y, const Real& z, const TVector3D& iAX, const TVector3D& iAY);
};

/// The list of components inserted by detail number.
class TADetailPart : public TArrayOf<TDetailPart>
{
public:
  TADetailPart(Integer Size, Integer Step) : TArrayOf<TDetailPart>(Size, Step) {}
  /// Releases every entry's part.
  ~TADetailPart() override;

  /// A new entry; its copy index counts the entries of the same detail and suffix.
  TDetailPart& Add(const IPartPtr& Part, Integer Det, Integer Suffics);
  /// The part of the entry; none when no entry matches.
  IPartPtr PfA(Integer Detail, Integer Suffics, UInteger Copy);
  /// The default object of type T of the entry's part.
  IModelObjectPtr DE(Integer Detail, Integer Suffics, UInteger Copy, zrObj3dTypeEnum T);
  IModelObjectPtr DE(Integer Detail, Integer Suffics, zrObj3dTypeEnum T) { return DE(Detail, Suffics, 0, T); }
  /// Mates the entries marked ActiveMate to the assembly's planes.
  void drAllMates();
  /// Forgets every entry, releasing its part.
  void Release();
};

/// The property-manager process that is running, as the modeler reaches it.
/// The process core registers a locator (SetProcessLocator); until then no
/// process runs.
class TRunningProcess
{
public:
  virtual ~TRunningProcess() = default;
  virtual void SetPrompt(const Str& Prompt) = 0;
  virtual void NextProgress(const Str& Message) = 0;
  virtual void UpdateProgress(const Str& Message) = 0;
  /// The status bar messages of the core services go to.
  virtual IMessageStatusBar* StatusBar() = 0;
};
using TProcessLocator = TRunningProcess* (*)();
/// Registers the locator of the running process (null: none runs). Returns the previous one.
TProcessLocator SetProcessLocator(TProcessLocator Locator);
/// The running process; null when none runs.
TRunningProcess* CurrentProcess();

/// The modeler on the host's programming interface.
class TModelerApi : public TModeler3D
{
public:
  TModelerApi();
  ~TModelerApi() override;

  TConstraintApi Constraint;
  TReferenceOf<TRegistryApi> R3;
  /// The first modeler constructed: the message boxes of the core services
  /// are shown through it.
  static TModelerApi* Last;

  // Start-up, message boxes, help -----------------------------------------------------------

  /// Binds the modeler to the host: paths of the library, the host's version,
  /// active document, settings and error object, the dictionary, the
  /// library's host object; registers the modeler as the core services'
  /// message sink, translator and maker of linked variables. ModuleName is
  /// not used: the name is taken from the library's file.
  void Init(IApplication& app, const Str& ModuleName, const Str& iFontName);
  /// Undoes Init's registrations and releases every host object (the library
  /// is being unloaded, or a test ends).
  void Unbind();
  /// Fills PathFileName, FileName, ModuleName and Path from a library path;
  /// the later of the last '\' and the last '/' ends the directory.
  void SetModulePath(const Str& iPathFileName);
  /// The first call makes the process's (empty) resource module.
  void LoadResources(IApplication& App);
  /// The resource string strId of module RM; empty without Library.
  std::wstring LoadResourceString(IResourcesModule* RM, std::int32_t strId);
  /// Shows help topic Id through Library (HelpFile and TypeHelp are not used).
  void OpenHelp(const Str& HelpFile, Integer TypeHelp, Integer Id);
  /// A yes-or-no question (Title not used); true for yes. False without the
  /// application.
  Boolean QuestionBox(const Str& Text, const Str& Title);
  /// An information box.
  void LiftBox(const Str& Text);
  /// A warning box (Title not used).
  void WarningBox(const Str& Text, const Str& Title);
  Boolean& NeedFixConstraintPoint() { return Constraint.FixFirst; }
  TModelerApi& Instance() { return *this; }
  /// Obj itself, with one more reference (the two numbers are not used).
  IAPIObjectPtr Transfer(const IAPIObjectPtr& Obj, std::int64_t apiNewType, std::int64_t objType);
  /// The host API object of an older-interface reference; none for 0.
  IZelmarAPIObjectPtr Transfer(const std::int64_t& Obj, const std::int64_t& Doc);

  // Modeler interface: identity and the filled 3D slots --------------------------------------

  TypeModeler Is() const override { return mAPI; }
  void drSet(const Str& Name, const Str& Marking, const Str& Note, Integer TypeDet) override {}
  Boolean drCreate3D(Boolean Invisible, Boolean isDetail, const Str& FileName, const Str& Name,
                     const Str& Marking) override;
  Boolean drCreate3DNewPart(Integer Detail, Integer subDetail, Boolean InVisible) override { return false; }
  Boolean drCreate3DNewPartPlane(Integer Detail, Integer subDetail, Boolean InVisible, zrObj3dTypeEnum BasePlane,
                                 const Real& Vidst) override;
  void drColor3D(Integer Color, const Real& Ambient, const Real& Diffuse, const Real& Specularity,
                 const Real& Shininess, const Real& Transparency, const Real& Emission) override;
  /// False, with the document left open and the reason shown, when saving
  /// was asked and failed.
  Boolean drClose3D(Boolean SaveDocument3D, P7K::TSectionSpc Section) override;
  /// False, with the reason shown, when the host did not save (a document
  /// whose closing save failed stays open and current).
  Boolean drSave3D(Boolean Close, Boolean NeedNameMarking) override;
  using TModeler3D::drSave3DAs;
  IVariablePtr drAddVariable(const Str& Name, const Real& Value, const Str& Note) override;

  // Documents and parts ---------------------------------------------------------------------

  /// The active document is of DocumentType (or of orDocumentType when not 0).
  Boolean IsActive(DocumentTypeEnum DocumentType, DocumentTypeEnum orDocumentType);
  /// Takes the active document and the part a command works in, and starts
  /// the selector; none (Part unchanged, selector not started) without an
  /// active 3D document.
  IPartPtr drGetPart(Part_Type Type_Part, DocumentTypeEnum Type_Doc);
  /// Ends a command's access: Detach forgets the document, part and progress
  /// bar without releasing them; otherwise they are released when a
  /// document is held.
  void drEndGetPart(Boolean Detach);
  /// The open document of type T whose path is DocName; none when none.
  IZelmarDocumentPtr GetOpenDocument(DocumentTypeEnum T, const Str& DocName);
  /// Activates the open part document FName, or opens it.
  Boolean ActivateADocument3D(const Str& FName, Boolean Invisible);
  /// Opens a 3D document; its top part, none when it cannot be opened.
  IPartPtr drOpen3D(const Str& Name, Boolean Invisible);
  /// Creates the document of a detail of the product under its model file
  /// (".a3d" when IsDetail is false); false for an absent detail.
  Boolean drCreate3DNewPart(Integer Detail, Integer subDetail, Boolean InVisible, Boolean IsDetail);
  /// Saves the current 3D document under FName with its part named Name.
  /// False, with the reason shown, when nothing was saved (another open
  /// document of FName could not be backed up, or the host refused).
  Boolean drSave3DAs(const Str& FName, const Str& Name);
  /// Inserts the file Name as a component of the current assembly.
  void drCreatePartFromFile(const Str& Name, Boolean ExternalFile);
  IPartPtr GetPart() const { return R3->Part; }
  void SetPart(const IPartPtr& iPart) { Assign(R3->Part, iPart); }
  IZelmarDocument2DPtr& GetDoc() { return R3->IDoc2D; }
  ISketchPtr& GetSketch() { return R3->Sketch; }
  IModelObjectPtr& GetPlane() { return R3->Plane; }
  /// Forwarded to the running process; nothing when none runs.
  void NextProgress(const Str& Message);
  void UpdateProgress(const Str& Message);

  // Sheets, title block, views, annotations, material and mass --------------------------------

  /// Opens the sheet file Name (".cdw" for a drawing, ".frw" otherwise) as
  /// the current sheet, closing an open document of it without saving first.
  /// Always false.
  Boolean drOpenLeaf(const Str& Name, DocumentTypeEnum tDoc, Boolean Invisible);
  /// Opens the title block of sheet 0 of the current document.
  void drOpenShtamp();
  /// Makes cell N of the open title block the current text.
  void drColumnShtamp(Integer N);
  /// Completes and releases the open title block.
  void drCloseShtamp();
  /// Material (property 9: the name and the library reference) and density
  /// (property 10) of the current document. Typ is not used.
  void drSetMaterial(Integer Typ, const Str& Material, const Str& Location, const Real& Dencity);
  /// The mass of the part stored in FName; 0 when it cannot be had. The
  /// modeler's current document, part and the active document are kept.
  Real GetMassFile(const Str& FName);
  /// A baseline 3D dimension between two model objects of the current part.
  void drDimL3D(const IModelObjectPtr& A, const IModelObjectPtr& P);
  /// An associative view of FName in the standard projection tView, made in
  /// the active document without testing the file and without an update.
  void drAStView7(const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                  const Str& FName, const Str& tView);
  /// Sets the six display settings of an associative view's elements.
  void SetProjectionParam(const zrapi::IAssociationViewPtr& AView);
  /// Updates an associative view of the active sheet (the host projects its
  /// model) and makes it the view the 2D output that follows goes into, as
  /// the host does with a view it has made. False when it was not projected.
  Boolean UpdateAssociationView(const zrapi::IAssociationViewPtr& View);
  /// Makes a view of the active sheet that the host has made (updated) the
  /// one the 2D output that follows goes into; nothing while capturing.
  void DrawIntoView(const IViewPtr& View);
  /// The title-block cell text of a scale: "N:1" above 1, "1:N" otherwise,
  /// with up to two decimals.
  static Str ScaleText(const Real& Scale);

  // Model entities ---------------------------------------------------------------------------

  /// Deletes the entity from the current 3D document.
  void DeleteEntity(const IModelObjectPtr& Entity);
  void drDeleteObj(const IModelObjectPtr& Object) { DeleteEntity(Object); }
  void SetNameEntity(const IModelObjectPtr& Entity, const Str& Name);
  Boolean IsNotExcluded(const IModelObjectPtr& Entity);
  Boolean IsNotExcludedOrRollBacked(const IModelObjectPtr& Entity);
  /// True for none, for an entity without a feature and for one with errors.
  Boolean ErrorEntity(const IModelObjectPtr& Entity);
  /// The first sub-object of Part of type EType named exactly EName.
  IModelObjectPtr FindEntity(const IPartPtr& Part, zrObj3dTypeEnum EType, const Str& EName);
  /// Appends the bodies of Part and, depth first, of its components; true
  /// when aBC holds any entry.
  Boolean FindBody(const IPartPtr& Part, TArrayOf<IBodyPtr>& aBC);

  // User storage and variables ---------------------------------------------------------------

  /// The record NameData of the document's storage "QuvoRivev" (of Object
  /// when given) holding Data; with NeedSave the document is saved when a
  /// record was written.
  Boolean drSetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, const TVUI8& Data,
                        Boolean NeedSave, const IZelmarAPIObjectPtr& Object);
  Boolean drSetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, const TVOfKAO& Data,
                        Boolean NeedSave, const IZelmarAPIObjectPtr& Object);
  /// Reads the record back; false for an absent or empty record.
  Boolean drGetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, TVUI8& Data,
                        const IZelmarAPIObjectPtr& Object);
  Boolean drGetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, TVOfKAO& Data,
                        const IZelmarAPIObjectPtr& Object);
  /// Sets the variable Name of the current part, creating it with an empty note.
  void drSetValue(const Str& Name, const Real& Value);

  // Filled by the assembly and plane items -----------------------------------------------------

  Boolean drMate(MateConstraintType MT, const IModelObjectPtr& O1, const IModelObjectPtr& O2, Integer Direction,
                 Integer Fixed, const Real& V, const Str& iExpresion);

  // Sketches ------------------------------------------------------------------------------------

  /// Ends editing of the open sketch, then adds a sketch on the current
  /// plane (angle in degrees, name) to the document's top part and opens
  /// it: its 2D document's active view receives the 2D primitives. The
  /// pending point constraints are emptied in every case.
  void drCreateEskis(Real& Angle, const Str& Name);
  using TModeler3D::drCreateEskis;
  /// Makes Sketch current and opens it; drawing goes to its 2D document
  /// itself (View and ADimension3D are not touched).
  void drOpenEskis(const ISketchPtr& Sketch);
  /// Ends editing of the open sketch (a 2D document and a sketch held);
  /// the sketch stays current.
  void drEndEskis();
  /// Chooses the view N (0: the active one) of the open sketch's document;
  /// nothing while output is captured.
  void drOpenView(Integer N);
  /// The part's point P in the current sketch's coordinates; Result is
  /// left as it is without a sketch.
  void drSketchTranslate(const TPoint3D& P, TPoint2D& Result);
  /// Splits Faces by the curves of Sketch (projected as TypeSplit says).
  void drSplitFaceSketch(const TVOfMO& Faces, const ISketchPtr& Sketch, zrDirectionTypeEnum TypeSplit);
  /// Splits Faces by CutObjects; no sketch editing is ended.
  void drSplitFaceObjects(const TVOfMO& Faces, const TVOfMO& CutObjects, zrDirectionTypeEnum TypeSplit);

  // Construction planes ---------------------------------------------------------------------------
  // Values split their sign off: the magnitude becomes the offset or angle,
  // the direction flag is true for a value above 0. Every new plane is
  // hidden and becomes the current plane and the last object.

  /// The current part's default object of the type; none without a part.
  IModelObjectPtr drDefault(zrObj3dTypeEnum objType);
  /// The default plane of the type (Distance exactly 0: nothing is made)
  /// or a plane offset from it.
  void drPlane(zrObj3dTypeEnum BasePlane, const Real& Distance);
  /// A plane offset from Plane; a standard exception ends it silently.
  void drPlaneOffset(const zrapi::IPlane3DPtr& Plane, const Real& Distance);
  /// The axis where P1 and P2 meet (not hidden, not the current plane).
  zrapi::IAxis3DBy2PlanesPtr drAxisPlanes(const zrapi::IPlane3DPtr& P1, const zrapi::IPlane3DPtr& P2);
  /// A plane through Axis at Angle (degrees) to Plane.
  void drPlaneAxisAngle(const zrapi::IPlane3DPtr& Plane, const IModelObjectPtr& Axis, const Real& Angle);
  /// A plane square to Edge through Point.
  void drPlanePerpendEdgeVertex(const IModelObjectPtr& Edge, const IModelObjectPtr& Point);
  /// A plane parallel to the default plane of the type through Point.
  void drPlaneParallelVertex(zrObj3dTypeEnum BasePlane, const IModelObjectPtr& Point);
  /// A plane parallel to Plane through Point.
  void drPlaneParallelVertex(const zrapi::IPlane3DPtr& Plane, const IModelObjectPtr& Point);
  /// A plane through three points, each made a hidden host point named "0".
  void drPlane(const TPoint3D& P1, const TPoint3D& P2, const TPoint3D& P3);
  /// A plane through the part's Z axis at -Angle to XOZ, then offset.
  void drPlaneXOZAngleOffset(const Real& Angle, const Real& Offset);
  /// A plane through the line where the current plane meets XOY at Angle
  /// to XOY, then offset.
  void drPlaneCurrentXOYAngleOffset(const Real& Angle, const Real& Offset);
  /// drPlaneAxisAngle, then a sketch on it (angle 0, no name).
  void drPlaneAxisAngleEskis(const zrapi::IPlane3DPtr& Plane, const IModelObjectPtr& Axis, const Real& Angle);
  /// drPlaneXOZAngleOffset with iAngle brought once into [0, 360), then a
  /// sketch at GetAngleEskiz of that angle plus AngleEskiz.
  void drPlaneXOZAngleOffsetEskis(const Real& iAngle, const Real& Offset, const Real& AngleEskiz);

  // Features --------------------------------------------------------------------------------------
  // Each closes the open sketch, takes the current sketch as its profile,
  // adds its host object to the current part and leaves it in Obj3D.

  /// An extrusion: direction, end type, depth (by reference: its address
  /// names an announced parameter), taper angle (degrees), solid or surface,
  /// operation result.
  void drExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth, const Real& Angle,
                   Boolean Body, zrOperationResultEnum OR);
  /// A rotation about the sketch's axis by |Angle| (degrees); the sign of
  /// Angle alone gives the direction.
  void drRotate(Integer Napr, const Real& Angle, Boolean Body, zrOperationResultEnum OR);
  /// An evolution of the sketch along Path.
  void drEvolution(const IModelObjectPtr& Path, Boolean Body, zrOperationResultEnum OR);
  /// In-place editing of the current part.
  void drPartBeginEditOnPlace();
  void drPartEndEditOnPlace();
  /// A boolean of body BodyPart1 of P1 and body BodyPart2 of P2 (0-based).
  void drBoolean(zrapi::zrBooleanType Op, const IPartPtr& P1, Integer BodyPart1, const IPartPtr& P2,
                 Integer BodyPart2);

  // One-object features: each adds one host object to the current part,
  // sets its values and updates it; Obj3D becomes the object when the
  // update succeeds and none when it fails.

  /// A surface patch bounded by Edges (closes the open sketch first).
  void drSurfacePatchEdges(const TVOfMO& Edges);
  /// A ruled surface between two curve lists (closes the open sketch first).
  void drRuledSurface(const TVOfMO& Edges1, const TVOfMO& Edges2);
  /// A copy of Objects (of NewDoc when given, else of the current part)
  /// placed by the local coordinate system Lsk.
  void drCopyObj(const TVOfMO& Objects, const IModelObjectPtr& Lsk, const IZelmarDocument3DPtr& NewDoc);
  /// A surface at Distance from Objects.
  void drEquidistSurface(const TVOfMO& Objects, Boolean Direction, const Real& Distance);
  /// Surfaces trimmed by Objects (updated twice; the second result counts).
  void drTrimmSurface(const TVOfMO& Surfaces, const TVOfMO& Objects, Boolean Sense);
  /// Removal of Faces; nothing for an empty list.
  void drFaceRemove(const TVOfMO& Faces);
  /// Faces sewn together (into a body with CreateBody); nothing for none.
  void drFaceSewer(const TVOfMO& Faces, Boolean CreateBody);
  /// Faces thickened by |T| to both sides (direction flag for T <= 0).
  void drFaceThickness(const TVOfMO& Faces, const Real& T);
  /// The outline curve of Faces along V; nothing for no faces.
  void drCurveOutLine(const TVOfMO& Faces, const TVector3D& V);
  /// A 3D contour of Edges; nothing for no edges.
  void drContour3D(const TVOfMO& Edges);
  /// Body scaled by Scale about Point (when given); a failed update is also
  /// told to the host's error object.
  void drScalings3D(const IZelmarAPIObjectPtr& Body, const Real& Scale, const IModelObjectPtr& Point);
  /// Splits EFace by its outline along V.
  void drSplitFaceOutLine(const IModelObjectPtr& EFace, const TVector3D& V);
  /// Sews all faces of the current part into a body.
  void drAllSurfaceSewer();

  // Reading drawing objects back -----------------------------------------------------------------

  /// The segments, circles and arcs of the active view of doc2D (layer
  /// NLayer, 0: every layer) as plane geometry, other curves as polylines;
  /// true when ResultContour holds anything.
  Boolean GetDoc2D(const IZelmarDocument2DPtr& doc2D, Integer NLayer, TContour& ResultContour);
  /// The curves of the sketch named EskisName of Part; false without it.
  Boolean PartGetEskis(const IPartPtr& Part, const Str& EskisName, Integer Layer, TContour& Result);
  /// The number of objects of the current sketch's feature (objType is not used).
  Integer GetSketchCount(zrObj3dTypeEnum objType);

  // Specification sheets and objects ------------------------------------------------------------

  /// Enters Part (name, designation, note Note, the part as its geometry) in
  /// the section of the specification of the current document; only while
  /// a 3D document is held.
  void drSpcObj3D(P7K::TSectionSpc Section, const Str& Note, const IPartPtr& Part);
  /// A new specification sheet iName + ".spw" holding Comment; a document
  /// still holding the file is backed up and closed first. It becomes IDoc
  /// and is saved at once.
  void drCreateLeafSpw(const Str& iName, const Str& Comment) override;
  /// Saves IDoc; closes it too when Close (IDoc stays held).
  void drCloseLeafSpw(Boolean Close) override;
  /// Enters Name with quantity 1 in the section; GeometyGroup is not used.
  void drSpcObj(Str& Name, P7K::TSectionSpc TypeObj, IDrawingObjectPtr GeometyGroup) override;
  /// Enters a detail: position Pos, quantity Count, and its files
  /// NameFileObject + ".cdw", ".m3d", ".a3d" that exist attached in that order.
  void drSpcObject(P7K::TSectionSpc TypeObj, const Str& NameFileObject, Integer Pos, Integer Count) override;
  /// The specification description "graphic.lyt", style 1, of IDoc, added
  /// with the name when missing; none without one.
  zrapi::ISpecificationDescriptionPtr SpcDescription(const Str& Name);
  /// A new object of the section in the description of IDoc, with its
  /// columns; it becomes Obj and the current drawing object (none when none
  /// was made).
  zrapi::ISpecificationBaseObjectPtr SpcNewObject(P7K::TSectionSpc Section, zrapi::ISpecificationColumnsPtr& Columns);

  // The creation pattern and the backup-and-close rule, shared by every item -------------------

  /// Step 6 of the creation pattern for a 3D object: Obj3D, and the current
  /// 3D macro's list.
  void Register3D(const IModelObjectPtr& Object);
  /// The backup name of a file: ".bak" before its extension.
  static Str BackupName(const Str& FileName);
  /// The open document of FileName (any type), when there is one, is saved
  /// under its backup name (replacing an older backup) and closed, so that
  /// a new document can be saved over the file. True when the file may be
  /// written; false, with the reason shown, when the backup failed: that
  /// document then stays open and its file must not be written over.
  Boolean BackupAndClose(const Str& FileName);
  /// Shows that What failed, with the host's reason when it gave one, and
  /// forgets the host's error. Always false.
  Boolean HostRefused(const Str& What);
  /// Runs a host call answering a truth value; a failure thrown by the host
  /// counts as false. On false the failure is shown as What.
  template <class Call>
  Boolean HostCall(const Str& What, Call&& C)
  {
    Boolean Ok = false;
    try {
      Ok = C();
    } catch (const std::exception&) {
      Ok = false;
    }
    return Ok || HostRefused(What);
  }
  /// The object-model interface of an object the host handed back; none,
  /// with the refusal shown, when the host refuses it for an existing object.
  template <class P>
  IModelObjectPtr ModelObjectOf(const P& Item)
  {
    IModelObjectPtr Object = Item ? IModelObjectPtr(Item) : nullptr;
    if (Item && !Object)
      HostRefused(Str("Система не выдала объект модели"));
    return Object;
  }

  // The modeler's own operations, in the order of its table ------------------------------------

  /// Deletes the host object and empties the caller's reference. The
  /// interface's by-value form is not overridden: through TModeler2D it does
  /// nothing.
  virtual void drDeleteObj(IDrawingObjectPtr& Obj);
  virtual Boolean drGetObjectAttr(const IZelmarAPIObjectPtr& Obj, Real TypeAttrNumb, Str& Result);
  virtual Boolean drSetObjectAttr(const IZelmarAPIObjectPtr& Obj, Real TypeAttrNumb, const Str& StrAttr);
  virtual zrapi::DrawingObjectTypeEnum GetType(const IDrawingObjectPtr& Obj);
  virtual Integer GetNumberView(const IDrawingObjectPtr& Obj);
  virtual Boolean GetDimParam(const IDrawingObjectPtr& Dim, Real& Nominal, Str& Qual, Real& QHi, Real& QLo,
                              Boolean IsAngle);

  // 2D primitives, composites, macros, groups (host drawing objects) ------------------------

  /// The modeler's own transform applies: levels are pushed and no 2D
  /// document is open (the document then keeps its own levels).
  Boolean isMtr() const;
  void drMtr(Real x, Real y, Real Angle, Real Scale) override;
  void drDeleteMtr() override;
  void drawLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr);
  void drawArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1, const Real& x2,
               const Real& y2, Integer Napr, Integer Attr);
  void drawCircle(const Real& X, const Real& Y, const Real& R, Integer Attr);
  void drawEllipse(const Real& X, const Real& Y, const Real& A, const Real& B, const Real& Angle, Integer Attr);
  /// Starts a host hatch (style, angle in degrees, step); the interface's
  /// drHatch only captures the outline and is reached through TModeler2D.
  void drHatch(Integer Tip, Real& FStr, Real& Shag);
  /// Appends one line of one item to a host text (font height when > 0).
  void AddLineText(const ITextPtr& Text, Str S, Real Height);
  /// Sets the innermost open macro's library command, its bytes and placement.
  void drSetMacro2DParam(TMemory::VUI8& V, Str fileName, Str libName, Integer Command, Boolean EE, const TMt& M);
  void NewCut() override;
  void ACT(const Real& x, const Real& y) override;
  /// The current drawing object.
  IDrawingObjectPtr LastObjRef();
  /// The registry's previous drawing object itself.
  IDrawingObjectPtr& PrevObjRef();

  // Assembly placement, components and mates -------------------------------------------------

  void drPartSetPlacement(const zrapi::IPlacement3DPtr& Place);
  void drPartSetPlacement(const Real& x, const Real& y, const Real& z);
  void drPartSetPlacement(const Real& x, const Real& y, const Real& z, const TVector3D& aX, const TVector3D& aY);
  /// Origin (x, y, z), the axes set towards the points (x, y, z) + aX and + aY.
  void drPlacement(const Real& x, const Real& y, const Real& z, const TVector3D& aX, const TVector3D& aY);
  void AddDetailIf(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics, Boolean U);
  void AddDetailIf(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics, Boolean U,
                   Boolean ReverseZ) override;
  /// A component from a file placed by its axes.
  void AddDetailAxle(const Real& x, const Real& y, const Real& z, const Str& DetailName, const Real& xDx,
                     const Real& xDy, const Real& xDz, const Real& yDx, const Real& yDy, const Real& yDz,
                     Boolean ExternalFile);
  Boolean drSetMate(const zrapi::IMateConstraint3DPtr& Mate, const IModelObjectPtr& O1, const IModelObjectPtr& O2,
                    Integer Direction, Integer Fixed, const Real& V);
  /// The object a mate of kind TC ties to fromEntity; none when no mate does.
  IModelObjectPtr FindMate(const zrapi::IMateConstraints3DPtr& Mates, MateConstraintType TC,
                           const IModelObjectPtr& fromEntity);
  /// Deletes every mate of the collection.
  void drClear(const zrapi::IMateConstraints3DPtr& AMate);

  // 3D auxiliary objects, macros, plug-in objects, view projections ---------------------------

  /// A local coordinate system in the current part at P with the axes given;
  /// the system's setting and the 3D document's are switched for the making
  /// and restored. Name none: no name is set.
  void drMtr3D(const TPoint3D& P, const TVector3D& aX, const TVector3D& aY, const TVector3D& aZ, const Str* Name,
               Boolean inGlobalLSK);
  /// The same with the origin in row 3 of M and the axes in rows 0 to 2.
  void drMtr3D(const TMtr3D& M, const Str* Name, Boolean inGlobalLSK);
  /// Re-places a local coordinate system; false for another object or when
  /// the host throws.
  Boolean drUpdateMtr3D(const IModelObjectPtr& E, const TPoint3D& P, const TVector3D& aX, const TVector3D& aY,
                        const TVector3D& aZ);
  void drPoint3D(Real& pX, Real& pY, Real& pZ, zrapi::zrAnnotationSymbolEnum pT, const Str& Name, Boolean Hidden);
  /// A 3D line segment between points (Hidden is not applied).
  void drLine3D(const TPoint3D& P1, const TPoint3D& P2, const Str& Name, Boolean Hidden);
  /// A 3D line segment between model objects (Hidden is not applied).
  void drLine3D(const IModelObjectPtr& P1, const IModelObjectPtr& P2, const Str& Name, Boolean Hidden);
  /// A cylindrical spiral on Plane: |Height| high in Turns turns of diameter
  /// D, along the plane's normal when Height > 0; nothing for 0 turns.
  void drSpiral3D(const IModelObjectPtr& Plane, Real& Height, Real& Turns, Real& D);
  /// A conjunctive point of the current document at Vertex on the curve Edge,
  /// along the curve when Direction is true.
  void drConjunctivePoint(const IModelObjectPtr& Vertex, const IModelObjectPtr& Edge, Boolean Direction);
  /// Where a conjunctive point lies and the curve's tangent there, reversed
  /// for a point against the curve; false without a point, its vertex or its
  /// curve, or when the vertex lies on no parameter of the curve.
  Boolean GetConjunctivePoint(const zrapi::IConjunctivePointPtr& CP, TPoint3D& Point, TVector3D& Vector);
  /// A cosmetic thread on Face.
  void drThread(const IModelObjectPtr& Face);
  /// Asks the host for the generative dimensions of E7 in the current document.
  void drGenerativeDimensions(const IModelObjectPtr& E7);
  /// A user object standing for one of the library's model-tree operations.
  IModelObjectPtr drPlugin(const Str& OGUID, Integer Command);
  /// The wire-frame form of drPlugin.
  IModelObjectPtr drPluginWF(const Str& OGUID, Integer Command);
  /// The bodies of the part file Name copied into the current part as a
  /// billet (mirrored in its YOZ plane when Mirror); fromHistiry is not used.
  void drPutStorage(const Str& Name, Boolean fromHistiry, Boolean Mirror);
  /// Hides or shows a part, body or 3D point and updates it.
  void SetHidden(const IModelObjectPtr& E, Boolean H);
  /// Colours a model object that carries colour: Color (0xBBGGRR) with the
  /// fixed optical values and transparency P, in one call, then updates it.
  /// Nothing for none or an object without colour.
  void SetColor(const IModelObjectPtr& E, Integer Color, Real P);
  void SetExcluded(const IModelObjectPtr& E);
  /// Excludes a feature built without errors, colours one with errors;
  /// true when E is none or no feature.
  Boolean SetExludedOrColor(const IModelObjectPtr& E, Integer Color, Real P);
  /// Has the host drop the object's changes not yet updated; nothing for none.
  void ReSet(const IModelObjectPtr& Obj);
  void SaveAndSetViewProjection(zrapi::zrViewProjectionType Ptype);
  void CreateViewProjection(const TMtr3D& Mtr);
  /// Makes View current again and empties it.
  void RestoreViewProjection(zrapi::IViewProjectionPtr& View);

  // Slots filled by the 2D, assembly, sketch, sheet and dimension items -------------------------
  // Until then they create nothing on the host and answer false.

  void drGlobalMtr(const Real& x, const Real& y, const Real& z) override;
  void DrawCut(const Str& S, Integer Direction) override;
  void drGroup(Boolean Temporary) override;
  void drEndGroup() override;
  void drClearRegion(std::int64_t Color) override;
  void drColouring(std::int64_t Color) override;
  Real drCreateAttrStr(Real Id) override;
  void drMacro2D(Boolean AllLayer) override;
  void drEndMacro() override;
  void drEndObj() override;
  void drArc(const Real& Xc, const Real& Yc, const Real& R, const Real& x1, const Real& y1, const Real& x2,
             const Real& y2, Integer Napr, Integer Attr) override;
  void drArc(const Real& X, const Real& Y, const Real& R, const Real& t1, const Real& t2, Integer Attr,
             Integer Napr) override;
  void drCircle(const Real& X, const Real& Y, const Real& R, Integer Attr) override;
  void drEllipse(const Real& X, const Real& Y, const Real& A, const Real& B, const Real& Angle,
                 Integer Attr) override;
  void drLine(const Real& x1, const Real& y1, const Real& x2, const Real& y2, Integer Attr) override;
  void drRectAngleAxleDim3D(zrObj3dTypeEnum BasePlane, const Real& Vidst, const Real& X1, const Real& Y1,
                            const Real& X2, const Real& Y2, Integer Attr, const Str& S1) override;
  void drText(const Real& x, const Real& y, const Real& FStr, const Real& Hs, const Real& Ksu, Integer Fb,
              const Str& S) override;
  void drPoint(const Real& x, const Real& y) override;
  void drPolyline3D(Boolean Closed) override;
  void drCut(const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S, const Real& x1, const Real& y1,
             Integer Napr1, const Real& x2, const Real& y2, Integer Napr2) override;
  void drShelf(zrLeaderSignEnum Tipz, const Real& x, const Real& y, zrShelfDirectionEnum Napr, zrArrowEnum Tips,
               const Real& Hs1, const Real& Ksu1, const Real& Fch1, const Str& S1, const Real& Hs2, const Real& Ksu2,
               const Real& Fch2, const Str& S2) override;
  void drCreateLeaf(Str& Name, DocumentTypeEnum tDoc, Integer iFormat, Integer Krat, Integer Tips, Integer Pros,
                    Str& Comment, Boolean Invisible) override;
  Boolean drView(Integer N, const Real& x, const Real& y) override;
  Boolean drLeafStamp(Integer Detail, Integer subDetail, Boolean Invisible) override;
  Boolean drLeafStamp(Integer Detail, Integer subDetail, const Real& x, const Real& y, Boolean Invisible) override;
  Boolean drLeafStampView1(Integer Detail, Integer subDetail, const Real& x, const Real& y,
                           Boolean Invisible) override;
  void drSaveLeaf() override;
  void drShtamp() override;
  void drCloseTDem() override;
  void drOpenTDem() override;
  void drStringObj(const Str& S) override;
  void drView(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale,
              const Str& Comment) override;
  void drAStView7(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                  const Str& FName, const Str& tView) override;
  void drAStView7(const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                  const Str& FName, const TMtr3D& M2) override;
  void drACutView7(const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                   IDrawingObjectPtr pCut) override;
  void drCloseView() override;
  void drCloseLeaf() override;
  void drCloseViewTDemCloseLeaf(const Str& S1, const Str& S2, const Str& S3, const Str& S4) override;
  void drLayer(Integer NumerOfLayer) override;
  void SetDimAssociateVariable(IDrawingObjectPtr Dim, const Str& Expresion) override;
  void drDimL(const Real& Val, const Str& Qual, const Real& Dx, const Real& Dy, Integer Pt, Integer Pn,
              const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1,
              const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S1, const Str& S2,
              const Str& S3) override;
  void drDimLTextAt(const Real& x, const Real& y) override;
  void drDimRBeyond(const Real& Angle) override;
  void drDimD(const Real& Val, const Str& Qual, const Real& FBase, Integer Pt, Integer Pn, const Real& x,
              const Real& y, Integer t, const Str& S1, const Str& S2, const Str& S3) override;
  void drDimR(const Real& Val, const Str& Qual, const Real& FBase, const Real& Drl, Integer Pt, Integer Pn,
              const Real& xc, const Real& yc, Integer t, Integer Po, const Str& S1, const Str& S2,
              const Str& S3) override;
  void drDimA(const Real& Val, Integer Napr, const Real& FBase, const Real& Rr, Integer Pt, Integer Pn,
              const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1,
              const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S, const Real& xc,
              const Real& yc) override;
  void drRough(const Real& x, const Real& y, const Real& Fi, zrRoughSignEnum Tz, const Str& S1, const Str& S2,
               const Str& S3) override;
  void drSRough(Integer Tz, Boolean Tzs, const Str& S) override;
  void drForm(const Real& x, const Real& y, Integer Tip, Integer S1, const Str& S2, const Str& S3) override;
  void drSupportForm(const Real& x, const Real& y, Integer Top, Integer Twx) override;
  void drBase(const Real& x, const Real& y, const Real& dx, const Real& dy, const Str& S) override;
  void drWPointer(const Real& x1, const Real& y1, const Real& x2, const Real& y2, const Real& Xt, const Real& Yt,
                  const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S) override;
  /// A parametric constraint of kind T on Obj's point IObj with Obj2's point IObj2.
  void drConstraint(zrConstraintTypeEnum T, IDrawingObjectPtr Obj, Integer IObj, IDrawingObjectPtr Obj2,
                    Integer IObj2) override;
  /// An overall-size linear dimension in the current view of the active 2D
  /// document (arrows of kind 7, deviations +-0.02); it is not recorded as
  /// the current object.
  void drDimL7(const Real& iVal, const Str& Qual, const Real& Dx, const Real& Dy, Integer Pt, Integer Pn,
               const Real& Fn, const Real& Dln, const Real& x1, const Real& y1, Integer T1, Integer Po1,
               const Real& x2, const Real& y2, Integer T2, Integer Po2, const Str& S1, const Str& S2,
               const Str& S3);
  void drPlaneEskis(zrObj3dTypeEnum BasePlane, Real Distance, Real Angle, const Str& Name) override;
  void AddDetail(const Real& x, const Real& y, const Real& z, const Str& DetailName, Boolean ReverseZ,
                 Boolean ExternalFile) override;
  void AddDetail(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                 Boolean ReverseZ) override;
  using TModeler3D::AddDetail;
  using TModeler3D::AddDetailAxle;
  void AddDetailAxle(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                     const Real& xDx, const Real& xDy, const Real& xDz, const Real& yDx, const Real& yDy,
                     const Real& yDz) override;
  void drMacro3D(const Str& Name, Boolean MStaffVisible) override;
  void drEndMacro3D() override;
  void drBaseExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                       const Real& Angle) override;
  using TModeler3D::drBaseExtrusion;
  void drCutExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                      const Real& Angle) override;
  void drSurfaceExtrusion(zrDirectionTypeEnum Napr, zrEndTypeEnum TypDepth, const Real& Depth,
                          const Real& Angle) override;
  void drBaseRotate(Integer Napr, const Real& Angle) override;
  void drCutRotate(Integer Napr, const Real& Angle, TMark* M) override;
  void drSurfaceRotate(Integer Napr, const Real& Angle) override;

private:
  /// The associative view of kind Type in the active 2D document, placed
  /// and named; none without one.
  zrapi::IAssociationViewPtr NewAssociationView(zrapi::LtViewType Type, const Real& x, const Real& y,
                                                const Real& Alf, const Real& Scale, const Str& Comment);
  /// The end of every associative view operation: the view becomes the
  /// current drawing object; the detail's size points stay as its 3D build
  /// registered them.
  void AssociationViewMade(const zrapi::IAssociationViewPtr& View);
  /// A host primitive was made: it becomes the current and last object and,
  /// when asked, a boundary of the pending hatch or colouring.
  void Drawn(const IDrawingObjectPtr& Object, Boolean ToBoundaries);
  // Refreshes IDoc3D (and the tessellation manager) from IDoc.
  void Take3DOf(const IZelmarDocumentPtr& Doc);
  // A dimension was made: Obj3D and the current drawing object.
  void DimensionMade(const IDrawingObjectPtr& Dim);
  // The linear dimension the last drDimL made; none when it made none.
  zrapi::ILineDimensionPtr LastLineDimension;
  // The radius the last drDimR made; none when it made none or after it.
  zrapi::IRadialDimensionPtr LastRadialDimension;
};

/// The symbols container of the current view of a 2D document; none when
/// any step gives none.
ISymbols2DContainerPtr GetSymbols2DContainer(const IZelmarDocument2DPtr& Doc);

/// The creation pattern of a host object: the container of the place, the
/// collection of the kind (Collection), a new object (AddNew), its
/// properties (SetProperties), its update (Update). A missing container,
/// collection or object ends it there and gives none; the caller stores
/// what it gives as the last object of its kind (Register3D for 3D objects).
template <class Container, class CollectionFn, class AddNewFn, class SetPropertiesFn, class UpdateFn>
auto CreateHostObject(const Container& Place, CollectionFn Collection, AddNewFn AddNew,
                      SetPropertiesFn SetProperties, UpdateFn Update) -> decltype(AddNew(Collection(Place)))
{
  using Result = decltype(AddNew(Collection(Place)));
  if (!Place)
    return Result();
  auto Items = Collection(Place);
  if (!Items)
    return Result();
  Result Object = AddNew(Items);
  if (!Object)
    return Result();
  SetProperties(Object);
  Update(Object);
  return Object;
}

/// The selector of the active document: selects and highlights host objects
/// and reads back what the user selected. Begin binds it to the document
/// active at that moment.
class TSelectorAPI
{
public:
  TSelectorAPI() = default;
  TSelectorAPI(const TSelectorAPI&) = delete;
  TSelectorAPI& operator=(const TSelectorAPI&) = delete;
  /// Releases Choose7, then Selection7.
  virtual ~TSelectorAPI();

  /// The process's selector (drApi::Selector).
  static TSelectorAPI& Instance();

  /// Binds the managers of the active document and refreshes the modeler's
  /// IDoc, IDoc3D and IDoc2D.
  void Begin();
  /// Unbinds, unless Detach, while the modeler holds a document.
  void End(Boolean Detach);
  void Choose(const IZelmarAPIObjectPtr& Obj);
  void UnChoose(const IZelmarAPIObjectPtr& Obj);
  void Select(const IZelmarAPIObjectPtr& Obj);
  void Select(const TVOfKAO& V);
  void UnSelect(const IZelmarAPIObjectPtr& Obj);
  Integer GetCount();
  /// The I-th selected object as a model object; none out of range.
  IModelObjectPtr Get7(Integer I);
  /// Its type; o3d_unknown when Get7 gives none.
  zrObj3dTypeEnum GetObjectType(Integer I);
  /// Thin calls on the bound managers; nothing while unbound.
  void UnSelectAll();
  void UnChooseAll();
  /// The selected objects; empty while unbound.
  TVOfKAO GetSelected();
  /// While bound, binds the managers of the 3D document (zrManager3D) or the
  /// 2D document (zrManager2D) the modeler holds.
  void SetCurrentManagerType(zrapi::zrManagerTypeEnum Type);

  ISelectionManagerPtr Selection7;
  IChooseManagerPtr Choose7;
};

/// The sheet format selector on the host-API modeler: fits the current
/// sheet's format to its views and moves them to the drawing field.
class TLeafSelectorMApi : public TLeafSelector
{
public:
  void drUpdateLeafFormat() override;
};

// Process-wide objects -----------------------------------------------------------------------

/// The host-API modeler.
extern TModelerApi MA;
/// The transform stack of MA's registry.
extern TTransf2D& Transf2D;
/// The contour that mirrors the parametric host primitives; each element
/// carries its host drawing object in Obj (a zrapi::IDrawingObject*, not owned).
extern TContourAPI ParametricData;
/// The components inserted by detail number (room for 256).
extern TADetailPart ADP;
/// The selector.
extern TSelectorAPI& Selector;
/// The cut-point buffer of the host-API modeler and its count.
extern TArrayOf<TPoint2D> CutPoint;
extern Integer countCutPoint;
/// The counter behind NextInteger and SetDimAssociateVariable.
extern Integer Counter;
/// The next running integer: 0, 1, 2 ... over the life of the process.
Integer NextInteger();

/// The angle of a sketch on a plane turned by EAngle (degrees): 90 for 90,
/// -90 for 270, 180 between them, 0 otherwise (after one step into
/// [0, 360)); exact comparisons.
Real GetAngleEskiz(const Real& EAngle);
/// drPlanePerpendEdgeVertex of MA, then a sketch on it at AngleEskiz.
void drPlanePerpendEdgeVertexEskis(const IModelObjectPtr& Edge, const IModelObjectPtr& Point, const Real& AngleEskiz);

/// The user storage of the system inside host documents.
inline constexpr const char* UserStorageName = "QuvoRivev";

/// A host text as a TString, and back.
Str ToStr(const std::wstring& Text);
std::wstring ToWide(const Str& Text);

}  // namespace drApi
