// Objects of a 3D model: model objects and their features, parts and their
// components, bodies, variables, placements and colours. Lengths are in
// millimetres, angles in degrees, density in kg/m3 and mass in kg.
#pragma once

#include <string>
#include <vector>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Enums.h"

namespace zrapi {

using TVOfMO = std::vector<IModelObjectPtr>;

/// Any object of a 3D model.
class IModelObject : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IModelObject;
  static constexpr const char* Name = "IModelObject";
  virtual zrObj3dTypeEnum GetModelObjectType() = 0;
  virtual std::wstring GetName() = 0;
  virtual void SetName(const std::wstring& name) = 0;
  /// Commits the object's changed properties to its document. False when
  /// the document refuses them (or the document is closed).
  virtual bool Update() = 0;
  /// The part the object belongs to: for a part, the part that holds it as
  /// a component (none for a top part).
  virtual IPartPtr GetParentPart() = 0;
  /// The feature whose result the object is: for a body, face, edge or
  /// vertex the model-tree feature that made the body; a model-tree feature
  /// answers itself; none for everything else (parts, variables, bodies
  /// added to a part directly).
  virtual IFeaturePtr GetParentFeature() { return nullptr; }
  /// The objects this one was made from. `mode` 1: the objects a feature
  /// refers to, as they are; 2: the features of those objects (an object
  /// no feature made stands for itself). Objects that refer to nothing
  /// answer an empty list.
  virtual TVOfMO GetParents(int /*mode*/) { return {}; }
  /// Drops the property changes not yet committed by `Update`: they read as
  /// committed again. False for an object that keeps no pending changes
  /// (its changes take effect at once).
  virtual bool Reset() { return false; }
};

/// An object as an item of the model tree.
class IFeature : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IFeature;
  static constexpr const char* Name = "IFeature";
  /// The objects under this one whose type is in `types`, in the model's
  /// order; `o3d_unknown` in the list stands for every type. A part answers
  /// its bodies, variables and components.
  virtual TVOfMO GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) = 0;
  /// The bodies of a part: its own, then those of its components.
  virtual std::vector<IBodyPtr> GetBodies() = 0;
  /// The exclusion flag: an excluded object takes no part in the model.
  virtual bool GetExcluded() = 0;
  virtual void SetExcluded(bool excluded) = 0;
  /// 1 when the object is built without errors, 0 when it has errors.
  virtual int GetValid() = 0;
  /// The variables of the object. With `onlyExternal` only those linked to
  /// another document; with `withComponents` those of the components too.
  virtual std::vector<IVariablePtr> GetVariables(bool onlyExternal, bool withComponents) = 0;
  /// The variable `name` among those `GetVariables` gives; none when absent.
  virtual IVariablePtr GetVariable(bool onlyExternal, bool withComponents,
                                   const std::wstring& name) = 0;
  /// Deletes the object from its document.
  virtual bool Delete() = 0;
  /// True when the object lies after its part's rollback point.
  virtual bool GetRolledBack() = 0;
  /// The features under this one: for a part its model-tree features in
  /// tree order (`level` 0 and `withExcluded` true: all of them,
  /// `withExcluded` false leaves the excluded ones out; `rolledBack` false
  /// leaves those after the rollback point out). Other features have none.
  virtual std::vector<IFeaturePtr> GetSubFeatures(int /*level*/, bool /*withExcluded*/, bool /*rolledBack*/) {
    return {};
  }
};

/// A part: the top part of a 3D document or a component of an assembly.
class IPart : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPart;
  static constexpr const char* Name = "IPart";
  virtual std::wstring GetName() = 0;
  virtual void SetName(const std::wstring& name) = 0;
  /// The designation of the part.
  virtual std::wstring GetMarking() = 0;
  virtual void SetMarking(const std::wstring& marking) = 0;
  /// Commits changed properties; false when refused.
  virtual bool Update() = 0;
  /// The components of the part.
  virtual IPartsPtr GetParts() = 0;
  /// A copy of the part's placement in its parent; change it and hand it
  /// back with `SetPlacement`.
  virtual IPlacement3DPtr GetPlacement() = 0;
  virtual bool SetPlacement(IPlacement3D* placement) = 0;
  /// Moves the part to its placement; `redraw` redraws the model.
  virtual bool UpdatePlacement(bool redraw) = 0;
  /// Material density in kg/m3 (7800 until set).
  virtual double GetDensity() = 0;
  virtual void SetDensity(double density) = 0;
  /// Mass in kg: the volume of the part's bodies, and of its components'
  /// bodies, times the density of each.
  virtual double GetMass() = 0;
  virtual bool GetHidden() = 0;
  virtual void SetHidden(bool hidden) = 0;
  /// The file a component was inserted from; empty for a top part.
  virtual std::wstring GetFileName() = 0;
  /// True for a component that refers to its file instead of holding a copy.
  virtual bool GetExternal() = 0;
  /// Adds a variable with a name, a note and a value; none when the name is
  /// empty or taken.
  virtual IVariablePtr AddVariable(const std::wstring& name, const std::wstring& note,
                                   double value) = 0;
  /// In-place editing of a component: the parameters of opening it, the
  /// beginning (its document answers the part as the object edited in
  /// place; the part's document is answered) and the end (`flag` kept).
  virtual IOpenDocumentParamPtr GetOpenDocumentParam() = 0;
  virtual IZelmarDocument3DPtr BeginEditInPlace(IOpenDocumentParam* param) = 0;
  virtual bool EndEditInPlace(bool flag) = 0;
};

/// The components of a part.
class IParts : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IParts;
  static constexpr const char* Name = "IParts";
  virtual int GetCount() = 0;
  /// The component at `index` (from 0); none out of range.
  virtual IPartPtr GetItem(int index) = 0;
  /// Inserts the part or assembly saved in `path` (our own document or a
  /// STEP file) as a new component at the origin. With `external` the
  /// component refers to the file; otherwise it holds its own copy.
  /// `redraw` redraws the model. None when the file cannot be read.
  virtual IPartPtr AddFromFile(const std::wstring& path, bool external, bool redraw) = 0;
};

/// A solid or sheet body of a part. Its kernel solid is reached through the
/// transfer service.
class IBody : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IBody;
  static constexpr const char* Name = "IBody";
  virtual bool Update() = 0;
  virtual bool GetHidden() = 0;
  virtual void SetHidden(bool hidden) = 0;
  /// The part whose body this is.
  virtual IPartPtr GetPart() = 0;
  /// The faces, in the kernel solid's order.
  virtual std::vector<IFacePtr> GetFaces() = 0;
  /// The edges, in the order of the solid's shell.
  virtual std::vector<IEdgePtr> GetEdges() = 0;
  /// The bounding box of the body: minimum x, y, z, then maximum x, y, z
  /// (mm). False, values unchanged, for a body without a solid.
  virtual bool GetGabarit(double& x1, double& y1, double& z1, double& x2, double& y2, double& z2) = 0;
};

/// A face of a body.
class IFace : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IFace;
  static constexpr const char* Name = "IFace";
  virtual IBodyPtr GetBody() = 0;
  /// Its place among the faces of its body, from 0.
  virtual int GetIndex() = 0;
  /// Area in the units `measure` names: 1 mm2, 2 cm2, 3 m2; 0 for another
  /// code.
  virtual double GetArea(int measure = 1) = 0;
  /// The face's surface, bounded by the face's parameter range (its box is
  /// the face's box).
  virtual IMathSurface3DPtr GetSurface() = 0;
  /// True when the face's normal is its surface's normal, false when the
  /// face is reversed on its surface.
  virtual bool GetOrientation() = 0;
  virtual bool IsPlanar() = 0;
  /// The two kinds of face that carry an axis: a cylinder and a cone.
  virtual bool IsCylinder() = 0;
  virtual bool IsCone() = 0;
};

/// An edge of a body.
class IEdge : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IEdge;
  static constexpr const char* Name = "IEdge";
  virtual IBodyPtr GetBody() = 0;
  /// Its place among the edges of its body, from 0.
  virtual int GetIndex() = 0;
  /// Length in the units `measure` names: 1 mm, 2 cm, 3 m; 0 for another
  /// code.
  virtual double GetLength(int measure = 1) = 0;
  /// The edge's curve, running from its start to its end vertex; none for a
  /// degenerate edge.
  virtual IMathCurve3DPtr GetCurve() = 0;
  /// The start (`start` true) or end vertex; none for a closed edge.
  virtual IVertexPtr GetVertex(bool start) = 0;
  virtual bool IsStraight() = 0;
  /// The edge is a whole circle / an arc of a circle.
  virtual bool IsCircle() = 0;
  virtual bool IsArc() = 0;
};

/// Colour and optical values of a body or part. Colour is 0xBBGGRR; the
/// optical values lie in [0, 1].
class IColorParam : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IColorParam;
  static constexpr const char* Name = "IColorParam";
  virtual int GetUseColor() = 0;
  virtual void SetUseColor(int mode) = 0;
  virtual int GetColor() = 0;
  virtual void SetColor(int color) = 0;
  virtual double GetAmbient() = 0;
  virtual void SetAmbient(double value) = 0;
  virtual double GetDiffuse() = 0;
  virtual void SetDiffuse(double value) = 0;
  virtual double GetSpecularity() = 0;
  virtual void SetSpecularity(double value) = 0;
  virtual double GetShininess() = 0;
  virtual void SetShininess(double value) = 0;
  virtual double GetTransparency() = 0;
  virtual void SetTransparency(double value) = 0;
  virtual double GetEmission() = 0;
  /// Sets all the colour's values in one call, in this order.
  virtual void SetAdvancedColor(int color, double ambient, double diffuse, double specularity, double shininess,
                                double transparency, double emission) = 0;
  virtual void SetEmission(double value) = 0;
};

/// A named value of a part. Its expression is a number or the name of
/// another variable of the same part; a variable linked to a variable of
/// another document takes that variable's value when its document is open.
class IVariable : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IVariable;
  static constexpr const char* Name = "IVariable";
  virtual std::wstring GetName() = 0;
  virtual double GetValue() = 0;
  /// Sets the value; the expression becomes the value's text.
  virtual void SetValue(double value) = 0;
  virtual std::wstring GetExpression() = 0;
  /// Sets the expression; false when it is neither a number nor the name of
  /// another variable of the part (the variable is then left unchanged).
  virtual bool SetExpression(const std::wstring& expression) = 0;
  virtual std::wstring GetNote() = 0;
  virtual void SetNote(const std::wstring& note) = 0;
  /// Links the variable to the variable `name` of the document `path`; an
  /// empty path removes the link.
  virtual bool SetLink(const std::wstring& path, const std::wstring& name) = 0;
  virtual std::wstring GetLinkDocument() = 0;
  virtual std::wstring GetLinkName() = 0;
  /// The variable is exposed: offered as a parameter of its part, to be set
  /// from outside it (off until set). Kept with the variable: a part's
  /// variables and a sketch's keep it in the document's file, the others
  /// while they last.
  virtual bool GetExposed() = 0;
  virtual void SetExposed(bool exposed) = 0;
};

/// A placement: origin and the directions of the X and Y axes (Z follows).
class IPlacement3D : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPlacement3D;
  static constexpr const char* Name = "IPlacement3D";
  virtual void SetOrigin(double x, double y, double z) = 0;
  virtual void GetOrigin(double& x, double& y, double& z) = 0;
  /// Sets the direction of the axis `axis` (`o3d_axisOX` or `o3d_axisOY`);
  /// false for another axis or a zero vector.
  virtual bool SetAxis(zrObj3dTypeEnum axis, double x, double y, double z) = 0;
  /// Sets the axis (`o3d_axisOX` or `o3d_axisOY`) towards the point (x, y, z)
  /// from the origin; false for another axis or the origin itself.
  virtual bool SetAxisByPoint(zrObj3dTypeEnum axis, double x, double y, double z) = 0;
  /// The unit direction of `o3d_axisOX`, `o3d_axisOY` or `o3d_axisOZ`.
  virtual bool GetAxis(zrObj3dTypeEnum axis, double& x, double& y, double& z) = 0;
  /// The placement as 9 numbers: origin, X direction, Y direction.
  virtual std::vector<double> GetArray() = 0;
  /// Sets the placement from 9 numbers; false for a wrong count or zero
  /// directions.
  virtual bool SetArray(const std::vector<double>& values) = 0;
};

}  // namespace zrapi
