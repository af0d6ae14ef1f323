// Enumerations and codes of the host's programming interface.
#pragma once

namespace zrapi {

/// Kinds of host documents, with the file ending each is saved with.
enum DocumentTypeEnum : int {
  zrDocumentUnknown = 0,
  zrDocumentDrawing = 1,              ///< ".cdw"
  zrDocumentFragment = 2,             ///< ".frw"
  zrDocumentSpecification = 3,        ///< ".spw"
  zrDocumentPart = 4,                 ///< ".m3d"
  zrDocumentAssembly = 5,             ///< ".a3d"
  zrDocumentTextual = 6,              ///< ".kdw"
  zrDocumentTechnologyAssembly = 7,   ///< ".t3d"
};

/// Kinds of objects of a 3D model.
enum zrObj3dTypeEnum : int {
  o3d_unknown = 0,
  o3d_planeXOY = 1,
  o3d_planeXOZ = 2,
  o3d_planeYOZ = 3,
  o3d_pointCS = 4,
  o3d_face = 6,
  o3d_edge = 7,
  o3d_vertex = 8,
  o3d_axis2Planes = 9,
  o3d_axis2Points = 10,
  o3d_axisConeFace = 11,
  o3d_axisEdge = 12,
  o3d_axisOperation = 13,
  o3d_planeOffset = 14,
  o3d_planeAngle = 15,
  o3d_plane3Points = 16,
  o3d_planeParallel = 20,
  o3d_planePerpendicular = 21,
  o3d_baseExtrusion = 24,
  o3d_bossExtrusion = 25,
  o3d_cutExtrusion = 26,
  o3d_baseRotated = 27,
  o3d_bossRotated = 28,
  o3d_cutRotated = 29,
  o3d_baseEvolution = 45,
  o3d_bossEvolution = 46,
  o3d_cutEvolution = 47,
  o3d_cylindricSpiral = 56,
  o3d_thread = 58,
  o3d_EvolutionSurface = 59,
  o3d_ExtrusionSurface = 60,
  o3d_RotatedSurface = 61,
  o3d_axisOX = 71,
  o3d_axisOY = 72,
  o3d_axisOZ = 73,
  o3d_baselineDimension3D = 80,
  o3d_variable = 100,
  o3d_entity = 105,
  o3d_sketch = 5,
  o3d_part = 114,
  o3d_body = 115,
  o3d_billet = 116,
  o3d_UserObjectOperation = 584,
  o3d_UserWireFrame3D = 602,
  o3d_booleanOperation = 48,  ///< a boolean of two bodies
  o3d_splitLine = 31,         ///< a split line of faces
  // Features the host records without rebuilding them.
  o3d_surfacePatch = 701,
  o3d_ruledSurface = 702,
  o3d_copyGeometry = 703,
  o3d_equidistantSurface = 704,
  o3d_trimmedSurface = 705,
  o3d_faceRemover = 706,
  o3d_surfaceSewer = 707,
  o3d_surfaceThickening = 708,
  o3d_curveOutLine = 709,
  o3d_contour3D = 710,
  o3d_scaling3D = 711,
  o3d_polyline3D = 780,  ///< a 3D polyline among the auxiliary objects
};

/// What a feature does to the part's bodies.
enum zrOperationResultEnum : int {
  zrOperationUnion = 0,
  zrOperationNewBody = 1,
  zrOperationCut = 2,
  zrOperationIntersect = 3,
};

/// The booleans of two bodies.
enum zrBooleanType : int {
  zrBooleanUnknown = 0,
  zrIntersect = 1,
  zrDifference = 2,
  zrUnion = 3,
};

/// Kinds of 2D drawing objects.
enum DrawingObjectTypeEnum : int {
  zrAllObj = 0,
  zrDrLineSeg = 1,
  zrDrCircle = 2,
  zrDrArc = 3,
  zrDrEllipse = 4,
  zrDrText = 5,
  zrDrHatch = 6,
  zrDrPoint = 7,
  zrDrMacro = 8,
  zrDrColouring = 9,
  zrDrCutLine = 10,
  zrDrGroup = 11,
  zrDrLeader = 20,
  zrDrRough = 21,        ///< a surface-roughness sign
  zrDrTolerance = 22,    ///< a form-tolerance frame
  zrDrBase = 23,         ///< a datum designation
  zrDrViewPointer = 24,  ///< a view pointer
  zrDrView = 30,         ///< a view, as an object of its sheet
};

/// Whether the application shows its message boxes. While messages are
/// hidden a box is not shown and answers on its own.
enum zrHideMessageEnum : int {
  zrHideMessageYes = 0,   ///< hidden; questions are answered yes (OK)
  zrHideMessageNoAns = 1, ///< hidden; questions are answered no (cancel)
  zrHideMessageNo = 2,    ///< messages are shown
};

/// How the host starts a library command.
enum zrRunCommandModeEnum : int {
  zrRunCommandNormal = 0,    ///< from a menu or toolbar button
  zrRunCommandRepeat = 1,    ///< repeated by the user
  zrRunCommandScript = 2,    ///< from a script of the host program
};

/// Directories the system settings hand out.
enum zrSystemPathEnum : int {
  zrSystemPathProgram = 0,    ///< the host program's own folder
  zrSystemPathTemporary = 1,  ///< temporary files
  zrSystemPathProjects = 2,   ///< the user's project folder
  zrSystemPathUserState = 3,  ///< the user's settings and state files
};

/// Codes of a message box: an icon, a button set (added together into the
/// style) and the answers.
enum zrMessageBoxCode : int {
  zrMBOk = 0,
  zrMBOkCancel = 1,
  zrMBYesNoCancel = 3,
  zrMBYesNo = 4,
  zrMBIconError = 16,
  zrMBIconQuestion = 32,
  zrMBIconWarning = 48,
  zrMBIconInformation = 64,
  zrAnswerOk = 1,
  zrAnswerCancel = 2,
  zrAnswerYes = 6,
  zrAnswerNo = 7,
};

/// Which document a selection or choose manager works in.
enum zrManagerTypeEnum : int {
  zrManager3D = 1,
  zrManager2D = 2,
};

/// Where a body takes its colour from.
enum zrUseColorEnum : int {
  zrColorOwner = 0,   ///< its own colour and optical values
  zrColorSource = 1,  ///< the colour of its part
};

/// Kinds of host API objects (`IZelmarAPIObject::GetAPIObjectType`).
enum ZelmarAPIObjectTypeEnum : int {
  zrObjectUnknown = 0,
  zrObjectExternalTessellation = 10704,  ///< drawn through the external tessellation
};

/// Highlight levels under which a choose manager marks objects.
enum zrChooseManagerTypeEnum : int {
  zrChMLevel1ColorBase = 0,
  zrChMLevel1Color1 = 1,
  zrChMLevel1Color2 = 2,
  zrChMLevel1Color3 = 3,
};

/// The standard toolbar of a property-manager panel.
enum SpecPropertyToolBarEnum : int {
  pnUnknown = 0,
  pnEmpty = 1,
  pnEscHelp = 2,
  pnEnterEscHelp = 3,
  pnEnterEscCreateHelp = 4,
  pnEnterEscCreateSaveHelp = 5,
  pnEnterEscCreateSaveSearchHelp = 6,
  pnEnterEscSaveSearchPrevNextHelp = 7,
  pnEnterEscSearchHelp = 8,
  pnEscSaveSearchHelp = 9,
  pnEnterEscCreateSearchHelp = 10,
  pnEnterEscSaveSearchHelp = 11,
  pnEscSaveStateHelp = 12,
  pnEnterEscSearchPrevNextHelp = 13,
};

/// Buttons of a panel's standard toolbar, as `ButtonClick` reports them.
enum SpecPropertyButtonEnum : int {
  pbEnter = 1,
  pbEsc = 2,
  pbAutoCreate = 3,
  pbSaveState = 4,
  pbNewSearch = 5,
  pbPrevObj = 6,
  pbNextObj = 7,
  pbHelp = 8,
  pbCopyProps = 9,
};

/// Kinds of property-manager controls.
enum ControlTypeEnum : int {
  zrControlUnknown = 0,
  zrControlSeparator = 1,
  zrControlEditInt = 2,
  zrControlEditReal = 3,
  zrControlEditStr = 4,
  zrControlListInt = 5,
  zrControlListReal = 6,
  zrControlListStr = 7,
  zrControlCheckBox = 8,
  zrControlMultiButton = 9,
  zrControlGrid = 10,
  zrControlSlideBox = 11,
  zrControlSpinInt = 14,
  zrControlFileName = 16,
  zrControlColor = 17,
  zrControlEditList = 18,
  zrControlEditCheckBox = 29,
  zrControlPoint3D = 37,
};

/// Check state of a selection field (which field receives picks).
enum CheckStateEnum : int {
  zrCheckUndefined = 0,
  zrCheckCurrent = 1,
  zrCheckFixed = 2,
  zrCheckVariable = 3,
};

/// Kinds of button groups.
enum ButtonTypeEnum : int {
  zrPushButton = 0,
  zrCheckButton = 1,
  zrRadioButton = 2,
};

/// Looks of a check box.
enum zrCheckBoxVisualStyleEnum : int {
  zrCheckBoxDefault = 0,
  zrCheckBoxSwitcher = 1,
  zrCheckBoxOptional = 2,
};

/// Commands of an edit list's own buttons.
enum zrListCommandEnum : int {
  zrListItemSelect = 0,
  zrListItemDelete = 2,
};

/// Kinds of 3D processes.
enum zrProcess3DTypeEnum : int {
  zrProcess3DPlacementAndEntity = 1,
};

/// Kinds of 2D processes.
enum zrProcess2DTypeEnum : int {
  zrProcess2DCursor = 1,
  zrProcess2DPlacement = 2,
};

/// Phantoms of a 2D process.
enum zrPhantomTypeEnum : int {
  zrUnknownPhantom = 0,
  zrMoveGroupPhantom = 1,
  zrLineSegPhantom = 2,
  zrRectanglePhantom = 3,
  zrAngleLineSegPhantom = 4,
  zrHalfRectanglePhantom = 5,
  zrUserPhantom = 6,
  zrCirclePhantom = 7,
};

/// Kinds of manipulators.
enum zrManipulatorTypeEnum : int {
  zrPlacement3DManipulator = 1,
  zrEditDoubleManipulator = 2,
};

/// Parts of a placement manipulator.
enum zrManipulatorPrimitiveEnum : int {
  zrMPNone = 0,
  zrMPAxisX = 1,
  zrMPAxisY = 2,
  zrMPAxisZ = 3,
  zrMPPlaceXOY = 4,
  zrMPPlaceXOZ = 5,
  zrMPPlaceYOZ = 6,
  zrMPConturXY = 7,
  zrMPConturXZ = 8,
  zrMPConturYZ = 9,
  zrMPTextX = 10,
  zrMPTextY = 11,
  zrMPTextZ = 12,
  zrMPOriginal = 13,
};

/// Parametric constraints between drawing objects.
enum zrConstraintTypeEnum : int {
  zrCFixedPoint = 1,
  zrCHorizontal = 3,
  zrCVertical = 4,
  zrCVAlignPoints = 10,
  zrCMergePoints = 11,
  zrCDimWithVariable = 13,
  zrCFixedDim = 14,
  zrCTangentTwoCurves = 15,
};

/// Side of a leader's shelf.
enum zrShelfDirectionEnum : int { zrLSLeft = -1, zrLSNone = 0, zrLSRight = 1, zrLSUp = 2, zrLSDown = 3 };

/// Kind of the values of an attribute type.
enum zrAttributeTypeEnum : int {
  zrATUnknown = -1,
  zrATString = 0,
  zrATDouble = 1,
  zrATFixedTable = 2,
  zrATVariableTable = 3,
};

/// Kinds of views of a drawing sheet.
enum zrViewTypeEnum : int { zrViewSystem = 0, zrViewUser = 1 };

/// Symbols of 3D points.
enum zrAnnotationSymbolEnum : int {
  zrUnknownSymbol = 0,
  zrDotPoint = 1,
  zrPlusPoint = 2,
  zrXPoint = 3,
  zrSquarePoint = 4,
  zrTrianglePoint = 5,
  zrCirclePoint = 6,
  zrAsteriskPoint = 7,
  zrStrikeSquarePoint = 8,
  zrPlusPointTwo = 9,
};

/// Standard projections of a 3D view.
enum zrViewProjectionType : int {
  zrVPNone = -1,
  zrVPNormalTo = 0,
  zrVPFront = 1,
  zrVPRear = 2,
  zrVPUp = 3,
  zrVPDown = 4,
  zrVPLeft = 5,
  zrVPRight = 6,
  zrVPIsometric = 7,
  zrVPDimetric = 8,
  zrVPUnfold = 9,
  zrVPUser = 10,
};

/// How a mate turns its two objects against each other.
enum zrMateConstraintAlignmentEnum : int {
  zrMCAlignmentOpposite = -1,
  zrMCAlignmentClosest = 0,
  zrMCAlignmentCooriented = 1,
};

/// Which object of a mate stays where it is.
enum zrMateFixedTypeEnum : int { zrMFixedPart1 = 1, zrMFixedPart2 = 2 };

/// The type of a space curve (`IMathCurve3D::GetCurveType`): a circle and an
/// arc of one are both of the arc type.
enum zrMathCurve3DTypeEnum : int {
  zrCurve3DOther = 0,
  zrCurve3DLineSeg = 1,
  zrCurve3DNurbs = 2,
  zrCurve3DArc = 3,
  zrCurve3DEllipse = 4,
};

/// Units of a length.
enum zrLengthUnitsEnum : int { zrLUnMM = 1, zrLUnSM = 2, zrLUnM = 3 };

}  // namespace zrapi
